// A long document put on the page in steps: a search hit far down opens at its cell without
// waiting for every cell before it.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { appTest } from './lib/app.mjs';
import { fence } from './lib/cells.mjs';
import { callService } from './lib/server.mjs';
import { until } from './lib/wait.mjs';

/** 400 sections of a heading and an SQL cell; only the last cell reads the table "kunden". */
function longNotebook() {
  const parts = [];
  for (let n = 1; n <= 400; n++) {
    const table = n === 400 ? 'kunden' : `t${n}`;
    parts.push(`## Abschnitt ${n}\n\nText ${n}.\n\n`, fence('sql', `SELECT name FROM ${table};\n`), '\n');
  }
  return parts.join('');
}

appTest('a search hit in the last cell of a long document opens there with the ring at once', {}, async (app) => {
  const path = join(app.filesDir, 'long.tovrel');
  writeFileSync(path, longNotebook());
  await callService(app.server, 'AddRecent', path, '');

  const page = await app.openPage();
  await page.getByRole('button', { name: /Search in documents/ }).click();
  const dialog = page.getByRole('dialog', { name: 'Search in documents' });
  await dialog.waitFor();
  await page.keyboard.type('FROM kunden');
  await until(async () => (await dialog.locator('section.document').count()) === 1, 'the hit in long.tovrel');
  await page.keyboard.press('Enter');
  await dialog.waitFor({ state: 'detached' });

  // The ring shows on the last cell, which is in view, while cells before it may still be on
  // their way to the page.
  const ringed = page.locator('.cell-revealed');
  await ringed.waitFor();
  assert.match((await ringed.textContent()) ?? '', /FROM kunden/);
  const found = page.locator(`[data-cell="${await ringed.getAttribute('data-cell')}"]`);
  await until(
    () =>
      found.evaluate((element) => {
        const box = element.getBoundingClientRect();
        return box.top >= 0 && box.bottom <= window.innerHeight;
      }),
    'the found cell scrolled into view',
  );
});
