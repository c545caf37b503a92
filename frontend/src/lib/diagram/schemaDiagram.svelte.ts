// The state of one schema diagram: its boxes and arrows, and the positions where the user
// dropped boxes, which last as long as the diagram component. The diagram view binds to the
// boxes (it moves them while they are dragged) and shows the arrows.

import type { Edge, Node } from '@xyflow/svelte';
import type { Column, Table } from '../data/records';
import { schemaEdges, type SchemaEdge } from './edges';
import { boxHeight, boxWidth, type Point } from './geometry';
import { layoutTables } from './layout';

/** What a box needs besides its table: the owner's callbacks, bound to the shown state. */
export interface BoxActions {
  /** Double click on the head: open the table in the tables view. */
  openTable: (name: string) => void;
  /** Right click on the head; undefined when there is no table menu. */
  tableMenu?: (table: Table, event: MouseEvent) => void;
  /** Right click on a column row; undefined when there is no column menu. */
  columnMenu?: (table: Table, column: Column, event: MouseEvent) => void;
}

/**
 * A box's data: its table, the owner's callbacks, and the columns that arrows leave from and
 * enter, which are the rows that need connection points.
 */
export type TableBoxData = {
  table: Table;
  actions: BoxActions;
  sourceColumns: ReadonlySet<string>;
  targetColumns: ReadonlySet<string>;
};
export type TableBoxNode = Node<TableBoxData, 'table'>;

const noColumns: ReadonlySet<string> = new Set();

interface ArrowEnds {
  sources: Map<string, Set<string>>;
  targets: Map<string, Set<string>>;
}

/**
 * The columns, by table, that arrows leave from and enter. Which columns these are does not
 * depend on where the boxes stand (only the sides do), so they are found once per schema.
 */
function arrowEnds(edges: readonly SchemaEdge[]): ArrowEnds {
  const ends: ArrowEnds = { sources: new Map(), targets: new Map() };
  const add = (map: Map<string, Set<string>>, table: string, column: string) => {
    const columns = map.get(table) ?? new Set<string>();
    columns.add(column);
    map.set(table, columns);
  };
  for (const edge of edges) {
    add(ends.sources, edge.source, edge.sourceColumn);
    add(ends.targets, edge.target, edge.targetColumn);
  }
  return ends;
}

/** The look of every arrow: a smooth-step path in the accent colour with a closed head. */
function arrow({ id, source, target, sourceHandle, targetHandle }: SchemaEdge): Edge {
  return {
    id,
    source,
    target,
    sourceHandle,
    targetHandle,
    type: 'smoothstep',
    selectable: false,
    style: 'stroke: var(--accent); stroke-width: 1.6px;',
    markerEnd: { type: 'arrowclosed', width: 16, height: 16, color: 'var(--accent)', markerUnits: 'userSpaceOnUse' },
  };
}

export class SchemaDiagram {
  /** The boxes, as the diagram view shows and moves them. */
  nodes = $state.raw<TableBoxNode[]>([]);
  /** The arrows between the boxes' current positions. */
  edges = $state.raw<Edge[]>([]);

  #tables: readonly Table[] = [];
  #actions: BoxActions = { openTable: () => {} };
  /** Where the user dropped boxes, by table name. */
  #dropped = new Map<string, Point>();

  /** Shows the given tables: computed positions, except where the user dropped a box. */
  show(tables: readonly Table[], actions: BoxActions): void {
    this.#tables = tables;
    this.#actions = actions;
    const computed = layoutTables(tables);
    const ends = arrowEnds(schemaEdges(tables, computed));
    this.nodes = tables.map((table) => {
      const position = this.#dropped.get(table.name) ?? computed.get(table.name) ?? { x: 0, y: 0 };
      return this.#box(table, position, ends);
    });
    this.#connect();
  }

  /** The user dropped boxes (one, or a selection): keep their places and choose the arrows' sides anew. */
  drop(moved: ReadonlyArray<{ id: string; position: Point }>): void {
    for (const box of moved) this.#dropped.set(box.id, { x: box.position.x, y: box.position.y });
    this.nodes = this.nodes.map((node) => {
      const place = this.#dropped.get(node.id);
      return place && moved.some((box) => box.id === node.id) ? { ...node, position: place } : node;
    });
    this.#connect();
  }

  /** Forgets every dropped position and lays all boxes out again. */
  arrange(): void {
    this.#dropped.clear();
    this.show(this.#tables, this.#actions);
  }

  /** The remembered place of a dropped box, if any. */
  droppedAt(name: string): Point | undefined {
    return this.#dropped.get(name);
  }

  #box(table: Table, position: Point, ends: ArrowEnds): TableBoxNode {
    return {
      id: table.name,
      type: 'table',
      position,
      width: boxWidth,
      height: boxHeight(table),
      data: {
        table,
        actions: this.#actions,
        sourceColumns: ends.sources.get(table.name) ?? noColumns,
        targetColumns: ends.targets.get(table.name) ?? noColumns,
      },
    };
  }

  #connect(): void {
    const positions = new Map(this.nodes.map((node) => [node.id, node.position] as const));
    this.edges = schemaEdges(this.#tables, positions).map(arrow);
  }
}
