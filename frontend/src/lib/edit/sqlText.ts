// The SQL text that the table-editing flows write into new cells: identifiers quoted when they
// need it, literals chosen by a column's declared type, the condition that names one row, the
// simple structure statements, and the statements of the editing grid's edit set.
//
// Contract for callers:
// - quoteIdent(name): bare only for [A-Za-z_][A-Za-z0-9_]* that is no SQLite keyword (any case),
//   else in double quotes with inner double quotes doubled.
// - sqlLiteral(value, declaredType): NULL for null/undefined and non-finite numbers; numbers in
//   decimal; booleans 1/0; anything else as text, written bare only when the declared type is
//   numeric (INT, REAL, FLOA, DOUB, NUM, DEC) and the trimmed text is a plain decimal number.
// - rowCondition(pk, types): "col = literal" / "col IS NULL" per key column, joined by " AND ".
//   Callers must not build a condition for a row that rowSafety.ts calls read-only.
// - The statement builders end with ";" and have no trailing line feed.

import type { Column } from '../data/records';
import type { EditSet } from './editSet';
import { isSqliteKeyword } from './sqliteKeywords';

const plainName = /^[A-Za-z_][A-Za-z0-9_]*$/;
const numericType = /INT|REAL|FLOA|DOUB|NUM|DEC/i;
const decimalNumber = /^-?[0-9]+(\.[0-9]+)?([eE][+-]?[0-9]+)?$/;

/** A name as SQL text: bare when that is safe, else double-quoted. */
export function quoteIdent(name: string): string {
  if (plainName.test(name) && !isSqliteKeyword(name)) return name;
  return `"${name.replaceAll('"', '""')}"`;
}

/** Whether a declared type gives a column numeric affinity for the literal rule. */
export function isNumericType(declaredType: string): boolean {
  return numericType.test(declaredType);
}

function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'object') return JSON.stringify(value);
  return String(value);
}

/** A value as an SQL literal for a column of the declared type. */
export function sqlLiteral(value: unknown, declaredType: string): string {
  if (value === null || value === undefined) return 'NULL';
  if (typeof value === 'number') return Number.isFinite(value) ? String(value) : 'NULL';
  if (typeof value === 'bigint') return value.toString();
  if (typeof value === 'boolean') return value ? '1' : '0';
  const text = textOf(value);
  const trimmed = text.trim();
  if (isNumericType(declaredType) && decimalNumber.test(trimmed)) return trimmed;
  return `'${text.replaceAll("'", "''")}'`;
}

/**
 * The WHERE condition naming one row by its primary-key values. types gives the declared type
 * per column (a column without one takes its value's own literal: text stays text).
 */
export function rowCondition(pk: Record<string, unknown>, types: Readonly<Record<string, string>> = {}): string {
  return Object.entries(pk)
    .map(([column, value]) =>
      value === null || value === undefined
        ? `${quoteIdent(column)} IS NULL`
        : `${quoteIdent(column)} = ${sqlLiteral(value, types[column] ?? '')}`,
    )
    .join(' AND ');
}

/** A column as the structure dialogs describe it. */
export interface ColumnDefinition {
  name: string;
  /** The declared type; "" for none. */
  type: string;
  primaryKey?: boolean;
  notNull?: boolean;
  /** The default value as typed; "" or absent for none. */
  defaultValue?: string;
}

/** name [type] [PRIMARY KEY | NOT NULL] [DEFAULT literal] */
export function columnDefinition(column: ColumnDefinition): string {
  let text = quoteIdent(column.name);
  if (column.type !== '') text += ` ${column.type}`;
  if (column.primaryKey) text += ' PRIMARY KEY';
  else if (column.notNull) text += ' NOT NULL';
  if (column.defaultValue !== undefined && column.defaultValue !== '') {
    text += ` DEFAULT ${sqlLiteral(column.defaultValue, column.type)}`;
  }
  return text;
}

/** CREATE TABLE over the columns, one definition per line with two blanks of indent. */
export function createTableSql(table: string, columns: readonly ColumnDefinition[]): string {
  const lines = columns.map((column) => `  ${columnDefinition(column)}`);
  return `CREATE TABLE ${quoteIdent(table)} (\n${lines.join(',\n')}\n);`;
}

/** ALTER TABLE … ADD COLUMN; SQLite cannot add a key column this way, so the key flag is ignored. */
export function addColumnSql(table: string, column: ColumnDefinition): string {
  return `ALTER TABLE ${quoteIdent(table)} ADD COLUMN ${columnDefinition({ ...column, primaryKey: false })};`;
}

export function renameColumnSql(table: string, from: string, to: string): string {
  return `ALTER TABLE ${quoteIdent(table)} RENAME COLUMN ${quoteIdent(from)} TO ${quoteIdent(to)};`;
}

export function renameTableSql(table: string, to: string): string {
  return `ALTER TABLE ${quoteIdent(table)} RENAME TO ${quoteIdent(to)};`;
}

export function dropColumnSql(table: string, column: string): string {
  return `ALTER TABLE ${quoteIdent(table)} DROP COLUMN ${quoteIdent(column)};`;
}

export function dropTableSql(table: string, view = false): string {
  return `${view ? 'DROP VIEW' : 'DROP TABLE'} ${quoteIdent(table)};`;
}

/** Declared type per column name. */
export function columnTypes(columns: readonly Column[]): Record<string, string> {
  return Object.fromEntries(columns.map((column) => [column.name, column.type]));
}

/**
 * The statements of an edit set, joined by line feeds ("" when there is nothing to write): the
 * UPDATEs of rows not also marked for deletion, then the INSERTs of new rows with at least one
 * set column (in table order), then the DELETEs.
 */
export function gridSql(table: string, columns: readonly Column[], edits: EditSet): string {
  const name = quoteIdent(table);
  const types = columnTypes(columns);
  const statements: string[] = [];
  for (const [key, update] of Object.entries(edits.updates)) {
    if (key in edits.deletes) continue;
    const assignments = Object.entries(update.values).map(
      ([column, value]) => `${quoteIdent(column)} = ${sqlLiteral(value, types[column] ?? '')}`,
    );
    if (assignments.length === 0) continue;
    statements.push(`UPDATE ${name} SET ${assignments.join(', ')} WHERE ${rowCondition(update.pk, types)};`);
  }
  for (const row of edits.inserts) {
    const set = columns.filter((column) => column.name in row && row[column.name] !== undefined && row[column.name] !== '');
    if (set.length === 0) continue;
    const names = set.map((column) => quoteIdent(column.name)).join(', ');
    const values = set.map((column) => sqlLiteral(row[column.name], column.type)).join(', ');
    statements.push(`INSERT INTO ${name} (${names}) VALUES (${values});`);
  }
  for (const pk of Object.values(edits.deletes)) {
    statements.push(`DELETE FROM ${name} WHERE ${rowCondition(pk, types)};`);
  }
  return statements.join('\n');
}
