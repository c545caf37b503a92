// Data panel benchmark (make bench; npm run bench:data in frontend/).
//
// Starts build/tovrelkit in serve mode and drives headless chromium through the data panel of
// documents that the benchmark writes and runs first:
//
// - State switch on a 50 MB database: a document of three SQL cells (a table of 400,000 rows of
//   about 130 bytes each, then a small table, then an update of it) is run, and the panel's
//   state selection steps through Live and the states after each cell, 10 rounds. A switch runs
//   from the change event to the end of the first frame in which the table list and the first
//   grid page of the new state are on the page. Reference: the same document with 100 rows in
//   the big table. Target: under 150 ms.
// - Paging through 1,000,000 rows: Browse of the first, middle and last page over HTTP, as the
//   panel asks it (10 times each), and the panel's "next page" in the browser (from the click to
//   the painted page). Reference: Browse of the first page of a 1,000-row table. Target: each
//   under 50 ms.
// - Opening the panel on 60 tables: with the panel open on the empty state, the switch to Live
//   loads the schema of 60 tables (each counted) and the first page of the first one; and the
//   click on the top bar's Data button of a closed panel (the panel stays mounted, so this is
//   what the user waits for after a run). Reference: the same with one table. Target: under
//   200 ms.
//
// - The editing grid: bench/grid_editing.mjs, run after the others.
//
// Prints the medians and the ratio to the reference.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromiumArgs, chromiumPath, playwright } from '../tests/e2e/lib/browser.mjs';
import { callService, startServer } from '../tests/e2e/lib/server.mjs';
import { median } from './lib/stats.mjs';
import { runGridEditingBench } from './grid_editing.mjs';

const rounds = 10;
const fence = (body) => '```sql\n' + body + '\n```\n';

/** @param {number[]} values */
const fill = (table, rows, payload) =>
  `WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ${rows})\nINSERT INTO ${table} SELECT x, ${payload} FROM c;`;

/** Three cells: a big table, a small one, an update of the small one. */
function statesDocument(bigRows) {
  return [
    fence(`CREATE TABLE big(id INTEGER PRIMARY KEY, payload TEXT);\n${fill('big', bigRows, 'hex(randomblob(60))')}`),
    fence('CREATE TABLE small(id INTEGER PRIMARY KEY, a INTEGER);\nINSERT INTO small VALUES (1, 1);'),
    fence('UPDATE small SET a = 2;'),
  ].join('\n');
}

function tablesDocument(count) {
  const statements = [];
  for (let n = 1; n <= count; n++) {
    const reference = n > 1 ? `, parent_id INTEGER REFERENCES t${n - 1}(id)` : '';
    statements.push(`CREATE TABLE t${n}(id INTEGER PRIMARY KEY, name TEXT NOT NULL, amount REAL${reference});`);
    statements.push(
      `WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000) INSERT INTO t${n}(id, name, amount) SELECT x, 'row ' || x, x * 1.5 FROM c;`,
    );
  }
  return fence(statements.join('\n'));
}

/** Opens a document from the welcome page's recent list, runs it and opens the data panel. */
async function openAndRun(page, server, name) {
  await page.goto('about:blank');
  await page.goto(server.url);
  await page.getByRole('heading', { name: 'Welcome to TovrelKit' }).waitFor();
  await page
    .getByRole('region', { name: 'Recent files' })
    .getByRole('button', { name: new RegExp(name.replace('.', '\\.')) })
    .click();
  await page.getByRole('tab', { name, exact: true }).waitFor();
  const runButton = page.getByRole('banner').getByRole('button', { name: /Run all/ });
  await runButton.click();
  await page.waitForFunction(
    () => {
      const button = [...document.querySelectorAll('header button')].find((b) => /Run all/.test(b.textContent ?? ''));
      return button && !button.disabled;
    },
    null,
    { timeout: 120_000 },
  );
  const dataButton = page.getByRole('banner').getByRole('button', { name: /Data$/ });
  if (await dataButton.count()) await dataButton.click();
  await page.locator('.data-panel').waitFor();
}

// Runs in the page: does the action, then resolves with the milliseconds until the end of the
// first frame in which the panel shows the state's table list (count items) and a grid page.
function timeUntilShown({ action, state, count, range }) {
  const panel = () => document.querySelector('.data-panel');
  const shown = () => {
    const root = panel();
    if (!root) return false;
    const schema = root.querySelector(`.schema[data-state="${state}"]`);
    const grid = root.querySelector(`.grid[data-state="${state}"]`);
    if (!schema || !grid || grid.querySelectorAll('tbody tr').length === 0) return false;
    if (schema.querySelectorAll('.table-item').length !== count) return false;
    return range === undefined || grid.querySelector('.pager .range')?.textContent === range;
  };
  return new Promise((resolve) => {
    const started = performance.now();
    const check = () => {
      if (shown()) requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - started), 0));
      else requestAnimationFrame(check);
    };
    if (action.kind === 'state') {
      const select = panel().querySelector('select');
      select.value = action.value;
      select.dispatchEvent(new Event('change', { bubbles: true }));
    } else if (action.kind === 'next') {
      panel().querySelector('.pager button[aria-label="Next page"]').click();
    } else if (action.kind === 'open') {
      [...document.querySelectorAll('header button')].find((b) => /Data$/.test(b.textContent?.trim() ?? '')).click();
    }
    requestAnimationFrame(check);
  });
}

async function stateIds(page) {
  return page.locator('.data-panel select option').evaluateAll((options) => options.map((option) => option.value));
}

async function switchStates(page, counts) {
  const ids = await stateIds(page);
  const order = [ids[2], ids[3], ids[4], ids[0]];
  const times = [];
  for (let round = 0; round <= rounds; round++) {
    for (const [index, state] of order.entries()) {
      const ms = await page.evaluate(timeUntilShown, { action: { kind: 'state', value: state }, state, count: counts[index] });
      if (round > 0) times.push(ms); // the first round opens each state's database once
    }
  }
  return times;
}

async function timeBrowse(server, sid, table, offset) {
  const times = [];
  for (let i = 0; i <= rounds; i++) {
    const started = performance.now();
    const page = await callService(server, 'Browse', sid, '@live', table, '', false, offset, 100);
    if (page.rows.length === 0) throw new Error(`no rows at offset ${offset}`);
    if (i > 0) times.push(performance.now() - started);
  }
  return median(times);
}

async function openPanelTimes(page, count) {
  const empty = [];
  const open = [];
  for (let round = 0; round <= rounds; round++) {
    await page.locator('.data-panel select').selectOption('@empty');
    await page.waitForFunction(() => document.querySelector('.data-panel .schema[data-state="@empty"]') !== null);
    const ms = await page.evaluate(timeUntilShown, { action: { kind: 'state', value: '@live' }, state: '@live', count });
    await page.getByRole('button', { name: 'Hide panel' }).click();
    const click = await page.evaluate(timeUntilShown, { action: { kind: 'open' }, state: '@live', count });
    if (round === 0) continue;
    empty.push(ms);
    open.push(click);
  }
  return { load: median(empty), open: median(open) };
}

const ms = (value) => `${value.toFixed(1)} ms`;
const verdict = (value, target) => (value < target ? `meets < ${target} ms` : `MISSES < ${target} ms`);

async function main() {
  const scratch = mkdtempSync(join(tmpdir(), 'tovrelkit-bench-data-'));
  const configDir = join(scratch, 'config');
  const filesDir = join(scratch, 'files');
  mkdirSync(configDir);
  mkdirSync(filesDir);
  const files = {
    'big.tovrel': statesDocument(400_000),
    'tiny.tovrel': statesDocument(100),
    'million.tovrel': fence(`CREATE TABLE m(id INTEGER PRIMARY KEY, v INTEGER);\n${fill('m', 1_000_000, 'x % 977')}`),
    'thousand.tovrel': fence(`CREATE TABLE m(id INTEGER PRIMARY KEY, v INTEGER);\n${fill('m', 1_000, 'x % 977')}`),
    'sixty.tovrel': tablesDocument(60),
    'one.tovrel': tablesDocument(1),
  };
  for (const [name, text] of Object.entries(files)) writeFileSync(join(filesDir, name), text);

  let server;
  let browser;
  try {
    server = await startServer({ configDir, token: 'bench-token', home: filesDir });
    for (const name of Object.keys(files)) await callService(server, 'AddRecent', join(filesDir, name), '');
    browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
    const context = await browser.newContext({ viewport: { width: 1400, height: 900 }, locale: 'en-US' });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));

    // State switch: counts of tables after cell 1, 2, 3 and live.
    await openAndRun(page, server, 'big.tovrel');
    const bigSize = await callService(
      server,
      'Query',
      'd1',
      'SELECT page_count * page_size FROM pragma_page_count, pragma_page_size',
      [],
    );
    const big = median(await switchStates(page, [1, 2, 2, 2]));
    await openAndRun(page, server, 'tiny.tovrel');
    const tiny = median(await switchStates(page, [1, 2, 2, 2]));
    const megabytes = (bigSize.result.rows[0][0] / 1048576).toFixed(1);
    console.log(
      `state switch, ${megabytes} MB database: ${ms(big)} (reference, small database: ${ms(tiny)}; ratio ${(big / tiny).toFixed(2)}) — ${verdict(big, 150)}`,
    );

    // Paging: the session of the next document is d1 again after the page load (a fresh page).
    await openAndRun(page, server, 'million.tovrel');
    const first = await timeBrowse(server, 'd1', 'm', 0);
    const middle = await timeBrowse(server, 'd1', 'm', 500_000);
    const last = await timeBrowse(server, 'd1', 'm', 999_900);
    const next = [];
    for (let round = 0; round <= rounds; round++) {
      await page.waitForFunction(() => document.querySelector('.data-panel .pager .range')?.textContent?.startsWith('1–100'));
      next.push(
        await page.evaluate(timeUntilShown, { action: { kind: 'next' }, state: '@live', count: 1, range: '101–200 / 1,000,000' }),
      );
      await page.locator('.data-panel .pager button[aria-label="Previous page"]').click();
    }
    next.shift();
    await openAndRun(page, server, 'thousand.tovrel');
    const reference = await timeBrowse(server, 'd1', 'm', 0);
    for (const [label, value] of [
      ['first', first],
      ['middle', middle],
      ['last', last],
    ]) {
      console.log(
        `Browse of 1,000,000 rows, ${label} page: ${ms(value)} (reference, 1,000 rows: ${ms(reference)}; ratio ${(value / reference).toFixed(2)}) — ${verdict(value, 50)}`,
      );
    }
    console.log(`next page in the panel (1,000,000 rows): ${ms(median(next))} — ${verdict(median(next), 50)}`);

    await openAndRun(page, server, 'sixty.tovrel');
    const sixty = await openPanelTimes(page, 60);
    await openAndRun(page, server, 'one.tovrel');
    const one = await openPanelTimes(page, 1);
    console.log(
      `panel on 60 tables, schema and first page loaded: ${ms(sixty.load)} (reference, 1 table: ${ms(one.load)}; ratio ${(sixty.load / one.load).toFixed(2)}) — ${verdict(sixty.load, 200)}`,
    );
    console.log(
      `panel on 60 tables, opened from the top bar: ${ms(sixty.open)} (reference, 1 table: ${ms(one.open)}) — ${verdict(sixty.open, 200)}`,
    );
    if (errors.length > 0) throw new Error(`the page reported errors: ${errors.join('; ')}`);
  } finally {
    await browser?.close();
    await server?.stop();
    rmSync(scratch, { recursive: true, force: true });
  }
}

main()
  .then(runGridEditingBench)
  .catch((error) => {
    console.error(error);
    process.exit(1);
  });
