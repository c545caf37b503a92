// Reaching the cells of the shown document in browser tests: frames, editors, outputs, and
// waiting for runs to end.
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { until } from './wait.mjs';

/** @typedef {import('playwright-core').Page} Page */
/** @typedef {import('playwright-core').Locator} Locator */

/** The scroll area of the active document. @param {Page} page */
export function activeDocument(page) {
  return page.locator('[data-scroll-area]:not(.inactive)');
}

/** The cell frames of the active document, in page order. @param {Page} page */
export function cellFrames(page) {
  return activeDocument(page).locator('[data-cell]');
}

/** The code cells of the active document, in page order; `lang` narrows to one language. @param {Page} page @param {string} [lang] */
export function codeCells(page, lang) {
  return activeDocument(page).locator(lang ? `section.code-cell[data-lang="${lang}"]` : 'section.code-cell');
}

/** The editable text of a cell's code editor. @param {Locator} cell */
export function editorOf(cell) {
  return cell.locator('.cm-content');
}

/**
 * Start options that write a document into the test's files folder and open it from the
 * command line.
 * @param {string} name file name
 * @param {string} text file text
 */
export function withDocument(name, text) {
  return {
    args: (/** @type {string} */ filesDir) => {
      writeFileSync(join(filesDir, name), text);
      return [name];
    },
    cwd: (/** @type {string} */ filesDir) => filesDir,
  };
}

/** Waits until the active document is no longer running (the top bar offers Run all again). @param {Page} page */
export async function untilRunEnded(page) {
  const button = page.getByRole('banner').getByRole('button', { name: /Run all/ });
  await until(async () => (await button.count()) === 1 && (await button.isEnabled()), 'the run to end', 20_000);
}

/** The run status of a code cell, read from its class ("ok", "error", "skipped", …). @param {Locator} cell */
export async function statusOf(cell) {
  const classes = (await cell.getAttribute('class')) ?? '';
  return /status-(\w+)/.exec(classes)?.[1] ?? '';
}

/** A code block as it stands in a document file. @param {string} info @param {string} body */
export function fence(info, body) {
  return '```' + info + '\n' + body + (body.endsWith('\n') ? '' : '\n') + '```\n';
}
