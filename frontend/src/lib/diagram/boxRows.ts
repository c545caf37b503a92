// What each column row of a box shows: the mark in front (key, link or nothing), the name and
// the type text.

import type { Column, Table } from '../data/records';
import { sameSqlName } from '../data/sqlNames';

export interface BoxRow {
  column: Column;
  /** "key" for key columns, else "link" for columns that refer to another table. */
  mark: 'key' | 'link' | 'none';
  /** The declared type, with " · NN" when the column is NOT NULL and not part of the key. */
  typeText: string;
}

/** One row per column of the table, in column order. */
export function boxRows(table: Table): BoxRow[] {
  return table.columns.map((column) => {
    const isKey = column.primaryKey > 0;
    const refers = table.foreignKeys.some((foreignKey) => sameSqlName(foreignKey.from, column.name));
    const mark = isKey ? 'key' : refers ? 'link' : 'none';
    const notNull = column.notNull && !isKey;
    const typeText = notNull ? (column.type === '' ? 'NN' : `${column.type} · NN`) : column.type;
    return { column, mark, typeText };
  });
}

/**
 * What makes a fresh diagram view: the table names and their column counts. While it stays the
 * same, a changed schema updates the boxes in place; when it changes, the view starts anew and
 * fits the boxes again.
 */
export function diagramShape(tables: readonly Table[]): string {
  return JSON.stringify(tables.map((table) => [table.name, table.columns.length]));
}
