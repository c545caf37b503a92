// The page's own file chooser in serve mode, for the service's open and save dialogs: folders
// first, hidden files hidden, each dialog's filters, home and parent reachable.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { appTest } from './lib/app.mjs';
import * as ui from './lib/ui.mjs';
import { until } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */

/** A home folder (the server's HOME) with files of several kinds, hidden ones and folders. @param {string} home */
function fillHome(home) {
  writeFileSync(join(home, 'notes.tovrel'), '# Notes\n');
  writeFileSync(join(home, 'readme.md'), '# Read me\n');
  writeFileSync(join(home, 'data.txt'), 'plain text\n');
  writeFileSync(join(home, '.hidden.tovrel'), '# Hidden\n');
  mkdirSync(join(home, '.config'));
  mkdirSync(join(home, 'Zeta'));
  mkdirSync(join(home, 'projects'));
  writeFileSync(join(home, 'projects', 'inner.markdown'), '# Inner\n\nFound in a folder.\n');
}

/** Waits until the chooser lists folder. @param {Page} page @param {string} folder */
async function untilListing(page, folder) {
  const listbox = ui.fileChooser(page).getByRole('listbox');
  await until(async () => (await listbox.getAttribute('aria-label')) === folder, `the chooser listing ${folder}`);
}

appTest('the open dialog lists folders first, hides hidden files, filters by kind and reaches parent and home', {}, async (app) => {
  fillHome(app.filesDir);
  const page = await app.openPage();
  await ui.welcomePage(page);
  await page.getByRole('main').getByRole('button', { name: 'Open…', exact: true }).click();

  const chooser = ui.fileChooser(page);
  await untilListing(page, app.filesDir);
  assert.deepEqual(await ui.chooserEntries(page), ['projects', 'Zeta', 'notes.tovrel', 'readme.md']);
  const open = chooser.getByRole('button', { name: 'Open', exact: true });
  assert.ok(await open.isDisabled(), 'nothing chosen yet');

  await chooser.getByRole('combobox').selectOption({ label: '*' });
  assert.deepEqual(await ui.chooserEntries(page), ['projects', 'Zeta', 'data.txt', 'notes.tovrel', 'readme.md']);

  await chooser.getByRole('option', { name: /^projects/ }).dblclick();
  await untilListing(page, join(app.filesDir, 'projects'));
  assert.deepEqual(await ui.chooserEntries(page), ['inner.markdown']);
  await chooser.getByRole('button', { name: '↑' }).click();
  await untilListing(page, app.filesDir);
  await chooser.getByRole('navigation').getByRole('button', { name: '/', exact: true }).click();
  await untilListing(page, '/');
  assert.ok((await ui.chooserEntries(page)).includes('tmp'), 'the root folder lists tmp');
  await chooser.getByRole('button', { name: '⌂' }).click();
  await untilListing(page, app.filesDir);

  await chooser.getByRole('option', { name: /^projects/ }).dblclick();
  await untilListing(page, join(app.filesDir, 'projects'));
  await chooser.getByRole('option', { name: /^inner\.markdown/ }).click();
  await open.click();
  await chooser.waitFor({ state: 'detached' });
  await ui.tab(page, 'inner.markdown').waitFor();
  await page.getByText('Found in a folder.').waitFor();
});

appTest('the save dialog proposes the name, filters by kind, opens a typed folder and adds the extension', {}, async (app) => {
  fillHome(app.filesDir);
  const page = await app.openPage();
  await ui.welcomePage(page);
  await ui.tile(page, 'CSS').click();
  await until(() => ui.tabIsDirty(page, 'Untitled'), 'an unsaved new document');
  await page.keyboard.press('Control+s');

  const chooser = ui.fileChooser(page);
  const name = chooser.getByRole('textbox', { name: 'Save as' });
  await untilListing(page, app.filesDir);
  assert.equal(await name.inputValue(), 'Untitled.tovrel');
  assert.deepEqual(await chooser.getByRole('combobox').locator('option').allTextContents(), ['TovrelKit', 'Markdown']);
  assert.deepEqual(await ui.chooserEntries(page), ['projects', 'Zeta', 'notes.tovrel']);
  await chooser.getByRole('combobox').selectOption({ label: 'Markdown' });
  assert.deepEqual(await ui.chooserEntries(page), ['projects', 'Zeta', 'readme.md']);

  await name.fill('projects');
  await name.press('Enter');
  await untilListing(page, join(app.filesDir, 'projects'));
  await name.fill('fresh');
  await name.press('Enter');
  await chooser.waitFor({ state: 'detached' });

  const fresh = join(app.filesDir, 'projects', 'fresh.tovrel');
  await ui.tab(page, 'fresh.tovrel').waitFor();
  assert.ok(existsSync(fresh), 'a name without extension is saved as .tovrel');
  assert.match(readFileSync(fresh, 'utf8'), /^```css\r?\n```\r?\n$/);
  assert.equal(await ui.tabIsDirty(page, 'fresh.tovrel'), false);
});

appTest('saving under a name whose notebook exists asks first, about the name with its extension', {}, async (app) => {
  fillHome(app.filesDir);
  const existing = join(app.filesDir, 'notes.tovrel');
  const page = await app.openPage();
  await ui.welcomePage(page);
  await ui.tile(page, 'SQL').click();
  await until(() => ui.tabIsDirty(page, 'Untitled'), 'an unsaved new document');
  await page.keyboard.press('Control+s');

  const chooser = ui.fileChooser(page);
  const name = chooser.getByRole('textbox', { name: 'Save as' });
  await untilListing(page, app.filesDir);
  // "notes" becomes notes.tovrel, which exists: the box asks instead of replacing it.
  await name.fill('notes');
  await name.press('Enter');
  const question = chooser.getByRole('alert').filter({ hasText: 'already exists' });
  await question.waitFor();
  assert.match((await question.textContent()) ?? '', /“notes\.tovrel” already exists\. Replace it\?/);
  await question.getByRole('button', { name: 'Cancel' }).click();
  await question.waitFor({ state: 'detached' });
  assert.equal(readFileSync(existing, 'utf8'), '# Notes\n', 'declining keeps the file');

  await name.press('Enter');
  await question.getByRole('button', { name: 'Replace' }).click();
  await chooser.waitFor({ state: 'detached' });
  await ui.tab(page, 'notes.tovrel').waitFor();
  assert.match(readFileSync(existing, 'utf8'), /^```sql/);
});
