// Front-end load benchmark (make bench; npm run bench in frontend/).
//
// Starts build/tovrelkit in serve mode with an empty configuration folder and loads the page in
// headless chromium: one warm-up load, then 10 measured loads, each in a fresh browser context
// (an empty cache, as on a first start). A load's time runs from the navigation's start (the
// page's time origin) to the moment the start page is interactive: its first tile button is in
// the document, visible and enabled (Svelte attaches a button's handlers as it inserts it). An
// observer installed before any page script records that moment, so the figure does not depend
// on how often the test driver polls. The start page is shown before the start-up sequence
// (crash backup, the files given, the open queue) has ended, and its buttons act once it has:
// that moment (the shell's data-started attribute) is reported beside it, with the service
// calls made before each.
//
// These machines are noisy, so each measured load is paired with a load of a reference: the
// same executable serving (TOVRELKIT_DEV_ASSETS) a page that is nothing but such a button in
// static HTML. The difference is what the front end itself costs. Prints the medians with the
// target (< 300 ms for the start page), their ratio with its target (at most 3 times the static
// page), and the size of the script bundle and the style sheet as
// served, raw and gzip (level 6, what a web server would typically send).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromiumArgs, chromiumPath, playwright } from '../tests/e2e/lib/browser.mjs';
import { startServer } from '../tests/e2e/lib/server.mjs';

const loads = 10;
const targetMilliseconds = 300;
// The start page may take at most this many times the static one-button page of the same run.
const targetRatio = 3;
const firstTile = 'main button[data-kind]';
const startUpEnded = '[data-started]';
const referencePage = '<!doctype html><title>Reference</title><main><button data-kind="text">Text</button></main>\n';

// Runs in the page before its own scripts: notes performance.now() when the first tile is there,
// and when the start-up sequence has ended.
function recordStartPageInteractive({ selector, startedSelector }) {
  const ready = () => {
    const tile = document.querySelector(selector);
    if (!tile || tile.disabled) return false;
    const box = tile.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  };
  const observer = new MutationObserver(() => {
    if (window.__startPageInteractive === undefined && ready()) window.__startPageInteractive = performance.now();
    if (window.__startUpEnded === undefined && document.querySelector(startedSelector)) window.__startUpEnded = performance.now();
    if (window.__startPageInteractive !== undefined && window.__startUpEnded !== undefined) observer.disconnect();
  });
  observer.observe(document, { childList: true, subtree: true, attributes: true });
}

/** @param {number[]} values */
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

/** @param {number} bytes */
const kilobytes = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

/**
 * One load in a fresh context: the time to the interactive start page, the time the page's
 * scripts had run (DOMContentLoaded), the service calls made before it was interactive, and
 * with withStartUp the time the start-up sequence ended and the calls made before that.
 * @param {import('playwright-core').Browser} browser
 * @param {string} url
 * @param {boolean} withStartUp wait for the end of the start-up too (not for the static page)
 */
async function measureLoad(browser, url, withStartUp) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
  try {
    const page = await context.newPage();
    await page.addInitScript(recordStartPageInteractive, { selector: firstTile, startedSelector: startUpEnded });
    await page.goto(url);
    await page.waitForFunction(() => window.__startPageInteractive !== undefined, null, { timeout: 15_000 });
    if (withStartUp) await page.waitForFunction(() => window.__startUpEnded !== undefined, null, { timeout: 15_000 });
    return await page.evaluate(() => {
      const interactive = window.__startPageInteractive;
      const started = window.__startUpEnded ?? Number.NaN;
      const navigation = performance.getEntriesByType('navigation')[0];
      const calls = performance.getEntriesByType('resource').filter((entry) => entry.name.endsWith('/api/call'));
      const callsBefore = (moment) => calls.filter((entry) => entry.startTime < moment).length;
      return {
        interactive,
        started,
        scriptsRun: navigation.domContentLoadedEventEnd,
        calls: callsBefore(interactive),
        startUpCalls: callsBefore(started),
      };
    });
  } finally {
    await context.close();
  }
}

/** The sizes of the script and style files that index.html loads, fetched from the server. */
async function bundleSizes(origin) {
  const html = await (await fetch(origin)).text();
  const files = [
    ...[...html.matchAll(/<script\b[^>]*\bsrc="([^"]+)"/g)].map((match) => ({ kind: 'script bundle', path: match[1] })),
    ...[...html.matchAll(/<link\b[^>]*\brel="stylesheet"[^>]*\bhref="([^"]+)"/g)].map((match) => ({ kind: 'style sheet', path: match[1] })),
  ];
  const sizes = [];
  for (const file of files) {
    const response = await fetch(new URL(file.path, origin));
    if (!response.ok) throw new Error(`${file.path}: HTTP ${response.status}`);
    const bytes = Buffer.from(await response.arrayBuffer());
    sizes.push({ ...file, raw: bytes.length, gzip: gzipSync(bytes, { level: 6 }).length });
  }
  return sizes;
}

async function main() {
  const scratch = mkdtempSync(join(tmpdir(), 'tovrelkit-bench-'));
  const [referenceDir, configDir, referenceConfigDir] = ['reference', 'config', 'reference-config'].map((name) => {
    mkdirSync(join(scratch, name));
    return join(scratch, name);
  });
  writeFileSync(join(referenceDir, 'index.html'), referencePage);

  const servers = [];
  let browser;
  try {
    const app = await startServer({ configDir, token: 'bench-token' });
    servers.push(app);
    const reference = await startServer({ configDir: referenceConfigDir, token: 'bench-token', env: { TOVRELKIT_DEV_ASSETS: referenceDir } });
    servers.push(reference);
    browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });

    const measured = [];
    const referenceTimes = [];
    for (let i = 0; i <= loads; i++) {
      const load = await measureLoad(browser, app.url, true);
      const referenceLoad = await measureLoad(browser, reference.url, false);
      if (i === 0) continue; // the first pair warms up the browser and the servers
      measured.push(load);
      referenceTimes.push(referenceLoad.interactive);
    }

    const times = measured.map((load) => load.interactive);
    const middle = median(times);
    const referenceMiddle = median(referenceTimes);
    console.log(
      `start page interactive, median of ${loads} loads: ${middle.toFixed(0)} ms ` +
        `(min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)}); ` +
        `target < ${targetMilliseconds} ms: ${middle < targetMilliseconds ? 'ok' : 'MISSED'}`,
    );
    console.log(
      `  page loaded and its script run (DOMContentLoaded) ${median(measured.map((load) => load.scriptsRun)).toFixed(0)} ms; ` +
        `service calls before the start page was interactive: ${median(measured.map((load) => load.calls))}`,
    );
    console.log(
      `  start-up ended (crash backup read, given files and open queue done) ${median(measured.map((load) => load.started)).toFixed(0)} ms, ` +
        `service calls made by then: ${median(measured.map((load) => load.startUpCalls))}; the start page's actions wait for it`,
    );
    const ratio = middle / referenceMiddle;
    console.log(
      `  reference (a static page with one button, same server and browser): ${referenceMiddle.toFixed(0)} ms; ` +
        `the front end's own cost: ${(middle - referenceMiddle).toFixed(0)} ms`,
    );
    console.log(
      `start page / static page, median ratio: ${ratio.toFixed(1)}; target <= ${targetRatio}: ${ratio <= targetRatio ? 'ok' : 'MISSED'}`,
    );
    for (const size of await bundleSizes(app.origin)) {
      console.log(`${size.kind} ${size.path}: ${kilobytes(size.raw)} raw, ${kilobytes(size.gzip)} gzip`);
    }
  } finally {
    await browser?.close();
    for (const server of servers) await server.stop();
    rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
