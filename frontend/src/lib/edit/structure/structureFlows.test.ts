import { describe, expect, it, vi } from 'vitest';
import type { KeyCheck, Rebuild } from '../../service/records';
import { emptyDocument } from '../../store/documents.svelte';
import type { CellState, CellStatus, DocumentState } from '../../store/types';
import { changeType, renameTable, setForeignKey, setPrimaryKey, type Change, type StructureDeps } from './structureFlows';

function csvCell(info: string): CellState {
  return {
    id: 'c1',
    kind: 'code',
    lang: 'csv',
    info,
    body: 'id,name\n1,Ann\n',
    raw: '',
    original: null,
    output: null,
    status: 'ok',
    collapsed: false,
    execNo: 1,
  };
}

/** A document d1 with one CSV cell loading people, and deps that record what the flows do. */
function fixture(options: { check?: KeyCheck; statusAfterRun?: CellStatus } = {}) {
  const doc: DocumentState = { ...emptyDocument('d1'), cells: [csvCell('table=people sep=;')] };
  const written: Change[] = [];
  const toasts: string[] = [];
  const rebuilds: Rebuild[] = [];
  const deps: StructureDeps = {
    checkPrimaryKey: vi.fn(async () => options.check ?? { ok: true }),
    primaryKeySql: vi.fn(async (_sid, _state, table, column) => [
      `-- key of ${table}: ${column || 'none'}`,
      'PRAGMA foreign_keys = ON;',
    ]),
    rebuildSql: vi.fn(async (_sid, _state, _table, rebuild) => {
      rebuilds.push(rebuild);
      return ['CREATE TABLE t_neu (x);', 'DROP TABLE t;'];
    }),
    activeDocument: () => doc,
    writeChange: vi.fn(async (change) => void written.push(change)),
    runAll: vi.fn(async (ran: DocumentState) => {
      for (const cell of ran.cells) cell.status = options.statusAfterRun ?? 'ok';
    }),
    toast: (text) => void toasts.push(text),
    revealCell: vi.fn(),
  };
  return { doc, deps, written, toasts, rebuilds };
}

const context = { sid: 'd1', state: '@live' };

describe('making a column the primary key', () => {
  it('stops with the key check’s reason and writes nothing', async () => {
    const { deps, written, toasts, doc } = fixture({ check: { ok: false, code: 'pk_not_unique', duplicate: 'Ann', count: 2 } });
    await setPrimaryKey(context, 'orders', 'name', deps);
    expect(toasts).toEqual(['Column name cannot be the primary key: the value Ann occurs 2 times.']);
    expect(written).toEqual([]);
    expect(deps.runAll).not.toHaveBeenCalled();
    expect(doc.cells[0].info).toBe('table=people sep=;');
  });

  it('tells the count of rows without a value', async () => {
    const { deps, toasts } = fixture({ check: { ok: false, code: 'pk_empty', count: 1 } });
    await setPrimaryKey(context, 'orders', 'name', deps);
    expect(toasts).toEqual(['Column name cannot be the primary key: 1 row has no value.']);
  });

  it('sets the key of a CSV-loaded table in the CSV cell’s info and writes no SQL cell', async () => {
    const { deps, written, toasts, doc } = fixture();
    await setPrimaryKey(context, 'People', 'id', deps);
    expect(doc.cells[0].info).toBe('table=people sep=; pk=id');
    expect(deps.runAll).toHaveBeenCalledOnce();
    expect(written).toEqual([]);
    expect(toasts).toEqual(['id is now the primary key – changed in the CSV cell']);
  });

  it('removes the key of a CSV-loaded table as pk=none without a key check', async () => {
    const { deps, toasts, doc } = fixture();
    doc.cells[0].info = 'table=people pk=id';
    await setPrimaryKey(context, 'people', '', deps);
    expect(deps.checkPrimaryKey).not.toHaveBeenCalled();
    expect(doc.cells[0].info).toBe('table=people pk=none');
    expect(toasts).toEqual(['Primary key removed – changed in the CSV cell']);
  });

  it('reports a CSV cell that did not end ok as failed, not as done', async () => {
    const { deps, toasts } = fixture({ statusAfterRun: 'error' });
    await setPrimaryKey(context, 'people', 'id', deps);
    expect(toasts).toEqual(['That did not work – see the error in the new SQL cell']);
    expect(deps.revealCell).toHaveBeenCalledWith('c1');
  });

  it('writes a rebuild as SQL for a name the CSV info cannot hold', async () => {
    const { deps, written, doc } = fixture();
    await setPrimaryKey(context, 'people', 'first name', deps);
    expect(doc.cells[0].info).toBe('table=people sep=;');
    expect(written).toHaveLength(1);
    expect(written[0].sql).toBe('-- key of people: first name\nPRAGMA foreign_keys = ON;');
  });

  it('writes the key of a table without CSV cell as the engine’s rebuild with its explanation', async () => {
    const { deps, written } = fixture();
    await setPrimaryKey(context, 'orders', 'id', deps);
    expect(written).toEqual([
      {
        sql: '-- key of orders: id\nPRAGMA foreign_keys = ON;',
        explanation: expect.stringMatching(/^Make id the primary key of orders\.\n.+\n.+$/),
        table: 'orders',
        success: 'id is now the primary key – see the new SQL cell',
      },
    ]);
  });

  it('does nothing for a document that is no longer the active one', async () => {
    const { deps, written } = fixture();
    await setPrimaryKey({ sid: 'd2', state: '@live' }, 'orders', 'id', deps);
    expect(deps.checkPrimaryKey).not.toHaveBeenCalled();
    expect(written).toEqual([]);
  });
});

describe('rebuilds', () => {
  it('asks for a type change and a foreign key and writes the script joined by line feeds', async () => {
    const { deps, written, rebuilds } = fixture();
    await changeType(context, 'orders', 'total', 'REAL', deps);
    await setForeignKey(context, 'orders', 'customer_id', { table: 'customers', column: 'id' }, deps);
    expect(rebuilds).toEqual([
      { types: { total: 'REAL' } },
      { foreignKey: { column: 'customer_id', table: 'customers', to: 'id' } },
    ]);
    expect(written.map((change) => change.sql)).toEqual([
      'CREATE TABLE t_neu (x);\nDROP TABLE t;',
      'CREATE TABLE t_neu (x);\nDROP TABLE t;',
    ]);
    expect(written[1].explanation.split('\n')[0]).toBe('Let customer_id of orders refer to customers.id.');
    expect(written.every((change) => change.table === 'orders' && change.success === 'Done – see the new SQL cell')).toBe(true);
  });
});

describe('renaming', () => {
  it('renames a table with ALTER TABLE and a view by creating it again', async () => {
    const { deps, written } = fixture();
    const base = { columns: [], foreignKeys: [], rows: 0 };
    await renameTable(context, { ...base, name: 'orders', kind: 'table', sql: 'CREATE TABLE orders (id)' }, 'purchases', deps);
    await renameTable(
      context,
      { ...base, name: 'big', kind: 'view', sql: 'CREATE VIEW big AS SELECT * FROM orders' },
      'large',
      deps,
    );
    expect(written.map((change) => [change.sql, change.table])).toEqual([
      ['ALTER TABLE orders RENAME TO purchases;', 'purchases'],
      ['DROP VIEW big;\nCREATE VIEW large AS SELECT * FROM orders;', 'large'],
    ]);
  });
});
