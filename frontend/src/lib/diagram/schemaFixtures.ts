// Small schemas for the diagram's tests, written the way the service reports them.

import type { Column, ForeignKey, Table } from '../data/records';

/** A column: "id*" is key column 1, "a*2" key column 2, a trailing "!" means NOT NULL. */
function column(spec: string): Column {
  const key = /\*(\d*)/.exec(spec);
  const name = spec.replace(/[*!]\d*/g, '');
  return { name, type: 'INTEGER', notNull: spec.endsWith('!'), primaryKey: key ? Number(key[1] || 1) : 0 };
}

/** A table from column specs and foreign keys written as "from>table.to" ("from>table" for no `to`). */
export function table(name: string, columns: string[], references: string[] = []): Table {
  const foreignKeys: ForeignKey[] = references.map((reference) => {
    const [from, target] = reference.split('>');
    const [referenced, to = ''] = target.split('.');
    return { from, table: referenced, to };
  });
  return { name, kind: 'table', columns: columns.map(column), foreignKeys, rows: 0, sql: '' };
}

export const customers = table('customers', ['id*', 'name!']);
export const orders = table('orders', ['id*', 'customer_id!', 'total'], ['customer_id>customers.id']);
export const employees = table('employees', ['id*', 'name', 'manager_id'], ['manager_id>employees.id']);
