// Notebook editor benchmark (make bench; npm run bench:editor in frontend/).
//
// Starts build/tovrelkit in serve mode and drives headless chromium through what a user does with
// a large document: open it from the recent list of the start page and start typing in one of
// its cells.
//
// Opening: a document of 300 cells (half text, half code of every language, about 2,400 lines) is
// opened 10 times (after one warm-up opening), each time from the start page's recent list and
// closed again afterwards. An opening runs from the click on the recent entry (the event's time
// stamp) to the first screen: the cells are in the document and the browser has painted them
// (the first frame after they appeared; a long document is put on the page in steps, and the
// cells count of that moment is printed). Reported as well: when the code cells of the first
// screen have their editors (editors are made lazily; until then a cell shows its text with the
// editor's metrics). The same is measured for a document of one cell, the reference: the
// difference is what the size of the document costs.
//
// Typing: 50 characters typed into an SQL cell near the top of the open document, one every
// 40 ms; a key's latency runs from the key-down event's time stamp to the end of the first frame
// painted after it (the editor and the cell's text have been updated by then; the frame ends
// when a task queued from the frame's animation callback runs). The same typing in the
// one-cell document is the reference: the ratio shows whether a keystroke does work that grows
// with the document.
//
// Prints the medians with the target (< 500 ms to the first screen of the 300-cell document).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromiumArgs, chromiumPath, playwright } from '../tests/e2e/lib/browser.mjs';
import { callService, startServer } from '../tests/e2e/lib/server.mjs';
import { openFromRecent } from './lib/opening.mjs';

const openings = 10;
const keystrokes = 50;
const keyDelayMillis = 40;
const targetOpenMillis = 500;
const cellCount = 300;

/** @param {number[]} values */
function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

const fence = (info, body) => '```' + info + '\n' + body + '```\n';

/** Cell bodies by kind; the number n makes every cell a little different. */
const makers = [
  (n) => `## Abschnitt ${n}\n\nEin Absatz mit **fettem** und *kursivem* Text, \`Code\` und einer Liste:\n\n- erster Punkt ${n}\n- zweiter Punkt\n- [x] erledigt\n`,
  (n) => fence('sql', `-- Abfrage ${n}\nCREATE TABLE IF NOT EXISTS t${n} (\n  id    INTEGER PRIMARY KEY,\n  name  TEXT NOT NULL,\n  wert  REAL\n);\nINSERT INTO t${n} (name, wert) VALUES ('a', 1.5), ('b', 2.5);\nSELECT name, SUM(wert) AS summe FROM t${n} GROUP BY name ORDER BY summe DESC;\n`),
  (n) => `Noch etwas Text zu Zelle ${n}: Die Daten kommen aus einer CSV-Zelle, die Abfrage darunter\nliest sie. Ein [Link](https://example.org/${n}) und ein zweiter Satz, damit der Absatz\nüber mehrere Zeilen läuft.\n`,
  (n) => fence(`csv table=daten${n}`, `id,name,stadt,betrag\n1,Anna,Berlin,12.5\n2,Ben,Hamburg,7\n3,Clara,München,19.99\n4,David,Köln,3.2\n`),
  (n) => `### Seite ${n}\n\n1. Schritt eins\n2. Schritt zwei\n3. Schritt drei\n`,
  (n) => fence('js', `const liste = document.querySelector('#liste${n}');\nconst zeilen = await sql('SELECT name FROM daten WHERE id > ?', [${n}]);\nfor (const { name } of zeilen) {\n  const eintrag = document.createElement('li');\n  eintrag.textContent = name;\n  liste.append(eintrag);\n}\nconsole.log('fertig', zeilen.length);\n`),
  (n) => `> Ein Zitat in Zelle ${n}, mit einem Satz, der etwas länger ist als eine Zeile im Editor.\n`,
  (n) => fence('html', `<section id="s${n}">\n  <h2>Überschrift ${n}</h2>\n  <ul id="liste${n}"></ul>\n  <button id="knopf${n}">Neu laden</button>\n</section>\n`),
  (n) => `Text vor dem Go-Beispiel ${n}.\n`,
  (n) => fence('go', `import (\n\t"fmt"\n\t"tovrel"\n)\n\nzeilen, err := tovrel.Query("SELECT name FROM daten WHERE id > ?", ${n})\nif err != nil {\n\tpanic(err)\n}\nfmt.Println(len(zeilen), "Zeilen")\n`),
  (n) => `Und PHP ${n}:\n`,
  (n) => fence('php', `$db = new PDO('sqlite:/work/tovrel.db');\nforeach ($db->query('SELECT name FROM daten') as $zeile) {\n    echo $zeile['name'], "\\n";\n}\n`),
  (n) => `Zum Schluss CSS ${n}.\n`,
  (n) => fence('css', `#s${n} h2 {\n  color: #b4511f;\n  font-size: 1.4rem;\n}\n`),
];

/** A document of count cells: text and code alternating, every language in turn. */
function documentText(count) {
  const parts = [];
  for (let index = 0; index < count; index++) parts.push(makers[index % makers.length](index));
  return parts.join('\n');
}

// Runs in the page: records the latency of every key-down from now on.
function armTypingProbe() {
  window.__latencies = [];
  addEventListener(
    'keydown',
    (event) => {
      const pressed = event.timeStamp;
      requestAnimationFrame(() => setTimeout(() => window.__latencies.push(performance.now() - pressed), 0));
    },
    true,
  );
}

/** Types into the first SQL cell of the open document and returns the key latencies. */
async function typeInFirstSqlCell(page) {
  const editor = page.locator('[data-scroll-area]:not(.inactive) section.code-cell[data-lang="sql"] .cm-content').first();
  await editor.click();
  await page.keyboard.press('Control+End');
  await page.evaluate(armTypingProbe);
  const text = ' -- abcdefghijklmnopqrstuvwxyz0123456789 '.repeat(2).slice(0, keystrokes);
  await page.keyboard.type(text, { delay: keyDelayMillis });
  await page.waitForTimeout(200);
  const latencies = await page.evaluate(() => window.__latencies);
  const typed = await editor.textContent();
  if (!typed?.includes(text.trim())) throw new Error('the typed text did not arrive in the editor');
  return latencies;
}

const round = (value) => value.toFixed(0);
const summary = (values) => `median ${round(median(values))} ms (min ${round(Math.min(...values))}, max ${round(Math.max(...values))})`;

async function main() {
  const scratch = mkdtempSync(join(tmpdir(), 'tovrelkit-bench-editor-'));
  const configDir = join(scratch, 'config');
  const filesDir = join(scratch, 'files');
  mkdirSync(configDir);
  mkdirSync(filesDir);
  const large = join(filesDir, 'bench300.tovrel');
  const small = join(filesDir, 'bench1.tovrel');
  writeFileSync(large, documentText(cellCount));
  writeFileSync(small, makers[1](0));

  let server;
  let browser;
  try {
    server = await startServer({ configDir, token: 'bench-token', home: filesDir });
    await callService(server, 'AddRecent', small, '');
    await callService(server, 'AddRecent', large, '');
    browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(server.url);

    const largeOpenings = [];
    const smallOpenings = [];
    for (let i = 0; i <= openings; i++) {
      const largeOpening = await openFromRecent(page, 'bench300.tovrel');
      const smallOpening = await openFromRecent(page, 'bench1.tovrel');
      if (i === 0) continue; // warm-up: the code paths compile, the service caches the files
      largeOpenings.push(largeOpening);
      smallOpenings.push(smallOpening);
    }
    const shownCells = largeOpenings[0].cells;

    await openFromRecent(page, 'bench300.tovrel', true);
    const largeTyping = await typeInFirstSqlCell(page);
    await page.keyboard.press('Control+w');
    await page.getByRole('alertdialog').getByRole('button', { name: 'Don’t save' }).click();
    await openFromRecent(page, 'bench1.tovrel', true);
    const smallTyping = await typeInFirstSqlCell(page);
    if (errors.length > 0) throw new Error(`the page logged errors:\n${errors.join('\n')}`);

    const firstScreen = largeOpenings.map((opening) => opening.firstScreen);
    const middle = median(firstScreen);
    console.log(
      `open a ${cellCount}-cell document, first screen (${shownCells} cells on the page by then), ${openings} openings: ${summary(firstScreen)}; ` +
        `target < ${targetOpenMillis} ms: ${middle < targetOpenMillis ? 'ok' : 'MISSED'}`,
    );
    console.log(`  editors of the first screen ready: ${summary(largeOpenings.map((opening) => opening.editors))}`);
    console.log(
      `  reference, a one-cell document: first screen ${summary(smallOpenings.map((opening) => opening.firstScreen))}, ` +
        `editor ready ${summary(smallOpenings.map((opening) => opening.editors))}`,
    );
    const largeKey = median(largeTyping);
    const smallKey = median(smallTyping);
    console.log(
      `typing in a cell of the ${cellCount}-cell document, key to painted frame, ${largeTyping.length} keys: ${summary(largeTyping)}; ` +
        `one-cell document: ${summary(smallTyping)}; ratio ${(largeKey / smallKey).toFixed(2)} (target: about 1, no work that grows with the document)`,
    );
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
