// The automatic placement of the boxes: a directed graph from each table to the tables it
// references, laid out left to right by dagre, so referenced tables stand right of the tables
// that refer to them.
//
// dagre's cost grows quickly with the number of ranks and long references: 60 tables take it
// some hundred milliseconds. Two things keep the diagram quick: the layout of a graph is
// remembered (a run that leaves the schema as it was, or a switch back to the diagram, lays
// nothing out again), and large graphs skip dagre's crossing-reduction sweeps, which are most
// of that cost, and keep its first ordering of each rank.

import dagre from '@dagrejs/dagre';
import type { Table } from '../data/records';
import { findTable } from '../data/sqlNames';
import { boxHeight, boxWidth, type Point } from './geometry';

/** dagre's settings: ranks from left to right, 30 px within a rank, 90 px between ranks. */
const layoutSettings = { rankdir: 'LR', nodesep: 30, ranksep: 90, marginx: 20, marginy: 20 } as const;

/** Up to this many tables plus references, dagre also reorders ranks to reduce crossings. */
export const fullOrderingLimit = 60;

/** How many laid-out graphs are remembered. */
const rememberedLayouts = 8;
const layouts = new Map<string, ReadonlyMap<string, Point>>();

/** What the layout depends on: each box's name and height, and the references between boxes. */
interface LayoutGraph {
  boxes: Array<[name: string, height: number]>;
  references: Array<[from: string, to: string]>;
}

function layoutGraph(tables: readonly Table[]): LayoutGraph {
  const references: Array<[string, string]> = [];
  const seen = new Set<string>();
  for (const table of tables) {
    for (const foreignKey of table.foreignKeys) {
      const referenced = findTable(tables, foreignKey.table);
      if (!referenced || referenced === table) continue;
      const key = JSON.stringify([table.name, referenced.name]);
      if (seen.has(key)) continue;
      seen.add(key);
      references.push([table.name, referenced.name]);
    }
  }
  return { boxes: tables.map((table) => [table.name, boxHeight(table)]), references };
}

function computeLayout({ boxes, references }: LayoutGraph): Map<string, Point> {
  const graph = new dagre.graphlib.Graph();
  graph.setGraph({ ...layoutSettings });
  graph.setDefaultEdgeLabel(() => ({}));
  for (const [name, height] of boxes) graph.setNode(name, { width: boxWidth, height });
  for (const [from, to] of references) graph.setEdge(from, to);
  dagre.layout(graph, { disableOptimalOrderHeuristic: boxes.length + references.length > fullOrderingLimit });
  const positions = new Map<string, Point>();
  for (const [name] of boxes) {
    const { x, y, width, height } = graph.node(name);
    positions.set(name, { x: x - width / 2, y: y - height / 2 });
  }
  return positions;
}

/**
 * The top-left corner of every table's box, by table name. References to the table itself and
 * to tables that are not in the list take no part in the layout. The returned map is shared
 * with later calls for the same graph: do not change it.
 */
export function layoutTables(tables: readonly Table[]): ReadonlyMap<string, Point> {
  const graph = layoutGraph(tables);
  const key = JSON.stringify(graph);
  let positions = layouts.get(key);
  if (positions) {
    layouts.delete(key);
  } else {
    positions = computeLayout(graph);
    if (layouts.size >= rememberedLayouts) layouts.delete(layouts.keys().next().value!);
  }
  layouts.set(key, positions);
  return positions;
}
