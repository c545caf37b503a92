// Web cells: HTML, CSS and JavaScript cells build the document's page in the side panel's page
// frame; JavaScript cells share their top-level names, await at top level, query the session
// database through `sql` and show values under the cell through console and display.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { codeCells, fence, statusOf, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */
/** @typedef {import('playwright-core').Locator} Locator */

/** Opens the document given on the command line and runs all its cells. @param {Page} page @param {string} name */
async function runAll(page, name) {
  await ui.tab(page, name).waitFor();
  await page.locator('.banner').getByRole('button', { name: /Run all/ }).click();
  await untilRunEnded(page);
}

/** The page frame of the active document, as a playwright frame. @param {Page} page */
async function activePageFrame(page) {
  return until(async () => {
    const handle = await page.locator('iframe[title="Page"].shown').elementHandle({ timeout: 1_000 });
    return (await handle?.contentFrame()) ?? undefined;
  }, 'the page frame of the active document');
}

/** Opens the side panel on the page through a web cell's head button. @param {Page} page */
async function showPage(page) {
  await codeCells(page).filter({ has: page.getByRole('button', { name: 'Page ↗' }) }).first().getByRole('button', { name: 'Page ↗' }).click();
}

/** The log entries under a cell, as text. @param {Locator} cell */
async function logTexts(cell) {
  return (await cell.locator('.logs .entry').allTextContents()).map((text) => text.trim());
}

appTest(
  'a constant and a function of one cell are used by the next; the first runs again without redeclaration error',
  withDocument(
    'shared.tovrel',
    fence('js', "const base = 40;\nfunction add(n) { return base + n; }\nclass Box { constructor(v) { this.v = v; } }\nlet [first, ...others] = ['a', 'b', 'c'];") +
      fence('js', "console.log(add(2), new Box('x').v, first, others.length);"),
  ),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'shared.tovrel');
    const [declaring, using] = [codeCells(page, 'js').nth(0), codeCells(page, 'js').nth(1)];
    assert.equal(await statusOf(declaring), 'ok');
    assert.equal(await statusOf(using), 'ok');
    assert.deepEqual(await logTexts(using), ['42 x a 2']);

    await declaring.getByRole('button', { name: 'Run cell (Ctrl+Enter)' }).click();
    await untilRunEnded(page);
    assert.equal(await statusOf(declaring), 'ok');
    assert.equal(await declaring.locator('.error-box, [class*="error"]').count(), 0);
  },
);

appTest(
  'top-level await: the cell ends when the awaited promise settles; a rejection fails the cell with its name',
  withDocument(
    'await.tovrel',
    fence('js', "const v = await new Promise((resolve) => setTimeout(() => resolve(7), 300));\nconsole.log('got', v);") +
      fence('js', "await Promise.reject(new TypeError('not today'));"),
  ),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'await.tovrel');
    const [waits, rejects] = [codeCells(page, 'js').nth(0), codeCells(page, 'js').nth(1)];
    assert.equal(await statusOf(waits), 'ok');
    assert.deepEqual(await logTexts(waits), ['got 7']);
    assert.equal(await statusOf(rejects), 'error');
    await rejects.getByText('TypeError: not today').waitFor();
  },
);

appTest(
  'sql as a tagged template and as a call; a failing query rejects with an SQLError; an unsafe call is warned about',
  withDocument(
    'sql.tovrel',
    fence('sql', "CREATE TABLE t(a INTEGER, b TEXT, c);\nINSERT INTO t VALUES (1, 'x', NULL);") +
      fence(
        'js',
        [
          'const one = 1;',
          'console.log(JSON.stringify(await sql`SELECT a, b FROM t WHERE a = ${one}`));',
          "const added = await sql('INSERT INTO t VALUES (?, ?, ?)', [2, 'y', true]);",
          'console.log(added.changes, added.lastInsertId);',
          "console.log(JSON.stringify(await sql('SELECT c FROM t WHERE a = ?', 2)));",
          "try { await sql('SELECT nope FROM t'); } catch (error) { console.log(error.name, error.message); }",
          'await sql(`SELECT * FROM t WHERE a = ${one}`);',
        ].join('\n'),
      ),
  ),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'sql.tovrel');
    const cell = codeCells(page, 'js').first();
    assert.equal(await statusOf(cell), 'ok');
    assert.deepEqual(await logTexts(cell), ['[{"a":1,"b":"x"}]', '1 2', '[{"c":1}]', 'SQLError no such column: nope']);
    await cell.getByText(/^⚠ Line 7: SQL put together from pieces of text/).waitFor();
  },
);

appTest(
  'console.log of an array of objects shows JSON, display of it a table; page errors and refused scripts are reported',
  withDocument(
    'values.tovrel',
    fence('css', 'h1 { color: rgb(200, 0, 0); }') +
      fence('html', '<h1 id="title">Hallo</h1><script>document.getElementById("title").dataset.ran = "yes"; let taken = 1;</script>') +
      fence(
        'js',
        [
          "const people = [{ name: 'Ada', age: 36 }, { name: 'Linus', born: 1969 }];",
          'console.log(people);',
          'display(people);',
          "console.warn('careful', 3);",
          "setTimeout(() => { throw new Error('late trouble'); }, 0);",
          "Promise.reject(new RangeError('nobody listens'));",
        ].join('\n'),
      ) +
      // The page refuses this script before it runs: the HTML cell's script declared the name with let.
      fence('js', 'const taken = 2;'),
  ),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'values.tovrel');
    const cell = codeCells(page, 'js').first();
    assert.equal(await statusOf(cell), 'ok');
    const refused = codeCells(page, 'js').nth(1);
    assert.equal(await statusOf(refused), 'error');
    await refused.getByText(/SyntaxError: Identifier 'taken' has already been declared/).waitFor();
    const json = cell.locator('pre').first();
    assert.match((await json.textContent()) ?? '', /"name": "Ada",\n\s+"age": 36/);
    const table = cell.locator('table');
    assert.deepEqual((await table.locator('th').allTextContents()).map((text) => text.trim()), ['name', 'age', 'born']);
    assert.deepEqual((await table.locator('tbody tr').first().locator('td').allTextContents()).map((text) => text.trim()).slice(0, 2), ['Ada', '36']);
    await cell.locator('.entry.level-warn').getByText('careful').waitFor();

    // The page shows the markup with its style, and the markup's script ran.
    await showPage(page);
    const frame = await activePageFrame(page);
    await until(async () => (await frame.locator('#title').getAttribute('data-ran')) === 'yes', 'the HTML cell\'s script ran');
    assert.equal(await frame.locator('#title').evaluate((element) => getComputedStyle(element).color), 'rgb(200, 0, 0)');
    // The error thrown outside the cell's run and the unhandled rejection are page messages; the
    // line is the one in the page's script (two lines of the transform come before the body).
    const messages = page.locator('.page-view .messages li');
    await until(async () => (await messages.count()) === 2, 'two page messages');
    assert.deepEqual((await messages.allTextContents()).sort(), ['RangeError: nobody listens', 'Uncaught Error: late trouble (7)']);
  },
);

appTest(
  'links: http(s) open in the system browser, "#" stays in the page, others and form submissions do nothing',
  withDocument(
    'links.tovrel',
    fence(
      'html',
      [
        '<p><a id="web" href="https://example.org/docs">web</a></p>',
        '<p><a id="anchor" href="#below">anchor</a></p>',
        '<p><a id="script" href="javascript:document.body.dataset.hit = 1">script</a></p>',
        '<p><a id="file" href="file:///etc/passwd"><span id="inner">file</span></a></p>',
        '<form id="form" action="https://example.org/submit"><button id="submit">send</button></form>',
        '<p id="below" style="margin-top: 2000px">below</p>',
      ].join('\n'),
    ),
  ),
  async (app) => {
    const opened = [];
    await app.browser.context.route('https://example.org/**', (route) => {
      opened.push(route.request().url());
      return route.fulfill({ status: 200, contentType: 'text/plain', body: 'ok' });
    });
    const page = await app.openPage();
    await runAll(page, 'links.tovrel');
    await showPage(page);
    const frame = await activePageFrame(page);
    const pagesBefore = app.browser.context.pages().length;

    await frame.locator('#script').click();
    await frame.locator('#inner').click();
    await frame.locator('#submit').click();
    await frame.locator('#anchor').click();
    await until(async () => (await frame.evaluate(() => location.hash)) === '#below', 'the anchor link moved within the page');
    assert.equal(await frame.evaluate(() => document.body.dataset.hit ?? ''), '');
    assert.equal(app.browser.context.pages().length, pagesBefore);
    assert.deepEqual(opened, []);

    const popup = app.browser.context.waitForEvent('page');
    await frame.locator('#web').click();
    const browserPage = await popup;
    await until(() => opened.includes('https://example.org/docs'), 'the link opened in the browser');
    await browserPage.close();
    assert.match(frame.url(), /page-frame\.html\?n=\d+#below$/);
    // The browser itself reports the refused submission of the sandboxed form; nothing else may be logged.
    const blocked = /^console: Blocked form submission to 'https:\/\/example\.org\/submit' because the form's frame is sandboxed/;
    assert.equal(app.consoleErrors.filter((text) => blocked.test(text)).length, 1);
    app.consoleErrors.splice(0, app.consoleErrors.length, ...app.consoleErrors.filter((text) => !blocked.test(text)));
  },
);

appTest(
  'an endless loop in a web cell leaves the application page responsive (chromium runs the frame in a process of its own)',
  withDocument('loop.tovrel', fence('js', 'while (true) {}')),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'loop.tovrel').waitFor();
    await page.locator('.banner').getByRole('button', { name: /Run all/ }).click();
    const cell = codeCells(page, 'js').first();
    await until(async () => (await statusOf(cell)) === 'running', 'the cell runs');
    // The frame's script is stuck; the application page still answers, opens menus and paints.
    assert.equal(await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve('painted')))), 'painted');
    await page.getByRole('menubar').getByRole('menuitem', { name: 'File', exact: true }).click();
    await page.getByRole('menu', { name: 'File' }).waitFor();
    await page.keyboard.press('Escape');
    assert.equal(await statusOf(cell), 'running');
  },
);
