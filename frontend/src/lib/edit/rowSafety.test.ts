import { describe, expect, it } from 'vitest';

import type { Column } from '../data/records';
import { isEditableCell, readOnlyReason } from './rowSafety';

function column(name: string, type: string): Column {
  return { name, type, notNull: false, primaryKey: 1 };
}

const columns = [
  column('id', 'INTEGER'),
  column('code', 'TEXT'),
  column('day', 'date'),
  column('raw', 'BLOB'),
  column('any', ''),
];

describe('rows the grid cannot name safely', () => {
  it.each<[string, Record<string, unknown>, string | null]>([
    ['an integer key', { id: 3 }, null],
    ['a text key', { code: 'A-1' }, null],
    ['a compound key', { id: 1, code: 'x' }, null],
    ['the largest exact integer', { id: 9007199254740991 }, null],
    ['a NULL key value', { code: null }, 'grid.keyNull'],
    ['one NULL part of a compound key', { id: 1, code: null }, 'grid.keyNull'],
    ['a blob shown by its size', { any: { blob: 16 } }, 'grid.keyBlob'],
    ['text of a key declared BLOB', { raw: 'abc' }, 'grid.keyBlob'],
    ['an integer beyond 2^53', { id: 9007199254740993 }, 'grid.keyBig'],
    ['a negative integer beyond 2^53', { id: -9007199254740994 }, 'grid.keyBig'],
    ['text of a date-typed key', { day: '2024-01-02' }, 'grid.keyDate'],
    ['a number in a date-typed key', { day: 20240102 }, null],
  ])('%s', (_name, pk, reason) => {
    expect(readOnlyReason(pk, columns)).toBe(reason);
  });
});

describe('editable cells', () => {
  it('refuses blob values and columns declared BLOB, and takes the rest', () => {
    expect(isEditableCell({ blob: 3 }, column('any', ''))).toBe(false);
    expect(isEditableCell('text', column('raw', 'BLOB'))).toBe(false);
    expect(isEditableCell('text', column('code', 'TEXT'))).toBe(true);
    expect(isEditableCell(null, undefined)).toBe(true);
  });
});
