// The arrows of the diagram: one per foreign key whose referenced table is in the list, from
// the referencing column's row to the referenced column's row. Which side of each box an arrow
// leaves and enters follows from where the boxes stand, so it is computed again after a drop.

import type { Column, ForeignKey, Table } from '../data/records';
import { findColumn, findTable } from '../data/sqlNames';
import type { Point } from './geometry';

/** The ends of one arrow, as the diagram view takes them. */
export interface SchemaEdge {
  /** Table "." from column "->" referenced table "." target column. */
  id: string;
  source: string;
  target: string;
  sourceHandle: string;
  targetHandle: string;
  /** The column the arrow leaves from, as the source table spells it. */
  sourceColumn: string;
  /** The column the arrow enters, as the target table spells it. */
  targetColumn: string;
}

export type Side = 'l' | 'r';

/** Id of a column row's connection point: "s-" (source) or "t-" (target), the name, the side. */
export function handleId(kind: 's' | 't', column: string, side: Side): string {
  return `${kind}-${column}-${side}`;
}

/**
 * The column an arrow enters: the foreign key's `to`, or, when it names none, the referenced
 * table's first key column, or else its first column. Undefined when `to` names a column the
 * table does not have (SQLite rejects such a key when it is used; there is no row to point at).
 */
export function targetColumn(foreignKey: ForeignKey, referenced: Table): Column | undefined {
  if (foreignKey.to !== '') return findColumn(referenced, foreignKey.to);
  const keyColumns = referenced.columns.filter((column) => column.primaryKey > 0);
  const firstKey = keyColumns.sort((left, right) => left.primaryKey - right.primaryKey)[0];
  return firstKey ?? referenced.columns[0];
}

/**
 * The sides of one arrow. It points to the right when the source box's left edge lies at or left
 * of the target box's; then it leaves on the right and enters on the left, otherwise the other
 * way round. A reference to the own table leaves and enters on the right.
 */
export function edgeSides(source: Point, target: Point, sameTable: boolean): { source: Side; target: Side } {
  if (sameTable) return { source: 'r', target: 'r' };
  return source.x <= target.x ? { source: 'r', target: 'l' } : { source: 'l', target: 'r' };
}

/**
 * The arrows between the tables at the given box positions (top-left corners by table name).
 * Names in a foreign key match tables and columns as SQLite matches them (ASCII case ignored);
 * the ids and handles use the names as the tables spell them. A key whose columns cannot be
 * found draws nothing, and a second key with the same ends draws no second arrow.
 */
export function schemaEdges(tables: readonly Table[], positions: ReadonlyMap<string, Point>): SchemaEdge[] {
  const edges: SchemaEdge[] = [];
  const ids = new Set<string>();
  for (const table of tables) {
    for (const foreignKey of table.foreignKeys) {
      const referenced = findTable(tables, foreignKey.table);
      if (!referenced) continue;
      const from = findColumn(table, foreignKey.from);
      const to = targetColumn(foreignKey, referenced);
      const sourcePlace = positions.get(table.name);
      const targetPlace = positions.get(referenced.name);
      if (!from || !to || !sourcePlace || !targetPlace) continue;
      const id = `${table.name}.${from.name}->${referenced.name}.${to.name}`;
      if (ids.has(id)) continue;
      ids.add(id);
      const sides = edgeSides(sourcePlace, targetPlace, referenced === table);
      edges.push({
        id,
        source: table.name,
        target: referenced.name,
        sourceHandle: handleId('s', from.name, sides.source),
        targetHandle: handleId('t', to.name, sides.target),
        sourceColumn: from.name,
        targetColumn: to.name,
      });
    }
  }
  return edges;
}
