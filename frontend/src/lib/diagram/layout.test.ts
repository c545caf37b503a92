import { describe, expect, it } from 'vitest';
import { boxHeight, boxWidth } from './geometry';
import { fullOrderingLimit, layoutTables } from './layout';
import { customers, employees, orders, table } from './schemaFixtures';

describe('layoutTables', () => {
  it('puts a referenced table one rank (90 px) right of the table that refers to it, inside 20 px margins', () => {
    const positions = layoutTables([customers, orders]);
    const order = positions.get('orders')!;
    const customer = positions.get('customers')!;
    expect(order.x).toBe(20);
    expect(customer.x).toBe(order.x + boxWidth + 90);
    expect(Math.min(order.y, customer.y)).toBe(20);
  });

  it('gives each box its top-left corner: centres of boxes of different heights line up', () => {
    const tall = table('tall', ['a', 'b', 'c', 'd', 'e', 'f']);
    const short = table('short', ['id*', 'tall_a'], ['tall_a>tall.a']);
    const positions = layoutTables([tall, short]);
    const middle = (name: string, height: number) => positions.get(name)!.y + height / 2;
    expect(middle('tall', boxHeight(tall))).toBeCloseTo(middle('short', boxHeight(short)));
    expect(boxHeight(tall)).toBe(34 + 6 * 24);
  });

  it('stacks tables of one rank 30 px apart', () => {
    const invoices = table('invoices', ['id*', 'customer_id'], ['customer_id>customers']);
    const positions = layoutTables([customers, orders, invoices]);
    const [upper, lower] = [orders, invoices]
      .map((box) => ({ ...positions.get(box.name)!, height: boxHeight(box) }))
      .sort((left, right) => left.y - right.y);
    expect(upper.x).toBe(lower.x);
    expect(lower.y - (upper.y + upper.height)).toBe(30);
  });

  it('leaves out self-references and references to tables that are not there, and follows names in any case', () => {
    const lonely = table('lonely', ['id*', 'ghost_id'], ['ghost_id>ghosts.id']);
    const shouting = table('shouting', ['id*', 'customer_id'], ['customer_id>CUSTOMERS.ID']);
    const positions = layoutTables([employees, lonely, customers, shouting]);
    expect(positions.get('employees')!.x).toBe(20);
    expect(positions.get('lonely')!.x).toBe(20);
    expect(positions.get('customers')!.x).toBe(20 + boxWidth + 90);
    expect(positions.size).toBe(4);
  });

  it('keeps references left to right in a graph too large for the crossing-reduction sweeps', () => {
    const chain = Array.from({ length: fullOrderingLimit }, (_, index) =>
      table(`t${index}`, ['id*', 'next_id'], index + 1 < fullOrderingLimit ? [`next_id>t${index + 1}.id`] : []),
    );
    const positions = layoutTables(chain);
    for (let index = 1; index < chain.length; index++) {
      expect(positions.get(`t${index}`)!.x).toBe(positions.get(`t${index - 1}`)!.x + boxWidth + 90);
    }
  });

  it('lays a graph out again only when names, heights or references change', () => {
    const first = layoutTables([customers, orders]);
    expect(
      layoutTables([
        { ...customers, rows: 5 },
        { ...orders, sql: 'changed' },
      ]),
    ).toBe(first);
    expect(layoutTables([table('customers', ['id*', 'name!', 'email']), orders])).not.toBe(first);
    expect(layoutTables([customers, { ...orders, foreignKeys: [] }])).not.toBe(first);
  });

  it('lays out no tables as nothing', () => {
    expect(layoutTables([]).size).toBe(0);
  });
});
