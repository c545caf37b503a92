// Which cells of a document the view shows, and what the view needs to know about them.
//
// These functions read only the cells they must: a check of one cell reads that cell's fields,
// so a keystroke in one cell re-evaluates only the views that depend on that cell.

import { runnableKinds, type CellState } from '../store/types';

/** The language of library blocks: they are edited in the libraries dialog, never in the document. */
export const libraryLang = 'tovrelkit-lib';

/**
 * Whether the document view shows a cell. Hidden are library blocks, and blank text cells that
 * came from the file (blank paragraphs between cells) unless being edited; a blank text cell made
 * in the editor (no raw text) stays visible so that it can be written into.
 */
export function isCellVisible(cell: CellState, editingId: string): boolean {
  if (cell.kind === 'code') return cell.lang !== libraryLang;
  if (cell.raw === '' || cell.id === editingId) return true;
  return cell.body.trim() !== '';
}

/** Whether any cell is a code cell of a kind that runs (the document offers "Run all"). */
export function hasRunnableCell(cells: readonly CellState[]): boolean {
  return cells.some((cell) => cell.kind === 'code' && runnableKinds.has(cell.lang));
}

/** Index of the last visible cell, -1 when none is visible. Scans from the end, so usually reads one cell. */
export function lastVisibleIndex(cells: readonly CellState[], editingId: string): number {
  for (let index = cells.length - 1; index >= 0; index--) {
    if (isCellVisible(cells[index], editingId)) return index;
  }
  return -1;
}

/**
 * The code cell after the cell id in page order (library blocks are not on the page), or
 * undefined when it is the last one or unknown.
 */
export function nextCodeCell(cells: readonly CellState[], id: string): CellState | undefined {
  const index = cells.findIndex((cell) => cell.id === id);
  if (index < 0) return undefined;
  return cells.slice(index + 1).find((cell) => cell.kind === 'code' && cell.lang !== libraryLang);
}
