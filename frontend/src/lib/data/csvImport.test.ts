import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../i18n', () => ({
  t: (key: string, params: Record<string, unknown> = {}) =>
    Object.keys(params).length === 0
      ? key
      : `${key}(${Object.entries(params)
          .map(([k, v]) => `${k}=${String(v)}`)
          .join(',')})`,
  formatNumber: (n: number) => String(n),
}));
vi.mock('../run/engine', () => ({ runAll: vi.fn() }));
vi.mock('../run/session', () => ({ resetSession: vi.fn(), closeSession: vi.fn() }));

import { docs } from '../store/documents.svelte';
import type { CellStatus, DocumentState } from '../store/types';
import { importCsv, type CsvImportDeps } from './csvImport';
import { freeTableName, infoWithTable } from './csvImportRules';
import type { ImportedCSV, Table } from './records';

function table(name: string): Table {
  return { name, kind: 'table', columns: [], foreignKeys: [], rows: 0, sql: '' };
}

const people: ImportedCSV = { table: 'people', info: 'table=people sep=;', body: 'a;b\n1;2\n', rows: 1, converted: false };

/** Deps whose run ends the new CSV cell with the given status. */
function fakeDeps(overrides: Partial<CsvImportDeps> & { endStatus?: CellStatus; tables?: Record<string, string[]> } = {}) {
  const toasts: string[] = [];
  const panels: [string, string][] = [];
  const revealed: string[] = [];
  const schemaStates: string[] = [];
  const deps: CsvImportDeps = {
    importDialog: async () => people,
    prepareData: async () => people,
    schema: async (_sid, state) => {
      schemaStates.push(state);
      return (overrides.tables?.[state] ?? []).map(table);
    },
    hostOpen: null,
    runAll: async (doc: DocumentState) => {
      for (const cell of doc.cells) if (cell.lang === 'csv') cell.status = overrides.endStatus ?? 'ok';
    },
    toast: (text) => toasts.push(text),
    openPanel: (state, name) => panels.push([state, name]),
    revealCell: (id) => revealed.push(id),
    ...overrides,
  };
  return { deps, toasts, panels, schemaStates, revealed };
}

function documentWithCells(count: number): DocumentState {
  const doc = docs.newDocument();
  for (let i = 0; i < count; i += 1) {
    const cell = docs.insertCell(i, 'code', 'sql', doc);
    cell.body = `SELECT ${i};`;
    cell.status = 'ok';
  }
  return doc;
}

beforeEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
});

describe('freeTableName and infoWithTable', () => {
  it.each([
    ['people', [], 'people'],
    ['people', ['people'], 'people_2'],
    ['people', ['People', 'PEOPLE_2'], 'people_3'],
    ['people', ['people_2'], 'people'],
  ])('%s among %j becomes %s', (proposed, taken, free) => {
    expect(freeTableName(proposed, taken)).toBe(free);
  });

  it.each([
    ['table=people', 'table=people_2'],
    ['table=people sep=;', 'table=people_2 sep=;'],
    ['sep=tab table=people pk=id', 'sep=tab table=people_2 pk=id'],
    ['sep=tab', 'table=people_2 sep=tab'],
    ['', 'table=people_2'],
  ])('rewrites the info %j as %j', (info, rewritten) => {
    expect(infoWithTable(info, 'people_2')).toBe(rewritten);
  });
});

describe('importCsv', () => {
  it('names the table apart from the shown state and Live without regard to case, and puts the cell after the shown state', async () => {
    const doc = documentWithCells(3);
    doc.dataState = doc.cells[0].id;
    const { deps, toasts, panels, schemaStates, revealed } = fakeDeps({
      tables: { [doc.cells[0].id]: ['People'], '@live': ['people_2'] },
    });
    const id = await importCsv(doc, deps);

    expect(schemaStates.sort()).toEqual([doc.cells[0].id, '@live'].sort());
    expect(doc.cells.map((cell) => cell.id).indexOf(id)).toBe(1);
    const cell = doc.cells[1];
    expect([cell.lang, cell.info, cell.body]).toEqual(['csv', 'table=people_3 sep=;', people.body]);
    expect(panels).toEqual([[id, 'people_3']]);
    expect(toasts).toEqual(['csv.imported(table=people_3,rows=1)']);
    expect(revealed).toEqual([]);
  });

  it('places the cell last for a state that fell back to Live, first for Empty', async () => {
    const doc = documentWithCells(2);
    doc.dataState = 'c-gone';
    await importCsv(doc, fakeDeps().deps);
    expect(doc.cells[2].lang).toBe('csv');
    doc.dataState = '@empty';
    await importCsv(doc, fakeDeps().deps);
    expect(doc.cells[0].lang).toBe('csv');
  });

  it.each(['error', 'skipped'] as const)('shows no success toast but the new cell when it ended %s', async (status) => {
    const doc = documentWithCells(1);
    const { deps, toasts, panels, revealed } = fakeDeps({ endStatus: status });
    const id = await importCsv(doc, deps);
    expect(toasts).toEqual([]);
    expect(panels).toEqual([[id, 'people']]);
    expect(revealed).toEqual([id]);
  });

  it('adds the converted and large-file notes to the toast', async () => {
    const big = { ...people, converted: true, body: 'x'.repeat(1_048_577) };
    const doc = documentWithCells(0);
    const { deps, toasts } = fakeDeps({ importDialog: async () => big });
    await importCsv(doc, deps);
    expect(toasts).toEqual(['csv.imported(table=people,rows=1) · csv.converted · csv.big']);
  });

  it.each([
    ['the size limit', new Error('csv_too_large'), 'csv.tooLarge'],
    ['any other failure', new Error('permission denied'), 'file.error(message=permission denied)'],
  ])('tells %s by its toast and adds no cell', async (_, error, toast) => {
    const doc = documentWithCells(1);
    const { deps, toasts } = fakeDeps({ importDialog: () => Promise.reject(error) });
    expect(await importCsv(doc, deps)).toBe('');
    expect(toasts).toEqual([toast]);
    expect(doc.cells).toHaveLength(1);
  });

  it('ends quietly when the dialog gave no file', async () => {
    const doc = documentWithCells(1);
    const { deps, toasts, panels } = fakeDeps({ importDialog: async () => null });
    expect(await importCsv(doc, deps)).toBe('');
    expect([toasts, panels, doc.cells.length]).toEqual([[], [], 1]);
  });

  it('on the alternative host prepares the file the host read, named daten.csv when the host names none', async () => {
    const doc = documentWithCells(0);
    const prepared: [string, string][] = [];
    const { deps } = fakeDeps({
      hostOpen: async () => ({ data: 'YSxiCjEsMgo=' }),
      prepareData: async (name, data) => {
        prepared.push([name, data]);
        return people;
      },
    });
    await importCsv(doc, deps);
    expect(prepared).toEqual([['daten.csv', 'YSxiCjEsMgo=']]);
  });

  it.each([
    ['a cancel ends it quietly', { cancelled: true }, []],
    ['a host error is a file error', { error: 'no access' }, ['file.error(message=no access)']],
  ])('on the alternative host %s', async (_, answer, toasts) => {
    const doc = documentWithCells(0);
    const fake = fakeDeps({ hostOpen: async () => answer });
    await importCsv(doc, fake.deps);
    expect(fake.toasts).toEqual(toasts);
    expect(doc.cells).toHaveLength(0);
  });
});
