// The data panel: the database as it stood after each cell, the table list and its grid paged
// and sorted by the service, the console on a throw-away copy, the fallback to the live state,
// and the red dot on the page tab while the page has messages.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { cellFrames, fence, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */

/** Opens the document given on the command line and runs all its cells. @param {Page} page @param {string} name */
async function runAll(page, name) {
  await ui.tab(page, name).waitFor();
  await page.getByRole('banner').getByRole('button', { name: /Run all/ }).click();
  await untilRunEnded(page);
}

/** The data panel (the data tab's body). @param {Page} page */
function dataPanel(page) {
  return page.locator('.data-panel');
}

/** Opens the side panel on its data tab through the top bar. @param {Page} page */
async function openDataPanel(page) {
  await page.getByRole('banner').getByRole('button', { name: /Data$/ }).click();
  await dataPanel(page).waitFor();
}

/** The state selection of the state bar. @param {Page} page */
function stateSelect(page) {
  return dataPanel(page).getByRole('combobox', { name: 'Database state' });
}

/** The names and row counts of the schema list, as "name:count". @param {Page} page */
async function schemaItems(page) {
  return dataPanel(page)
    .locator('.table-item > .head')
    .evaluateAll((heads) => heads.map((head) => `${head.querySelector('.text')?.textContent?.trim()}:${head.querySelector('.count')?.textContent?.trim()}`));
}

/** Waits until the schema list reads expected. @param {Page} page @param {string[]} expected */
async function untilSchema(page, expected) {
  let last = /** @type {string[]} */ ([]);
  await until(async () => {
    last = await schemaItems(page);
    return JSON.stringify(last) === JSON.stringify(expected);
  }, `schema list ${JSON.stringify(expected)} (was ${JSON.stringify(last)})`);
}

/** The grid's cells of its first column, as text. @param {Page} page */
async function firstColumn(page) {
  return dataPanel(page).locator('.grid tbody tr td:first-child').allTextContents();
}

appTest(
  'time travel: two cells change the same table; each state shows the table as it stood, and "Before this cell" steps back to empty',
  withDocument(
    'travel.tovrel',
    fence('sql', "CREATE TABLE fruit(id INTEGER PRIMARY KEY, name TEXT NOT NULL);\nINSERT INTO fruit(name) VALUES ('apple');") +
      '\nSome text between.\n\n' +
      fence('sql', "INSERT INTO fruit(name) VALUES ('pear'), ('plum');\nCREATE TABLE basket(fruit_id INTEGER REFERENCES fruit(id));"),
  ),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'travel.tovrel');
    await openDataPanel(page);

    await untilSchema(page, ['basket:0', 'fruit:3']);
    const select = stateSelect(page);
    assert.deepEqual(
      (await select.locator('option').allTextContents()).map((text) => text.trim()),
      [
        'Live (current)',
        'Empty (before the first cell)',
        'After cell 1: SQL · CREATE TABLE fruit(id INTEGER PRIMARY KE…',
        "After cell 3: SQL · INSERT INTO fruit(name) VALUES ('pear'),…",
      ],
    );
    // The first table of kind "table" is selected, and its rows are in the grid.
    await until(async () => (await firstColumn(page)).length === 0, 'no grid for basket');
    await dataPanel(page).getByRole('button', { name: 'fruit', exact: true }).click();
    await until(async () => (await firstColumn(page)).join() === '1,2,3', 'three fruit in the live state');
    await untilText(dataPanel(page).locator('.grid .count'), '3 rows');

    await select.selectOption({ index: 2 });
    await untilSchema(page, ['fruit:1']);
    await until(async () => (await firstColumn(page)).join() === '1', 'one fruit after the first cell');

    // The columns with their badges: id is the key, name is NOT NULL.
    await dataPanel(page).getByRole('button', { name: '▸ fruit' }).click();
    const columns = dataPanel(page).locator('.table-item .column');
    assert.deepEqual(
      (await columns.allTextContents()).map((text) => text.replace(/\s+/g, ' ').trim()),
      ['id INTEGER PK', 'name TEXT NN'],
    );

    await select.selectOption({ index: 3 });
    await untilSchema(page, ['basket:0', 'fruit:3']);
    await dataPanel(page).getByRole('button', { name: '▸ basket' }).click();
    const reference = dataPanel(page).locator('.table-item[data-table="basket"] .badge.fk');
    await untilText(reference, '→ fruit');
    assert.equal(await reference.getAttribute('title'), 'Foreign key to fruit.id');

    const before = dataPanel(page).getByRole('button', { name: '← Before this cell' });
    await before.click();
    await until(async () => (await select.inputValue()) === (await select.locator('option').nth(2).getAttribute('value')), 'the first cell\'s state');
    await untilSchema(page, ['fruit:1']);
    await before.click();
    await until(async () => (await select.inputValue()) === '@empty', 'the empty state');
    await untilText(dataPanel(page).locator('.schema-list .none'), 'No tables yet.');
    assert.equal(await before.count(), 0, 'no step back from the empty state');
  },
);

appTest(
  'a table of 250 rows pages by 100 to rows 201–250; the header cycles ascending, descending, unsorted through the service',
  withDocument(
    'paging.tovrel',
    fence('sql', 'CREATE TABLE numbers(n INTEGER);\nWITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 250)\nINSERT INTO numbers SELECT (x * 37) % 251 FROM c;'),
  ),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'paging.tovrel');
    await openDataPanel(page);
    await untilSchema(page, ['numbers:250']);

    const range = dataPanel(page).locator('.pager .range');
    const next = dataPanel(page).getByRole('button', { name: 'Next page' });
    await untilText(range, '1–100 / 250');
    const unsortedFirst = (await firstColumn(page))[0];
    await next.click();
    await untilText(range, '101–200 / 250');
    await next.click();
    await untilText(range, '201–250 / 250');
    assert.equal((await firstColumn(page)).length, 50);
    assert.ok(await next.isDisabled(), 'no page after the last');

    // Sorting starts at the first page again; the page comes sorted from the service.
    const header = dataPanel(page).getByRole('button', { name: 'n', exact: true });
    await header.click();
    await untilText(range, '1–100 / 250');
    await until(async () => (await firstColumn(page)).slice(0, 3).join() === '1,2,3', 'ascending');
    await next.click();
    await next.click();
    await until(async () => (await firstColumn(page)).at(-1) === '250', 'the largest value last on the last page');
    await header.click();
    await until(async () => (await firstColumn(page)).slice(0, 2).join() === '250,249', 'descending');
    await header.click();
    await until(async () => (await firstColumn(page))[0] === unsortedFirst, 'unsorted again');
  },
);

appTest(
  'the console runs on a copy: a CREATE TABLE shows its check line and leaves the table list unchanged; errors show as SQL errors',
  withDocument('console.tovrel', fence('sql', 'CREATE TABLE t(a);\nINSERT INTO t VALUES (1), (2);')),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'console.tovrel');
    await openDataPanel(page);
    await untilSchema(page, ['t:2']);

    const console = dataPanel(page).locator('.console');
    const editor = console.locator('.cm-content');
    await editor.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('CREATE TABLE x(b); INSERT INTO x VALUES (7); SELECT * FROM x;');
    await console.getByRole('button', { name: '▶ Run' }).click();
    await untilText(console.locator('.done').first(), '✓ CREATE · 0');
    await untilText(console.locator('.done').nth(1), '✓ INSERT · 1');
    assert.deepEqual(await console.locator('tbody td').allTextContents(), ['7']);

    // Ctrl+Enter runs it too; x is gone again, since every run starts from the state.
    await editor.click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('SELECT * FROM x;');
    await page.keyboard.press('Control+Enter');
    await untilText(console.getByRole('alert'), 'no such table: x');
    await untilSchema(page, ['t:2']);
  },
);

appTest(
  '"Show in data panel" opens the cell\'s state, and a state whose cell is deleted falls back to Live',
  withDocument('fallback.tovrel', fence('sql', 'CREATE TABLE a(x);') + fence('sql', 'CREATE TABLE b(y);')),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'fallback.tovrel');
    await cellFrames(page).nth(0).getByRole('button', { name: 'Show in data panel →' }).click();
    await dataPanel(page).waitFor();
    const select = stateSelect(page);
    await until(async () => /^After cell 1:/.test((await select.locator('option:checked').textContent()) ?? ''), 'the first cell\'s state');
    await untilSchema(page, ['a:0']);

    await cellFrames(page).nth(0).getByRole('button', { name: 'Delete cell' }).click();
    await until(async () => (await select.inputValue()) === '@live', 'the live state');
    await untilSchema(page, ['a:0', 'b:0']);
  },
);

appTest(
  'after a run with web cells the data tab shows the data panel, not the page; the page tab carries a red dot while the page has messages',
  withDocument(
    'web.tovrel',
    fence('sql', 'CREATE TABLE t(a);') + fence('html', '<p id="hello">Hello</p>') + fence('js', "setTimeout(() => { throw new Error('late failure'); }, 50);"),
  ),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'web.tovrel');
    await openDataPanel(page);
    await untilSchema(page, ['t:0']);
    const frame = page.locator('iframe[title="Page"]');
    await until(async () => (await frame.evaluate((element) => getComputedStyle(element).visibility)) === 'hidden', 'a hidden page frame under the data tab');

    const pageTab = page.getByRole('tab', { name: /^Page/ });
    await until(async () => (await pageTab.locator('.dot').count()) === 1, 'the red dot on the page tab');
    await pageTab.click();
    await until(async () => (await frame.evaluate((element) => getComputedStyle(element).visibility)) === 'visible', 'the page frame on the page tab');
    await page.getByText('late failure').first().waitFor();
  },
);
