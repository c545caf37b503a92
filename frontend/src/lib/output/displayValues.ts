// Reading display values and log entries for the view. Display values come from Go cells through
// the service and from page frames, which run the user's scripts, through postMessage: a frame
// can post any shape. So every value is first read into one of the five known forms, with
// anything unexpected falling back to a written-out "prim" value; the view then never meets a
// shape it cannot draw, and it draws every text as text.

import type { DisplayValue, LogEntry, PrimKind, TableCellValue } from '../run/records';

const primKinds: ReadonlySet<string> = new Set([
  'null',
  'undefined',
  'string',
  'number',
  'boolean',
  'bigint',
  'symbol',
  'function',
]);

/** Log levels that have a style of their own; any other level is drawn like "log". */
const levels: ReadonlySet<string> = new Set(['log', 'info', 'warn', 'error', 'debug', 'table', 'display']);

const isText = (value: unknown): value is string => typeof value === 'string';

function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

function tableCell(value: unknown): TableCellValue {
  if (value === null || typeof value === 'string' || typeof value === 'boolean') return value;
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  return value === undefined ? null : textOf(value);
}

/** A value of any shape read as a display value; unknown shapes become "prim" text. */
export function readDisplayValue(value: unknown): DisplayValue {
  if (typeof value === 'object' && value !== null) {
    const record = value as Record<string, unknown>;
    switch (record.t) {
      case 'prim':
        if (isText(record.v)) {
          const kind = isText(record.kind) && primKinds.has(record.kind) ? (record.kind as PrimKind) : 'string';
          return { t: 'prim', v: record.v, kind };
        }
        break;
      case 'json':
      case 'node':
        if (isText(record.text)) return { t: record.t, text: record.text };
        break;
      case 'error':
        if (isText(record.message)) return { t: 'error', message: record.message };
        break;
      case 'table':
        if (Array.isArray(record.columns) && Array.isArray(record.rows)) {
          const columns = record.columns.map(textOf);
          const rows = record.rows.map((row) =>
            Array.isArray(row) ? columns.map((_, index) => tableCell(row[index])) : columns.map(() => null),
          );
          return { t: 'table', columns, rows };
        }
        break;
    }
  }
  return { t: 'prim', v: textOf(value), kind: 'string' };
}

/** A log entry of any shape: a known level (else "log") and its arguments read as display values. */
export function readLogEntry(entry: unknown): LogEntry {
  const record = typeof entry === 'object' && entry !== null ? (entry as Record<string, unknown>) : {};
  const level = isText(record.level) && levels.has(record.level) ? record.level : 'log';
  const args = Array.isArray(record.args) ? record.args.map(readDisplayValue) : [];
  return { level, args };
}

/**
 * The style class of a "prim" value: numbers and big integers in blue, booleans, null and
 * undefined in the accent colour, functions in italics, everything else plain.
 */
export function primClass(kind: PrimKind): 'number' | 'literal' | 'function' | 'plain' {
  switch (kind) {
    case 'number':
    case 'bigint':
      return 'number';
    case 'boolean':
    case 'null':
    case 'undefined':
      return 'literal';
    case 'function':
      return 'function';
    default:
      return 'plain';
  }
}

/** Log entries drawn without the left rule: values the cell showed on purpose. */
export function isShownValue(level: string): boolean {
  return level === 'display' || level === 'table';
}
