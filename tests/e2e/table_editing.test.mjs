// Editing rows in the data panel's grid: the edits become a new SQL cell, the document runs
// again, and the grid shows the rows after that cell. Rows the grid cannot name by their key,
// and tables without a key, cannot be edited.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { codeCells, editorOf, fence, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */

const shop =
  fence(
    'sql',
    'CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT, price REAL);\n' +
      "INSERT INTO products VALUES (1, 'Pen', 1.5), (2, 'Ink', 3), (3, 'Pad', 12.5), (4, 'Cap', 2);",
  ) +
  '\n' +
  fence(
    'sql',
    'CREATE TABLE notes (body TEXT);\nCREATE VIEW cheap AS SELECT * FROM products WHERE price < 5;\n' +
      "CREATE TABLE tags (code TEXT PRIMARY KEY, label TEXT);\nINSERT INTO tags VALUES ('a', 'x'), (NULL, 'y'), (NULL, 'z');",
  );

/** @param {Page} page */
function panel(page) {
  return page.locator('.data-panel');
}

/** Opens the document of the command line, runs it, opens the data panel on a table. @param {Page} page @param {string} table */
async function openTable(page, table) {
  await ui.tab(page, 'shop.tovrel').waitFor();
  await page
    .getByRole('banner')
    .getByRole('button', { name: /Run all/ })
    .click();
  await untilRunEnded(page);
  await page.getByRole('banner').getByRole('button', { name: /Data$/ }).click();
  await panel(page).getByRole('button', { name: table, exact: true }).click();
  await untilText(panel(page).locator('.grid .bar .name'), table);
}

/** The grid's rows as texts of their cells joined by "|" (the editing grid without its control column). @param {Page} page */
async function gridRows(page) {
  return panel(page)
    .locator('.grid tbody tr')
    .evaluateAll((rows) =>
      rows.map((row) => [...row.querySelectorAll('td:not(.control)')].map((cell) => (cell.textContent ?? '').trim()).join('|')),
    );
}

/** Waits until the grid shows expected rows. @param {Page} page @param {string[]} expected */
async function untilRows(page, expected) {
  let last = /** @type {string[]} */ ([]);
  await until(
    async () => {
      last = await gridRows(page);
      return JSON.stringify(last) === JSON.stringify(expected);
    },
    `grid rows ${JSON.stringify(expected)} (were ${JSON.stringify(last)})`,
  );
}

/** Clicks a cell of the editing grid, types text and presses Enter. @param {Page} page @param {string} rowSelector @param {number} column 0-based data column */
async function typeInto(page, rowSelector, column, text) {
  await panel(page).locator(`.editing-grid ${rowSelector} td:not(.control)`).nth(column).click();
  const input = panel(page).locator('.editing-grid .cell-input');
  await input.fill(text);
  await input.press('Enter');
}

/** The text of the preview's SQL, or of its "nothing" line. @param {Page} page */
function preview(page) {
  return panel(page).locator('.editing-grid .preview .sql, .editing-grid .preview .nothing');
}

appTest(
  'the price of row 3 set to 19.90 becomes an UPDATE cell; a deleted row and a new row become a second cell',
  withDocument('shop.tovrel', shop),
  async (app) => {
    const page = await app.openPage();
    await openTable(page, 'products');
    const edit = panel(page).getByRole('button', { name: '✎ Edit' });
    assert.equal(await edit.getAttribute('title'), 'Edit rows – the changes become a new SQL cell');
    const csvMenu = panel(page).locator('.grid .bar [aria-haspopup="menu"]');
    assert.equal(await csvMenu.count(), 1);
    await edit.click();
    assert.equal(await csvMenu.count(), 0, 'no CSV menu while editing');

    await untilText(preview(page), 'No changes yet.');
    await typeInto(page, 'tr[data-row="2"]', 2, '19.90');
    await untilText(preview(page), 'UPDATE products SET price = 19.90 WHERE id = 3;');
    // Typing the shown value again takes the change back.
    await typeInto(page, 'tr[data-row="2"]', 2, '12.5');
    await untilText(preview(page), 'No changes yet.');
    await typeInto(page, 'tr[data-row="2"]', 2, '19.90');
    await untilText(preview(page), 'UPDATE products SET price = 19.90 WHERE id = 3;');

    await panel(page).getByRole('button', { name: 'Write as SQL cell' }).click();
    await untilRunEnded(page);
    await until(async () => (await codeCells(page, 'sql').count()) === 3, 'a third SQL cell');
    assert.equal(
      (await editorOf(codeCells(page, 'sql').nth(2)).locator('.cm-line').allTextContents()).join('\n'),
      'UPDATE products SET price = 19.90 WHERE id = 3;\n',
    );
    await untilRows(page, ['1|Pen|1.5', '2|Ink|3', '3|Pad|19.9', '4|Cap|2']);
    assert.equal(await panel(page).getByRole('button', { name: '✎ Edit' }).count(), 1, 'edit mode left');
    // The panel shows the new cell's state.
    assert.match(
      await panel(page).getByRole('combobox', { name: 'Database state' }).locator('option:checked').innerText(),
      /After cell \d+: SQL · UPDATE products/,
    );

    await panel(page).getByRole('button', { name: '✎ Edit' }).click();
    await panel(page).locator('.editing-grid tr[data-row="0"]').getByRole('button', { name: 'Delete row' }).click();
    // A change in a row marked for deletion is not written: only its DELETE is.
    await panel(page).getByRole('button', { name: '+ Add row' }).click();
    const firstInput = panel(page).locator('.editing-grid tr[data-new-row="0"] .cell-input');
    await firstInput.press('Enter');
    await typeInto(page, 'tr[data-new-row="0"]', 1, 'Tea');
    await untilText(preview(page), "INSERT INTO products (name) VALUES ('Tea');\nDELETE FROM products WHERE id = 1;");
    await panel(page).getByRole('button', { name: 'Write as SQL cell' }).click();
    await untilRunEnded(page);
    await until(async () => (await codeCells(page, 'sql').count()) === 4, 'a fourth SQL cell');
    await untilRows(page, ['2|Ink|3', '3|Pad|19.9', '4|Cap|2', '5|Tea|NULL']);
  },
);

appTest(
  'the edit button is disabled for views and tables without a key; rows whose key is NULL stay read-only',
  withDocument('shop.tovrel', shop),
  async (app) => {
    const page = await app.openPage();
    await openTable(page, 'notes');
    const edit = panel(page).getByRole('button', { name: '✎ Edit' });
    assert.equal(await edit.isDisabled(), true);
    assert.equal(await edit.getAttribute('title'), 'Rows can only be edited in tables with a primary key.');
    await untilText(panel(page).locator('.grid .note'), 'Rows can only be edited in tables with a primary key.');

    await panel(page).locator('.table-item[data-table="cheap"] .name').click();
    await untilText(panel(page).locator('.grid .bar .name'), 'cheap');
    assert.equal(await edit.isDisabled(), true);
    assert.equal(await edit.getAttribute('title'), 'A view cannot be changed.');
    assert.equal(await panel(page).locator('.grid .note').count(), 0);

    await panel(page).getByRole('button', { name: 'tags', exact: true }).click();
    await untilText(panel(page).locator('.grid .bar .name'), 'tags');
    await edit.click();
    await untilRows(page, ['a|x', 'NULL|y', 'NULL|z']);
    const nullRow = panel(page).locator('.editing-grid tr[data-row="1"]');
    const remove = nullRow.getByRole('button', { name: 'Delete row' });
    assert.equal(await remove.isDisabled(), true);
    assert.match((await remove.getAttribute('title')) ?? '', /key has no value/);
    await nullRow.locator('td:not(.control)').nth(1).click();
    assert.equal(await panel(page).locator('.editing-grid .cell-input').count(), 0, 'no input in a read-only row');

    // The row with a key can be edited; leaving edit mode drops the edit.
    await typeInto(page, 'tr[data-row="0"]', 1, "it's");
    await untilText(preview(page), "UPDATE tags SET label = 'it''s' WHERE code = 'a';");
    // The keyboard goes on from the committed cell: F2 opens it again, Escape leaves it as it was.
    await page.keyboard.press('F2');
    const input = panel(page).locator('.editing-grid .cell-input');
    assert.equal(await input.inputValue(), "it's");
    await page.keyboard.type('zzz');
    await page.keyboard.press('Escape');
    assert.equal(await input.count(), 0);
    await untilText(preview(page), "UPDATE tags SET label = 'it''s' WHERE code = 'a';");
    await panel(page).getByRole('button', { name: 'Cancel editing' }).click();
    await untilRows(page, ['a|x', 'NULL|y', 'NULL|z']);
    assert.equal(await codeCells(page, 'sql').count(), 2, 'nothing written');
  },
);

appTest(
  'an edit of Live after running only the first cell goes right after it, before the cell that has not run',
  withDocument(
    'shop.tovrel',
    fence(
      'sql',
      'CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT, price REAL);\n' +
        "INSERT INTO products VALUES (1, 'Pen', 1.5), (2, 'Ink', 3), (3, 'Pad', 12.5);",
    ) +
      '\n' +
      fence('sql', 'CREATE TABLE archive AS SELECT * FROM products;\nDELETE FROM products;'),
  ),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'shop.tovrel').waitFor();
    await codeCells(page, 'sql').first().getByRole('button', { name: 'Run cell (Ctrl+Enter)' }).click();
    await untilRunEnded(page);
    await page.getByRole('banner').getByRole('button', { name: /Data$/ }).click();
    await panel(page).getByRole('button', { name: 'products', exact: true }).click();
    await untilRows(page, ['1|Pen|1.5', '2|Ink|3', '3|Pad|12.5']);

    await panel(page).getByRole('button', { name: '✎ Edit' }).click();
    await typeInto(page, 'tr[data-row="2"]', 2, '19.90');
    await panel(page).getByRole('button', { name: 'Write as SQL cell' }).click();
    await untilRunEnded(page);
    await until(async () => (await codeCells(page, 'sql').count()) === 3, 'a third SQL cell');
    // The change lands between the cell that ran and the one that had not: the later DELETE
    // empties the table after it, and the archive keeps the changed price.
    assert.equal(
      (await editorOf(codeCells(page, 'sql').nth(1)).locator('.cm-line').allTextContents()).join('\n'),
      'UPDATE products SET price = 19.90 WHERE id = 3;\n',
    );
    await untilRows(page, ['1|Pen|1.5', '2|Ink|3', '3|Pad|19.9']);
    assert.equal(await page.locator('.toast').count(), 0, 'no warning: the UPDATE changed its row');
    await panel(page).getByRole('combobox', { name: 'Database state' }).selectOption('@live');
    await panel(page).locator('.table-item[data-table="archive"] .name').click();
    await untilText(panel(page).locator('.grid .bar .name'), 'archive');
    await untilRows(page, ['1|Pen|1.5', '2|Ink|3', '3|Pad|19.9']);
  },
);

appTest(
  'deleting the row whose key column is called current_date deletes that row only',
  withDocument(
    'shop.tovrel',
    fence(
      'sql',
      'CREATE TABLE days ("current_date" TEXT PRIMARY KEY, n INTEGER);\n' + "INSERT INTO days VALUES ('a', 1), ('b', 2);",
    ),
  ),
  async (app) => {
    const page = await app.openPage();
    await openTable(page, 'days');
    await panel(page).getByRole('button', { name: '✎ Edit' }).click();
    await panel(page).locator('.editing-grid tr[data-row="0"]').getByRole('button', { name: 'Delete row' }).click();
    await untilText(preview(page), `DELETE FROM days WHERE "current_date" = 'a';`);
    await panel(page).getByRole('button', { name: 'Write as SQL cell' }).click();
    await untilRunEnded(page);
    await untilRows(page, ['b|2']);
  },
);
