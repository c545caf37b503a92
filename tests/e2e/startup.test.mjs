// Start-up: the document named on the command line, and the crash backup after the program was
// killed with unsaved work.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { appTest } from './lib/app.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

appTest(
  'a document named on the command line (relative to the working folder) opens when the page starts',
  {
    args: (filesDir) => {
      writeFileSync(join(filesDir, 'start.tovrel'), '# From the command line\n\nOpened at start.\n');
      return ['start.tovrel'];
    },
    cwd: (filesDir) => filesDir,
  },
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'start.tovrel').waitFor();
    assert.deepEqual(await ui.tabNames(page), ['start.tovrel']);
    assert.equal(await ui.tab(page, 'start.tovrel').getAttribute('title'), join(app.filesDir, 'start.tovrel'));
    await page.getByText('Opened at start.').waitFor();
    await until(async () => (await page.title()) === 'start.tovrel — TovrelKit', 'the window title of the opened file');

    // A reload starts the page afresh: the file opens again, in one tab (the page's crash
    // backup on leaving holds nothing, as the document has no unsaved changes).
    await page.reload();
    await ui.tab(page, 'start.tovrel').waitFor();
    assert.deepEqual(await ui.tabNames(page), ['start.tovrel']);
  },
);

appTest('after a SIGKILL the next start restores the unsaved document with its mark, reopens the saved file and says so', { timeout: 90_000 }, async (app) => {
  const saved = join(app.filesDir, 'saved.tovrel');
  writeFileSync(saved, '# Kept on disk\n\nNothing unsaved here.\n');
  const backup = join(app.configDir, 'backup.json');
  let page = await app.openPage();
  await ui.welcomePage(page);

  await ui.tile(page, 'SQL').click();
  await until(() => ui.tabIsDirty(page, 'Untitled'), 'an unsaved new document');
  await page.keyboard.press('Control+o');
  await ui.fileChooser(page).getByRole('option', { name: /^saved\.tovrel / }).dblclick();
  await ui.tab(page, 'saved.tovrel').waitFor();
  assert.deepEqual(await ui.tabNames(page), ['Untitled', 'saved.tovrel']);

  // The backup follows the last change after its wait; the kill comes once it names both tabs.
  const written = await until(() => {
    if (!existsSync(backup)) return undefined;
    const record = JSON.parse(readFileSync(backup, 'utf8'));
    return record.tabs?.length === 2 ? record : undefined;
  }, 'a crash backup with both documents', 15_000);
  assert.equal(written.version, 1);
  assert.equal(written.active, 1);

  await app.crashServer();
  await app.restartServer();
  page = await app.openPage();

  await untilText(ui.toast(page), /^Restored after an unexpected end: 1\b/);
  await ui.tab(page, 'saved.tovrel').waitFor();
  assert.deepEqual(await ui.tabNames(page), ['Untitled', 'saved.tovrel']);
  assert.ok(await ui.tabIsDirty(page, 'Untitled'), 'the restored document keeps its unsaved mark');
  assert.equal(await ui.tabIsDirty(page, 'saved.tovrel'), false);
  assert.equal(await ui.tab(page, 'saved.tovrel').getAttribute('aria-selected'), 'true', 'the active tab is active again');
  await page.getByText('Nothing unsaved here.').waitFor();

  await ui.tab(page, 'Untitled').click();
  await until(async () => (await page.title()) === '• Untitled — TovrelKit', 'the title of the restored unsaved document');
  assert.ok(await page.getByRole('main').getByText('SQL', { exact: true }).isVisible(), 'the restored document has its SQL cell');
});
