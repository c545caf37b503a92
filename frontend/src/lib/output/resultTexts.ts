// The texts under SQL and CSV cells: the meta line of a result with rows, the check-mark line of
// a statement without rows, run times, error details and the line of a loaded CSV table. All in
// the current language (they read the catalogue's reactive language, so views re-render).

import { errorText, formatNumber, t } from '../i18n';
import type { CSVResult, Result, SqlError } from '../run/records';

/** Object kinds that have a catalogue text (`obj.` + kind in lower case). */
const objectKinds: ReadonlySet<string> = new Set(['table', 'index', 'view', 'trigger']);

/** A run time: one fraction digit below 10 ms, none from 10 ms on ("0.4 ms", "12 ms"). */
export function formatMillis(millis: number): string {
  const digits = millis < 10 ? 1 : 0;
  return formatNumber(millis, { minimumFractionDigits: digits, maximumFractionDigits: digits }) + ' ms';
}

/** The word for an object kind such as "TABLE"; a kind without a text of its own shows as it came. */
export function objectText(kind: string | undefined): string {
  const lower = (kind ?? '').toLowerCase();
  return objectKinds.has(lower) ? t('obj.' + lower) : (kind ?? '');
}

/**
 * The meta line under a result table, without its CSV menu: the row count, the truncation note
 * when rows were left out, and the time, joined by " · ".
 */
export function rowsMetaLine(result: Result): string {
  const count = result.rows?.length ?? 0;
  const parts = [t('sql.rows', { n: count })];
  if (result.truncated) parts.push(t('sql.truncated', { n: formatNumber(count) }));
  parts.push(formatMillis(result.millis));
  return parts.join(' · ');
}

/** What a statement without result rows did, by its verb ("Table t created", "3 rows inserted"). */
export function statementSummary(result: Result): string {
  switch (result.verb) {
    case 'CREATE':
      return t('sql.created', { object: objectText(result.object), name: result.name ?? '' });
    case 'DROP':
      return t('sql.dropped', { object: objectText(result.object), name: result.name ?? '' });
    case 'ALTER':
      return t('sql.altered', { object: objectText(result.object), name: result.name ?? '' });
    case 'INSERT':
    case 'REPLACE':
      return t('sql.inserted', { n: result.changes });
    case 'UPDATE':
      return t('sql.updated', { n: result.changes });
    case 'DELETE':
      return t('sql.deleted', { n: result.changes });
    default:
      return t('sql.done', { verb: result.verb });
  }
}

/** The check-mark line of a statement without result rows: "✓ " + summary + " · " + time. */
export function doneLine(result: Result): string {
  return `✓ ${statementSummary(result)} · ${formatMillis(result.millis)}`;
}

/** The sentence of an SQL or CSV error: the message for the code "sql", else the code's text. */
export function errorDetail(error: SqlError): string {
  return errorText(error.code, error.message, error.params);
}

/** The line of a loaded CSV table: "✓ Table t: 4 rows, 3 columns", then the chosen primary key. */
export function csvLoadedLine(result: CSVResult): string {
  let line = '✓ ' + t('csv.loaded', { table: result.table, rows: result.rows, cols: result.columns?.length ?? 0 });
  if (result.primaryKey) line += ' · ' + t('csv.primaryKey', { col: result.primaryKey });
  return line;
}
