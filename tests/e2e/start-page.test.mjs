// The start page a user sees first: the welcome variant with its tiles and buttons, and the
// recent list once documents were opened before.
import assert from 'node:assert/strict';
import { unlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { appTest } from './lib/app.mjs';
import { callService } from './lib/server.mjs';
import { until, untilText } from './lib/wait.mjs';

const tileLabels = ['Text', 'SQL', 'CSV', 'HTML', 'CSS', 'JavaScript', 'Go', 'PHP'];

appTest('a first start shows the welcome page with its eight tiles and its buttons, and hides the token', {}, async (app) => {
  const page = await app.openPage();
  await page.getByRole('heading', { name: 'Welcome to TovrelKit' }).waitFor();

  for (const label of tileLabels) {
    const tile = page.getByRole('main').getByRole('button', { name: new RegExp(`^${label} `) });
    assert.equal(await tile.count(), 1, `one tile ${label}`);
    assert.ok(await tile.isEnabled(), `tile ${label} is enabled`);
  }
  // (The third button, CSV import, comes with the data panel's import.)
  for (const name of ['Open example', 'Open…']) {
    assert.ok(await page.getByRole('button', { name, exact: true }).isVisible(), `button ${name}`);
  }
  assert.equal(await page.getByRole('heading', { name: 'Recent files' }).count(), 0, 'no recent list on a first start');
  assert.equal(await page.getByRole('tablist').count(), 0, 'no tab bar without documents');
  assert.equal(await page.title(), 'TovrelKit');
  assert.ok(!page.url().includes('token'), `the token left the address bar: ${page.url()}`);

  // A reload finds the token in session storage: the page still reaches the service.
  await page.reload();
  await page.getByRole('heading', { name: 'Welcome to TovrelKit' }).waitFor();
  assert.equal(await page.getByRole('main').getByRole('button', { name: /^SQL / }).count(), 1);
});

appTest('the recent list shows titles and relative times, marks a vanished file and removes entries', {}, async (app) => {
  const notes = join(app.filesDir, 'notes.tovrel');
  const gone = join(app.filesDir, 'gone.tovrel');
  writeFileSync(notes, '# Shopping list\n\nBread and milk.\n');
  writeFileSync(gone, '# Soon gone\n');
  await callService(app.server, 'AddRecent', gone, '');
  await callService(app.server, 'AddRecent', notes, '');
  unlinkSync(gone);

  const page = await app.openPage();
  const list = page.getByRole('region', { name: 'Recent files' });
  await list.waitFor();
  const rows = list.getByRole('listitem');
  await until(async () => (await rows.count()) === 2, 'two recent rows');

  const notesRow = rows.filter({ hasText: 'notes.tovrel' });
  await untilText(notesRow.getByRole('button', { name: /notes\.tovrel/ }), /notes\.tovrel\s*Shopping list.*just now/s);
  assert.ok(await notesRow.getByRole('button', { name: /notes\.tovrel/ }).isEnabled());

  const goneRow = rows.filter({ hasText: 'gone.tovrel' });
  assert.match((await goneRow.textContent()) ?? '', /File not found/);
  assert.ok(await goneRow.getByRole('button', { name: /gone\.tovrel/ }).isDisabled(), 'a missing file cannot be opened');

  await goneRow.getByRole('button', { name: 'Remove from list' }).click();
  await until(async () => (await rows.count()) === 1, 'the removed row is gone');
  const stored = /** @type {{path: string}[]} */ (await callService(app.server, 'Recent'));
  assert.deepEqual(stored.map((file) => file.path), [notes]);

  // A row opens its file in a tab.
  await notesRow.getByRole('button', { name: /notes\.tovrel/ }).click();
  await page.getByRole('tab', { name: /notes\.tovrel/ }).waitFor();
});

// The German texts are a chunk of their own, loaded before the first screen of a page that starts
// in German. The heading is read the moment the first tile is in the page, so an English first
// screen that turns German later fails here; a chunk that cannot be loaded leaves a working
// English page.
function recordFirstHeading() {
  try {
    localStorage.setItem('tovrelkit.lang', 'de');
  } catch {
    return; // the documents' sandboxed page frames have no storage
  }
  const observer = new MutationObserver(() => {
    if (!document.querySelector('main button[data-kind]')) return;
    window.__firstHeading = document.querySelector('main h1')?.textContent ?? '';
    observer.disconnect();
  });
  observer.observe(document, { childList: true, subtree: true });
}

appTest(
  'a page that starts in German is German from its first screen, or English when its texts cannot load',
  {},
  async (app) => {
    await app.browser.context.addInitScript(recordFirstHeading);
    const german = await app.openPage();
    await german.waitForFunction(() => window.__firstHeading !== undefined);
    assert.equal(await german.evaluate(() => window.__firstHeading), 'Willkommen bei TovrelKit');
    assert.equal(await german.evaluate(() => document.documentElement.lang), 'de');
    await german.close();

    let refused = 0;
    await app.browser.context.route(/\/assets\/de-[\w-]+\.js$/, (route) => {
      refused++;
      return route.abort();
    });
    const english = await app.openPage();
    await english.waitForFunction(() => window.__firstHeading !== undefined);
    assert.equal(refused, 1, 'the German chunk was asked for');
    assert.equal(await english.evaluate(() => window.__firstHeading), 'Welcome to TovrelKit');
    // The page works: a tile opens a document once the start-up has ended.
    await english.locator('[data-started]').waitFor({ state: 'attached' });
    await english.getByRole('main').getByRole('button', { name: /^SQL / }).click();
    await english.getByRole('tab', { name: /Untitled/ }).waitFor();
    // The refused request is the one expected error.
    const expected = /de-[\w-]+\.js|net::ERR_FAILED/;
    assert.ok(
      app.consoleErrors.every((line) => expected.test(line)),
      app.consoleErrors.join('\n'),
    );
    app.consoleErrors.length = 0;
  },
);
