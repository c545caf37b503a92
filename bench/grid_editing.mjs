// Editing grid benchmark (run by bench/data_panel.mjs, or alone: node bench/grid_editing.mjs).
//
// Starts build/tovrelkit in serve mode, runs a document with a table of 100 rows and six
// columns, opens it in the data panel's editing grid and opens a cell's input. Then, 10 rounds:
// - a key press in the cell's input (a letter), from the key event to the end of the first frame
//   painted after it;
// - Enter, which commits the cell into the edit set, restyles the cell and writes the SQL
//   preview, to the end of the first frame that shows the new preview.
// Reference: the same on a table of one row. Target: under 30 ms each.
//
// Prints the medians and the ratio to the reference.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { chromiumArgs, chromiumPath, playwright } from '../tests/e2e/lib/browser.mjs';
import { callService, startServer } from '../tests/e2e/lib/server.mjs';
import { median } from './lib/stats.mjs';

const rounds = 10;

/** @param {number[]} values */
function productsDocument(rows) {
  return (
    '```sql\nCREATE TABLE products(id INTEGER PRIMARY KEY, name TEXT, price REAL, stock INTEGER, added DATE, note TEXT);\n' +
    `WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ${rows})\n` +
    "INSERT INTO products SELECT x, 'product ' || x, x * 1.25, x % 17, '2024-01-01', 'note of row ' || x FROM c;\n```\n"
  );
}

// Runs in the page: arms a listener, so that the next key press stores (in window.keyTimer) a
// promise of the milliseconds from its event to the end of the first frame after it (for Enter:
// the first frame whose preview holds `expect`).
function armKeyTimer({ expect }) {
  if (!document.querySelector('.editing-grid .cell-input')) throw new Error('no open cell input');
  window.keyTimer = new Promise((resolve) => {
    const onKey = (event) => {
      document.removeEventListener('keydown', onKey, true);
      const started = event.timeStamp;
      const check = () => {
        const preview = document.querySelector('.editing-grid .preview .sql')?.textContent ?? '';
        if (expect === null || preview.includes(expect)) {
          requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - started), 0));
        } else requestAnimationFrame(check);
      };
      requestAnimationFrame(check);
    };
    document.addEventListener('keydown', onKey, true);
  });
}

/** Presses a key after arming the timer, and resolves to its milliseconds. */
async function timeKey(page, key, expect) {
  await page.evaluate(armKeyTimer, { expect });
  await page.keyboard.press(key);
  return page.evaluate(() => window.keyTimer);
}

/** Opens a document from the welcome page's recent list, runs it, opens the table in edit mode. */
async function openEditingGrid(page, server, name) {
  await page.goto('about:blank');
  await page.goto(server.url);
  await page.getByRole('heading', { name: 'Welcome to TovrelKit' }).waitFor();
  await page
    .getByRole('region', { name: 'Recent files' })
    .getByRole('button', { name: new RegExp(name.replace('.', '\\.')) })
    .click();
  await page.getByRole('tab', { name, exact: true }).waitFor();
  await page
    .getByRole('banner')
    .getByRole('button', { name: /Run all/ })
    .click();
  await page.waitForFunction(() => {
    const button = [...document.querySelectorAll('header button')].find((b) => /Run all/.test(b.textContent ?? ''));
    return button && !button.disabled;
  });
  const dataButton = page.getByRole('banner').getByRole('button', { name: /Data$/ });
  if (await dataButton.count()) await dataButton.click();
  const panel = page.locator('.data-panel');
  await panel.getByRole('button', { name: 'products', exact: true }).click();
  await panel.getByRole('button', { name: '✎ Edit' }).click();
  await panel.locator('.editing-grid tbody tr').first().waitFor();
}

/** Key press and Enter times over `rounds` rounds on the note cell of the first row. */
async function measure(page) {
  const cell = page.locator('.editing-grid tr[data-row="0"] td:not(.control)').nth(5);
  const keys = [];
  const commits = [];
  for (let round = 0; round <= rounds; round++) {
    await cell.click();
    await page.locator('.editing-grid .cell-input').waitFor();
    const keyMs = await timeKey(page, 'k', null);
    const text = `edited ${round}`;
    await page.locator('.editing-grid .cell-input').fill(text);
    const commitMs = await timeKey(page, 'Enter', `'${text}'`);
    if (round === 0) continue; // the first round warms up
    keys.push(keyMs);
    commits.push(commitMs);
  }
  return { key: median(keys), commit: median(commits) };
}

const ms = (value) => `${value.toFixed(1)} ms`;
const verdict = (value, target) => (value < target ? `meets < ${target} ms` : `MISSES < ${target} ms`);

export async function runGridEditingBench() {
  const scratch = mkdtempSync(join(tmpdir(), 'tovrelkit-bench-grid-'));
  const configDir = join(scratch, 'config');
  const filesDir = join(scratch, 'files');
  mkdirSync(configDir);
  mkdirSync(filesDir);
  const files = {
    'hundred.tovrel': productsDocument(100),
    'single.tovrel': productsDocument(1),
  };
  for (const [name, text] of Object.entries(files)) writeFileSync(join(filesDir, name), text);

  let server;
  let browser;
  try {
    server = await startServer({
      configDir,
      token: 'bench-token',
      home: filesDir,
    });
    for (const name of Object.keys(files)) await callService(server, 'AddRecent', join(filesDir, name), '');
    browser = await playwright.chromium.launch({
      executablePath: chromiumPath,
      headless: true,
      args: chromiumArgs,
    });
    const context = await browser.newContext({
      viewport: { width: 1400, height: 900 },
      locale: 'en-US',
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));

    await openEditingGrid(page, server, 'hundred.tovrel');
    const hundred = await measure(page);
    await openEditingGrid(page, server, 'single.tovrel');
    const single = await measure(page);
    console.log(
      `editing grid of 100 rows, key press in a cell to the painted frame: ${ms(hundred.key)} (reference, 1 row: ${ms(single.key)}; ratio ${(hundred.key / single.key).toFixed(2)}) — ${verdict(hundred.key, 30)}`,
    );
    console.log(
      `editing grid of 100 rows, Enter to the painted cell and SQL preview: ${ms(hundred.commit)} (reference, 1 row: ${ms(single.commit)}; ratio ${(hundred.commit / single.commit).toFixed(2)}) — ${verdict(hundred.commit, 30)}`,
    );
    if (errors.length > 0) throw new Error(`the page reported errors: ${errors.join('; ')}`);
  } finally {
    await browser?.close();
    await server?.stop();
    rmSync(scratch, { recursive: true, force: true });
  }
}

if (import.meta.url === pathToFileURL(process.argv[1] ?? '').href) {
  runGridEditingBench().catch((error) => {
    console.error(error);
    process.exit(1);
  });
}
