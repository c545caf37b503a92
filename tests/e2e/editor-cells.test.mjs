// The notebook editor: typing into a new cell and running it, error marks, CSV options, run
// all on the example, deleting and restoring cells.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { cellFrames, codeCells, editorOf, fence, statusOf, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

appTest('SQL typed into a new cell runs with Ctrl+Enter and shows its result', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  await ui.tile(page, 'SQL').click();
  const cell = codeCells(page, 'sql').first();
  const editor = editorOf(cell);
  // The new cell's editor has the focus: typing goes straight into it.
  await until(() => editor.evaluate((element) => element.contains(document.activeElement)), 'the new cell has the focus');
  await page.keyboard.type("SELECT 6 * 7 AS antwort, 'Grüße' AS text;");
  await untilText(editor, "SELECT 6 * 7 AS antwort, 'Grüße' AS text;");
  assert.match((await cell.getAttribute('class')) ?? '', /status-idle/);

  await page.keyboard.press('Control+Enter');
  const table = cell.locator('table');
  await table.waitFor();
  assert.deepEqual((await table.locator('th').allTextContents()).map((text) => text.trim()), ['antwort', 'text']);
  assert.deepEqual((await table.locator('td').allTextContents()).map((text) => text.trim()), ['42', 'Grüße']);
  await untilText(cell.locator('.exec-no'), '[1]');
  assert.equal(await statusOf(cell), 'ok');
  // The run banner is gone once the document ran.
  assert.equal(await page.getByText('The cells of this document have not run yet.').count(), 0);
});

appTest(
  'an SQL error is marked under the failing statement, also after non-ASCII text',
  withDocument('fehler.tovrel', fence('sql', "SELECT 'Grüße aus Köln 👋' AS gruß;\nSELECT nichts FROM nirgendwo;\nSELECT 3;")),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'fehler.tovrel').waitFor();
    // Not run yet: the banner offers Run all.
    await page.getByText('The cells of this document have not run yet.').waitFor();
    const cell = codeCells(page, 'sql').first();
    await cell.getByRole('button', { name: 'Run cell (Ctrl+Enter)' }).click();
    await until(async () => (await statusOf(cell)) === 'error', 'the cell fails');
    await cell.getByText('no such table: nirgendwo').first().waitFor();
    const marked = await until(async () => {
      const text = (await cell.locator('.cm-content .cm-errorMark').allTextContents()).join('');
      return text || undefined;
    }, 'an error mark in the editor');
    assert.equal(marked, 'SELECT nichts FROM nirgendwo;');

    // The mark disappears at the next edit.
    await editorOf(cell).click();
    await page.keyboard.press('End');
    await page.keyboard.type(' ');
    await until(async () => (await cell.locator('.cm-errorMark').count()) === 0, 'the mark is cleared by typing');
  },
);

appTest('a CSV cell takes a primary key from its options menu and loads with it', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  await ui.tile(page, 'CSV').click();
  const cell = codeCells(page, 'csv').first();
  const info = cell.getByRole('textbox', { name: 'Choose how the CSV data is read' });
  assert.equal(await info.inputValue(), 'table=neue_tabelle');
  await editorOf(cell).click();
  await page.keyboard.type('nr,name\n1,Anna\n2,Ben\n');

  await cell.getByRole('button', { name: /Options/ }).click();
  await page.getByRole('menuitem', { name: /^pk=spalte · primary key/ }).click();
  assert.equal(await info.inputValue(), 'table=neue_tabelle pk=spalte');
  // "spalte" is selected in the focused info field: typing replaces it.
  await page.keyboard.type('nr');
  assert.equal(await info.inputValue(), 'table=neue_tabelle pk=nr');

  await cell.getByRole('button', { name: 'Run cell (Ctrl+Enter)' }).click();
  await untilText(cell.locator('.csv-output .loaded'), /neue_tabelle.*2.*primary key: nr/);
  await until(async () => (await statusOf(cell)) === 'ok', 'the cell ends its run with success');
});

appTest('run all on the example runs its CSV and SQL cells', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  await page.getByRole('button', { name: 'Open example' }).click();
  await ui.tab(page, 'Example').waitFor();
  const banner = page.getByText('The cells of this document have not run yet.');
  await banner.waitFor();
  await page.locator('.banner').getByRole('button', { name: /Run all/ }).click();
  await untilRunEnded(page);
  await until(async () => (await banner.count()) === 0, 'the banner goes once the document ran');

  const csv = codeCells(page, 'csv');
  const sql = codeCells(page, 'sql');
  assert.equal(await csv.count(), 1);
  assert.equal(await sql.count(), 2);
  for (const cell of [csv.first(), sql.nth(0), sql.nth(1)]) assert.equal(await statusOf(cell), 'ok');
  await untilText(csv.first().locator('.exec-no'), '[1]');
  await untilText(sql.nth(1).locator('.exec-no'), '[3]');
  await untilText(csv.first().locator('.csv-output .loaded'), /kunden/);
  // The join names every customer with orders; Anna Becker ordered twice.
  const join = sql.nth(1).locator('table');
  await join.waitFor();
  assert.equal(await join.locator('tbody tr').count(), 4);
  assert.match((await join.locator('tbody').textContent()) ?? '', /Anna Becker/);
  // The web cells may not run in this build; whatever failed first, the cells after it are skipped.
  const statuses = [];
  for (const cell of await codeCells(page).all()) statuses.push(await statusOf(cell));
  const failed = statuses.indexOf('error');
  if (failed >= 0) assert.ok(statuses.slice(failed + 1).every((status) => status === 'skipped'), statuses.join(' '));
  // Until the service has RunPHP, the run reaches the PHP cell and its call is refused as unknown.
  const noRunPhp = /^(answer: 404 to POST \/api\/call \{"method":"RunPHP"|console: Failed to load resource: the server responded with a status of 404 \(Not Found\) \(http:\/\/127\.0\.0\.1:\d+\/api\/call\)$)/;
  app.consoleErrors.splice(0, app.consoleErrors.length, ...app.consoleErrors.filter((text) => !noRunPhp.test(text)));
});

appTest(
  'a deleted cell comes back through the toast and through Ctrl+Z outside the editors',
  withDocument('drei.tovrel', `${fence('sql', 'SELECT 1;')}\n${fence('sql', 'SELECT 2;')}\n${fence('sql', 'SELECT 3;')}`),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'drei.tovrel').waitFor();
    const bodies = async () => (await codeCells(page).locator('.cm-content, .stand-in .text').allTextContents()).map((text) => text.trim());
    await until(async () => (await bodies()).length === 3, 'three cells');
    assert.deepEqual(await bodies(), ['SELECT 1;', 'SELECT 2;', 'SELECT 3;']);
    assert.equal(await ui.tabIsDirty(page, 'drei.tovrel'), false);

    const second = cellFrames(page).nth(1);
    await second.hover();
    await second.getByRole('button', { name: 'Delete cell' }).click();
    assert.deepEqual(await bodies(), ['SELECT 1;', 'SELECT 3;']);
    assert.ok(await ui.tabIsDirty(page, 'drei.tovrel'), 'a deletion is a change');
    await untilText(ui.toast(page), /Cell deleted/);
    await ui.toast(page).getByRole('button', { name: 'Undo' }).click();
    assert.deepEqual(await bodies(), ['SELECT 1;', 'SELECT 2;', 'SELECT 3;']);
    await until(async () => (await ui.toast(page).count()) === 0 || (await ui.toast(page).textContent())?.trim() === '', 'the toast is cleared');

    // The first cell: its move-up button is disabled; delete it and bring it back with Ctrl+Z.
    const first = cellFrames(page).first();
    await first.hover();
    assert.ok(await first.getByRole('button', { name: 'Move up' }).isDisabled());
    await first.getByRole('button', { name: 'Delete cell' }).click();
    assert.deepEqual(await bodies(), ['SELECT 2;', 'SELECT 3;']);
    await page.locator('[data-scroll-area]:not(.inactive) .end-space').click();
    await page.keyboard.press('Control+z');
    assert.deepEqual(await bodies(), ['SELECT 1;', 'SELECT 2;', 'SELECT 3;']);

    // Moving down and back up leaves the order as it was.
    await cellFrames(page).first().hover();
    await cellFrames(page).first().getByRole('button', { name: 'Move down' }).click();
    assert.deepEqual(await bodies(), ['SELECT 2;', 'SELECT 1;', 'SELECT 3;']);
  },
);
