// The referenced column the foreign-key dialog offers first for a chosen table.

import type { Table } from '../../data/records';

/** The table's first key column (by its place in the key), else its first column; "" for none. */
export function presetColumn(table: Table): string {
  const keys = table.columns.filter((column) => column.primaryKey > 0).sort((a, b) => a.primaryKey - b.primaryKey);
  return (keys[0] ?? table.columns[0])?.name ?? '';
}
