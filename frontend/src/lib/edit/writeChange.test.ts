import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../i18n', () => ({
  t: (key: string, params: Record<string, unknown> = {}) =>
    Object.keys(params).length === 0
      ? key
      : `${key}(${Object.entries(params)
          .map(([k, v]) => `${k}=${String(v)}`)
          .join(',')})`,
}));
vi.mock('../run/engine', () => ({ runAll: vi.fn() }));

import { docs } from '../store/documents.svelte';
import type { CellStatus, DocumentState } from '../store/types';
import type { ToastAction } from '../store/ui.svelte';
import { applyGridChange, changeCellText, insertionIndex, writeChange, type WriteDeps } from './writeChange';

type Cell = { id: string; kind: 'text' | 'code'; lang: string; status: CellStatus };

function code(id: string, status: CellStatus, lang = 'sql'): Cell {
  return { id, kind: 'code', lang, status };
}
function text(id: string): Cell {
  return { id, kind: 'text', lang: '', status: 'idle' };
}

describe('insertionIndex', () => {
  it.each<[string, Cell[], string, number]>([
    ['empty state goes first', [code('a', 'ok'), code('b', 'ok')], '@empty', 0],
    ['a cell state goes right after the cell', [code('a', 'ok'), code('b', 'ok'), text('t')], 'a', 1],
    ['a cell that is gone: at the end', [code('a', 'ok')], 'gone', 1],
    ['live after a full run: at the end', [code('a', 'ok'), code('b', 'ok'), text('t')], '@live', 3],
    [
      'live after Run cell: after that cell, before stale ones',
      [code('a', 'ok'), code('b', 'ok'), code('c', 'stale')],
      '@live',
      2,
    ],
    ['live with a cell never run below', [code('a', 'ok'), text('t'), code('b', 'idle')], '@live', 1],
    [
      'live after a failure: before the failing cell, so the change runs',
      [code('a', 'ok'), code('b', 'error'), code('c', 'skipped')],
      '@live',
      1,
    ],
    ['live when the last cell failed: before it', [code('a', 'ok'), text('t'), code('p', 'error', 'php')], '@live', 1],
    ['live when the first cell failed: first', [code('a', 'error'), code('b', 'skipped')], '@live', 0],
    ['live when nothing ran yet: first', [text('t'), code('a', 'idle')], '@live', 0],
    ['live in a document without code: at the end', [text('t'), text('u')], '@live', 2],
    ['cells of no runnable kind below do not count', [code('a', 'ok'), code('l', 'idle', 'tovrelkit-lib')], '@live', 2],
    ['a web cell that ran counts as run', [code('a', 'ok'), code('h', 'ok', 'html'), code('c', 'stale')], '@live', 2],
  ])('%s', (_name, cells, state, expected) => {
    expect(insertionIndex(cells, state)).toBe(expected);
  });
});

describe('changeCellText', () => {
  it('prefixes each explanation line and ends with a line feed', () => {
    expect(changeCellText('Make id the key.\nSecond line', 'CREATE TABLE t (x);')).toBe(
      '-- Make id the key.\n-- Second line\nCREATE TABLE t (x);\n',
    );
    expect(changeCellText('', 'DELETE FROM t WHERE id = 1;')).toBe('DELETE FROM t WHERE id = 1;\n');
  });
});

describe('writing a change into the active document', () => {
  let doc: DocumentState;
  let toasts: { text: string; action: ToastAction | null }[];
  let runs: number;
  let revealed: string[];

  /** Deps whose Run all gives every code cell the status the callback picks. */
  function deps(statusOf: (body: string) => CellStatus, changes = 1): WriteDeps {
    return {
      runAll: async (target) => {
        runs += 1;
        for (const cell of target.cells) {
          if (cell.kind !== 'code') continue;
          cell.status = statusOf(cell.body);
          cell.output = {
            type: 'sql',
            run: {
              results: [
                {
                  statement: '',
                  offset: 0,
                  verb: cell.body.includes('UPDATE') ? 'UPDATE' : 'SELECT',
                  hasRows: false,
                  changes,
                  millis: 0,
                },
              ],
              error: null,
            },
          };
        }
      },
      toast: (text, action = null) => toasts.push({ text, action }),
      clearToast: () => toasts.push({ text: '', action: null }),
      reveal: (_doc, cellId) => revealed.push(cellId),
    };
  }

  beforeEach(() => {
    for (const open of [...docs.items]) docs.removeDocument(open.sid);
    doc = docs.newDocument();
    docs.load(
      {
        cells: [
          { kind: 'code', lang: 'sql', body: 'CREATE TABLE t (id INTEGER PRIMARY KEY, x);' },
          { kind: 'code', lang: 'sql', body: 'DELETE FROM t;' },
        ],
      },
      '',
      doc,
    );
    toasts = [];
    runs = 0;
    revealed = [];
  });

  it('inserts after the shown state, runs, shows the new state and offers Undo that takes it back', async () => {
    const [first, second] = doc.cells;
    first.status = 'ok';
    second.status = 'ok';
    doc.dataState = first.id;
    doc.dataTable = 't';
    await writeChange(
      { sql: 'ALTER TABLE t ADD COLUMN y;', explanation: 'Add y to t.', table: 'u', success: 'done' },
      deps(() => 'ok'),
    );
    expect(doc.cells.map((cell) => cell.body)).toEqual([
      first.body,
      '-- Add y to t.\nALTER TABLE t ADD COLUMN y;\n',
      second.body,
    ]);
    const written = doc.cells[1];
    expect(doc.dataState).toBe(written.id);
    expect(doc.dataTable).toBe('u');
    expect(revealed).toEqual([written.id]);
    expect(runs).toBe(1);
    expect(toasts).toHaveLength(1);
    expect(toasts[0].text).toBe('done');
    expect(toasts[0].action?.label).toBe('struct.undo');

    toasts[0].action?.run();
    await vi.waitFor(() => expect(runs).toBe(2));
    expect(doc.cells.map((cell) => cell.id)).toEqual([first.id, second.id]);
    expect(doc.dataState).toBe(first.id);
    expect(doc.dataTable).toBe('t');
    expect(toasts[1].text).toBe('');
  });

  it('reports struct.failed, not the success message, when the new cell failed or was skipped', async () => {
    for (const outcome of ['error', 'skipped'] as CellStatus[]) {
      toasts = [];
      await writeChange(
        { sql: 'DROP TABLE nope;', explanation: '', table: '', success: 'done' },
        deps((body) => (body.startsWith('DROP') ? outcome : 'ok')),
      );
      expect(toasts.map((toast) => toast.text)).toEqual(['struct.failed']);
      expect(toasts[0].action?.label).toBe('struct.undo');
    }
  });

  it('grid apply: no toast on success, a warning when an UPDATE changed no row, struct.failed on failure', async () => {
    for (const cell of doc.cells) cell.status = 'ok';
    expect(
      await applyGridChange(
        'UPDATE t SET x = 1 WHERE id = 1;',
        't',
        deps(() => 'ok', 1),
      ),
    ).toBe(true);
    expect(toasts).toEqual([]);
    expect(doc.cells[doc.cells.length - 1].body).toBe('UPDATE t SET x = 1 WHERE id = 1;\n');

    expect(
      await applyGridChange(
        'UPDATE t SET x = 2 WHERE id = 9;',
        't',
        deps(() => 'ok', 0),
      ),
    ).toBe(true);
    expect(toasts.map((toast) => toast.text)).toEqual(['grid.noRowChanged(n=1)']);

    toasts = [];
    expect(
      await applyGridChange(
        'UPDATE t SET x = 3;',
        't',
        deps(() => 'error'),
      ),
    ).toBe(false);
    expect(toasts.map((toast) => toast.text)).toEqual(['struct.failed']);
  });
});
