import { describe, expect, it } from 'vitest';
import type { Table } from '../data/records';
import { edgeSides, schemaEdges, targetColumn } from './edges';
import type { Point } from './geometry';
import { customers, employees, orders, table } from './schemaFixtures';

/** Positions for the given tables, placed left to right in list order, 320 px apart. */
function inARow(...names: string[]): Map<string, Point> {
  return new Map(names.map((name, index) => [name, { x: 20 + 320 * index, y: 20 }]));
}

function edgesOf(tables: Table[], positions: Map<string, Point>) {
  return schemaEdges(tables, positions).map(({ id, source, target, sourceHandle, targetHandle }) => ({
    id,
    ends: `${source} ${sourceHandle} → ${target} ${targetHandle}`,
  }));
}

describe('schemaEdges', () => {
  it('leaves the orders column on the right and enters the customers key on the left when customers stands right', () => {
    expect(edgesOf([customers, orders], inARow('orders', 'customers'))).toEqual([
      { id: 'orders.customer_id->customers.id', ends: 'orders s-customer_id-r → customers t-id-l' },
    ]);
  });

  it('switches sides when customers stands left of orders', () => {
    expect(edgesOf([customers, orders], inARow('customers', 'orders'))).toEqual([
      { id: 'orders.customer_id->customers.id', ends: 'orders s-customer_id-l → customers t-id-r' },
    ]);
  });

  it('counts left edges at the same x as pointing right', () => {
    const stacked = new Map([
      ['orders', { x: 40, y: 20 }],
      ['customers', { x: 40, y: 400 }],
    ]);
    expect(edgesOf([customers, orders], stacked)[0].ends).toBe('orders s-customer_id-r → customers t-id-l');
  });

  it('keeps a self-reference on the right side of its box, wherever it stands', () => {
    expect(edgesOf([employees], inARow('employees'))).toEqual([
      { id: 'employees.manager_id->employees.id', ends: 'employees s-manager_id-r → employees t-id-r' },
    ]);
  });

  it('draws nothing for a key to a table that is not in the list, or to a column the table lacks', () => {
    const lonely = table('lonely', ['id*', 'ghost_id', 'customer_name'], ['ghost_id>ghosts.id', 'customer_name>customers.nick']);
    expect(edgesOf([customers, lonely], inARow('lonely', 'customers'))).toEqual([]);
  });

  it('matches table and column names without regard to ASCII case, and names the handles as the tables spell them', () => {
    const shouting = table('Orders', ['ID*', 'Customer_ID'], ['customer_id>CUSTOMERS.Id']);
    expect(edgesOf([customers, shouting], inARow('Orders', 'customers'))).toEqual([
      { id: 'Orders.Customer_ID->customers.id', ends: 'Orders s-Customer_ID-r → customers t-id-l' },
    ]);
  });

  it('does not fold letters beyond ASCII: "Ä" and "ä" are different tables', () => {
    const umlaut = table('ärzte', ['id*']);
    const visits = table('visits', ['id*', 'arzt_id'], ['arzt_id>Ärzte.id']);
    expect(edgesOf([umlaut, visits], inARow('visits', 'ärzte'))).toEqual([]);
  });

  it('draws one arrow for a key declared twice', () => {
    const twice = table('orders', ['id*', 'customer_id'], ['customer_id>customers.id', 'customer_id>customers.id']);
    expect(edgesOf([customers, twice], inARow('orders', 'customers'))).toHaveLength(1);
  });

  it('draws an arrow per column of a composite key, each to its own column', () => {
    const places = table('places', ['city*1', 'street*2', 'name']);
    const letters = table('letters', ['id*', 'to_city', 'to_street'], ['to_city>places.city', 'to_street>places.street']);
    expect(edgesOf([places, letters], inARow('letters', 'places')).map((edge) => edge.ends)).toEqual([
      'letters s-to_city-r → places t-city-l',
      'letters s-to_street-r → places t-street-l',
    ]);
  });
});

describe('targetColumn', () => {
  it.each([
    { case: 'the named column', referenced: table('r', ['id*', 'code']), to: 'code', column: 'code' },
    { case: 'the named column in another case', referenced: table('r', ['id*', 'code']), to: 'CODE', column: 'code' },
    { case: 'the key column when none is named', referenced: table('r', ['name', 'id*']), to: '', column: 'id' },
    { case: 'the first column of the key, not of the table', referenced: table('r', ['b*2', 'a*1']), to: '', column: 'a' },
    { case: 'the first column when there is no key', referenced: table('r', ['name', 'other']), to: '', column: 'name' },
    { case: 'nothing for a column the table lacks', referenced: table('r', ['id*']), to: 'code', column: undefined },
  ])('finds $case', ({ referenced, to, column }) => {
    expect(targetColumn({ from: 'x', table: 'r', to }, referenced)?.name).toBe(column);
  });

  it('points a key without a referenced column at the key column in the drawn arrow', () => {
    const loose = table('orders', ['id*', 'customer_id'], ['customer_id>customers']);
    expect(edgesOf([customers, loose], inARow('orders', 'customers'))[0]).toEqual({
      id: 'orders.customer_id->customers.id',
      ends: 'orders s-customer_id-r → customers t-id-l',
    });
  });
});

describe('edgeSides', () => {
  it.each([
    { case: 'target right', source: { x: 0, y: 0 }, target: { x: 300, y: 0 }, same: false, sides: { source: 'r', target: 'l' } },
    { case: 'target left', source: { x: 300, y: 0 }, target: { x: 0, y: 0 }, same: false, sides: { source: 'l', target: 'r' } },
    {
      case: 'same left edge',
      source: { x: 5, y: 0 },
      target: { x: 5, y: 900 },
      same: false,
      sides: { source: 'r', target: 'l' },
    },
    { case: 'own table', source: { x: 5, y: 0 }, target: { x: 5, y: 0 }, same: true, sides: { source: 'r', target: 'r' } },
  ])('chooses sides for $case', ({ source, target, same, sides }) => {
    expect(edgeSides(source, target, same)).toEqual(sides);
  });
});
