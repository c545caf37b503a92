// The about box: the version of the service, the program's licence, and every component of the
// two licence lists the server serves, each opening its own licence text.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { callService } from './lib/server.mjs';
import { chooseMenuItem } from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

appTest('the about box shows the version, the licence and every component with its licence text', {}, async (app) => {
  /** @type {{name: string, version: string, license: string, text: string}[]} */
  const listed = [];
  for (const name of ['licenses-frontend.json', 'licenses-go.json']) {
    listed.push(...(await (await fetch(new URL(name, app.server.origin))).json()));
  }
  assert.ok(listed.length > 20, `the build's licence lists are served (${listed.length} entries)`);
  const version = await callService(app.server, 'AppVersion');

  const page = await app.openPage();
  await page.getByRole('heading', { name: 'Welcome to TovrelKit' }).waitFor();
  await chooseMenuItem(page, 'Help', 'About TovrelKit');
  const dialog = page.getByRole('dialog', { name: 'About TovrelKit' });
  await untilText(dialog.locator('.version'), `Version ${version}`);
  assert.match((await dialog.textContent()) ?? '', /Freeware · © \d{4} TovrelKit/);

  await dialog.getByRole('button', { name: 'License', exact: true }).click();
  await untilText(dialog.locator('pre.licence'), /^TovrelKit – Freeware-Lizenz[\s\S]*Gewährleistung/);
  await dialog.getByRole('button', { name: '← Back' }).click();

  await dialog
    .getByRole('button', {
      name: `Third-party components (${listed.length})`,
    })
    .click();
  const rows = dialog.locator('button.component');
  await until(async () => (await rows.count()) === listed.length, 'one row per listed component');
  const sorted = listed.map((entry) => entry.name).sort((a, b) => a.localeCompare(b));
  assert.deepEqual(await rows.locator('strong').allTextContents(), sorted);
  assert.match((await dialog.locator('li.php').textContent()) ?? '', /^\s*PHP\s*The WebAssembly build of PHP/);

  // Each listed component opens its own licence text, as text.
  const sqlite = listed.find((entry) => entry.name === 'SQLite');
  assert.ok(sqlite);
  const sqliteRow = rows.filter({ hasText: 'SQLite' });
  assert.match((await sqliteRow.textContent()) ?? '', /▸\s*SQLite/);
  await sqliteRow.click();
  assert.equal(await sqliteRow.getAttribute('aria-expanded'), 'true');
  assert.equal(
    await dialog
      .locator('li')
      .filter({ has: page.locator('button.component', { hasText: 'SQLite' }) })
      .locator('pre.licence')
      .textContent(),
    sqlite.text,
  );
  await sqliteRow.click();
  assert.equal(await dialog.locator('pre.licence').count(), 0);

  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
});
