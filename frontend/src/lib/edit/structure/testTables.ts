// Small schemas for the tests of table editing.

import type { Column, ForeignKey, Table } from '../../data/records';

export function column(name: string, type = 'TEXT', extra: Partial<Column> = {}): Column {
  return { name, type, notNull: false, primaryKey: 0, ...extra };
}

export function table(name: string, columns: Column[], extra: Partial<Table> & { foreignKeys?: ForeignKey[] } = {}): Table {
  return { name, kind: 'table', columns, foreignKeys: [], rows: 0, sql: '', ...extra };
}

/** customers (id key, name) and orders (id key, customer_id → Customers written in another case, total). */
export function shop(): { customers: Table; orders: Table; tables: Table[] } {
  const customers = table('customers', [column('id', 'INTEGER', { primaryKey: 1 }), column('name')], { rows: 2 });
  const orders = table(
    'orders',
    [column('id', 'INTEGER', { primaryKey: 1 }), column('customer_id', 'INTEGER'), column('total', 'REAL')],
    { rows: 3, foreignKeys: [{ from: 'customer_id', table: 'Customers', to: 'ID' }] },
  );
  return { customers, orders, tables: [customers, orders] };
}
