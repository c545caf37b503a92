// File → "Export as web page…": the example notebook, run and then partly outdated, is exported
// through the save chooser; the written file opens in chromium from disk and shows its texts,
// result tables and run marks, holds no script and no external address, and loads nothing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { appTest } from './lib/app.mjs';
import { codeCells, untilRunEnded, statusOf } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

/** Tags of the file that carry an event attribute or an address (text never holds "<": it is escaped). @param {string} html */
function unsafeTags(html) {
  return (html.match(/<[^>]*>/g) ?? []).filter(
    (tag) =>
      /\son[a-z]+\s*=/i.test(tag) ||
      /(https?:)?\/\//i.test(tag) ||
      /\s(href|srcset|action|poster)\s*=/i.test(tag) ||
      /\ssrc\s*=\s*"(?!data:image\/)/i.test(tag),
  );
}

appTest(
  'the example exports as one web page that shows its results, marks outdated cells and loads nothing',
  { timeout: 120_000 },
  async (app) => {
    const page = await app.openPage();
    await ui.welcomePage(page);
    await page.getByRole('button', { name: 'Open example', exact: true }).click();
    await ui.tab(page, 'Example').waitFor();
    await page
      .locator('.banner')
      .getByRole('button', { name: /Run all/ })
      .click();
    await untilRunEnded(page);
    const sql = codeCells(page, 'sql');
    await until(async () => (await statusOf(sql.nth(1))) === 'ok', 'the SQL cells to run');

    // Running the CSV cell again leaves the cells below it outdated.
    const csv = codeCells(page, 'csv').first();
    await csv.getByRole('button', { name: 'Run cell (Ctrl+Enter)' }).click();
    await until(async () => (await statusOf(sql.first())) === 'stale', 'the SQL cells to be outdated');

    await ui.chooseMenuItem(page, 'File', 'Export as web page…');
    const name = ui.fileChooser(page).getByRole('textbox', { name: 'Save as' });
    assert.equal(await name.inputValue(), 'Example.html');
    await name.press('Enter');
    await ui.fileChooser(page).waitFor({ state: 'detached' });
    await untilText(ui.toast(page), /Exported as Example\.html/);

    const file = join(app.filesDir, 'Example.html');
    const html = readFileSync(file, 'utf8');
    assert.doesNotMatch(html, /<script/i, 'no script element');
    assert.deepEqual(unsafeTags(html), [], 'no event attribute and no address in any tag');

    const viewer = await app.browser.context.newPage();
    const fileURL = pathToFileURL(file).href;
    /** @type {string[]} */
    const requests = [];
    viewer.on('request', (request) => requests.push(request.url()));
    await viewer.goto(fileURL, { waitUntil: 'load' });
    assert.deepEqual(requests, [fileURL], 'the page fetched nothing but itself');
    assert.equal(await viewer.title(), 'Example');
    assert.equal(await viewer.locator('script').count(), 0);

    await viewer.getByRole('heading', { name: 'Welcome to TovrelKit', level: 1 }).waitFor();
    await viewer.getByRole('heading', { name: /SQL: a second table/ }).waitFor();
    const csvCell = viewer.locator('section.code-cell[data-lang="csv"]');
    assert.match((await csvCell.locator('.cell-head').textContent()) ?? '', /\[\d+\]CSVtable=kunden/);
    assert.match((await csvCell.locator('.source').textContent()) ?? '', /1,Anna Becker,Berlin/);
    await untilText(csvCell.locator('.output .done'), /Table kunden: 5 rows, 3 columns/);

    const joined = viewer.locator('section.code-cell[data-lang="sql"]').nth(1);
    assert.equal(await joined.locator('table tbody tr').count(), 4, 'every row of the join');
    assert.match((await joined.locator('table tbody').textContent()) ?? '', /Anna Becker/);
    assert.match((await joined.locator('.meta').textContent()) ?? '', /^4 rows · /);
    assert.equal(await joined.locator('.marker').textContent(), 'outdated');
    assert.match((await joined.locator('.cell-note').textContent()) ?? '', /^Outdated: a cell above ran again/);

    const webCells = viewer.locator(
      'section.code-cell[data-lang="html"], section.code-cell[data-lang="css"], section.code-cell[data-lang="js"]',
    );
    assert.ok((await webCells.count()) >= 3);
    for (const cell of await webCells.all()) {
      assert.match((await cell.locator('.page-note').textContent()) ?? '', /the page itself cannot be exported/);
    }
    await viewer.getByText(/^Exported from TovrelKit on /).waitFor();
    await viewer.close();
  },
);
