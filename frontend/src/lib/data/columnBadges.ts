// The badges of a column in the schema list: "PK" for primary-key columns, "→ table" for a
// column that references another table, "NN" for NOT NULL columns that are not key columns.

import type { Column, ForeignKey } from './records';

export type ColumnBadge = { kind: 'pk' } | { kind: 'fk'; table: string; column: string } | { kind: 'nn' };

/** The referenced column as the tooltip names it: "id" when the reference names none. */
function referencedColumn(key: ForeignKey): string {
  return key.to === '' ? 'id' : key.to;
}

export function columnBadges(column: Column, foreignKeys: readonly ForeignKey[]): ColumnBadge[] {
  const badges: ColumnBadge[] = [];
  if (column.primaryKey > 0) badges.push({ kind: 'pk' });
  const key = foreignKeys.find((candidate) => candidate.from === column.name);
  if (key) badges.push({ kind: 'fk', table: key.table, column: referencedColumn(key) });
  if (column.notNull && column.primaryKey === 0) badges.push({ kind: 'nn' });
  return badges;
}
