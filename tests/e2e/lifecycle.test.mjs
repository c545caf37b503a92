// Documents as files: new, open, edit, save, save as, close with the save question, and quit.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { appTest } from './lib/app.mjs';
import { callService } from './lib/server.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */

/** Waits until the window title reads title. @param {Page} page @param {string} title */
async function untilTitle(page, title) {
  await until(async () => (await page.title()) === title, `window title "${title}" (is "${await page.title()}")`);
}

/** Chooses a file in the open chooser by double click. @param {Page} page @param {string} name */
async function openInChooser(page, name) {
  const chooser = ui.fileChooser(page);
  await chooser.getByRole('option', { name: new RegExp(`^${name.replace('.', '\\.')} `) }).dblclick();
  await chooser.waitFor({ state: 'detached' });
}

/** Answers the open save dialog with a name typed into its name field. @param {Page} page @param {string} name */
async function saveInChooser(page, name) {
  const chooser = ui.fileChooser(page);
  await chooser.getByRole('textbox', { name: 'Save as' }).fill(name);
  await chooser.getByRole('textbox', { name: 'Save as' }).press('Enter');
  await chooser.waitFor({ state: 'detached' });
}

appTest('new, open, edit, save and save as', {}, async (app) => {
  const empty = join(app.filesDir, 'empty.tovrel');
  writeFileSync(empty, '');
  const page = await app.openPage();
  await ui.welcomePage(page);

  await ui.chooseMenuItem(page, 'File', 'New');
  await ui.tab(page, 'Untitled').waitFor();
  await untilTitle(page, 'Untitled — TovrelKit');
  assert.equal(await ui.tabIsDirty(page, 'Untitled'), false, 'a new document has no changes');

  // Opening a file replaces the untouched new document instead of adding a tab.
  await page.keyboard.press('Control+o');
  await openInChooser(page, 'empty.tovrel');
  await ui.tab(page, 'empty.tovrel').waitFor();
  assert.deepEqual(await ui.tabNames(page), ['empty.tovrel']);
  await untilTitle(page, 'empty.tovrel — TovrelKit');
  const recent = /** @type {{path: string}[]} */ (await callService(app.server, 'Recent'));
  assert.deepEqual(recent.map((file) => file.path), [empty], 'the opened file heads the recent list');

  // Edit: the empty document offers the tiles; one adds an SQL cell.
  await ui.tile(page, 'SQL').click();
  await until(() => ui.tabIsDirty(page, 'empty.tovrel'), 'the unsaved mark on the tab');
  await untilTitle(page, '• empty.tovrel — TovrelKit');

  // Save writes to the document's own path without asking.
  await page.keyboard.press('Control+s');
  await untilText(ui.toast(page), 'Saved');
  await untilTitle(page, 'empty.tovrel — TovrelKit');
  assert.equal(await ui.tabIsDirty(page, 'empty.tovrel'), false);
  assert.equal(await ui.fileChooser(page).count(), 0, 'no dialog for a document with a path');
  const saved = readFileSync(empty, 'utf8');
  assert.match(saved, /^```sql\r?\n```\r?\n$/);

  // Save as proposes the current name and moves the document to the new file.
  await ui.chooseMenuItem(page, 'File', 'Save as…');
  assert.equal(await ui.fileChooser(page).getByRole('textbox', { name: 'Save as' }).inputValue(), 'empty.tovrel');
  await saveInChooser(page, 'copy');
  await ui.tab(page, 'copy.tovrel').waitFor();
  assert.deepEqual(await ui.tabNames(page), ['copy.tovrel']);
  await untilTitle(page, 'copy.tovrel — TovrelKit');
  assert.equal(readFileSync(join(app.filesDir, 'copy.tovrel'), 'utf8'), saved);

  // Opening a file that is open already only switches to its tab.
  await ui.chooseMenuItem(page, 'File', 'Open…');
  await openInChooser(page, 'copy.tovrel');
  assert.deepEqual(await ui.tabNames(page), ['copy.tovrel']);
});

appTest('closing an unsaved document asks first: Cancel keeps it, Save writes it, Don’t save drops it', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  await ui.tile(page, 'SQL').click();
  await until(() => ui.tabIsDirty(page, 'Untitled'), 'an unsaved new document');
  const question = ui.saveQuestion(page);

  await ui.tabCloseButton(page, 'Untitled').click();
  await untilText(question.locator('#save-question'), 'Save the changes to “Untitled”?');
  await question.getByRole('button', { name: 'Cancel' }).click();
  await question.waitFor({ state: 'detached' });
  assert.deepEqual(await ui.tabNames(page), ['Untitled']);
  assert.ok(await ui.tabIsDirty(page, 'Untitled'));

  // Save with a cancelled save dialog cancels the close as well.
  await page.keyboard.press('Control+w');
  await question.getByRole('button', { name: 'Save', exact: true }).click();
  const chooser = ui.fileChooser(page);
  assert.equal(await chooser.getByRole('textbox', { name: 'Save as' }).inputValue(), 'Untitled.tovrel');
  await page.keyboard.press('Escape');
  await chooser.waitFor({ state: 'detached' });
  assert.deepEqual(await ui.tabNames(page), ['Untitled']);
  assert.ok(await ui.tabIsDirty(page, 'Untitled'));
  assert.deepEqual(readdirSync(app.filesDir).filter((name) => !name.startsWith('.')), []);

  await ui.tabCloseButton(page, 'Untitled').click();
  await question.getByRole('button', { name: 'Save', exact: true }).click();
  await saveInChooser(page, 'kept');
  await ui.welcomePage(page);
  assert.deepEqual(await ui.tabNames(page), []);
  await untilTitle(page, 'TovrelKit');
  assert.match(readFileSync(join(app.filesDir, 'kept.tovrel'), 'utf8'), /^```sql\r?\n```\r?\n$/);

  await ui.tile(page, 'CSV').click();
  await until(() => ui.tabIsDirty(page, 'Untitled'), 'a second unsaved document');
  await ui.tabCloseButton(page, 'Untitled').click();
  await question.getByRole('button', { name: 'Don’t save' }).click();
  await ui.welcomePage(page);
  assert.deepEqual(readdirSync(app.filesDir).filter((name) => !name.startsWith('.')), ['kept.tovrel']);
});

appTest('quitting with two unsaved documents: Cancel keeps both and the backup; Don’t save twice ends the program', {}, async (app) => {
  const empty = join(app.filesDir, 'empty.tovrel');
  writeFileSync(empty, '');
  const backup = join(app.configDir, 'backup.json');
  const page = await app.openPage();
  await ui.welcomePage(page);

  await ui.tile(page, 'SQL').click();
  await until(() => ui.tabIsDirty(page, 'Untitled'), 'the first unsaved document');
  await page.keyboard.press('Control+o');
  await openInChooser(page, 'empty.tovrel');
  await ui.tile(page, 'HTML').click();
  await until(() => ui.tabIsDirty(page, 'empty.tovrel'), 'the second unsaved document');
  assert.deepEqual(await ui.tabNames(page), ['Untitled', 'empty.tovrel']);
  assert.equal(await ui.tab(page, 'empty.tovrel').getAttribute('aria-selected'), 'true');
  await until(() => existsSync(backup), 'the crash backup to be written');

  // The first question is about the first unsaved document, which becomes the active tab.
  const question = ui.saveQuestion(page);
  await ui.chooseMenuItem(page, 'File', 'Quit');
  await untilText(question.locator('#save-question'), 'Save the changes to “Untitled”?');
  assert.equal(await ui.tab(page, 'Untitled').getAttribute('aria-selected'), 'true');
  await question.getByRole('button', { name: 'Cancel' }).click();
  await question.waitFor({ state: 'detached' });
  assert.deepEqual(await ui.tabNames(page), ['Untitled', 'empty.tovrel']);
  assert.ok(await ui.tabIsDirty(page, 'Untitled'));
  assert.ok(await ui.tabIsDirty(page, 'empty.tovrel'));
  assert.ok(existsSync(backup), 'Cancel keeps the crash backup');
  assert.equal(app.server.child.exitCode, null, 'the program still runs');

  await page.keyboard.press('Control+q');
  await untilText(question.locator('#save-question'), 'Save the changes to “Untitled”?');
  await question.getByRole('button', { name: 'Don’t save' }).click();
  await untilText(question.locator('#save-question'), 'Save the changes to “empty.tovrel”?');
  app.expectServerEnd();
  await question.getByRole('button', { name: 'Don’t save' }).click();
  await until(() => app.server.child.exitCode !== null, 'the program to end after the last answer');
  assert.equal(app.server.child.exitCode, 0);
  assert.ok(!existsSync(backup), 'quitting removes the crash backup');
  assert.equal(readFileSync(empty, 'utf8'), '', 'nothing was saved');
});

appTest('the example opens as a tab named Example; save as proposes Example.tovrel and the tab then shows the file', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  await page.getByRole('button', { name: 'Open example', exact: true }).click();
  await ui.tab(page, 'Example').waitFor();
  await untilTitle(page, 'Example — TovrelKit');
  assert.equal(await ui.tabIsDirty(page, 'Example'), false, 'the example opens without changes');

  await page.keyboard.press('Control+Shift+S');
  const name = ui.fileChooser(page).getByRole('textbox', { name: 'Save as' });
  assert.equal(await name.inputValue(), 'Example.tovrel');
  await name.press('Enter');
  await ui.tab(page, 'Example.tovrel').waitFor();
  await untilTitle(page, 'Example.tovrel — TovrelKit');
  const text = readFileSync(join(app.filesDir, 'Example.tovrel'), 'utf8');
  for (const language of ['csv', 'sql', 'html', 'css', 'js', 'go', 'php']) {
    assert.match(text, new RegExp(`^\`\`\`${language}\\b`, 'm'), `the example has a ${language} cell`);
  }
});

appTest('leaving the page asks while a document has unsaved changes, and not once all are saved', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  /** @type {string[]} */
  const prompts = [];
  page.on('dialog', (dialog) => {
    prompts.push(dialog.type());
    void dialog.dismiss(); // stay on the page
  });

  await ui.tile(page, 'SQL').click();
  await until(() => ui.tabIsDirty(page, 'Untitled'), 'an unsaved new document');
  await page.reload({ timeout: 3000 }).catch(() => {}); // dismissed: the reload does not happen
  assert.deepEqual(prompts, ['beforeunload']);
  assert.deepEqual(await ui.tabNames(page), ['Untitled'], 'the document is still there');

  await page.keyboard.press('Control+s');
  await saveInChooser(page, 'kept');
  await ui.tab(page, 'kept.tovrel').waitFor();
  await page.reload();
  assert.deepEqual(prompts, ['beforeunload'], 'no question once everything is saved');
  await ui.welcomePage(page);
});
