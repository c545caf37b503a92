// Which rows and cells the editing grid may change. The grid names a row in its SQL by the key
// values it was shown, so a row is read-only when those values may not name it, or not it alone:
// - a NULL key value: a rowid table's non-integer primary key allows several NULLs, and
//   "key IS NULL" would hit all of them;
// - binary data: a blob comes as its byte count, or as text when it is valid UTF-8, and
//   neither is the stored value (a key column declared BLOB counts as binary throughout);
// - an integer beyond 2^53: JSON carried it as the nearest double, another number;
// - text of a date-typed column (DATE, DATETIME, TIMESTAMP): the service shows it normalised,
//   not as stored.
// A blob cell cannot be edited either: its shown value is not its content.

import type { Column } from '../data/records';
import type { MessageKey } from '../i18n/en';
import type { KeyValues } from './editSet';

const dateTypes: ReadonlySet<string> = new Set(['DATE', 'DATETIME', 'TIMESTAMP']);

/** Whether the service shows this column's text in its normalised date-time form. */
export function isDateType(declaredType: string): boolean {
  return dateTypes.has(declaredType.toUpperCase());
}

function isBlobType(declaredType: string): boolean {
  return /BLOB/i.test(declaredType);
}

/** A blob the service could not send as text: {blob: byte count}. */
export function isBlobValue(value: unknown): boolean {
  return typeof value === 'object' && value !== null && 'blob' in value;
}

/** Why a row cannot be edited or deleted by the grid (a catalogue key), or null when it can. */
export function readOnlyReason(pk: KeyValues, columns: readonly Column[]): MessageKey | null {
  const types = new Map(columns.map((column) => [column.name, column.type]));
  for (const [column, value] of Object.entries(pk)) {
    const type = types.get(column) ?? '';
    if (value === null || value === undefined) return 'grid.keyNull';
    if (isBlobValue(value) || isBlobType(type)) return 'grid.keyBlob';
    if (typeof value === 'number' && Number.isInteger(value) && !Number.isSafeInteger(value)) return 'grid.keyBig';
    if (typeof value === 'string' && isDateType(type)) return 'grid.keyDate';
  }
  return null;
}

/** Whether a cell of an editable row may be edited: not a blob. */
export function isEditableCell(value: unknown, column: Column | undefined): boolean {
  return !isBlobValue(value) && !(column && isBlobType(column.type));
}
