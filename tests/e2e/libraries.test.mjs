// Script libraries end to end, without the internet: a loopback npm registry and ES-module CDN
// serve real npm packages. A JavaScript cell imports a package the document does not pin; the
// cell's box offers it, Add pins its latest version and the cell runs. The libraries dialog lists
// what the document pins, looks up newer versions, updates one and removes another. The saved
// file carries the built libraries, and opens and runs where the cache is empty and neither
// server answers any more. A cell renders with preact and its hooks from preact/hooks, which share
// one preact.
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { appTest, withApp } from './lib/app.mjs';
import { codeCells, fence, statusOf, untilRunEnded, withDocument } from './lib/cells.mjs';
import { startCdn, startRegistry } from './lib/loopbackCdn.mjs';
import * as ui from './lib/ui.mjs';
import { until } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */
/** @typedef {import('playwright-core').Locator} Locator */

const document =
  '---\ntitle: Libraries\nlibs:\n  d3-array: "^3.0.0"\n  preact: 10.25.4\n---\n\n' +
  fence('js', "import { extent } from 'd3-array';\nconsole.log(extent([3, 1, 4, 1, 5]).join('..'));") +
  '\n' +
  fence('js', "import { chunk } from 'lodash-es';\nconsole.log(JSON.stringify(chunk([1, 2, 3, 4, 5], 2)));");

// A cell renders with preact and keeps state with preact/hooks: the page must give both the one
// preact (a hooks module with a copy of its own fails: "Cannot read properties of undefined").
const preactDocument =
  '---\nlibs:\n  preact: 10.25.4\n---\n\n' +
  fence(
    'js',
    "import { h, render } from 'preact';\nimport { useState } from 'preact/hooks';\n" +
      'function Counter() {\n  const [count, setCount] = useState(1);\n' +
      "  return h('button', { id: 'counter', onClick: () => setCount(count + 1) }, `count ${count}`);\n}\n" +
      "render(h(Counter), document.body);\nconsole.log('rendered');",
  );

/** The page frame of the active document, as a playwright frame. @param {Page} page */
async function activePageFrame(page) {
  return until(async () => {
    const handle = await page.locator('iframe[title="Page"].shown').elementHandle({ timeout: 1_000 });
    return (await handle?.contentFrame()) ?? undefined;
  }, 'the page frame of the active document');
}

/** The log entries under a cell, as text. @param {Locator} cell */
async function logTexts(cell) {
  return (await cell.locator('.logs .entry').allTextContents()).map((text) => text.trim());
}

/** Runs the active document and waits for the run's end. @param {Page} page */
async function runAll(page) {
  await page
    .locator('.banner')
    .getByRole('button', { name: /Run all/ })
    .click();
  await untilRunEnded(page);
}

/** Waits until both cells ran and checks what each logged. @param {Page} page */
async function assertBothCellsRan(page) {
  const [d3, lodash] = [codeCells(page, 'js').nth(0), codeCells(page, 'js').nth(1)];
  await until(async () => (await statusOf(lodash)) === 'ok' && (await statusOf(d3)) === 'ok', 'both cells to run');
  assert.deepEqual(await logTexts(lodash), ['[[1,2],[3,4],[5]]']);
  assert.deepEqual(await logTexts(d3), ['1..5']);
}

/** The libraries dialog. @param {Page} page */
function librariesDialog(page) {
  return page.getByRole('dialog', { name: 'Libraries' });
}

/** One row of the libraries dialog. @param {Page} page @param {string} name */
function libraryRow(page, name) {
  return librariesDialog(page).locator(`li[data-library="${name}"]`);
}

const cdn = await startCdn();
const registry = await startRegistry();
const caches = [
  mkdtempSync(join(tmpdir(), 'tovrelkit-e2e-cache-')),
  mkdtempSync(join(tmpdir(), 'tovrelkit-e2e-cache-')),
  mkdtempSync(join(tmpdir(), 'tovrelkit-e2e-cache-')),
];
after(async () => {
  await cdn.stop();
  await registry.stop();
  for (const cache of caches) rmSync(cache, { recursive: true, force: true });
});

appTest(
  'a cell renders with preact and keeps state with preact/hooks: one preact for both',
  {
    ...withDocument('preact.tovrel', preactDocument),
    env: {
      XDG_CACHE_HOME: caches[2],
      TOVRELKIT_NPM_REGISTRY: registry.url,
      TOVRELKIT_CDN: cdn.url,
    },
    timeout: 120_000,
  },
  async (app) => {
    const page = await app.openPage();
    await ui.tab(page, 'preact.tovrel').waitFor();
    await runAll(page);
    const cell = codeCells(page, 'js').nth(0);
    assert.equal(await statusOf(cell), 'ok', await cell.innerText());
    assert.deepEqual(await logTexts(cell), ['rendered']);

    await cell.getByRole('button', { name: 'Page ↗' }).click();
    const frame = await activePageFrame(page);
    const counter = frame.locator('#counter');
    assert.equal(await counter.innerText(), 'count 1');
    await counter.click();
    await until(async () => (await counter.innerText()) === 'count 2', 'the state to change on a click');

    // preact's code was fetched for its own module only: the hooks module did not take a copy.
    const preactFiles = cdn.requests.filter((path) => /^\/preact@10\.25\.4\/es2022\/dist\/preact\./.test(path));
    assert.equal(preactFiles.length, 1, preactFiles.join(', '));
  },
);

test(
  'a package is added from the cell, updated and removed in the dialog, and the saved file runs offline',
  { timeout: 180_000 },
  async () => {
    const options = {
      ...withDocument('libs.tovrel', document),
      env: {
        XDG_CACHE_HOME: caches[0],
        TOVRELKIT_NPM_REGISTRY: registry.url,
        TOVRELKIT_CDN: cdn.url,
      },
    };
    const savedText = await withApp(options, async (app) => {
      const page = await app.openPage();
      await ui.tab(page, 'libs.tovrel').waitFor();
      await runAll(page);

      // The pinned range of d3-array builds; lodash-es is not pinned: its cell offers it and stops.
      const [d3, lodash] = [codeCells(page, 'js').nth(0), codeCells(page, 'js').nth(1)];
      assert.equal(await statusOf(lodash), 'error');
      await lodash.getByText('Missing libraries – add them to the document:').waitFor();
      assert.equal(await statusOf(d3), 'ok');
      await lodash.getByRole('button', { name: 'Add lodash-es' }).click();
      await assertBothCellsRan(page);
      assert.ok(await ui.tabIsDirty(page, 'libs.tovrel'), 'adding the library changed the document');
      assert.ok(
        cdn.requests.filter((path) => path.startsWith('/lodash-es@4.17.21/es2022/')).length > 600,
        'lodash-es was built from its modules',
      );

      // The dialog: pinned libraries, whether a cell uses them, their size; then a look-up of updates.
      await ui.chooseMenuItem(page, 'Document', 'Libraries…');
      const dialog = librariesDialog(page);
      await libraryRow(page, 'preact').waitFor();
      assert.deepEqual(await dialog.locator('li .name').allTextContents(), ['d3-array', 'lodash-es', 'preact']);
      assert.match(await libraryRow(page, 'lodash-es').innerText(), /4\.17\.21\s+size \d+ KB/);
      assert.match(await libraryRow(page, 'd3-array').innerText(), /\^3\.0\.0\s+size \d+ KB/);
      assert.match(await libraryRow(page, 'preact').innerText(), /10\.25\.4\s+not used by any cell/);

      await dialog.getByRole('button', { name: 'Check for updates' }).click();
      const update = libraryRow(page, 'd3-array').getByRole('checkbox', {
        name: 'Update to 3.2.4',
      });
      await update.waitFor();
      await libraryRow(page, 'lodash-es').getByText('✓ up to date').waitFor();
      await libraryRow(page, 'preact').getByText('✓ up to date').waitFor();
      assert.equal(await dialog.getByRole('button', { name: 'Apply changes' }).count(), 0, 'nothing to apply yet');

      await update.check();
      await dialog.getByRole('button', { name: 'Remove preact' }).click();
      await dialog.getByRole('button', { name: 'Apply changes' }).click();
      await dialog.waitFor({ state: 'detached' });
      // The run that follows builds the newly pinned version of d3-array.
      await until(() => cdn.requests.some((path) => path.startsWith('/d3-array@3.2.4?')), 'the build of d3-array@3.2.4');
      await untilRunEnded(page);
      await assertBothCellsRan(page);

      // Save: the front matter pins what the dialog chose, and the built libraries travel along.
      await page.keyboard.press('Control+s');
      await until(async () => !(await ui.tabIsDirty(page, 'libs.tovrel')), 'the save');
      const saved = readFileSync(join(app.filesDir, 'libs.tovrel'), 'utf8');
      assert.match(saved, /^---\ntitle: Libraries\nlibs:\n {2}d3-array: 3\.2\.4\n {2}lodash-es: 4\.17\.21\n---\n/);
      assert.match(saved, /<!-- tovrelkit:embedded -->/);
      const blocks = [...saved.matchAll(/^```tovrelkit-lib key=(\S+) sha256=[0-9a-f]{64}/gm)].map((match) => match[1]);
      // d3-array's dependency internmap, not pinned, travels as the module the page loads for it.
      assert.deepEqual(blocks, ['d3-array@3.2.4', 'internmap@2.0.3', 'lodash-es@4.17.21']);
      return saved;
    });

    // Another machine: an empty cache, and neither the registry nor the CDN answers.
    rmSync(caches[0], { recursive: true, force: true });
    const deadRegistry = registry.url;
    const deadCdn = cdn.url;
    await cdn.stop();
    await registry.stop();
    const offlineOptions = {
      ...withDocument('libs.tovrel', savedText),
      env: {
        XDG_CACHE_HOME: caches[1],
        TOVRELKIT_NPM_REGISTRY: deadRegistry,
        TOVRELKIT_CDN: deadCdn,
      },
    };
    await withApp(offlineOptions, async (offline) => {
      const page = await offline.openPage();
      await ui.tab(page, 'libs.tovrel').waitFor();
      await runAll(page);
      await assertBothCellsRan(page);
      assert.deepEqual(readdirSync(join(caches[1], 'Tovrelkit', 'libs', 'v2')).sort(), [
        'd3-array@3.2.4.mjs',
        'internmap@2.0.3.mjs',
        'lodash-es@4.17.21.mjs',
      ]);
      assert.equal(await ui.tabIsDirty(page, 'libs.tovrel'), false, 'the opened file shows no embedded blocks to change');
    });
  },
);
