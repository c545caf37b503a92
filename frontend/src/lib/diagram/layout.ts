// The automatic placement of the boxes: a directed graph from each table to the tables it
// references, laid out left to right by dagre, so referenced tables stand right of the tables
// that refer to them.

import dagre from '@dagrejs/dagre';
import type { Table } from '../data/records';
import { findTable } from '../data/sqlNames';
import { boxHeight, boxWidth, type Point } from './geometry';

/** dagre's settings: ranks from left to right, 30 px within a rank, 90 px between ranks. */
const layoutSettings = { rankdir: 'LR', nodesep: 30, ranksep: 90, marginx: 20, marginy: 20 } as const;

/**
 * The top-left corner of every table's box, by table name. References to the table itself and
 * to tables that are not in the list take no part in the layout.
 */
export function layoutTables(tables: readonly Table[]): Map<string, Point> {
  const graph = new dagre.graphlib.Graph();
  graph.setGraph({ ...layoutSettings });
  graph.setDefaultEdgeLabel(() => ({}));
  for (const table of tables) graph.setNode(table.name, { width: boxWidth, height: boxHeight(table) });
  for (const table of tables) {
    for (const foreignKey of table.foreignKeys) {
      const referenced = findTable(tables, foreignKey.table);
      if (referenced && referenced !== table) graph.setEdge(table.name, referenced.name);
    }
  }
  dagre.layout(graph);
  const positions = new Map<string, Point>();
  for (const table of tables) {
    const { x, y, width, height } = graph.node(table.name);
    positions.set(table.name, { x: x - width / 2, y: y - height / 2 });
  }
  return positions;
}
