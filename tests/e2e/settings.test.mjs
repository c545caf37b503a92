// Language and theme: chosen in the Settings menu, applied at once, kept across a reload.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import * as ui from './lib/ui.mjs';
import { until } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */

/** The page's background colour as drawn. @param {Page} page */
const background = (page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);

/** What the page keeps in local storage under the prefix "tovrelkit.". @param {Page} page */
const stored = (page) =>
  page.evaluate(() => ({ theme: localStorage.getItem('tovrelkit.theme'), lang: localStorage.getItem('tovrelkit.lang') }));

appTest('language and theme switch at once and survive a reload', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  const lightBackground = await background(page);

  await ui.chooseMenuItem(page, 'Settings', 'Dark');
  await until(async () => (await page.locator('html').getAttribute('data-theme')) === 'dark', 'the dark theme on the root element');
  const darkBackground = await background(page);
  assert.notEqual(darkBackground, lightBackground, 'the dark theme changes the colours');
  assert.equal(darkBackground, 'rgb(23, 24, 28)');

  await ui.chooseMenuItem(page, 'Settings', 'Deutsch');
  await ui.welcomePage(page, 'Willkommen bei TovrelKit');
  assert.ok(await page.getByRole('menubar').getByRole('menuitem', { name: 'Datei', exact: true }).isVisible());
  assert.equal(await page.locator('html').getAttribute('lang'), 'de');
  assert.deepEqual(await stored(page), { theme: '"dark"', lang: 'de' });

  await page.reload();
  await ui.welcomePage(page, 'Willkommen bei TovrelKit');
  assert.equal(await page.locator('html').getAttribute('data-theme'), 'dark');
  assert.equal(await background(page), darkBackground);
  assert.equal(await page.locator('html').getAttribute('lang'), 'de');

  // Both settings show as checked in the German menu, and switching back works the same way.
  await page.getByRole('menubar').getByRole('menuitem', { name: 'Einstellungen', exact: true }).click();
  const menu = page.getByRole('menu', { name: 'Einstellungen' });
  assert.equal(await menu.getByRole('menuitemradio', { name: 'Dunkel' }).getAttribute('aria-checked'), 'true');
  assert.equal(await menu.getByRole('menuitemradio', { name: 'Deutsch' }).getAttribute('aria-checked'), 'true');
  await menu.getByRole('menuitemradio', { name: 'Hell' }).click();
  await until(async () => (await page.locator('html').getAttribute('data-theme')) === 'light', 'the light theme');
  await ui.chooseMenuItem(page, 'Einstellungen', 'English');
  await ui.welcomePage(page);
  assert.equal(await background(page), lightBackground);
  assert.deepEqual(await stored(page), { theme: '"light"', lang: 'en' });
});
