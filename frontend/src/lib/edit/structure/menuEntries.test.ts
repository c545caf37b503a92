import { describe, expect, it } from 'vitest';
import { columnMenuEntries, tableMenuEntries, type MenuEntry } from './menuEntries';
import { column, shop, table } from './testTables';

/** Each entry as "action" or "action!reason"; separators as "|". */
function summary(entries: MenuEntry<string>[]): string[] {
  return entries.map((entry) =>
    entry.kind === 'separator'
      ? '|'
      : entry.disabledReason === undefined
        ? entry.action
        : `${entry.action}!${entry.disabledReason}`,
  );
}

describe('column menu', () => {
  const { orders } = shop();

  it.each([
    {
      name: 'a key column offers to remove the key and cannot be dropped',
      column: 'id',
      expected: [
        'removeKey',
        'setForeignKey',
        '|',
        'renameColumn',
        'changeType',
        '|',
        'dropColumn!Remove the primary key first.',
      ],
    },
    {
      name: 'a foreign-key column offers to remove the foreign key and cannot be dropped',
      column: 'customer_id',
      expected: [
        'setKey',
        'removeForeignKey',
        '|',
        'renameColumn',
        'changeType',
        '|',
        'dropColumn!Remove the foreign key first.',
      ],
    },
    {
      name: 'a plain column offers everything',
      column: 'total',
      expected: ['setKey', 'setForeignKey', '|', 'renameColumn', 'changeType', '|', 'dropColumn'],
    },
  ])('$name', ({ column: name, expected }) => {
    const chosen = orders.columns.find((candidate) => candidate.name === name)!;
    expect(summary(columnMenuEntries(orders, chosen))).toEqual(expected);
  });

  it('matches the foreign key of a column written in another case', () => {
    const upper = table('t', [column('Ref'), column('x')], { foreignKeys: [{ from: 'ref', table: 'u', to: '' }] });
    expect(summary(columnMenuEntries(upper, upper.columns[0]))[1]).toBe('removeForeignKey');
  });

  it('keeps the last column of a table', () => {
    const single = table('t', [column('only')]);
    expect(summary(columnMenuEntries(single, single.columns[0])).at(-1)).toBe('dropColumn!A table needs at least one column.');
  });

  it('disables every entry of a view with the reason that a view cannot be changed', () => {
    const view = table('v', [column('a'), column('b')], { kind: 'view' });
    const items = columnMenuEntries(view, view.columns[0]).filter((entry) => entry.kind === 'item');
    expect(items.length).toBeGreaterThan(0);
    for (const entry of items) expect(entry.disabledReason).toBe('A view cannot be changed.');
  });

  it('labels the entries with their symbols and explains key and foreign key in tooltips', () => {
    const [key, foreign] = columnMenuEntries(orders, orders.columns[2]);
    expect(key).toMatchObject({ label: '🔑 Make primary key', hint: 'The values of the column must be unique and not empty' });
    expect(foreign).toMatchObject({ label: '🔗 Set foreign key…', hint: 'Let this column refer to the rows of another table' });
  });
});

describe('table menu', () => {
  it('disables dropping a table that another table references, naming the name in any case', () => {
    const { customers, tables } = shop();
    expect(summary(tableMenuEntries(customers, tables))).toEqual([
      'addColumn',
      'renameTable',
      '|',
      'dropTable!Referenced by orders – remove those foreign keys first.',
    ]);
  });

  it('lists every referencing table and ignores a reference to itself', () => {
    const { customers } = shop();
    const refs = (name: string, to: string) =>
      table(name, [column('id'), column('ref')], { foreignKeys: [{ from: 'ref', table: to, to: '' }] });
    const tables = [customers, refs('a', 'customers'), refs('b', 'CUSTOMERS'), refs('c', 'other')];
    expect(tableMenuEntries(customers, tables).at(-1)).toMatchObject({
      disabledReason: 'Referenced by a, b – remove those foreign keys first.',
    });
    const selfReferencing = refs('tree', 'tree');
    expect(tableMenuEntries(selfReferencing, [selfReferencing]).at(-1)).not.toHaveProperty('disabledReason');
  });

  it('offers no new column for a view and drops it as a view', () => {
    const view = table('v', [column('a')], { kind: 'view' });
    const entries = tableMenuEntries(view, [view]);
    expect(summary(entries)).toEqual(['addColumn!A view cannot be changed.', 'renameTable', '|', 'dropTable']);
    expect(entries.at(-1)).toMatchObject({ label: '🗑 Delete view' });
  });
});
