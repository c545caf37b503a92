// How a long document is put on the page: the cells of the first screen at once, the rest in
// steps after painted frames, each step sized so that its work fits a slice of a frame, and no
// step while the user types (keys typed into text within the last moment hold the steps
// back). A keystroke right after opening thus never waits for cells being put on the page,
// however long the document is.

import type { CellState } from '../store/types';
import { lineCount } from './cellText';
import { isCellVisible } from './visibility';

/** The most cells of the first step, whatever the estimate says. */
const firstStepMost = 24;
/** Rough heights of a cell, for the first step only: per line and around the lines (head, padding, bar). */
const codeLinePixels = 21;
const codeFramePixels = 70;
const textLinePixels = 26;
const textFramePixels = 50;

/** Script time a later step may take; the browser's style and layout of the new cells come on top. */
export const stepBudgetMillis = 16;
/** The size of the first later step, and the most cells of any step. */
export const firstLaterStep = 8;
const laterStepMost = 48;
/** How long after a key typed into an editor or a field no step runs. */
export const keysQuietMillis = 400;

let lastKeyAt = Number.NEGATIVE_INFINITY;
let listening = false;

/**
 * Whether a key event goes into text being written: an editor or a form field. Other keys (the
 * page scrolled with Page Down, say) must not hold the steps back, or scrolling would run into
 * the end of the cells put on the page so far.
 */
function typesText(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.tagName === 'INPUT' || target.tagName === 'TEXTAREA';
}

/**
 * Milliseconds until no key has been typed into text for keysQuietMillis, 0 when that is
 * already so. The first call starts listening to the page's keys.
 */
export function millisUntilKeysQuiet(now: number = performance.now()): number {
  if (!listening && typeof window !== 'undefined') {
    listening = true;
    window.addEventListener(
      'keydown',
      (event) => {
        if (typesText(event.target)) lastKeyAt = performance.now();
      },
      { capture: true, passive: true },
    );
  }
  return Math.max(0, lastKeyAt + keysQuietMillis - now);
}

/**
 * How many cells the first step puts on the page: the cells whose estimated heights fill the
 * given height (the document's visible height with some to spare), at least one, at most
 * firstStepMost. Hidden cells take no room.
 */
export function firstStepCount(cells: readonly CellState[], editingId: string, fillPixels: number): number {
  let height = 0;
  let count = 0;
  while (count < cells.length && count < firstStepMost && height < fillPixels) {
    const cell = cells[count];
    count++;
    if (!isCellVisible(cell, editingId)) continue;
    height +=
      cell.kind === 'code'
        ? codeFramePixels + Math.max(1, lineCount(cell.body)) * codeLinePixels
        : textFramePixels + Math.max(1, lineCount(cell.body)) * textLinePixels;
  }
  return count;
}

/**
 * The size of the next later step, from the size and the script time of the last one: as many
 * cells as fit the budget at the last step's pace, at least one and at most laterStepMost, and
 * no more than twice the last step (a step that ran fast by chance does not make a huge one).
 */
export function nextStepCount(lastCount: number, lastMillis: number): number {
  const perCell = Math.max(lastMillis, 0.01) / Math.max(lastCount, 1);
  const fitting = Math.floor(stepBudgetMillis / perCell);
  return Math.max(1, Math.min(laterStepMost, 2 * Math.max(lastCount, 1), fitting));
}
