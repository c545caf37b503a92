import { describe, expect, it } from 'vitest';

import {
  addNewRow,
  commitCell,
  commitNewCell,
  emptyEditSet,
  hasChanges,
  keyValuesOf,
  pendingValue,
  removeNewRow,
  rowKey,
  textOfValue,
  toggleDeletion,
} from './editSet';

describe('row keys', () => {
  it('sorts the key columns by name, so the same row has the same key however its values come', () => {
    expect(rowKey({ b: 2, a: 'x' })).toBe('[["a","x"],["b",2]]');
    expect(rowKey({ a: 'x', b: 2 })).toBe(rowKey({ b: 2, a: 'x' }));
    expect(rowKey({ id: 3 })).not.toBe(rowKey({ id: '3' }));
  });

  it('takes the key values from a page row by column name', () => {
    expect(keyValuesOf([1, 'Pen', 2.5], ['id', 'name', 'price'], ['id'])).toEqual({ id: 1 });
    expect(keyValuesOf(['n', null, 7], ['region', 'x', 'year'], ['year', 'region'])).toEqual({ year: 7, region: 'n' });
  });
});

describe('committing cells of existing rows', () => {
  it('records a change with the key values, and drops it again when the text equals the row value', () => {
    const edits = emptyEditSet();
    commitCell(edits, { id: 3 }, 'price', 19.9, '19.90');
    expect(edits.updates[rowKey({ id: 3 })]).toEqual({ pk: { id: 3 }, values: { price: '19.90' } });
    expect(pendingValue(edits, rowKey({ id: 3 }), 'price')).toEqual({ value: '19.90' });
    commitCell(edits, { id: 3 }, 'name', 'Pen', 'NULL');
    expect(edits.updates[rowKey({ id: 3 })].values).toEqual({ price: '19.90', name: null });

    commitCell(edits, { id: 3 }, 'price', 19.9, '19.9');
    expect(edits.updates[rowKey({ id: 3 })].values).toEqual({ name: null });
    commitCell(edits, { id: 3 }, 'name', 'Pen', 'Pen');
    expect(edits.updates).toEqual({});
    expect(hasChanges(edits)).toBe(false);
  });

  it.each<[unknown, string, boolean]>([
    [null, 'NULL', false],
    [null, '', true],
    ['', 'NULL', true],
    ['NULL', 'NULL', true],
    [5, '5', false],
    [5, '5.0', true],
    ['a', 'a', false],
  ])('row value %o, typed %o: change recorded %s', (original, typed, recorded) => {
    const edits = emptyEditSet();
    commitCell(edits, { id: 1 }, 'c', original, typed);
    expect(hasChanges(edits)).toBe(recorded);
  });

  it('opens inputs with the value text, NULL for null and nothing for unset', () => {
    expect([textOfValue(null), textOfValue(undefined), textOfValue(19.9), textOfValue('x')]).toEqual(['NULL', '', '19.9', 'x']);
  });
});

describe('deletions and new rows', () => {
  it('toggles the deletion mark under the row key', () => {
    const edits = emptyEditSet();
    toggleDeletion(edits, { id: 4 });
    expect(edits.deletes).toEqual({ [rowKey({ id: 4 })]: { id: 4 } });
    expect(hasChanges(edits)).toBe(true);
    toggleDeletion(edits, { id: 4 });
    expect(hasChanges(edits)).toBe(false);
  });

  it('leaves a column unset on empty text, takes NULL as null, and removes new rows', () => {
    const edits = emptyEditSet();
    const first = addNewRow(edits);
    const second = addNewRow(edits);
    commitNewCell(edits, first, 'name', 'Tea');
    commitNewCell(edits, first, 'price', 'NULL');
    commitNewCell(edits, second, 'name', 'x');
    commitNewCell(edits, second, 'name', '');
    expect(edits.inserts).toEqual([{ name: 'Tea', price: null }, {}]);
    removeNewRow(edits, first);
    expect(edits.inserts).toEqual([{}]);
    expect(hasChanges(edits)).toBe(true);
  });
});
