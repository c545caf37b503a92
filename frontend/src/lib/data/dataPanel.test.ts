import { describe, expect, it } from 'vitest';
import type { SQLRun } from '../run/records';
import { DataPanelModel, type DataService } from './dataPanel.svelte';
import { tablesKey, type PageInputs, type TablesInputs } from './loadingRules';
import type { Page, Table } from './records';

/** A call held open until the test answers it, so answers can come in any order. */
interface Held<T> {
  args: unknown[];
  resolve(value: T): void;
  reject(error: Error): void;
}

class HeldService implements DataService {
  schemaCalls: Held<Table[]>[] = [];
  browseCalls: Held<Page>[] = [];
  consoleCalls: Held<SQLRun>[] = [];

  schema(...args: unknown[]): Promise<Table[]> {
    return new Promise((resolve, reject) => this.schemaCalls.push({ args, resolve, reject }));
  }
  browse(...args: unknown[]): Promise<Page> {
    return new Promise((resolve, reject) => this.browseCalls.push({ args, resolve, reject }));
  }
  console(...args: unknown[]): Promise<SQLRun> {
    return new Promise((resolve, reject) => this.consoleCalls.push({ args, resolve, reject }));
  }
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function table(name: string): Table {
  return { name, kind: 'table', columns: [], foreignKeys: [], rows: 1, sql: '' };
}

function page(first: unknown): Page {
  return {
    statement: '',
    verb: 'SELECT',
    hasRows: true,
    columns: ['a'],
    rows: [[first as number]],
    changes: 0,
    millis: 0,
    total: 1,
    offset: 0,
  };
}

const tablesInputs = (state: string, running = false): TablesInputs => ({
  sid: 'd1',
  state,
  running,
  runCounter: 1,
  liveChanged: false,
});

const pageInputs = (state: string, table: string, offset = 0): PageInputs => ({
  sid: 'd1',
  state,
  running: false,
  table,
  tablesFor: tablesKey(tablesInputs(state)),
  tablesWanted: tablesKey(tablesInputs(state)),
  sortColumn: '',
  descending: false,
  offset,
});

describe('DataPanelModel tables', () => {
  it('drops a late answer for the previous state and keeps the one for the shown state', async () => {
    const service = new HeldService();
    const model = new DataPanelModel(service);
    const selection = { dataTable: '' };
    model.loadTables(tablesInputs('c1'), selection);
    model.loadTables(tablesInputs('c2'), selection);
    service.schemaCalls[1].resolve([table('after_c2')]);
    service.schemaCalls[0].resolve([table('after_c1')]);
    await settle();
    expect(model.tables.map((t) => t.name)).toEqual(['after_c2']);
    expect(model.tablesFor).toBe(tablesKey(tablesInputs('c2')));
    expect(selection.dataTable).toBe('after_c2');
  });

  it('drops an answer that arrives after the document started running', async () => {
    const service = new HeldService();
    const model = new DataPanelModel(service);
    model.loadTables(tablesInputs('@live'), { dataTable: '' });
    model.loadTables(tablesInputs('@live', true), { dataTable: '' });
    expect(service.schemaCalls).toHaveLength(1);
    service.schemaCalls[0].resolve([table('old')]);
    await settle();
    expect(model.tables).toEqual([]);
  });

  it('shows a failure as an empty list with the error text, and clears it on success', async () => {
    const service = new HeldService();
    const model = new DataPanelModel(service);
    model.loadTables(tablesInputs('c9'), { dataTable: 'x' });
    service.schemaCalls[0].reject(new Error('state_unknown'));
    await settle();
    expect(model.tables).toEqual([]);
    expect(model.loadError).toBe('state_unknown');
    model.loadTables(tablesInputs('@live'), { dataTable: 'x' });
    service.schemaCalls[1].resolve([table('x')]);
    await settle();
    expect(model.loadError).toBe('');
  });
});

describe('DataPanelModel pages', () => {
  it('shows only the page of the latest inputs, whatever order the answers come in', async () => {
    const service = new HeldService();
    const model = new DataPanelModel(service);
    model.loadPage(pageInputs('@live', 'a', 0));
    model.loadPage(pageInputs('@live', 'a', 100));
    model.loadPage(pageInputs('@live', 'b', 0));
    service.browseCalls[2].resolve(page('b0'));
    service.browseCalls[0].resolve(page('a0'));
    service.browseCalls[1].resolve(page('a100'));
    await settle();
    expect(model.page?.rows).toEqual([['b0']]);
  });

  it('clears the page at once when no page is to be asked, and drops the answer still on its way', async () => {
    const service = new HeldService();
    const model = new DataPanelModel(service);
    model.loadPage(pageInputs('@live', 'a'));
    service.browseCalls[0].resolve(page('a0'));
    await settle();
    model.loadPage(pageInputs('@live', 'b'));
    model.loadPage({ ...pageInputs('@live', 'b'), running: true });
    expect(model.page).toBeNull();
    service.browseCalls[1].resolve(page('b0'));
    await settle();
    expect(model.page).toBeNull();
  });

  it('starts the sort and offset over for another table or state', () => {
    const model = new DataPanelModel(new HeldService());
    model.sortBy('d1', '@live', 'a', 'name', true);
    model.goTo('d1', '@live', 'a', 200);
    expect(model.gridView('d1', '@live', 'a')).toEqual({ sortColumn: 'name', descending: true, offset: 200 });
    expect(model.gridView('d1', '@live', 'b')).toEqual({ sortColumn: '', descending: false, offset: 0 });
    expect(model.gridView('d1', 'c2', 'a')).toEqual({ sortColumn: '', descending: false, offset: 0 });
    model.sortBy('d1', '@live', 'a', 'id', false);
    expect(model.gridView('d1', '@live', 'a').offset).toBe(0);
  });
});

describe('DataPanelModel console', () => {
  it('shows a rejected console call as an SQL error with its text', async () => {
    const service = new HeldService();
    const model = new DataPanelModel(service);
    const running = model.runConsole('d1', 'c7');
    expect(service.consoleCalls[0].args).toEqual(['d1', 'c7', 'SELECT * FROM sqlite_schema;']);
    service.consoleCalls[0].reject(new Error('state_unknown'));
    await running;
    expect(model.consoleRun?.error).toMatchObject({ code: 'sql', message: 'state_unknown' });
    expect(model.consoleBusy).toBe(false);
  });
});
