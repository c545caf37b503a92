import { describe, expect, it } from 'vitest';
import { sqlAnswerOf, sqlRequestOf } from './frameSql';

/** The arguments a tagged template call hands to its tag. */
function tagged(strings: TemplateStringsArray, ...values: unknown[]): unknown[] {
  return [strings, ...values];
}

describe('sqlRequestOf', () => {
  const when = new Date(Date.UTC(2024, 1, 29, 12, 30));
  it.each([
    {
      label: 'a tagged template',
      call: tagged`SELECT * FROM t WHERE a = ${5} AND b = ${'x'}`,
      query: 'SELECT * FROM t WHERE a = ? AND b = ?',
      args: [5, 'x'],
    },
    { label: 'a tagged template without values', call: tagged`SELECT 1`, query: 'SELECT 1', args: [] },
    { label: 'a query and a list', call: ['SELECT ?, ?', [1, null]], query: 'SELECT ?, ?', args: [1, null] },
    { label: 'a query and single values', call: ['SELECT ?, ?', 1, 'two'], query: 'SELECT ?, ?', args: [1, 'two'] },
    { label: 'a query alone', call: ['SELECT 1'], query: 'SELECT 1', args: [] },
    { label: 'a query that is not text', call: [42], query: '42', args: [] },
    {
      label: 'dates and booleans (tagged)',
      call: tagged`INSERT INTO t VALUES (${when}, ${true}, ${false})`,
      query: 'INSERT INTO t VALUES (?, ?, ?)',
      args: ['2024-02-29T12:30:00.000Z', 1, 0],
    },
    {
      label: 'dates and booleans (called)',
      call: ['INSERT INTO t VALUES (?, ?)', [when, false]],
      query: 'INSERT INTO t VALUES (?, ?)',
      args: ['2024-02-29T12:30:00.000Z', 0],
    },
  ])('$label', ({ call, query, args }) => {
    expect(sqlRequestOf(call)).toEqual({ query, args });
  });
});

describe('sqlAnswerOf', () => {
  it.each([
    {
      label: 'rows as objects by column',
      result: {
        hasRows: true,
        columns: ['a', 'b'],
        rows: [
          [1, 'x'],
          [2, null],
        ],
        changes: 0,
      },
      answer: [
        { a: 1, b: 'x' },
        { a: 2, b: null },
      ],
    },
    { label: 'a query without rows', result: { hasRows: true, columns: ['a'], changes: 0 }, answer: [] },
    {
      label: 'changes and the last id',
      result: { hasRows: false, changes: 1, lastInsertId: 9 },
      answer: { changes: 1, lastInsertId: 9 },
    },
    { label: 'changes without a last id', result: { hasRows: false, changes: 3 }, answer: { changes: 3, lastInsertId: 0 } },
  ])('$label', ({ result, answer }) => {
    expect(sqlAnswerOf(result)).toEqual(answer);
  });
});
