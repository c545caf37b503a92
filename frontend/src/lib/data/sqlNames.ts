// Names of tables and columns compared as SQLite compares them: without regard to ASCII case
// ("Customers" and "customers" are the same table; "É" and "é" are not). A foreign key may
// write the names it refers to in any case, so every lookup by such a name goes through here.

import type { Column, Table } from './records';

/** A name with its ASCII capitals made small, the form SQLite compares identifiers in. */
export function foldSqlName(name: string): string {
  return name.replace(/[A-Z]/g, (capital) => capital.toLowerCase());
}

/** Whether two identifiers name the same table or column to SQLite. */
export function sameSqlName(left: string, right: string): boolean {
  return left.length === right.length && foldSqlName(left) === foldSqlName(right);
}

/** The table or view of a list that a name refers to, or undefined. */
export function findTable(tables: readonly Table[], name: string): Table | undefined {
  return tables.find((table) => sameSqlName(table.name, name));
}

/** The column of a table that a name refers to, or undefined. */
export function findColumn(table: Table, name: string): Column | undefined {
  return table.columns.find((column) => sameSqlName(column.name, name));
}
