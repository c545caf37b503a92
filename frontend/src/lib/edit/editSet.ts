// The editing grid's pending changes: updates of existing rows, new rows and rows marked for
// deletion. Existing rows are named by their primary-key values; the row key is the JSON text of
// the [column, value] pairs of those values sorted by column name, so it stays the same on every
// page and after sorting. The operations change the edit set in place (the grid keeps it in a
// reactive state object).

/** A row's primary-key values by column name. */
export type KeyValues = Record<string, unknown>;

export interface RowUpdate {
  pk: KeyValues;
  /** New values by column name: text as typed, or null. */
  values: Record<string, string | null>;
}

/** A new row: values by column name; a column without an entry is unset. */
export type NewRow = Record<string, string | null>;

export interface EditSet {
  updates: Record<string, RowUpdate>;
  inserts: NewRow[];
  deletes: Record<string, KeyValues>;
}

/** The text a user types for "no value". */
export const nullText = 'NULL';

export function emptyEditSet(): EditSet {
  return { updates: {}, inserts: [], deletes: {} };
}

export function hasChanges(edits: EditSet): boolean {
  return Object.keys(edits.updates).length > 0 || edits.inserts.length > 0 || Object.keys(edits.deletes).length > 0;
}

/** The row key: JSON of the [column, value] pairs sorted by column name. */
export function rowKey(pk: KeyValues): string {
  const pairs = Object.keys(pk)
    .sort()
    .map((column) => [column, pk[column] ?? null]);
  return JSON.stringify(pairs);
}

/** The key values of a row of a page: the values of the key columns, found by column name. */
export function keyValuesOf(row: readonly unknown[], pageColumns: readonly string[], keyColumns: readonly string[]): KeyValues {
  const pk: KeyValues = {};
  for (const column of keyColumns) {
    const at = pageColumns.indexOf(column);
    pk[column] = at < 0 ? undefined : (row[at] ?? null);
  }
  return pk;
}

/** The text an input opens with: "NULL" for null, "" for unset, else the value's text. */
export function textOfValue(value: unknown): string {
  if (value === null) return nullText;
  if (value === undefined) return '';
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

/** What typed text means in an existing row: "NULL" is null, anything else the text itself. */
function valueOfText(text: string): string | null {
  return text === nullText ? null : text;
}

function sameValue(original: unknown, value: string | null): boolean {
  if (value === null || original === null || original === undefined) return value === null && (original ?? null) === null;
  return textOfValue(original) === value;
}

/**
 * Commits typed text into a cell of an existing row. Equal to the row's own value (both null,
 * or the same text) drops the pending change of that column, and the row's entry when no change
 * is left; otherwise the change is recorded under the row key with the row's key values.
 */
export function commitCell(edits: EditSet, pk: KeyValues, column: string, original: unknown, text: string): void {
  const key = rowKey(pk);
  const value = valueOfText(text);
  if (sameValue(original, value)) {
    const entry = edits.updates[key];
    if (!entry) return;
    delete entry.values[column];
    if (Object.keys(entry.values).length === 0) delete edits.updates[key];
    return;
  }
  const entry = (edits.updates[key] ??= { pk: { ...pk }, values: {} });
  entry.values[column] = value;
}

/** The pending value of a cell of an existing row, if there is one. */
export function pendingValue(edits: EditSet, key: string, column: string): { value: string | null } | null {
  const values = edits.updates[key]?.values;
  if (!values || !(column in values)) return null;
  return { value: values[column] };
}

export function isMarkedForDeletion(edits: EditSet, key: string): boolean {
  return key in edits.deletes;
}

/** Marks a row for deletion, or takes the mark away. */
export function toggleDeletion(edits: EditSet, pk: KeyValues): void {
  const key = rowKey(pk);
  if (key in edits.deletes) delete edits.deletes[key];
  else edits.deletes[key] = { ...pk };
}

/** Appends an empty new row and returns its index. */
export function addNewRow(edits: EditSet): number {
  edits.inserts.push({});
  return edits.inserts.length - 1;
}

/** Commits typed text into a new row: "" leaves the column unset, "NULL" is null. */
export function commitNewCell(edits: EditSet, index: number, column: string, text: string): void {
  const row = edits.inserts[index];
  if (!row) return;
  if (text === '') delete row[column];
  else row[column] = valueOfText(text);
}

export function removeNewRow(edits: EditSet, index: number): void {
  edits.inserts.splice(index, 1);
}
