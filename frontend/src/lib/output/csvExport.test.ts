import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { setBridge } from '../bridge';
import { i18n } from '../i18n';
import { FakeService } from '../lifecycle/fakeService';
import { ui } from '../store/ui.svelte';
import { exportCsv, lastPathComponent, rowsSource, tableSource } from './csvExport';

type Receiver = (callbackId: string, result: unknown) => void;
const globals = globalThis as { TovrelFiles?: unknown; __tovrelFiles?: Receiver };

/** An alternative host whose create call answers with whatever the test set. */
function installHost(answer: unknown): { name: string; text: string }[] {
  const created: { name: string; text: string }[] = [];
  globals.TovrelFiles = {
    create(callbackId: string, name: string, text: string) {
      created.push({ name, text });
      queueMicrotask(() => globals.__tovrelFiles!(callbackId, answer));
    },
    open() {},
    write: () => '',
    read: () => '{}',
  };
  return created;
}

const columns = ['id', 'name'];
const rows = [
  [1, 'Ada'],
  [2, null],
  [3, { blob: 4 }],
];

let service: FakeService;

beforeEach(() => {
  i18n.lang = 'en';
  ui.clearToast();
  service = new FakeService({
    ExportRowsCSV: () => '/home/ada/out/result.csv',
    RowsCSV: () => 'id,name\n1,Ada\n',
    ExportTableCSV: () => '/tmp/kunden.csv',
    TableCSV: () => 'id\n1\n',
  });
  setBridge(service);
});

afterEach(() => {
  delete globals.TovrelFiles;
  ui.clearToast();
});

describe('CSV export requests', () => {
  it.each(['comma', 'excel'] as const)('asks the service to save result rows with the %s flavour', async (flavour) => {
    await exportCsv(rowsSource(columns, rows, 'result'), flavour);
    expect(service.calls).toEqual([{ method: 'ExportRowsCSV', args: [columns, rows, 'result', flavour] }]);
    expect(ui.toast).toBe('Saved as result.csv');
  });

  it('asks the service to save a table of a database state', async () => {
    await exportCsv(tableSource('d1', 'c4', 'kunden'), 'excel');
    expect(service.calls).toEqual([{ method: 'ExportTableCSV', args: ['d1', 'c4', 'kunden', 'excel'] }]);
    expect(ui.toast).toBe('Saved as kunden.csv');
  });

  it('says nothing when the save dialog gave no path', async () => {
    service.handlers.ExportRowsCSV = () => '';
    await exportCsv(rowsSource(columns, rows, 'result'), 'comma');
    expect(ui.toast).toBe('');
  });

  it('shows the service error in the file-error toast', async () => {
    service.handlers.ExportRowsCSV = () => {
      throw new Error('open /ro/x.csv: Permission denied');
    };
    await exportCsv(rowsSource(columns, rows, 'result'), 'comma');
    expect(ui.toast).toBe('Could not open or save the file: open /ro/x.csv: Permission denied');
  });
});

describe('CSV export on the alternative host', () => {
  it('fetches the text from the service and lets the host create name.csv with it', async () => {
    const created = installHost({ uri: 'content://files/7', name: 'result.csv' });
    await exportCsv(rowsSource(columns, rows, 'result'), 'excel');
    expect(service.calls).toEqual([{ method: 'RowsCSV', args: [columns, rows, 'excel'] }]);
    expect(created).toEqual([{ name: 'result.csv', text: 'id,name\n1,Ada\n' }]);
    expect(ui.toast).toBe('Saved as result.csv');
  });

  it('uses the table text method for tables', async () => {
    const created = installHost({ uri: 'content://files/8', name: 'kunden.csv' });
    await exportCsv(tableSource('d2', '@live', 'kunden'), 'comma');
    expect(service.calls).toEqual([{ method: 'TableCSV', args: ['d2', '@live', 'kunden', 'comma'] }]);
    expect(created.map((file) => file.name)).toEqual(['kunden.csv']);
  });

  it('treats a host cancel as no result and a host error as a failure', async () => {
    installHost({ cancelled: true });
    await exportCsv(rowsSource(columns, rows, 'result'), 'comma');
    expect(ui.toast).toBe('');
    installHost({ error: 'storage full' });
    await exportCsv(rowsSource(columns, rows, 'result'), 'comma');
    expect(ui.toast).toBe('Could not open or save the file: storage full');
  });
});

describe('last path component', () => {
  it.each([
    ['/home/ada/out/result.csv', 'result.csv'],
    ['C:\\Users\\ada\\result.csv', 'result.csv'],
    ['result.csv', 'result.csv'],
    ['/dir/', 'dir'],
  ])('of %s is %s', (path, name) => {
    expect(lastPathComponent(path)).toBe(name);
  });
});
