import { describe, expect, it } from 'vitest';
import { boxRows, diagramShape } from './boxRows';
import { layoutTables } from './layout';
import { SchemaDiagram } from './schemaDiagram.svelte';
import { customers, orders, table } from './schemaFixtures';

const actions = { openTable: () => {} };

function handles(diagram: SchemaDiagram): string[] {
  return diagram.edges.map((edge) => `${edge.sourceHandle} → ${edge.targetHandle}`);
}

describe('SchemaDiagram', () => {
  it('places boxes by the layout, 230 px wide and 34 + 24 px per column high, with accent arrows', () => {
    const diagram = new SchemaDiagram();
    diagram.show([customers, orders], actions);
    const computed = layoutTables([customers, orders]);
    expect(diagram.nodes.map((node) => [node.id, node.type, node.position, node.width, node.height])).toEqual([
      ['customers', 'table', computed.get('customers'), 230, 34 + 2 * 24],
      ['orders', 'table', computed.get('orders'), 230, 34 + 3 * 24],
    ]);
    expect(diagram.edges[0]).toMatchObject({
      type: 'smoothstep',
      markerEnd: { type: 'arrowclosed', width: 16, height: 16, color: 'var(--accent)' },
    });
    expect(diagram.edges[0].style).toContain('stroke-width: 1.6px');
    // Connection points go only where arrows leave and enter.
    const columns = (name: string) => {
      const data = diagram.nodes.find((node) => node.id === name)!.data;
      return { sources: [...data.sourceColumns], targets: [...data.targetColumns] };
    };
    expect(columns('orders')).toEqual({ sources: ['customer_id'], targets: [] });
    expect(columns('customers')).toEqual({ sources: [], targets: ['id'] });
  });

  it('switches the sides of an arrow when customers is dropped left of orders, and Arrange puts it back', () => {
    const diagram = new SchemaDiagram();
    diagram.show([customers, orders], actions);
    expect(handles(diagram)).toEqual(['s-customer_id-r → t-id-l']);
    const order = diagram.nodes.find((node) => node.id === 'orders')!.position;
    diagram.drop([{ id: 'customers', position: { x: order.x - 400, y: order.y } }]);
    expect(handles(diagram)).toEqual(['s-customer_id-l → t-id-r']);
    expect(diagram.nodes.find((node) => node.id === 'customers')!.position).toEqual({ x: order.x - 400, y: order.y });

    diagram.arrange();
    expect(handles(diagram)).toEqual(['s-customer_id-r → t-id-l']);
    expect(diagram.nodes.find((node) => node.id === 'customers')!.position).toEqual(
      layoutTables([customers, orders]).get('customers'),
    );
    expect(diagram.droppedAt('customers')).toBeUndefined();
  });

  it('keeps a dropped box where it was when the tables come again, and places new tables by the layout', () => {
    const diagram = new SchemaDiagram();
    diagram.show([customers, orders], actions);
    diagram.drop([{ id: 'orders', position: { x: 900, y: 500 } }]);
    const products = table('products', ['id*', 'title']);
    diagram.show([customers, orders, products], actions);
    expect(diagram.nodes.find((node) => node.id === 'orders')!.position).toEqual({ x: 900, y: 500 });
    expect(diagram.nodes.find((node) => node.id === 'products')!.position).toEqual(
      layoutTables([customers, orders, products]).get('products'),
    );
    expect(handles(diagram)).toEqual(['s-customer_id-l → t-id-r']);
  });
});

describe('boxRows', () => {
  it('marks key and referring columns and adds NN to NOT NULL columns outside the key', () => {
    const shouting = table('orders', ['id*!', 'Customer_ID!', 'note'], ['customer_id>customers.id']);
    shouting.columns[2].type = '';
    expect(boxRows(shouting).map((row) => [row.column.name, row.mark, row.typeText])).toEqual([
      ['id', 'key', 'INTEGER'],
      ['Customer_ID', 'link', 'INTEGER · NN'],
      ['note', 'none', ''],
    ]);
  });
});

describe('diagramShape', () => {
  it('changes with the table names and column counts only', () => {
    const before = diagramShape([customers, orders]);
    expect(diagramShape([{ ...customers, rows: 7 }, orders])).toBe(before);
    expect(diagramShape([customers, { ...orders, columns: orders.columns.slice(1) }])).not.toBe(before);
    expect(diagramShape([customers, { ...orders, name: 'orders2' }])).not.toBe(before);
  });
});
