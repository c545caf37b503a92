// The code editor's writing aids in the real bundle: abbreviation expansion on Tab in HTML
// cells (its expander is loaded on demand), the snippet menu, and snippets in the completion list.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { codeCells, editorOf, fence, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until } from './lib/wait.mjs';

/** The editor's text, line by line as drawn. @param {import('playwright-core').Locator} cell */
function editorText(cell) {
  return editorOf(cell).evaluate((content) => [...content.querySelectorAll('.cm-line')].map((line) => line.textContent).join('\n'));
}

appTest(
  'Tab expands ul>li*3 in an HTML cell and walks its items; after an ordinary word it indents',
  withDocument('liste.tovrel', fence('html', '<main>\n</main>')),
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'liste.tovrel').waitFor();
    const cell = codeCells(page, 'html').first();
    await editorOf(cell).locator('.cm-line').first().click();
    await page.keyboard.press('End');
    await page.keyboard.press('Enter');
    await page.keyboard.type('ul>li*3');
    // The expander's chunk is fetched when the first HTML editor appears; Tab before it arrived
    // would only indent.
    await until(
      () => page.evaluate(() => performance.getEntriesByType('resource').some((entry) => entry.name.includes('abbreviationExpander'))),
      'the abbreviation expander is loaded',
    );
    await page.keyboard.press('Tab');
    await page.keyboard.type('eins');
    await page.keyboard.press('Tab');
    await page.keyboard.type('zwei');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.type('Hallo');
    await page.keyboard.press('Tab');
    // The second Tab after "zwei" reached the end of the expansion; "Hallo" is no element, so
    // Tab indented its line.
    assert.equal(
      await editorText(cell),
      '<main>\n  <ul>\n    <li>eins</li>\n    <li>zwei</li>\n    <li></li>\n    </ul>Hallo\n</main>\n',
    );
  },
);

appTest('the snippet menu inserts a tagged template with its "${" and Tab walks the fields', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  await ui.tile(page, 'JavaScript').click();
  const cell = codeCells(page, 'js').first();
  const button = cell.getByRole('button', { name: /^Snippets/ });

  // Escape closes the list and gives the focus back to its button.
  await button.click();
  const menu = page.getByRole('menu', { name: 'Snippets' });
  await menu.waitFor();
  assert.match((await menu.getByRole('menuitem').first().textContent()) ?? '', /^Query rows/);
  await page.keyboard.press('Escape');
  await until(async () => (await menu.count()) === 0, 'the list closes');
  assert.equal(await button.evaluate((element) => element === document.activeElement), true);

  await button.click();
  await menu.getByRole('menuitem', { name: /^Tagged template/ }).click();
  // The first field (the variable's name) is selected in the focused editor: typing replaces
  // it in both places.
  await page.keyboard.type('kunde');
  await page.keyboard.press('Tab');
  await page.keyboard.type('"Anna"');
  assert.equal(
    await editorText(cell),
    'const kunde = "Anna";\nconst zeilen = await sql`SELECT * FROM tabelle WHERE spalte = ${kunde}`;\ndisplay(zeilen);',
  );
});

appTest('an SQL cell offers its snippets in the completion list, after its own keywords', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  await ui.tile(page, 'SQL').click();
  const cell = codeCells(page, 'sql').first();
  await until(() => editorOf(cell).evaluate((element) => element.contains(document.activeElement)), 'the new cell has the focus');
  await page.keyboard.type('Trans');
  const options = page.locator('.cm-tooltip-autocomplete li');
  await until(async () => (await options.allTextContents()).some((text) => text.startsWith('Transaction')), 'the snippet is offered');
  const texts = await options.allTextContents();
  const snippet = texts.findIndex((text) => text === 'TransactionTovrelKit');
  assert.ok(snippet >= 0, `offered: ${texts.join(' | ')}`);
  // The language's own completions (here the keyword TRANSACTION) come first.
  assert.ok(texts.slice(0, snippet).some((text) => text.startsWith('TRANSACTION')), `offered: ${texts.join(' | ')}`);
  await options.nth(snippet).click();
  assert.equal(await editorText(cell), 'BEGIN;\n\nCOMMIT;');
});
