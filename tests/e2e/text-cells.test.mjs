// Text cells in the served page: the rendered Markdown after sanitising, links that never
// navigate the page, the ways in and out of editing, and images picked into the text.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { appTest } from './lib/app.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */

const notes = `# Notizen

Mehr unter [der Seite](https://example.org/hilfe) und in [den Notizen](notizen.md).

- [x] erledigt
- [ ] offen

<img src="data:image/gif;base64,R0lGODlhAQABAAAAACw=" onerror="window.__attacked = true"><script>window.__attacked = true</script>
<iframe src="https://example.org"></iframe>
`;

/** Starts the app on notes.tovrel holding text. @param {string} text */
function withDocument(text) {
  return {
    args: (/** @type {string} */ filesDir) => {
      const path = join(filesDir, 'notes.tovrel');
      writeFileSync(path, text);
      return [path];
    },
  };
}
const withNotes = withDocument(notes);
const withList = withDocument('# Liste\n\n- [x] erledigt\n- [ ] offen\n');

/** The page with window.open (the serve-mode way to the system browser) recorded. @param {Page} page */
async function recordOpenedAddresses(page) {
  await page.evaluate(() => {
    const opened = /** @type {string[]} */ ([]);
    Object.assign(window, { __opened: opened });
    window.open = (address) => {
      opened.push(String(address));
      return null;
    };
  });
}

/** @param {Page} page */
function opened(page) {
  return page.evaluate(() => /** @type {string[]} */ (/** @type {any} */ (window).__opened));
}

/** The frame of the first text cell (the one that has a preview or a toolbar). @param {Page} page */
function textCell(page) {
  return page.locator('[data-cell]').filter({ has: page.locator('.markdown, [role="toolbar"]') }).first();
}

appTest('rendered text shows task boxes, drops scripts and frames, and sends only web links to the browser', withNotes, async (app) => {
  const page = await app.openPage();
  await ui.tab(page, 'notes.tovrel').waitFor();
  const cell = textCell(page);
  await cell.locator('.markdown h1').waitFor();
  await recordOpenedAddresses(page);

  const boxes = cell.locator('.markdown li.task input[type="checkbox"]');
  assert.equal(await boxes.count(), 2);
  assert.deepEqual(await boxes.evaluateAll((inputs) => inputs.map((box) => [/** @type {HTMLInputElement} */ (box).checked, /** @type {HTMLInputElement} */ (box).disabled])), [[true, true], [false, true]]);
  assert.equal(await cell.locator('.markdown script, .markdown iframe, .markdown [onerror]').count(), 0, 'sanitised away');
  assert.equal(await page.evaluate(() => /** @type {any} */ (window).__attacked ?? false), false, 'no script of the document ran');

  const address = page.url();
  await cell.getByRole('link', { name: 'der Seite' }).click();
  await cell.getByRole('link', { name: 'den Notizen' }).click();
  assert.deepEqual(await opened(page), ['https://example.org/hilfe'], 'only the web address went to the browser');
  assert.equal(page.url(), address, 'the page stayed where it was');
  assert.equal(await cell.locator('.cm-editor').count(), 0, 'a click on a link does not edit');

  await cell.getByText('offen').click();
  await cell.locator('.cm-editor').waitFor();

  // Chromium reports the document's inline handler as a policy violation already when the
  // sanitiser parses the raw HTML (nothing runs, as __attacked shows); that report is expected.
  const inlineHandlerReport = /Executing inline event handler violates the following Content Security Policy/;
  assert.ok(app.consoleErrors.some((text) => inlineHandlerReport.test(text)), 'the handler was blocked, not run');
  app.consoleErrors.splice(0, app.consoleErrors.length, ...app.consoleErrors.filter((text) => !inlineHandlerReport.test(text)));
});

appTest('editing stays open across a press on an add-cell bar until a new cell takes over, and ends on a press elsewhere', withList, async (app) => {
  const page = await app.openPage();
  await ui.tab(page, 'notes.tovrel').waitFor();
  const cell = textCell(page);
  await cell.getByText('erledigt').click();
  await cell.locator('.cm-editor').waitFor();
  await page.keyboard.press('Control+End');
  await page.keyboard.type('\n\nNeu');
  await until(() => ui.tabIsDirty(page, 'notes.tovrel'), 'the unsaved mark after typing');

  const bar = page.locator('[data-add-cell-bar]').last();
  await bar.dispatchEvent('pointerdown');
  assert.equal(await cell.locator('.cm-editor').count(), 1, 'still editing after a press on the bar');

  // The bar's "+ Text" makes a new text cell, which takes editing over.
  await bar.hover();
  await bar.getByRole('button', { name: /Text/ }).click();
  await untilText(cell.locator('.markdown p').last(), 'Neu');
  const editors = page.locator('[data-cell] .cm-editor');
  await until(async () => (await editors.count()) === 1, 'one editor: the new cell');
  assert.equal(await cell.locator('.cm-editor').count(), 0);

  await ui.tab(page, 'notes.tovrel').click();
  await until(async () => (await editors.count()) === 0, 'no editor after a press outside');
});

appTest('an image picked from the toolbar goes into the text as a data address and shows', withList, async (app) => {
  const page = await app.openPage();
  await ui.tab(page, 'notes.tovrel').waitFor();
  const cell = textCell(page);
  await cell.locator('.markdown h1').click();
  await cell.locator('.cm-editor').waitFor();
  await page.keyboard.press('Control+End');

  // A 1×1 PNG.
  const png = Buffer.from('iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==', 'base64');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), cell.getByRole('button', { name: 'Insert image' }).click()]);
  await chooser.setFiles({ name: '[Skizze] 1.png', mimeType: 'image/png', buffer: png });
  await until(async () => ((await cell.locator('.cm-content').textContent()) ?? '').includes('![Skizze 1](data:image/png;base64,'), 'the image in the text');

  await page.keyboard.press('Escape');
  const image = cell.locator('.markdown img[alt="Skizze 1"]');
  await image.waitFor();
  assert.ok((await image.getAttribute('src'))?.startsWith('data:image/png;base64,'));
  assert.ok(await image.evaluate((element) => /** @type {HTMLImageElement} */ (element).naturalWidth === 1), 'the image loaded');
});
