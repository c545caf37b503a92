// The app shell as a user drives it: the menu bar by keyboard and mouse, tabs with their
// shortcuts, the side panel, and the save question box.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { until, untilText } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */

/** The names of the document tabs, in order. @param {Page} page */
async function tabNames(page) {
  return (await page.locator('.tabbar [role="tab"]').allTextContents()).map((text) => text.trim());
}

/** The name of the selected document tab. @param {Page} page */
async function selectedTab(page) {
  return (await page.locator('.tabbar [role="tab"][aria-selected="true"]').textContent())?.trim();
}

/** The focused element's label (a menu item's label without its shortcut). @param {Page} page */
function focusedText(page) {
  return page.evaluate(() => {
    const focused = document.activeElement;
    return (focused?.querySelector('.label') ?? focused)?.textContent?.trim() ?? '';
  });
}

/** @param {Page} page */
async function waitForWelcome(page) {
  await page.getByRole('heading', { name: /Welcome to TovrelKit|Willkommen/ }).waitFor();
}

appTest('the menu bar opens by Alt + first letter, moves with the arrows and follows the language', {}, async (app) => {
  const page = await app.openPage();
  await waitForWelcome(page);
  const menu = page.getByRole('menu');

  await page.keyboard.press('Alt+f');
  await menu.waitFor();
  assert.equal(await menu.getAttribute('aria-label'), 'File');
  assert.equal(await focusedText(page), 'New', 'the first enabled item has the focus');
  await page.keyboard.press('ArrowDown');
  assert.equal(await focusedText(page), 'Open…');
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('ArrowUp');
  assert.match(await focusedText(page), /^Quit/, 'Up from the first item wraps to the last');

  // Document is disabled without documents, so Left from File goes to Help and Right skips it.
  await page.keyboard.press('ArrowLeft');
  assert.equal(await menu.getAttribute('aria-label'), 'Help');
  await page.keyboard.press('ArrowRight');
  assert.equal(await menu.getAttribute('aria-label'), 'File');
  await page.keyboard.press('ArrowRight');
  assert.equal(await menu.getAttribute('aria-label'), 'Settings');
  await page.keyboard.press('Escape');
  await until(async () => (await menu.count()) === 0, 'Escape closes the menu');

  // Click opens, hovering another title switches, a press outside closes.
  await page.getByRole('menuitem', { name: 'Settings' }).click();
  await page.getByRole('menuitem', { name: 'Help' }).hover();
  await until(async () => (await menu.getAttribute('aria-label')) === 'Help', 'hover switches to Help');
  await page.mouse.click(600, 500);
  await until(async () => (await menu.count()) === 0, 'a press outside closes the menu');

  // German: Alt+D opens Datei, the first menu starting with D.
  await page.getByRole('menuitem', { name: 'Settings' }).click();
  await page.getByRole('menuitemradio', { name: 'Deutsch' }).click();
  await page.getByRole('menuitem', { name: 'Datei' }).waitFor();
  await page.keyboard.press('Alt+d');
  assert.equal(await menu.getAttribute('aria-label'), 'Datei');
  assert.equal(await focusedText(page), 'Neu');
  await page.keyboard.press('Escape');
  assert.equal(await page.evaluate(() => localStorage.getItem('tovrelkit.lang')), 'de');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'de');
});

appTest('tabs: untitled numbers are reused, shortcuts switch and close, the last close shows the start page', {}, async (app) => {
  const page = await app.openPage();
  await waitForWelcome(page);
  assert.equal(await page.getByRole('button', { name: 'New (Ctrl+N)' }).count(), 0, 'no tab bar yet');

  await page.keyboard.press('Control+n');
  await page.getByRole('button', { name: 'New (Ctrl+N)' }).click();
  await page.keyboard.press('Control+n');
  await until(async () => (await tabNames(page)).length === 3, 'three tabs');
  assert.deepEqual(await tabNames(page), ['Untitled', 'Untitled 2', 'Untitled 3']);
  const selected = () => selectedTab(page);
  assert.equal(await selected(), 'Untitled 3');

  await page.keyboard.press('Control+PageDown');
  assert.equal(await selected(), 'Untitled', 'next tab wraps around');
  await page.keyboard.press('Control+PageUp');
  assert.equal(await selected(), 'Untitled 3');
  await page.keyboard.press('Control+PageUp');
  assert.equal(await selected(), 'Untitled 2');

  // Middle click closes; the freed number is the next one given.
  await page.getByRole('tab', { name: 'Untitled', exact: true }).click({ button: 'middle' });
  await until(async () => (await tabNames(page)).length === 2, 'middle click closed a tab');
  await page.keyboard.press('Control+n');
  await until(async () => (await tabNames(page)).length === 3, 'a new tab');
  assert.deepEqual(await tabNames(page), ['Untitled 2', 'Untitled 3', 'Untitled']);

  for (let left = 3; left > 0; left--) {
    await page.keyboard.press('Control+w');
    await until(async () => (await tabNames(page)).length === left - 1, `${left - 1} tabs left`);
  }
  await waitForWelcome(page);
  assert.equal(await page.title(), 'TovrelKit');
  // With no document, Ctrl+S is swallowed and the Document menu stays shut.
  await page.keyboard.press('Control+s');
  await page.keyboard.press('Alt+d');
  assert.equal(await page.getByRole('menu').count(), 0);
});

appTest('the side panel opens on a tab, resizes within its limits, goes full width and hides', {}, async (app) => {
  const page = await app.openPage();
  await page.setViewportSize({ width: 1400, height: 800 });
  await waitForWelcome(page);
  await page.getByRole('button', { name: 'Open example' }).click();
  await page.getByRole('tab', { name: 'Example' }).waitFor();

  const panel = page.locator('aside.side-panel');
  await page.getByRole('button', { name: 'Page', exact: true }).click();
  await until(() => panel.isVisible(), 'the panel is shown');
  assert.equal(await page.getByRole('tab', { name: 'Page' }).getAttribute('aria-selected'), 'true');
  assert.equal(await page.getByRole('button', { name: 'Data', exact: true }).count(), 0, 'panel buttons hide while it is open');
  const width = async () => Math.round((await panel.boundingBox())?.width ?? 0);
  assert.equal(await width(), 520);

  // Drag the left edge: 200 px to the left widens it; far to the right stops at 320.
  const box = await panel.boundingBox();
  assert.ok(box);
  await page.mouse.move(box.x + 1, box.y + 300);
  await page.mouse.down();
  await page.mouse.move(box.x - 199, box.y + 300, { steps: 4 });
  await page.mouse.up();
  assert.equal(await width(), 700, 'at most half of 1400');
  assert.equal(await page.evaluate(() => localStorage.getItem('tovrelkit.panelWidth')), '720');
  const wide = await panel.boundingBox();
  assert.ok(wide);
  await page.mouse.move(wide.x + 1, wide.y + 300);
  await page.mouse.down();
  await page.mouse.move(wide.x + 900, wide.y + 300, { steps: 4 });
  await page.mouse.up();
  assert.equal(await width(), 320);
  assert.equal(await page.evaluate(() => localStorage.getItem('tovrelkit.panelTab')), '"page"');

  await page.getByRole('button', { name: 'Full width' }).click();
  assert.equal(await width(), 1400);
  assert.equal(await page.getByText('Welcome to TovrelKit').isVisible(), false, 'documents hide at full width');
  await page.getByRole('button', { name: 'Hide panel' }).click();
  await until(async () => !(await panel.isVisible()), 'the panel hides');
  await page.getByRole('button', { name: 'Data', exact: true }).click();
  assert.equal(await width(), 320, 'hiding left full width');
});

appTest('the save question box keeps the focus inside, Escape answers Cancel, Don’t save closes', {}, async (app) => {
  const page = await app.openPage();
  await waitForWelcome(page);
  // A tile makes a document with a new SQL cell: a change not yet saved.
  await page.getByRole('main').getByRole('button', { name: /^SQL / }).click();
  const tab = page.getByRole('tab', { name: 'Untitled' });
  await tab.waitFor();
  await untilText(page.locator('.code-cell .lang'), 'SQL');
  assert.equal(
    await page.getByRole('button', { name: 'Unsaved changes · Close' }).count(),
    1,
    'the close button tells about the unsaved changes',
  );

  await page.keyboard.press('Control+w');
  const question = page.getByRole('alertdialog');
  await untilText(question.locator('.modal-message'), 'Save the changes to “Untitled”?');
  assert.equal(await focusedText(page), 'Save', 'Save has the focus');
  // The focus stays inside the box.
  await page.keyboard.press('Tab');
  assert.equal(await focusedText(page), 'Don’t save');
  await page.keyboard.press('Shift+Tab');
  assert.equal(await focusedText(page), 'Save');
  await page.keyboard.press('Escape');
  await until(async () => (await question.count()) === 0, 'Escape answers Cancel');
  assert.equal(await tab.count(), 1, 'Cancel keeps the document');

  await page.keyboard.press('Control+w');
  await question.getByRole('button', { name: 'Don’t save' }).click();
  await waitForWelcome(page);
});
