// Changing the structure of tables from the data panel's menus and dialogs: each change becomes
// a new SQL cell (or, for the key of a CSV-loaded table, a change of the CSV cell's info), the
// document runs again, and Undo takes the cell back.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { codeCells, editorOf, fence, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */

const shop =
  fence(
    'sql',
    "CREATE TABLE customers (id INTEGER PRIMARY KEY, name TEXT);\nINSERT INTO customers VALUES (1, 'Ann'), (2, 'Bob');",
  ) +
  '\n' +
  fence(
    'sql',
    'CREATE TABLE orders (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES Customers(ID), total REAL);\n' +
      'CREATE TABLE notes (code TEXT, body TEXT);\n' +
      "INSERT INTO notes VALUES ('a', 'x'), ('b', 'x');",
  );

/** Opens the document of the command line, runs it and opens the data panel. @param {Page} page @param {string} name */
async function openAndRun(page, name) {
  await ui.tab(page, name).waitFor();
  await page
    .getByRole('banner')
    .getByRole('button', { name: /Run all/ })
    .click();
  await untilRunEnded(page);
  await page.getByRole('banner').getByRole('button', { name: /Data$/ }).click();
  await panel(page).waitFor();
}

/** @param {Page} page */
function panel(page) {
  return page.locator('.data-panel');
}

/** The item of a table in the schema list. @param {Page} page @param {string} table */
function tableItem(page, table) {
  return panel(page).locator(`.table-item[data-table="${table}"]`);
}

/** Expands a table's item (once) and returns its column rows. @param {Page} page @param {string} table */
async function columnsOf(page, table) {
  const item = tableItem(page, table);
  await item.waitFor();
  if ((await item.locator('.toggle').getAttribute('aria-expanded')) !== 'true') await item.locator('.toggle').click();
  return item.locator('.column');
}

/** The column names of a table as the schema list shows them. @param {Page} page @param {string} table */
async function columnNames(page, table) {
  return (await (await columnsOf(page, table)).locator('.column-name').allTextContents()).map((text) => text.trim());
}

/** Right-clicks a table item and returns the menu. @param {Page} page @param {string} table */
async function tableMenu(page, table) {
  await tableItem(page, table).locator('.head').click({ button: 'right' });
  const menu = page.getByRole('menu', { name: table });
  await menu.waitFor();
  return menu;
}

/** Right-clicks a column and returns the menu. @param {Page} page @param {string} table @param {string} column */
async function columnMenu(page, table, column) {
  const row = (await columnsOf(page, table)).filter({
    has: page.locator('.column-name', { hasText: new RegExp(`^${column}$`) }),
  });
  await row.click({ button: 'right' });
  const menu = page.getByRole('menu', { name: `${table}.${column}` });
  await menu.waitFor();
  return menu;
}

/** The lines of a code cell's text. @param {import('playwright-core').Locator} cell */
async function linesOf(cell) {
  return editorOf(cell).locator('.cm-line').allTextContents();
}

/** Waits for a written change: the run ended and the toast says text. @param {Page} page @param {string} text */
async function untilWritten(page, text) {
  await untilText(ui.toast(page).locator('.text'), text);
  await untilRunEnded(page);
}

appTest(
  'a column added through the table menu is written as a commented ALTER TABLE cell, shows in the list, and Undo takes it back',
  withDocument('shop.tovrel', shop),
  async (app) => {
    const page = await app.openPage();
    await openAndRun(page, 'shop.tovrel');
    assert.equal(await codeCells(page, 'sql').count(), 2);

    await (await tableMenu(page, 'customers')).getByRole('menuitem', { name: '+ Add column' }).click();
    const dialog = page.getByRole('alertdialog');
    await untilText(dialog.locator('h2'), 'Add a column to customers');
    await page.keyboard.type('email');
    await dialog.getByRole('button', { name: 'Create' }).click();
    await untilWritten(page, 'Done – see the new SQL cell');

    const cells = codeCells(page, 'sql');
    assert.equal(await cells.count(), 3);
    assert.deepEqual(await linesOf(cells.nth(2)), [
      '-- Add the column email to customers.',
      'ALTER TABLE customers ADD COLUMN email TEXT;',
      '',
    ]);
    await until(async () => (await columnNames(page, 'customers')).includes('email'), 'the column email in the list');

    await ui.toast(page).getByRole('button', { name: 'Undo' }).click();
    await until(async () => (await codeCells(page, 'sql').count()) === 2, 'the written cell removed');
    await untilRunEnded(page);
    await until(
      async () => JSON.stringify(await columnNames(page, 'customers')) === '["id","name"]',
      'customers without email again',
    );
    app.assertNoConsoleErrors();
  },
);

appTest(
  'drop is disabled for a table another table references in another case; a rename that only changes case is refused',
  withDocument('shop.tovrel', shop),
  async (app) => {
    const page = await app.openPage();
    await openAndRun(page, 'shop.tovrel');

    const menu = await tableMenu(page, 'customers');
    const drop = menu.getByRole('menuitem', { name: /Delete table/ });
    assert.equal(await drop.getAttribute('aria-disabled'), 'true');
    assert.equal(await drop.getAttribute('title'), 'Referenced by orders – remove those foreign keys first.');
    await drop.click({ force: true });
    assert.equal(await menu.count(), 1, 'a disabled entry leaves the menu open');
    await page.keyboard.press('Escape');
    await until(async () => (await page.getByRole('menu').count()) === 0, 'the menu closed by Escape');

    await tableMenu(page, 'customers');
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await until(async () => (await page.getByRole('menu').count()) === 0, 'the menu closed when the window lost the focus');

    // A table nobody references can be dropped.
    const ordersDrop = (await tableMenu(page, 'orders')).getByRole('menuitem', {
      name: /Delete table/,
    });
    assert.equal(await ordersDrop.getAttribute('aria-disabled'), null);
    await page.mouse.click(300, 700);
    await until(async () => (await page.getByRole('menu').count()) === 0, 'the menu closed by a press outside');

    await (await columnMenu(page, 'customers', 'name')).getByRole('menuitem', { name: 'Rename…' }).click();
    const dialog = page.getByRole('alertdialog');
    const apply = dialog.getByRole('button', { name: 'Apply' });
    assert.equal(await apply.isDisabled(), true, 'the unchanged name cannot be applied');
    await page.keyboard.type('Name');
    await untilText(dialog.getByRole('status'), 'This name is already taken.');
    assert.equal(await apply.isDisabled(), true);
    await page.keyboard.press('Enter');
    await dialog.getByRole('button', { name: 'Cancel' }).click();
    await until(async () => (await dialog.count()) === 0, 'the dialog closed');
    assert.equal(await codeCells(page, 'sql').count(), 2, 'nothing written');
    app.assertNoConsoleErrors();
  },
);

appTest(
  'keys and types: a duplicate refuses the key; a key, a foreign key, its removal and a type change are rebuilt in new SQL cells',
  withDocument('shop.tovrel', shop),
  async (app) => {
    const page = await app.openPage();
    await openAndRun(page, 'shop.tovrel');

    await (await columnMenu(page, 'notes', 'body')).getByRole('menuitem', { name: /Make primary key/ }).click();
    await untilText(ui.toast(page).locator('.text'), 'Column body cannot be the primary key: the value x occurs 2 times.');
    assert.equal(await codeCells(page, 'sql').count(), 2, 'nothing written');

    await (await columnMenu(page, 'notes', 'code')).getByRole('menuitem', { name: /Make primary key/ }).click();
    await untilWritten(page, 'code is now the primary key – see the new SQL cell');
    const keyCell = codeCells(page, 'sql').nth(2);
    const keyLines = await linesOf(keyCell);
    assert.equal(keyLines[0], '-- Make code the primary key of notes.');
    assert.ok(keyLines.includes('  code TEXT PRIMARY KEY,'), keyLines.join('\n'));
    await until(
      async () => (await (await columnsOf(page, 'notes')).first().locator('.badge.pk').count()) === 1,
      'the PK badge on code',
    );

    await (await columnMenu(page, 'orders', 'total')).getByRole('menuitem', { name: /Set foreign key/ }).click();
    const dialog = page.getByRole('alertdialog');
    await untilText(dialog.locator('h2'), 'Foreign key for total');
    const [tableChoice, columnChoice] = [
      dialog.getByRole('combobox', { name: 'Referenced table' }),
      dialog.getByRole('combobox', { name: 'Referenced column' }),
    ];
    assert.equal(await columnChoice.isDisabled(), true, 'no column before a table is chosen');
    assert.deepEqual(await tableChoice.locator('option').allTextContents(), ['–', 'customers', 'notes', 'orders']);
    await tableChoice.selectOption('customers');
    assert.equal(await columnChoice.inputValue(), 'id', 'preset to the key column');
    assert.deepEqual(await columnChoice.locator('option').allTextContents(), ['id (PK)', 'name']);
    await dialog.getByRole('button', { name: 'Apply' }).click();
    await untilWritten(page, 'Done – see the new SQL cell');
    const fkLines = await linesOf(codeCells(page, 'sql').nth(3));
    assert.equal(fkLines[0], '-- Let total of orders refer to customers.id.');
    assert.ok(
      fkLines.some((line) => line.includes('FOREIGN KEY (total) REFERENCES customers (id)')),
      fkLines.join('\n'),
    );
    await until(
      async () => (await (await columnsOf(page, 'orders')).locator('.badge.fk').allTextContents()).length === 2,
      'both foreign keys of orders in the list',
    );
    await (await columnMenu(page, 'orders', 'total')).getByRole('menuitem', { name: /Remove foreign key/ }).click();
    await untilWritten(page, 'Done – see the new SQL cell');
    assert.equal((await linesOf(codeCells(page, 'sql').nth(4)))[0], '-- Remove the foreign key of total in orders.');
    await until(
      async () => (await (await columnsOf(page, 'orders')).locator('.badge.fk').allTextContents()).length === 1,
      'only the foreign key of customer_id left',
    );

    await (await columnMenu(page, 'notes', 'body')).getByRole('menuitem', { name: 'Change type…' }).click();
    const typeChoice = dialog.getByRole('combobox', { name: 'Type' });
    assert.equal(await typeChoice.inputValue(), 'TEXT');
    assert.equal(await dialog.getByRole('button', { name: 'Apply' }).isDisabled(), true, 'the unchanged type cannot be applied');
    await typeChoice.selectOption('INTEGER');
    await dialog.getByRole('button', { name: 'Apply' }).click();
    await untilWritten(page, 'Done – see the new SQL cell');
    assert.equal((await linesOf(codeCells(page, 'sql').nth(5)))[0], '-- Change the type of body in notes to INTEGER.');
    await until(
      async () => (await (await columnsOf(page, 'notes')).nth(1).locator('.type').textContent()) === 'INTEGER',
      'body is INTEGER',
    );
    app.assertNoConsoleErrors();
  },
);

appTest(
  "the key of a CSV-loaded table goes into the CSV cell's info, and no SQL cell is written",
  withDocument('people.tovrel', fence('csv table=people', 'id,name\n1,Ann\n2,Bob\n')),
  async (app) => {
    const page = await app.openPage();
    await openAndRun(page, 'people.tovrel');

    await (await columnMenu(page, 'people', 'name')).getByRole('menuitem', { name: /Make primary key/ }).click();
    await untilWritten(page, 'name is now the primary key – changed in the CSV cell');
    const csvCell = codeCells(page, 'csv');
    assert.equal(await csvCell.getByPlaceholder('table=name').inputValue(), 'table=people pk=name');
    assert.equal(await codeCells(page, 'sql').count(), 0);
    await until(
      async () => (await (await columnsOf(page, 'people')).nth(1).locator('.badge.pk').count()) === 1,
      'the PK badge on name',
    );

    await (await columnMenu(page, 'people', 'name')).getByRole('menuitem', { name: /Remove primary key/ }).click();
    await untilWritten(page, 'Primary key removed – changed in the CSV cell');
    assert.equal(await csvCell.getByPlaceholder('table=name').inputValue(), 'table=people pk=none');
    app.assertNoConsoleErrors();
  },
);

appTest(
  'a new table from the schema list is written as CREATE TABLE and selected; dropping one of its columns is written too',
  withDocument('shop.tovrel', shop),
  async (app) => {
    const page = await app.openPage();
    await openAndRun(page, 'shop.tovrel');

    await panel(page).getByRole('button', { name: '+ New table' }).click();
    const dialog = page.getByRole('alertdialog');
    await untilText(dialog.locator('h2'), 'New table');
    const create = dialog.getByRole('button', { name: 'Create' });
    await page.keyboard.type('Orders');
    await untilText(dialog.getByRole('status'), 'This name is already taken.');
    assert.equal(await create.isDisabled(), true);
    await page.keyboard.press('Backspace');
    await untilText(dialog.getByRole('status'), '');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('kunden');
    const names = dialog.getByRole('textbox', { name: 'Name', exact: true });
    await names.nth(1).fill('first name');
    await dialog.getByRole('button', { name: '+ Another column' }).click();
    await names.nth(2).fill('city');
    await dialog.getByRole('checkbox', { name: 'Required' }).nth(2).check();
    await create.click();
    await untilWritten(page, 'Done – see the new SQL cell');

    const cells = codeCells(page, 'sql');
    assert.deepEqual(await linesOf(cells.nth(2)), [
      '-- Create the table kunden.',
      'CREATE TABLE kunden (',
      '  id INTEGER PRIMARY KEY,',
      '  "first name" TEXT,',
      '  city TEXT NOT NULL',
      ');',
      '',
    ]);
    await untilText(panel(page).locator('.grid .bar .name'), 'kunden');

    await (await columnMenu(page, 'kunden', 'city')).getByRole('menuitem', { name: /Delete column/ }).click();
    await untilWritten(page, 'Done – see the new SQL cell');
    assert.deepEqual(await linesOf(cells.nth(3)), [
      '-- Delete the column city from kunden.',
      'ALTER TABLE kunden DROP COLUMN city;',
      '',
    ]);
    await until(async () => JSON.stringify(await columnNames(page, 'kunden')) === '["id","first name"]', 'kunden without city');
    app.assertNoConsoleErrors();
  },
);
