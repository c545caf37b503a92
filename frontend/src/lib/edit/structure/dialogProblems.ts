// The problem line of the structure dialog, one rule per kind of change. Each answers "" when the
// change can be submitted, a text to show when it cannot, or a single blank (blockedSilently)
// when it cannot and there is nothing worth saying (the name is still unchanged, nothing chosen
// yet). Names are trimmed before they are judged, and compared as SQLite compares them, so a
// rename that only changes case is refused as taken: the old name is still in the list.

import { t } from '../../i18n';
import type { Table } from '../../data/records';
import { sameSqlName } from '../../data/sqlNames';

/** The problem text that blocks submitting without showing anything. */
export const blockedSilently = ' ';

/** A row of the new-table dialog. */
export interface NewColumnRow {
  name: string;
  type: string;
  key: boolean;
  required: boolean;
}

/** Whether names holds a name SQLite takes for name. */
function hasName(names: readonly string[], name: string): boolean {
  return names.some((candidate) => sameSqlName(candidate, name));
}

function tableNames(tables: readonly Table[]): string[] {
  return tables.map((table) => table.name);
}

function columnNames(table: Table): string[] {
  return table.columns.map((column) => column.name);
}

export function newTableProblem(name: string, rows: readonly NewColumnRow[], tables: readonly Table[]): string {
  const trimmed = name.trim();
  if (trimmed === '') return t('struct.empty');
  if (hasName(tableNames(tables), trimmed)) return t('struct.taken');
  const named = rows.map((row) => row.name.trim()).filter((columnName) => columnName !== '');
  if (named.length === 0) return t('struct.lastColumn');
  const duplicate = named.some((columnName, index) => named.findIndex((other) => sameSqlName(other, columnName)) !== index);
  if (duplicate) return t('struct.dupColumn');
  return '';
}

/**
 * A required column needs a default while the table has rows (SQLite refuses NOT NULL without a
 * default then); a table whose rows could not be counted is taken to have some.
 */
export function addColumnProblem(name: string, required: boolean, defaultValue: string, table: Table): string {
  const trimmed = name.trim();
  if (trimmed === '') return t('struct.empty');
  if (hasName(columnNames(table), trimmed)) return t('struct.taken');
  if (required && defaultValue === '' && table.rows !== 0) return t('struct.needDefault');
  return '';
}

export function renameColumnProblem(newName: string, column: string, table: Table): string {
  const trimmed = newName.trim();
  if (trimmed === column) return blockedSilently;
  if (trimmed === '') return t('struct.empty');
  if (hasName(columnNames(table), trimmed)) return t('struct.taken');
  return '';
}

export function renameTableProblem(newName: string, table: Table, tables: readonly Table[]): string {
  const trimmed = newName.trim();
  if (trimmed === table.name) return blockedSilently;
  if (trimmed === '') return t('struct.empty');
  if (hasName(tableNames(tables), trimmed)) return t('struct.taken');
  return '';
}

export function changeTypeProblem(newType: string, currentType: string): string {
  return newType === currentType ? blockedSilently : '';
}

export function foreignKeyProblem(referencedTable: string, referencedColumn: string): string {
  return referencedTable === '' || referencedColumn === '' ? blockedSilently : '';
}
