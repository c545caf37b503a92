import { describe, expect, it } from 'vitest';
import {
  collatorFor,
  needsPager,
  nextOffset,
  nextSort,
  pageRange,
  previousOffset,
  showCell,
  sortRows,
  unsorted,
  type SortOrder,
} from './tableModel';

const english = collatorFor('en');

describe('cell display', () => {
  it.each([
    [null, 'NULL', 'null'],
    [undefined, 'NULL', 'null'],
    [42, '42', 'number'],
    [-0.5, '-0.5', 'number'],
    ['  two  spaces', '  two  spaces', 'text'],
    ['', '', 'text'],
    [{ blob: 2 }, 'BLOB (2 B)', 'blob'],
    [true, 'true', 'text'],
    [{ other: 1 }, '{"other":1}', 'text'],
  ])('shows %j as %j (%s)', (value, text, kind) => {
    expect(showCell(value)).toEqual({ text, kind });
  });
});

describe('sort cycle', () => {
  it('goes ascending, descending, then back to unsorted on the same column', () => {
    let sort: SortOrder = unsorted;
    const seen: SortOrder[] = [];
    for (let click = 0; click < 3; click++) seen.push((sort = nextSort(sort, 1)));
    expect(seen).toEqual([
      { column: 1, descending: false },
      { column: 1, descending: true },
      { column: -1, descending: false },
    ]);
  });

  it('starts ascending on another column, whatever the direction of the sorted one', () => {
    expect(nextSort({ column: 0, descending: true }, 2)).toEqual({ column: 2, descending: false });
    expect(nextSort({ column: 0, descending: false }, 2)).toEqual({ column: 2, descending: false });
  });

  it('gives the rows back in their original order after three clicks', () => {
    const rows = [
      [3, 'c'],
      [1, 'a'],
      [2, 'b'],
    ];
    let sort: SortOrder = unsorted;
    const orders: unknown[][] = [];
    for (let click = 0; click < 3; click++) {
      sort = nextSort(sort, 0);
      orders.push(sortRows(rows, sort.column, sort.descending, english).map((row) => row[0]));
    }
    expect(orders).toEqual([
      [1, 2, 3],
      [3, 2, 1],
      [3, 1, 2],
    ]);
    expect(rows).toEqual([
      [3, 'c'],
      [1, 'a'],
      [2, 'b'],
    ]);
  });
});

describe('row order', () => {
  const column = (rows: unknown[][], descending = false) => sortRows(rows, 0, descending, english).map((row) => row[0]);

  it('compares numbers by value, not as text', () => {
    expect(column([[10], [9], [100], [-1], [2.5]])).toEqual([-1, 2.5, 9, 10, 100]);
  });

  it('compares texts with numeric collation, so item2 comes before item10', () => {
    expect(column([['item10'], ['item2'], ['Item1'], ['apple']])).toEqual(['apple', 'Item1', 'item2', 'item10']);
  });

  it('puts null and missing values first ascending and last descending', () => {
    expect(column([[2], [null], ['x'], [undefined], [1]])).toEqual([null, undefined, 1, 2, 'x']);
    expect(column([[2], [null], [1]], true)).toEqual([2, 1, null]);
  });

  it('keeps rows with equal values in the order they came, in both directions', () => {
    const rows = [
      [1, 'first'],
      [0, 'x'],
      [1, 'second'],
      [1, 'third'],
    ];
    expect(sortRows(rows, 0, false, english).map((row) => row[1])).toEqual(['x', 'first', 'second', 'third']);
    expect(sortRows(rows, 0, true, english).map((row) => row[1])).toEqual(['first', 'second', 'third', 'x']);
  });

  it('sorts a mixed column of numbers and texts by the texts where one side is not a number', () => {
    expect(column([['b'], [5], ['a'], [3]])).toEqual([3, 5, 'a', 'b']);
  });

  it('sorts blobs by their shown text', () => {
    expect(column([[{ blob: 30 }], [{ blob: 4 }]])).toEqual([{ blob: 4 }, { blob: 30 }]);
  });
});

describe('paging', () => {
  it('walks 250 rows in pages of 100 and stops at the last page', () => {
    const seen: string[] = [];
    let offset = 0;
    for (let step = 0; step < 4; step++) {
      const range = pageRange(offset, 250);
      seen.push(`${range.first}-${range.last} prev:${range.hasPrevious} next:${range.hasNext}`);
      offset = nextOffset(offset, 250);
    }
    expect(seen).toEqual([
      '1-100 prev:false next:true',
      '101-200 prev:true next:true',
      '201-250 prev:true next:false',
      '201-250 prev:true next:false',
    ]);
  });

  it('goes back one page, never below 0', () => {
    expect(previousOffset(200)).toBe(100);
    expect(previousOffset(50)).toBe(0);
    expect(previousOffset(0)).toBe(0);
  });

  it('has no next page when the offset plus the page size reaches the total exactly', () => {
    expect(pageRange(100, 200).hasNext).toBe(false);
    expect(nextOffset(100, 200)).toBe(100);
  });

  it('shows a pager only above one page of rows', () => {
    expect([needsPager(0), needsPager(100), needsPager(101)]).toEqual([false, false, true]);
  });

  it('reads 0 to 0 for an empty table', () => {
    expect(pageRange(0, 0)).toMatchObject({ first: 0, last: 0, hasPrevious: false, hasNext: false });
  });
});
