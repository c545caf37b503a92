import { afterEach, describe, expect, it } from 'vitest';
import { docs } from '../store/documents.svelte';
import { onPageLog } from './logSink';
import { makeCell } from './testing';

const entry = (text: string) => ({ level: 'log', args: [{ t: 'prim' as const, v: text, kind: 'string' as const }] });

afterEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
});

describe('onPageLog', () => {
  it('appends to a JavaScript output and replaces any other output by an empty JavaScript one first', () => {
    const doc = docs.newDocument();
    doc.cells.push(makeCell(['js', '']), makeCell(['sql', '']), makeCell(['html', '']));
    const [js, sql, html] = doc.cells;
    js.output = { type: 'js', logs: [entry('one')], warnings: [{ code: 'js.unsafeSql', line: 1 }], error: { message: 'x' } };
    sql.output = { type: 'sql', run: { results: [], error: null } };

    onPageLog(doc.sid, js.id, entry('two'));
    onPageLog(doc.sid, sql.id, entry('three'));
    onPageLog(doc.sid, html.id, entry('four'));
    onPageLog(doc.sid, html.id, entry('five'));

    expect(js.output).toEqual({
      type: 'js',
      logs: [entry('one'), entry('two')],
      warnings: [{ code: 'js.unsafeSql', line: 1 }],
      error: { message: 'x' },
    });
    expect(sql.output).toEqual({ type: 'js', logs: [entry('three')], warnings: [] });
    expect(html.output).toEqual({ type: 'js', logs: [entry('four'), entry('five')], warnings: [] });
  });

  it("reaches only the page's own document, and drops entries of cells that are gone", () => {
    const first = docs.newDocument();
    const second = docs.newDocument();
    second.cells.push(makeCell(['js', '']));
    const cell = second.cells[0];

    onPageLog(first.sid, cell.id, entry('from another page'));
    onPageLog(first.sid, 'gone', entry('lost'));
    expect(cell.output).toBeNull();
    expect(first.cells.map((c) => c.output)).toEqual([]);

    onPageLog(second.sid, cell.id, entry('own'));
    expect(cell.output).toEqual({ type: 'js', logs: [entry('own')], warnings: [] });
  });
});
