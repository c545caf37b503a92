// The fixed geometry of the diagram's boxes. The layout, the handles and the box component all
// read it from here, so an edge ends exactly on the row it names.

import type { Table } from '../data/records';

/** Width of every box in px. */
export const boxWidth = 230;
/** Height of a box's head (name, view tag, row count) in px. */
export const headHeight = 34;
/** Height of one column row in px. */
export const rowHeight = 24;

/** A box's height: the head plus one row per column. */
export function boxHeight(table: Table): number {
  return headHeight + rowHeight * table.columns.length;
}

/** Distance from the top of a box to the middle of its column row at index (0-based). */
export function rowMiddle(index: number): number {
  return headHeight + rowHeight * index + rowHeight / 2;
}

/** A point of the diagram's plane in px; for a box, its top-left corner. */
export interface Point {
  x: number;
  y: number;
}
