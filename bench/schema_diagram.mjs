// Schema diagram benchmark (make bench; npm run bench:diagram in frontend/).
//
// Starts build/tovrelkit in serve mode (TOVRELKIT_BIN names another executable) and drives
// headless chromium through the data panel's diagram of documents whose one SQL cell creates 60
// tables with 80 foreign keys between them, in two shapes:
//
// - layered, as schemas usually are: 12 lookup tables, and four layers of 12 tables above them,
//   each referring to tables of lower layers (a fixed pseudo-random choice);
// - a chain, the hard case for the layout: each table refers to the one before it (60 ranks),
//   and 21 of them also to the table 20 places before (references across 20 ranks).
//
// Layout and first paint: with the panel showing the table list of a freshly run document, a
// click on the "Diagram" segment button, from the click event's time stamp to the end of the
// first frame in which all 60 boxes are placed and visible and all 80 arrows drawn (the frame
// ends when a task queued from the frame's animation callback runs). Every round uses a document
// with new table names, so each lays the schema out anew (the diagram remembers the layouts of
// the last few schemas); the chunk of the diagram is loaded before the first round. Reported
// apart: the same click again on a schema laid out before. Target: under 400 ms.
//
// Dragging a box: a box of the layered schema is dragged by the mouse in 60 steps across the
// view, three times; for each move, the frame runs from the move event (before the diagram's own
// handlers) to the end of the first frame after it: the box moved, its arrows followed and the
// page was painted. Reported: the median and the slowest frame. Target: every frame under 16 ms.
//
// The reference is a document of one table and no foreign key: what the diagram view costs by
// itself, against which the ratios show what 60 tables cost.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromiumArgs, chromiumPath, playwright } from '../tests/e2e/lib/browser.mjs';
import { callService, startServer } from '../tests/e2e/lib/server.mjs';
import { median } from './lib/stats.mjs';

const rounds = 10;
const drags = 3;
const dragSteps = 60;
const targetPaintMillis = 400;
const targetFrameMillis = 16;

/** @param {number[]} values */
/** A pseudo-random number generator with a fixed start, so every run draws the same schema. */
function numbers(seed) {
  let state = seed;
  return () => (state = (state * 1103515245 + 12345) % 2147483648) / 2147483648;
}

/** The references of the layered schema: [from, to] table numbers, 1-based. */
function layeredReferences() {
  const layer = (n) => Math.floor((n - 1) / 12);
  const next = numbers(7);
  const references = [];
  const seen = new Set();
  while (references.length < 80) {
    const from = 13 + Math.floor(next() * 48);
    const lower = Array.from({ length: layer(from) * 12 }, (_, index) => index + 1);
    const to = lower[Math.floor(next() * lower.length)];
    if (seen.has(`${from}>${to}`)) continue;
    seen.add(`${from}>${to}`);
    references.push([from, to]);
  }
  return references;
}

/** The references of the chain: each table to the one before, 21 also to the one 20 before. */
function chainReferences() {
  const references = [];
  for (let n = 2; n <= 60; n++) references.push([n, n - 1]);
  for (let n = 21; n <= 41; n++) references.push([n, n - 20]);
  return references;
}

/** A document of `count` tables named prefix + number, with the given references. */
function schemaDocument(prefix, count, references) {
  const statements = [];
  for (let n = 1; n <= count; n++) {
    const columns = ['id INTEGER PRIMARY KEY', 'name TEXT NOT NULL', 'amount REAL', 'created TEXT'];
    references
      .filter(([from]) => from === n)
      .forEach(([, to], index) => columns.push(`ref${index + 1}_id INTEGER REFERENCES ${prefix}${to}(id)`));
    statements.push(`CREATE TABLE ${prefix}${n}(${columns.join(', ')});`);
  }
  return '```sql\n' + statements.join('\n') + '\n```\n';
}

/** Opens a document from the start page's recent list, runs it and opens the data panel. */
async function openAndRun(page, server, name) {
  // The recent list keeps only the latest few: put this one on top of it first.
  await callService(server, 'AddRecent', join(server.filesDir, name), '');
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
  await page.waitForFunction(
    () => {
      const button = [...document.querySelectorAll('header button')].find((b) => /Run all/.test(b.textContent ?? ''));
      return button && !button.disabled;
    },
    null,
    { timeout: 120_000 },
  );
  await page.getByRole('banner').getByRole('button', { name: /Data$/ }).click();
  await page.locator('.data-panel').waitFor();
}

// Runs in the page: clicks the "Diagram" segment button and resolves with the milliseconds from
// the click to the end of the first frame that shows every box placed and every arrow drawn.
function timeUntilDrawn({ boxes, arrows }) {
  const drawn = () => {
    const diagram = document.querySelector('.data-panel .schema-diagram');
    if (!diagram) return false;
    const nodes = diagram.querySelectorAll('.svelte-flow__node');
    if (nodes.length !== boxes || diagram.querySelectorAll('.svelte-flow__edge path.svelte-flow__edge-path').length !== arrows)
      return false;
    return [...nodes].every((node) => node.style.visibility !== 'hidden');
  };
  return new Promise((resolve) => {
    const button = [...document.querySelectorAll('.data-panel button')].find((b) => /Diagram/.test(b.textContent ?? ''));
    button.addEventListener(
      'click',
      (event) => {
        const started = event.timeStamp;
        const check = () => {
          if (drawn()) requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - started), 0));
          else requestAnimationFrame(check);
        };
        requestAnimationFrame(check);
      },
      { once: true },
    );
    button.click();
  });
}

/** Shows the table list in the panel, then times the switch to the diagram. */
async function paintTime(page, boxes, arrows) {
  await page
    .locator('.data-panel')
    .getByRole('button', { name: /Tables/ })
    .click();
  await page.locator('.data-panel .schema-diagram').waitFor({ state: 'detached' });
  return page.evaluate(timeUntilDrawn, { boxes, arrows });
}

/** Layout and first paint over `rounds` documents of new table names, and again on the last. */
async function paintTimes(page, server, names, boxes, arrows) {
  const fresh = [];
  for (const name of names) {
    await openAndRun(page, server, name);
    fresh.push(await paintTime(page, boxes, arrows));
  }
  const again = [];
  for (let round = 0; round < 5; round++) again.push(await paintTime(page, boxes, arrows));
  return { fresh: median(fresh), again: median(again) };
}

// Records, for every mouse move, the time from the move event to the end of the frame after it.
function recordFrames() {
  const frames = [];
  window.addEventListener(
    'mousemove',
    () => {
      const started = performance.now();
      requestAnimationFrame(() => setTimeout(() => frames.push(performance.now() - started), 0));
    },
    { capture: true },
  );
  window.__dragFrames = frames;
}

/** Drags the box of table `name` by one of its column rows across the view, and back. */
async function dragTimes(page, name) {
  const row = page.locator(`.data-panel .schema-diagram .svelte-flow__node[data-id="${name}"] .row`).first();
  const area = await row.boundingBox();
  if (!area) throw new Error(`no box ${name}`);
  const view = await page.locator('.data-panel .schema-diagram').boundingBox();
  const x = area.x + area.width / 2;
  const y = area.y + area.height / 2;
  const dx = view.x + view.width / 2 - x;
  const dy = 80;
  await page.evaluate(() => (window.__dragFrames.length = 0));
  for (let drag = 0; drag < drags; drag++) {
    const [fromX, toX] = drag % 2 === 0 ? [x, x + dx] : [x + dx, x];
    const [fromY, toY] = drag % 2 === 0 ? [y, y + dy] : [y + dy, y];
    await page.mouse.move(fromX, fromY);
    await page.mouse.down();
    for (let step = 1; step <= dragSteps; step++) {
      await page.mouse.move(fromX + ((toX - fromX) * step) / dragSteps, fromY + ((toY - fromY) * step) / dragSteps);
    }
    await page.mouse.up();
  }
  await page.waitForTimeout(100);
  const frames = await page.evaluate(() => [...window.__dragFrames]);
  return {
    median: median(frames),
    slowest: Math.max(...frames),
    count: frames.length,
  };
}

const ms = (value) => `${value.toFixed(1)} ms`;
const verdict = (value, target) => (value < target ? `meets < ${target} ms` : `MISSES < ${target} ms`);

async function main() {
  const scratch = mkdtempSync(join(tmpdir(), 'tovrelkit-bench-diagram-'));
  const configDir = join(scratch, 'config');
  const filesDir = join(scratch, 'files');
  mkdirSync(configDir);
  mkdirSync(filesDir);
  const documents = {
    'one-0.tovrel': schemaDocument('one_t', 1, []),
    'one-1.tovrel': schemaDocument('one_u', 1, []),
  };
  const layered = [];
  const chain = [];
  for (let round = 0; round < rounds; round++) {
    layered.push(`layered-${round}.tovrel`);
    documents[layered[round]] = schemaDocument(`r${round}_t`, 60, layeredReferences());
  }
  for (let round = 0; round < 3; round++) {
    chain.push(`chain-${round}.tovrel`);
    documents[chain[round]] = schemaDocument(`c${round}_t`, 60, chainReferences());
  }
  for (const [name, text] of Object.entries(documents)) writeFileSync(join(filesDir, name), text);

  let server;
  let browser;
  try {
    server = await startServer({
      configDir,
      token: 'bench-token',
      home: filesDir,
    });
    server.filesDir = filesDir;
    browser = await playwright.chromium.launch({
      executablePath: chromiumPath,
      headless: true,
      args: chromiumArgs,
    });
    const context = await browser.newContext({
      viewport: { width: 1400, height: 900 },
      locale: 'en-US',
    });
    // Every page load starts with the table list, so a document's diagram is first drawn on the click.
    await context.addInitScript(() => {
      if (window === window.top && location.protocol === 'http:')
        localStorage.setItem('tovrelkit.dataView', JSON.stringify('tables'));
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));

    // The first diagram loads the chunk; the reference is the second document of one table.
    await openAndRun(page, server, 'one-0.tovrel');
    await paintTime(page, 1, 0);
    const onePaint = await paintTimes(page, server, ['one-1.tovrel'], 1, 0);
    await page.evaluate(recordFrames);
    const oneDrag = await dragTimes(page, 'one_u1');

    const layeredPaint = await paintTimes(page, server, layered, 60, 80);
    await page.evaluate(recordFrames);
    const layeredDrag = await dragTimes(page, `r${rounds - 1}_t30`);
    const chainPaint = await paintTimes(page, server, chain, 60, 80);

    const ratio = (value) => `ratio ${(value / onePaint.fresh).toFixed(2)}`;
    console.log(
      `diagram of 60 tables, 80 foreign keys (layered), layout and first paint: ${ms(layeredPaint.fresh)} (${ratio(layeredPaint.fresh)}) — ${verdict(layeredPaint.fresh, targetPaintMillis)}; ` +
        `laid out before: ${ms(layeredPaint.again)}`,
    );
    console.log(
      `diagram of 60 tables, 80 foreign keys (a chain of 60 ranks), layout and first paint: ${ms(chainPaint.fresh)} (${ratio(chainPaint.fresh)}) — ${verdict(chainPaint.fresh, targetPaintMillis)}; ` +
        `laid out before: ${ms(chainPaint.again)}`,
    );
    console.log(`reference, 1 table: ${ms(onePaint.fresh)}`);
    console.log(
      `dragging a box among 60 tables: frames median ${ms(layeredDrag.median)}, slowest ${ms(layeredDrag.slowest)} over ${layeredDrag.count} moves ` +
        `(reference, 1 table: median ${ms(oneDrag.median)}, slowest ${ms(oneDrag.slowest)}; ratio of medians ${(layeredDrag.median / oneDrag.median).toFixed(2)}) — ` +
        `every frame ${verdict(layeredDrag.slowest, targetFrameMillis)}`,
    );
    if (errors.length > 0) throw new Error(`the page reported errors: ${errors.join('; ')}`);
  } finally {
    await browser?.close();
    await server?.stop();
    rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
