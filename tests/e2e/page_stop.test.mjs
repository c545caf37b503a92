// Stop: a page script that never returns (an endless loop, a frame navigated away) leaves the
// application usable, and Stop ends the run with the hanging cell "aborted" so the document can
// run again.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { cellFrames, codeCells, editorOf, fence, statusOf, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */
/** @typedef {import('playwright-core').Locator} Locator */

/** How long the window may take to answer while a page spins. */
const responsive = 1_000;

/** Starts Run all from the banner and waits until the cell is running. @param {Page} page @param {Locator} cell */
async function startRunUntilRunning(page, cell) {
  await page.locator('.banner').getByRole('button', { name: /Run all/ }).click();
  await until(async () => (await statusOf(cell)) === 'running', 'the cell to run');
}

/** Replaces a cell's code through its editor, as a user types it. @param {Page} page @param {Locator} cell @param {string} code */
async function retype(page, cell, code) {
  await editorOf(cell).click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(code);
}

/** Runs all from the top bar and waits for the end. @param {Page} page */
async function runAllAgain(page) {
  await page.getByRole('banner').getByRole('button', { name: /Run all/ }).click();
  await untilRunEnded(page);
}

appTest(
  'an endless loop in a cell: menus and toasts still answer, Stop ends it as aborted, and the next run succeeds',
  withDocument(
    'spin.tovrel',
    '# Spinning\n\n' + fence('sql', 'CREATE TABLE t(a);') + '\n' + fence('js', 'while (true) {}') + '\n' + fence('sql', 'SELECT 1;'),
  ),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'spin.tovrel').waitFor();
    const spinning = codeCells(page, 'js').first();
    await startRunUntilRunning(page, spinning);
    // Give the loop time to take hold of its process.
    await page.waitForTimeout(300);

    await page.getByRole('menubar').getByRole('menuitem', { name: 'Document', exact: true }).click({ timeout: responsive });
    await page.getByRole('menu', { name: 'Document' }).waitFor({ timeout: responsive });
    await page.keyboard.press('Escape');

    const text = cellFrames(page).first();
    await text.hover({ timeout: responsive });
    await text.getByRole('button', { name: 'Delete cell' }).click({ timeout: responsive });
    await untilText(ui.toast(page), /Cell deleted/, responsive);
    await ui.toast(page).getByRole('button', { name: 'Undo' }).click({ timeout: responsive });
    await until(async () => (await ui.toast(page).count()) === 0, 'the toast to go', responsive);
    assert.equal(await statusOf(spinning), 'running');

    await page.getByRole('banner').getByRole('button', { name: 'Stop' }).click();
    await untilRunEnded(page);
    // The banner can show the run ended a moment before the stopped cell shows its end.
    await until(async () => (await statusOf(spinning)) !== 'running', 'the stopped cell to end');
    assert.equal(await statusOf(spinning), 'error');
    await spinning.getByText('aborted').waitFor();
    assert.deepEqual(await Promise.all([0, 1].map((index) => statusOf(codeCells(page, 'sql').nth(index)))), ['ok', 'skipped']);
    assert.equal(await page.getByRole('banner').getByRole('button', { name: 'Stop' }).count(), 0, 'Stop shows only while a run goes on');

    await retype(page, spinning, 'console.log(6 * 7);');
    await runAllAgain(page);
    assert.equal(await statusOf(spinning), 'ok');
    await spinning.locator('.logs .entry').getByText('42').waitFor();
    assert.equal(await statusOf(codeCells(page, 'sql').nth(1)), 'ok');
  },
);

appTest(
  'a cell that navigates its own frame away: Stop from the Document menu ends the run, and the page works again',
  withDocument(
    'away.tovrel',
    fence('js', "location.href = 'about:blank';") + '\n' + fence('html', '<p id="after">after</p>') + '\n' + fence('js', "console.log('end');"),
  ),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'away.tovrel').waitFor();
    const [navigating, html, last] = [codeCells(page, 'js').first(), codeCells(page, 'html').first(), codeCells(page, 'js').nth(1)];
    await page.locator('.banner').getByRole('button', { name: /Run all/ }).click();
    // Whichever cell the navigation catches waits for an answer that the gone page never gives.
    await until(async () => (await statusOf(html)) === 'running' || (await statusOf(navigating)) === 'running', 'a cell to hang');
    await page.waitForTimeout(1_000);
    assert.ok(['running'].includes(await statusOf(html)) || (await statusOf(navigating)) === 'running', 'the run still waits');

    await ui.chooseMenuItem(page, 'Document', 'Stop');
    await untilRunEnded(page);
    const statuses = await Promise.all([navigating, html, last].map(statusOf));
    assert.ok(statuses.includes('error'), `one cell ends aborted: ${statuses}`);
    await page.getByText('aborted').first().waitFor();

    await retype(page, navigating, "console.log('stays');");
    await runAllAgain(page);
    assert.deepEqual(await Promise.all([navigating, html, last].map(statusOf)), ['ok', 'ok', 'ok']);
    const frame = await (await page.locator('iframe[title="Page"]').elementHandle())?.contentFrame();
    assert.ok(frame, 'the page frame');
    await frame.locator('#after').waitFor();
  },
);
