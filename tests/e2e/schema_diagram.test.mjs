// The schema diagram of the data panel: arrows from the referencing column to the referenced
// one with their sides chosen by where the boxes stand, dragging and Arrange, opening a table
// by double click, the table and column menus, the enlarged overlay, the empty state and the
// dark colours.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { fence, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */
/** @typedef {import('playwright-core').Locator} Locator */

// orders refers to its customers in other letter cases than the table is written in, as SQLite
// allows; employees refers to itself.
const shop = fence(
  'sql',
  [
    'CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT NOT NULL);',
    'CREATE TABLE orders(id INTEGER PRIMARY KEY, customer_id INTEGER NOT NULL REFERENCES Customers(ID), total REAL);',
    'CREATE TABLE employees(id INTEGER PRIMARY KEY, name TEXT, manager_id INTEGER REFERENCES employees(id));',
    "INSERT INTO customers(name) VALUES ('Ada'), ('Bob');",
  ].join('\n'),
);

const boxWidth = 230;
/** Middle of a column row, from the top of its box. @param {number} index */
const rowMiddle = (index) => 34 + 24 * index + 12;
// An arrow ends at the middle of its invisible connection point, which straddles the box edge.
const handleSlack = 4;

/** The diagram's container: in the panel, or in the enlarged overlay. @param {Page} page */
function diagramIn(page, large = false) {
  return large
    ? page.getByRole('dialog', { name: 'Diagram' }).locator('.schema-diagram')
    : page.locator('.data-panel > .view .schema-diagram');
}

/** A table's box. @param {Locator} diagram @param {string} name */
function box(diagram, name) {
  return diagram.locator(`.svelte-flow__node[data-id="${name}"]`);
}

/** A box's top-left corner in the diagram's plane, read from its transform. @param {Locator} diagram @param {string} name */
async function boxPlace(diagram, name) {
  const transform = await box(diagram, name).evaluate((node) => /** @type {HTMLElement} */ (node).style.transform);
  const match = /translate\(([-\d.]+)px, ([-\d.]+)px\)/.exec(transform);
  assert.ok(match, `box ${name} has no position: ${transform}`);
  return { x: Number(match[1]), y: Number(match[2]) };
}

/** The first and last point of an arrow's path, in the diagram's plane. @param {Locator} diagram @param {string} id */
async function arrowEnds(diagram, id) {
  const path = diagram.locator(`.svelte-flow__edge[data-id="${id}"] path.svelte-flow__edge-path`);
  const d = (await path.getAttribute('d')) ?? '';
  const points = [...d.matchAll(/(-?[\d.]+)[ ,](-?[\d.]+)/g)].map((match) => ({
    x: Number(match[1]),
    y: Number(match[2]),
  }));
  assert.ok(points.length >= 2, `arrow ${id} has no path: ${d}`);
  return { start: points[0], end: points[points.length - 1] };
}

/**
 * Which side of which box an arrow leaves and enters: "left" or "right" of the named row, or a
 * description of where it really is.
 * @param {Locator} diagram
 * @param {string} id the arrow's id
 * @param {{table: string, row: number}} from
 * @param {{table: string, row: number}} to
 */
async function arrowSides(diagram, id, from, to) {
  const { start, end } = await arrowEnds(diagram, id);
  const side = async (/** @type {{x: number, y: number}} */ point, /** @type {{table: string, row: number}} */ end) => {
    const place = await boxPlace(diagram, end.table);
    if (Math.abs(point.y - (place.y + rowMiddle(end.row))) > 1)
      return `off row ${end.row} of ${end.table} (${point.x}, ${point.y})`;
    if (Math.abs(point.x - place.x) <= handleSlack) return 'left';
    if (Math.abs(point.x - (place.x + boxWidth)) <= handleSlack) return 'right';
    return `beside ${end.table} (${point.x}, ${point.y})`;
  };
  return { leaves: await side(start, from), enters: await side(end, to) };
}

const ordersToCustomers = 'orders.customer_id->customers.id';
const orderColumn = { table: 'orders', row: 1 };
const customerKey = { table: 'customers', row: 0 };

/** Opens the document's data panel on the diagram after running the document. @param {Page} page */
async function openDiagram(page) {
  await ui.tab(page, 'shop.tovrel').waitFor();
  await page.getByRole('banner').getByRole('button', { name: /Data$/ }).click();
  await page
    .locator('.data-panel')
    .getByRole('button', { name: /Diagram/ })
    .click();
  // Before the first run the live database has no tables.
  await page.locator('.data-panel').getByText('No tables yet.').waitFor();
  await page
    .getByRole('banner')
    .getByRole('button', { name: /Run all/ })
    .click();
  await untilRunEnded(page);
  const diagram = diagramIn(page);
  await box(diagram, 'customers').waitFor();
  await diagram.locator(`.svelte-flow__edge[data-id="${ordersToCustomers}"] path`).first().waitFor();
  return diagram;
}

/**
 * Drags a box by one of its column rows (the head does not start a drag) by dx, dy screen px.
 * @param {Page} page @param {Locator} diagram @param {string} name @param {number} dx @param {number} dy
 */
async function dragBox(page, diagram, name, dx, dy) {
  const row = box(diagram, name).locator('.row').last();
  const area = await row.boundingBox();
  assert.ok(area);
  const x = area.x + area.width / 2;
  const y = area.y + area.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let step = 1; step <= 10; step++) await page.mouse.move(x + (dx * step) / 10, y + (dy * step) / 10);
  await page.mouse.up();
}

appTest(
  'arrows leave and enter by position: orders → customers, a self-reference on the right, sides switch after a drag, Arrange restores',
  withDocument('shop.tovrel', shop),
  async (app) => {
    const page = await app.openPage();
    const diagram = await openDiagram(page);

    // Laid out left to right: customers, which orders refers to, stands right of orders.
    const orders = await boxPlace(diagram, 'orders');
    const customers = await boxPlace(diagram, 'customers');
    assert.equal(customers.x, orders.x + boxWidth + 90);
    assert.deepEqual(await arrowSides(diagram, ordersToCustomers, orderColumn, customerKey), { leaves: 'right', enters: 'left' });
    assert.deepEqual(
      await arrowSides(
        diagram,
        'employees.manager_id->employees.id',
        { table: 'employees', row: 2 },
        { table: 'employees', row: 0 },
      ),
      { leaves: 'right', enters: 'right' },
    );
    // The head shows name and row count; rows show key and link marks and NOT NULL.
    assert.match((await box(diagram, 'customers').locator('.head').textContent()) ?? '', /customers\s*2/);
    assert.equal(await box(diagram, 'orders').locator('.row.key').count(), 1);
    assert.match((await box(diagram, 'orders').locator('.row').nth(1).textContent()) ?? '', /customer_id\s*INTEGER · NN/);

    // Drag customers well to the left of orders: the arrow now leaves orders on the left and
    // enters customers on the right.
    const ordersArea = await box(diagram, 'orders').boundingBox();
    const customersArea = await box(diagram, 'customers').boundingBox();
    assert.ok(ordersArea && customersArea);
    await dragBox(page, diagram, 'customers', ordersArea.x - customersArea.x - customersArea.width - 40, 0);
    await until(
      async () => (await boxPlace(diagram, 'customers')).x < (await boxPlace(diagram, 'orders')).x,
      'customers left of orders',
    );
    await until(async () => {
      const sides = await arrowSides(diagram, ordersToCustomers, orderColumn, customerKey);
      return sides.leaves === 'left' && sides.enters === 'right';
    }, 'the arrow to switch sides');
    const dropped = await boxPlace(diagram, 'customers');

    // Arrange: back to the automatic places and sides.
    await diagram.getByRole('button', { name: 'Arrange' }).click();
    await until(async () => (await boxPlace(diagram, 'customers')).x === customers.x, 'customers back in place');
    assert.notDeepEqual(dropped, customers);
    assert.deepEqual(await boxPlace(diagram, 'orders'), orders);
    assert.deepEqual(await arrowSides(diagram, ordersToCustomers, orderColumn, customerKey), { leaves: 'right', enters: 'left' });
  },
);

appTest(
  'a double click on a head opens the table, in the panel and from the enlarged overlay, where right clicks open the menus; the diagram is dark in the dark theme',
  withDocument('shop.tovrel', shop),
  async (app) => {
    const page = await app.openPage();
    const diagram = await openDiagram(page);
    const panel = page.locator('.data-panel');

    await box(diagram, 'customers').locator('.head').dblclick();
    await panel.locator('.table-item.selected[data-table="customers"]').waitFor();
    assert.equal(await diagram.count(), 0, 'the tables view replaces the diagram');

    await panel.getByRole('button', { name: /Diagram/ }).click();
    await ui.chooseMenuItem(page, 'Settings', 'Dark');
    await until(
      async () => /\bdark\b/.test((await diagram.locator('.svelte-flow').getAttribute('class')) ?? ''),
      'the dark diagram',
    );

    await panel.getByRole('button', { name: /Enlarge/ }).click();
    const overlay = page.getByRole('dialog', { name: 'Diagram' });
    const large = diagramIn(page, true);
    await box(large, 'orders').waitFor();
    assert.equal(await diagramIn(page).count(), 0, 'the panel does not draw the diagram twice');
    // The overlay fills the window and fits the boxes into it at no more than 1.2 times.
    const area = await large.boundingBox();
    assert.ok(area && area.width > 1200, `the enlarged diagram is ${area?.width} px wide`);
    const ordersArea = await box(large, 'orders').boundingBox();
    assert.ok(
      ordersArea && ordersArea.width <= boxWidth * 1.2 + 1 && ordersArea.width > boxWidth * 0.8,
      `box ${ordersArea?.width} px`,
    );
    assert.deepEqual(await arrowSides(large, ordersToCustomers, orderColumn, customerKey), { leaves: 'right', enters: 'left' });

    // Right clicks reach the table and column menus, which open above the overlay.
    for (const target of [box(large, 'orders').locator('.head'), box(large, 'customers').locator('.row').nth(1)]) {
      await target.click({ button: 'right' });
      const menu = page.getByRole('menu');
      await menu.waitFor();
      const menuArea = await menu.boundingBox();
      assert.ok(menuArea);
      const onTop = await page.evaluate(({ x, y }) => document.elementFromPoint(x, y)?.closest('[role="menu"]') !== null, {
        x: menuArea.x + menuArea.width / 2,
        y: menuArea.y + menuArea.height / 2,
      });
      assert.ok(onTop, 'the menu is above the enlarged diagram');
      await page.keyboard.press('Escape');
      await menu.waitFor({ state: 'detached' });
    }

    await box(large, 'orders').locator('.head').dblclick();
    await overlay.waitFor({ state: 'detached' });
    await panel.locator('.table-item.selected[data-table="orders"]').waitFor();

    // Close leaves the overlay too.
    await panel.getByRole('button', { name: /Diagram/ }).click();
    await panel.getByRole('button', { name: /Enlarge/ }).click();
    await overlay.getByRole('button', { name: /Close/ }).click();
    await overlay.waitFor({ state: 'detached' });
    await box(diagramIn(page), 'orders').waitFor();
  },
);
