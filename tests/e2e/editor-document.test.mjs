// The document view around the cells: Shift+Enter moving on, folding, hidden blank paragraphs,
// moving and reverting cells, the PHP output switch and Go formatting, and a long document whose
// editors are made as they come near the screen.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { activeDocument, cellFrames, codeCells, editorOf, fence, statusOf, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */
/** @typedef {import('playwright-core').Locator} Locator */

/** Whether the keyboard focus is inside element. @param {Locator} element */
function hasFocus(element) {
  return element.evaluate((node) => node.contains(document.activeElement));
}

/** The text of every code cell, from its editor or its stand-in. @param {Page} page */
async function codeTexts(page) {
  return codeCells(page)
    .locator('.cm-content, .stand-in .text')
    .evaluateAll((nodes) => nodes.map((node) => (node.classList.contains('cm-content') ? [...node.querySelectorAll('.cm-line')].map((line) => line.textContent).join('\n') : (node.textContent ?? '').replace(/\n$/, ''))));
}

/**
 * Answers the service methods named in answers inside the page (the rest go to the server), and
 * records what was asked.
 * @param {Page} page
 * @param {Record<string, (args: unknown[]) => unknown>} answers
 */
async function answerCalls(page, answers) {
  /** @type {{method: string, args: unknown[]}[]} */
  const asked = [];
  await page.route('**/api/call', async (route) => {
    const { method, args } = JSON.parse(route.request().postData() ?? '{}');
    const answer = answers[method];
    if (!answer) return route.continue();
    asked.push({ method, args });
    await route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ result: answer(args) }) });
  });
  return asked;
}

appTest(
  'Shift+Enter runs a cell and moves on to the next code cell; in the last one the focus stays',
  withDocument('weiter.tovrel', `${fence('sql', 'SELECT 1 AS a;')}\nZwischentext\n\n${fence('sql', 'SELECT 2 AS b;')}`),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'weiter.tovrel').waitFor();
    const [first, second] = [codeCells(page).nth(0), codeCells(page).nth(1)];
    await editorOf(first).click();
    await page.keyboard.press('Shift+Enter');
    await until(() => hasFocus(editorOf(second)), 'the focus moved to the next code cell');
    await untilText(first.locator('.exec-no'), '[1]');
    assert.equal(await statusOf(second), 'idle', 'only the cell itself ran');

    await page.keyboard.press('Shift+Enter');
    await untilText(second.locator('.exec-no'), '[2]');
    await second.locator('table').waitFor();
    assert.ok(await hasFocus(editorOf(second)), 'the last code cell keeps the focus');
    // Shift+Enter inserted no line break anywhere.
    assert.deepEqual(await codeTexts(page), ['SELECT 1 AS a;\n', 'SELECT 2 AS b;\n']);
  },
);

appTest(
  'blank paragraphs stay hidden, moves pass them, folding shows the first line, revert undoes an edit',
  withDocument('ordnen.tovrel', `# Titel\n\n${fence('sql', '\n-- Kunden\nSELECT 1;')}\n${fence('sql', 'SELECT 2;')}`),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'ordnen.tovrel').waitFor();
    // Title, two SQL cells; the blank line between the cells is a hidden text cell.
    await until(async () => (await cellFrames(page).count()) === 3, 'three visible cells');
    assert.deepEqual(await codeTexts(page), ['\n-- Kunden\nSELECT 1;\n', 'SELECT 2;\n']);

    // One click moves the second SQL cell above the first, past the hidden blank paragraph.
    const second = cellFrames(page).nth(2);
    await second.hover();
    await second.getByRole('button', { name: 'Move up' }).click();
    assert.deepEqual(await codeTexts(page), ['SELECT 2;\n', '\n-- Kunden\nSELECT 1;\n']);
    assert.ok(await ui.tabIsDirty(page, 'ordnen.tovrel'));
    const top = cellFrames(page).nth(1);
    await top.hover();
    await top.getByRole('button', { name: 'Move up' }).click();
    assert.equal(await cellFrames(page).first().locator('section.code-cell').count(), 1, 'now above the title');
    assert.ok(await cellFrames(page).first().getByRole('button', { name: 'Move up' }).isDisabled(), 'nothing visible above it');

    // Folding hides the editor and shows the first non-blank line and the line count.
    const kunden = codeCells(page).nth(1);
    await kunden.getByRole('button', { name: 'Collapse code' }).click();
    const bar = kunden.getByRole('button', { name: /-- Kunden/ });
    await untilText(bar, /^-- Kunden\s*3 lines$/);
    assert.equal(await kunden.locator('.cm-editor, .stand-in').first().isVisible(), false);
    await bar.click();
    await editorOf(kunden).waitFor();
    assert.equal(await kunden.getByRole('button', { name: 'Expand code' }).count(), 0);

    // An edit shows the changed bar and the revert button; revert brings the saved text back.
    const frame = cellFrames(page).nth(2);
    assert.equal(await frame.getByTitle('Changed since last saved').count(), 0);
    await editorOf(kunden).click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('-- neu');
    await frame.getByTitle('Changed since last saved').waitFor();
    await frame.getByRole('button', { name: 'Revert to the last saved version' }).click();
    await until(async () => (await codeTexts(page))[1] === '\n-- Kunden\nSELECT 1;\n', 'the saved text is back');
    assert.equal(await frame.getByTitle('Changed since last saved').count(), 0);
    assert.equal(await frame.getByRole('button', { name: 'Revert to the last saved version' }).count(), 0);
  },
);

appTest(
  'the PHP switch rewrites the output word and runs the cell; Format replaces a Go body or shows the error',
  withDocument('php-go.tovrel', `${fence('php', "echo '<b>hi</b>';")}\n${fence('go', 'x:=1')}`),
  async (app) => {
    const page = await app.openPage();
    // The service's PHP and Go methods are answered here: this test is about the cell head.
    const asked = await answerCalls(page, {
      RunPHP: () => ({ output: '<b>hi</b>', error: null, notInstalled: false }),
      FormatGo: ([code]) => (code === 'x:=1\n' ? { code: 'x := 1\n', error: '' } : { code, error: '1:3: expected declaration' }),
    });
    await ui.tab(page, 'php-go.tovrel').waitFor();
    const php = codeCells(page, 'php').first();
    const text = php.getByRole('radio', { name: 'Text' });
    const onPage = php.getByRole('radio', { name: 'Page' });
    assert.equal(await text.getAttribute('aria-checked'), 'true');

    await onPage.click();
    await php.getByText('The output is shown on the page').waitFor();
    assert.equal(await onPage.getAttribute('aria-checked'), 'true');
    assert.deepEqual(asked.filter((call) => call.method === 'RunPHP').map((call) => call.args[1]), ["echo '<b>hi</b>';\n"]);

    await text.click();
    await untilText(php.locator('pre.printed'), '<b>hi</b>');
    assert.equal(await text.getAttribute('aria-checked'), 'true');
    assert.equal(asked.filter((call) => call.method === 'RunPHP').length, 2);

    const go = codeCells(page, 'go').first();
    await go.getByRole('button', { name: 'Format' }).click();
    await until(async () => (await codeTexts(page))[1] === 'x := 1\n', 'the formatted body');
    assert.equal(await go.getByRole('img', { name: /expected/ }).count(), 0);
    await editorOf(go).click();
    await page.keyboard.press('Control+End');
    await page.keyboard.type('}');
    await go.getByRole('button', { name: 'Format' }).click();
    await go.getByRole('img', { name: '1:3: expected declaration' }).waitFor();
    assert.equal((await codeTexts(page))[1], 'x := 1\n}', 'a failed format keeps the body');
  },
);

/** A long document: 60 sections of a heading, an SQL cell and a JavaScript cell. */
function longDocument() {
  const parts = [];
  for (let n = 1; n <= 60; n++) {
    parts.push(`## Abschnitt ${n}\n\nText ${n}.\n\n`, fence('sql', `SELECT ${n} AS nummer;\n-- Zeile zwei`), '\n', fence('js', `console.log(${n});`), '\n');
  }
  return parts.join('');
}

appTest('a long document shows every cell and makes the editors as they come near the screen', withDocument('lang.tovrel', longDocument()), async (app) => {
  const page = await app.openPage();
  await ui.tab(page, 'lang.tovrel').waitFor();
  await until(async () => (await cellFrames(page).count()) === 180, 'all 180 cells on the page');
  // Far below, the cells show their text without an editor yet.
  const last = codeCells(page, 'sql').last();
  assert.equal(await last.locator('.cm-editor').count(), 0);
  assert.equal((await last.locator('.stand-in .text').textContent())?.trim(), 'SELECT 60 AS nummer;\n-- Zeile zwei');

  // Focusing the stand-in (as Tab does) makes the editor and hands it the focus.
  await last.locator('.stand-in').evaluate((standIn) => standIn.focus({ preventScroll: true }));
  await until(() => hasFocus(editorOf(last)), 'the new editor has the focus');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('End');
  await page.keyboard.type(' (60)');
  await untilText(editorOf(last).locator('.cm-line').nth(1), '-- Zeile zwei (60)');

  // Scrolling makes the editors of the cells that come near the screen.
  const middle = codeCells(page, 'js').nth(30);
  assert.equal(await middle.locator('.cm-editor').count(), 0);
  await middle.scrollIntoViewIfNeeded();
  await editorOf(middle).waitFor();
  assert.equal(await middle.locator('.stand-in').count(), 0);

  // Scrolling back to the top finds the first cells with their editors.
  await activeDocument(page).evaluate((area) => area.scrollTo(0, 0));
  await editorOf(codeCells(page, 'sql').first()).waitFor();
});

appTest('the add-cell bars insert cells where they stand and hand them the focus', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  await ui.chooseMenuItem(page, 'File', 'New');
  const text = cellFrames(page).first();
  await until(() => hasFocus(editorOf(text)), 'the new text cell is being written');
  await page.keyboard.type('Notizen');

  // The prominent bar after the last cell: a new SQL cell below, its editor takes the focus.
  const bars = activeDocument(page).locator('[data-add-cell-bar]');
  const last = bars.last();
  await untilText(last.locator('.caption'), 'Add a cell');
  await last.getByRole('button', { name: 'SQL', exact: true }).click();
  const sql = codeCells(page, 'sql').first();
  await until(() => hasFocus(editorOf(sql)), 'the new SQL cell has the focus');
  await page.keyboard.type('SELECT 1;');
  assert.deepEqual(await codeTexts(page), ['SELECT 1;']);
  // The text cell left editing and shows its text rendered.
  await untilText(text.locator('.markdown'), 'Notizen');

  // The bar at the top (visible once pointed at): a CSV cell first, with the default table name.
  const top = bars.first();
  await top.hover();
  await top.getByRole('button', { name: 'CSV', exact: true }).click();
  const csv = codeCells(page, 'csv').first();
  assert.equal(await cellFrames(page).first().locator('section.code-cell[data-lang="csv"]').count(), 1);
  assert.equal(await csv.getByRole('textbox', { name: 'Choose how the CSV data is read' }).inputValue(), 'table=neue_tabelle');
  await until(() => hasFocus(editorOf(csv)), 'the new CSV cell has the focus');

  // A new text cell opens for writing.
  const between = bars.nth(1);
  await between.hover();
  await between.getByRole('button', { name: 'Text', exact: true }).click();
  const second = cellFrames(page).nth(1);
  await until(() => hasFocus(editorOf(second)), 'the new text cell is being written');
  assert.equal(await cellFrames(page).count(), 4);
});
