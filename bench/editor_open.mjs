// Notebook editor benchmark (make bench; npm run bench:editor in frontend/; add -- --profile for
// the browser's profile of each measured part).
//
// Starts build/tovrelkit (or TOVRELKIT_BIN) in serve mode and drives headless chromium through
// what a user does with a large document: open it from the recent list of the start page and
// start typing in one of its cells. The documents: 300 and 1,000 cells (text and code
// alternating, every language in turn; the 300-cell one has about 2,400 lines) and the
// reference, a document of one SQL cell. The differences to the reference are what the size of
// the document costs.
//
// Opening: each document is opened 10 times in turn (after one warm-up round), each time from
// the start page's recent list, and closed again afterwards. An opening runs from the click on
// the recent entry (the event's time stamp) to the first screen: the cells are in the document
// and the browser has painted them (the first frame after they appeared; a long document is put
// on the page in steps, and the cells count of that moment is printed). Reported as well: when
// the code cells of the first screen have their editors (editors are made lazily; until then a
// cell shows its text with the editor's metrics). Target: the first screen of the 300-cell
// document within twice the reference's, and under 500 ms.
//
// Typing: characters typed into an SQL cell near the top of the open document, one every 40 ms,
// in two rounds (the document opened afresh for each, the documents in turn) so that a change of
// the machine's load falls on all of them alike; a key's latency runs from the key-down event's
// time stamp to the end of the first frame painted after it (the editor and the cell's text have
// been updated by then; the frame ends when a task queued from the frame's animation callback
// runs). Target: the median of each large document at most 1.1 times the reference's, that is,
// nothing that grows with the document runs on a key press.
//
// With --profile, the browser's sampling profiler runs during one more opening and one more
// typing round (the typing alone) of each document, and the top functions by self time are
// printed; --profile-dir DIR keeps the profiles as files as well.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromiumArgs, chromiumPath, playwright } from '../tests/e2e/lib/browser.mjs';
import { callService, startServer } from '../tests/e2e/lib/server.mjs';
import { profileSummary, startCpuProfile } from './lib/cpuProfile.mjs';
import { notebookText } from './lib/notebookText.mjs';
import { openFromRecent } from './lib/opening.mjs';
import { median, summary } from './lib/stats.mjs';

const openings = 10;
const typingRounds = 3;
const keystrokesPerRound = 50;
const keyDelayMillis = 40;
const targetOpenMillis = 500;
const targetOpenRatio = 2;
const targetKeyRatio = 1.1;
const cellCounts = [300, 1000];
const profiling = process.argv.includes('--profile');
/** With --profile-dir DIR, the profiles are written there too (open them in the browser's developer tools). */
const profileDir = process.argv.includes('--profile-dir') ? process.argv[process.argv.indexOf('--profile-dir') + 1] : '';

/** @param {number[]} values */
// Runs in the page: records the latency of every key-down from now on (in place of an earlier probe).
function armTypingProbe() {
  window.__latencies = [];
  if (window.__typingProbe) removeEventListener('keydown', window.__typingProbe, true);
  window.__typingProbe = (event) => {
    const pressed = event.timeStamp;
    requestAnimationFrame(() => setTimeout(() => window.__latencies.push(performance.now() - pressed), 0));
  };
  addEventListener('keydown', window.__typingProbe, true);
}

/**
 * Types into the first SQL cell of the open document and returns the key latencies; around
 * the typing alone runs around (the profiler), when given.
 */
async function typeInFirstSqlCell(page, around = (work) => work()) {
  const editor = page.locator('[data-scroll-area]:not(.inactive) section.code-cell[data-lang="sql"] .cm-content').first();
  await editor.click();
  await page.keyboard.press('Control+End');
  await page.evaluate(armTypingProbe);
  const text = ' -- abcdefghijklmnopqrstuvwxyz0123456789 '.repeat(2).slice(0, keystrokesPerRound);
  await around(async () => {
    await page.keyboard.type(text, { delay: keyDelayMillis });
    await page.waitForTimeout(200);
  });
  const latencies = await page.evaluate(() => window.__latencies);
  const typed = await editor.textContent();
  if (!typed?.includes(text.trim())) throw new Error('the typed text did not arrive in the editor');
  return latencies;
}

/** Opens the document, types into it and closes it again without saving; returns the latencies. */
async function typingRound(page, name, around) {
  await openFromRecent(page, name, true);
  const latencies = await typeInFirstSqlCell(page, around);
  await page.keyboard.press('Control+w');
  await page.getByRole('alertdialog').getByRole('button', { name: 'Don’t save' }).click();
  await page.getByRole('heading', { name: 'Welcome to TovrelKit' }).waitFor();
  return latencies;
}

/** Runs work under the profiler and prints the summary under title (and keeps the profile in profileDir). */
async function profiled(page, title, work) {
  const stop = await startCpuProfile(page);
  await work();
  const profile = await stop();
  console.log(`profile: ${title}`);
  for (const line of profileSummary(profile)) console.log(`  ${line}`);
  if (profileDir) writeFileSync(join(profileDir, `${title.replaceAll(' ', '-')}.cpuprofile`), JSON.stringify(profile));
}

const verdict = (ok) => (ok ? 'ok' : 'MISSED');

async function main() {
  const scratch = mkdtempSync(join(tmpdir(), 'tovrelkit-bench-editor-'));
  const configDir = join(scratch, 'config');
  const filesDir = join(scratch, 'files');
  mkdirSync(configDir);
  mkdirSync(filesDir);
  const documents = [1, ...cellCounts].map((count) => ({
    count,
    name: `bench${count}.tovrel`,
    openings: [],
    typing: [],
  }));
  for (const document of documents) writeFileSync(join(filesDir, document.name), notebookText(document.count));
  const [reference, ...large] = documents;

  let server;
  let browser;
  try {
    server = await startServer({
      configDir,
      token: 'bench-token',
      home: filesDir,
    });
    for (const document of documents) await callService(server, 'AddRecent', join(filesDir, document.name), '');
    browser = await playwright.chromium.launch({
      executablePath: chromiumPath,
      headless: true,
      args: chromiumArgs,
    });
    const context = await browser.newContext({
      viewport: { width: 1280, height: 800 },
      locale: 'en-US',
    });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(server.url);

    for (let i = 0; i <= openings; i++) {
      for (const document of documents) {
        const opening = await openFromRecent(page, document.name);
        // The first round is the warm-up: the code paths compile, the service caches the files.
        if (i > 0) document.openings.push(opening);
      }
    }
    for (let i = 0; i < typingRounds; i++) {
      for (const document of documents) document.typing.push(...(await typingRound(page, document.name)));
    }
    if (profiling || profileDir) {
      for (const document of documents) {
        await profiled(page, `opening the ${document.count}-cell document`, () => openFromRecent(page, document.name));
        await typingRound(page, document.name, (typing) =>
          profiled(page, `typing in the ${document.count}-cell document`, typing),
        );
      }
    }
    if (errors.length > 0) throw new Error(`the page logged errors:\n${errors.join('\n')}`);

    const firstScreen = (document) => document.openings.map((opening) => opening.firstScreen);
    const referenceScreen = median(firstScreen(reference));
    console.log(
      `reference, a one-cell document: first screen ${summary(firstScreen(reference), 0)}, ` +
        `editor ready ${summary(
          reference.openings.map((opening) => opening.editors),
          0,
        )}`,
    );
    for (const document of large) {
      const middle = median(firstScreen(document));
      const ratio = middle / referenceScreen;
      const targets =
        document.count === 300
          ? `; target at most ${targetOpenRatio}x and < ${targetOpenMillis} ms: ${verdict(ratio <= targetOpenRatio && middle < targetOpenMillis)}`
          : '';
      console.log(
        `open a ${document.count}-cell document, first screen (${document.openings[0].cells} cells on the page by then), ` +
          `${openings} openings: ${summary(firstScreen(document), 0)}; ratio ${ratio.toFixed(2)}${targets}`,
      );
      console.log(
        `  editors of the first screen ready: ${summary(
          document.openings.map((opening) => opening.editors),
          0,
        )}`,
      );
    }
    const referenceKey = median(reference.typing);
    console.log(
      `typing, key to painted frame, reference (one-cell document), ${reference.typing.length} keys: ${summary(reference.typing, 0)}`,
    );
    for (const document of large) {
      const ratio = median(document.typing) / referenceKey;
      console.log(
        `typing in a cell of the ${document.count}-cell document, ${document.typing.length} keys: ${summary(document.typing, 0)}; ` +
          `ratio ${ratio.toFixed(2)}; target at most ${targetKeyRatio}x: ${verdict(ratio <= targetKeyRatio)}`,
      );
    }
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
