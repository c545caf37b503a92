// Front-end load benchmark (make bench; npm run bench in frontend/).
//
// Starts build/tovrelkit in serve mode with an empty configuration folder and loads the page in
// headless chromium: one warm-up load, then 10 measured loads, each in a fresh browser context
// (an empty cache, as on a first start). A load's time runs from the navigation's start (the
// page's time origin) to the moment the start page is interactive: its first tile button is in
// the document, visible and enabled (Svelte attaches a button's handlers as it inserts it). An
// observer installed before any page script records that moment, so the figure does not depend
// on how often the test driver polls. Prints the median with its target (< 300 ms), and the size
// of the script bundle and the style sheet as served, raw and gzip (level 6, what a web server
// would typically send).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromiumArgs, chromiumPath, playwright } from '../tests/e2e/lib/browser.mjs';
import { startServer } from '../tests/e2e/lib/server.mjs';

const loads = 10;
const targetMilliseconds = 300;
const firstTile = 'main button[data-kind]';

// Runs in the page before its own scripts: notes performance.now() when the first tile is there.
function recordStartPageInteractive(selector) {
  const ready = () => {
    const tile = document.querySelector(selector);
    if (!tile || tile.disabled) return false;
    const box = tile.getBoundingClientRect();
    return box.width > 0 && box.height > 0;
  };
  const observer = new MutationObserver(() => {
    if (window.__startPageInteractive === undefined && ready()) {
      window.__startPageInteractive = performance.now();
      observer.disconnect();
    }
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
  const configDir = mkdtempSync(join(tmpdir(), 'tovrelkit-bench-config-'));
  const server = await startServer({ configDir, token: 'bench-token' });
  const browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
  try {
    const times = [];
    for (let i = 0; i <= loads; i++) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
      const page = await context.newPage();
      await page.addInitScript(recordStartPageInteractive, firstTile);
      await page.goto(server.url);
      await page.waitForFunction(() => window.__startPageInteractive !== undefined, null, { timeout: 15_000 });
      const time = await page.evaluate(() => window.__startPageInteractive);
      if (i > 0) times.push(time); // the first load warms up the browser and the server
      await context.close();
    }
    const middle = median(times);
    const verdict = middle < targetMilliseconds ? 'ok' : 'MISSED';
    console.log(
      `start page interactive, median of ${loads} loads: ${middle.toFixed(0)} ms ` +
        `(min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)}); ` +
        `target < ${targetMilliseconds} ms: ${verdict}`,
    );
    for (const size of await bundleSizes(server.origin)) {
      console.log(`${size.kind} ${size.path}: ${kilobytes(size.raw)} raw, ${kilobytes(size.gzip)} gzip`);
    }
  } finally {
    await browser.close();
    await server.stop();
    rmSync(configDir, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
