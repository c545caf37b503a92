// The logic of the result table, apart from its view: how a cell value reads, how rows sort,
// how a header click moves the sort, and which rows one page holds.
//
// Cell values are JSON as the service or a page frame sends them: null, a number, a text, a
// boolean, or an object {blob: byte count} for binary data that is not UTF-8 text. Any other
// value shows as its JSON text, so a table never fails on an unexpected shape.

/** Rows per page of every result table. */
export const pageSize = 100;

/** How a cell is drawn: its text and the class that styles it. */
export interface ShownCell {
  text: string;
  kind: 'null' | 'blob' | 'number' | 'text';
}

/**
 * The sort of a table: the sorted column's index (-1 when unsorted) and its direction. Indexes,
 * not names: a result may hold two columns of the same name (SELECT count(*), count(*)).
 */
export interface SortOrder {
  column: number;
  descending: boolean;
}

export const unsorted: SortOrder = { column: -1, descending: false };

/** The row range one page shows, counted from 1, and whether the pager buttons work. */
export interface PageRange {
  first: number;
  last: number;
  total: number;
  hasPrevious: boolean;
  hasNext: boolean;
}

function blobSize(value: unknown): number | undefined {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return undefined;
  const size = (value as { blob?: unknown }).blob;
  return typeof size === 'number' && Object.keys(value).length === 1 ? size : undefined;
}

/** The text and style of one cell: "NULL", "BLOB (n B)", a number, or the value's text. */
export function showCell(value: unknown): ShownCell {
  if (value === null || value === undefined) return { text: 'NULL', kind: 'null' };
  if (typeof value === 'number') return { text: String(value), kind: 'number' };
  if (typeof value === 'string') return { text: value, kind: 'text' };
  const blob = blobSize(value);
  if (blob !== undefined) return { text: `BLOB (${blob} B)`, kind: 'blob' };
  if (typeof value === 'object') return { text: JSON.stringify(value), kind: 'text' };
  return { text: String(value), kind: 'text' };
}

/**
 * The sort that a click on the header of column gives: another column sorts ascending, the
 * ascending column turns descending, the descending column goes back to unsorted.
 */
export function nextSort(current: SortOrder, column: number): SortOrder {
  if (current.column !== column) return { column, descending: false };
  if (!current.descending) return { column, descending: true };
  return unsorted;
}

const collators = new Map<string, Intl.Collator>();

/** The collation of a language in numeric mode (item2 before item10), made once per language. */
export function collatorFor(lang: string): Intl.Collator {
  let collator = collators.get(lang);
  if (!collator) collators.set(lang, (collator = new Intl.Collator(lang, { numeric: true })));
  return collator;
}

/**
 * Ascending order of two cell values: null and missing values first, two numbers by value,
 * anything else by the texts the cells show, compared by the collator.
 */
export function compareCells(a: unknown, b: unknown, collator: Intl.Collator): number {
  if (a === b) return 0;
  const aMissing = a === null || a === undefined;
  const bMissing = b === null || b === undefined;
  if (aMissing || bMissing) return aMissing && bMissing ? 0 : aMissing ? -1 : 1;
  if (typeof a === 'number' && typeof b === 'number') return a < b ? -1 : a > b ? 1 : 0;
  return collator.compare(showCell(a).text, showCell(b).text);
}

/**
 * A sorted copy of rows by the column at index: stable, so rows with equal values keep the
 * order they came in; descending reverses the comparison (nulls then come last). An index
 * below 0 gives the rows as they are.
 */
export function sortRows<Row extends readonly unknown[]>(
  rows: readonly Row[],
  index: number,
  descending: boolean,
  collator: Intl.Collator,
): readonly Row[] {
  if (index < 0) return rows;
  const direction = descending ? -1 : 1;
  // Each value is read once: rows held in reactive state answer every read through a proxy.
  const keyed = rows.map((row) => ({ row, value: row[index] }));
  keyed.sort((a, b) => direction * compareCells(a.value, b.value, collator));
  return keyed.map((entry) => entry.row);
}

/** The range of the page at offset: rows offset + 1 to min(offset + size, total). */
export function pageRange(offset: number, total: number, size = pageSize): PageRange {
  return {
    first: Math.min(offset + 1, total),
    last: Math.min(offset + size, total),
    total,
    hasPrevious: offset > 0,
    hasNext: offset + size < total,
  };
}

/** The offset one page back, never below 0. */
export function previousOffset(offset: number, size = pageSize): number {
  return Math.max(0, offset - size);
}

/** The offset one page on; stays put on the last page. */
export function nextOffset(offset: number, total: number, size = pageSize): number {
  return offset + size < total ? offset + size : offset;
}

/** Whether the table shows a pager: only when there are more rows than one page holds. */
export function needsPager(total: number, size = pageSize): boolean {
  return total > size;
}
