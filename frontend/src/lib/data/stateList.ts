// The database states the data panel offers: the live database, the empty one, and the state
// after every code cell that ran in the last run ("ok" or "error"), in document order.

import type { CellState } from '../store/types';
import { languageLabels } from '../store/types';

export const liveState = '@live';
export const emptyState = '@empty';

/** The state after one cell: its id, its 1-based position among all cells, and its label. */
export interface StateEntry {
  id: string;
  position: number;
  label: string;
}

/** Longest first line a label shows before it is cut and "…" added. */
const labelLineLength = 40;

const listedStatuses: ReadonlySet<string> = new Set(['ok', 'error']);

/**
 * The label of a cell's state: the language's display name, " · " and the cell's first
 * non-blank line, trimmed, cut to 40 characters plus "…" when longer. A cell without text
 * shows the language alone.
 */
export function stateLabel(cell: Pick<CellState, 'lang' | 'body'>): string {
  const language = languageLabels[cell.lang] ?? cell.lang;
  const line =
    cell.body
      .split('\n')
      .find((text) => text.trim() !== '')
      ?.trim() ?? '';
  if (line === '') return language;
  const characters = [...line];
  const shown = characters.length > labelLineLength ? characters.slice(0, labelLineLength).join('') + '…' : line;
  return `${language} · ${shown}`;
}

/** One entry per code cell whose status is "ok" or "error", in document order. */
export function stateList(cells: readonly CellState[]): StateEntry[] {
  const entries: StateEntry[] = [];
  cells.forEach((cell, index) => {
    if (cell.kind === 'code' && listedStatuses.has(cell.status)) {
      entries.push({ id: cell.id, position: index + 1, label: stateLabel(cell) });
    }
  });
  return entries;
}

/**
 * The state the panel shows for the chosen one: "@live" and "@empty" as they are, a cell id
 * while its cell is in the list, and "@live" for a cell that was deleted or has not run.
 */
export function shownState(chosen: string, entries: readonly StateEntry[]): string {
  if (chosen === emptyState) return emptyState;
  if (entries.some((entry) => entry.id === chosen)) return chosen;
  return liveState;
}

/**
 * The state one step back from a cell's state: the entry before it, or "@empty" from the
 * first. null for "@live", "@empty" and ids that are not in the list (there is no step back).
 */
export function previousState(state: string, entries: readonly StateEntry[]): string | null {
  const index = entries.findIndex((entry) => entry.id === state);
  if (index < 0) return null;
  return index === 0 ? emptyState : entries[index - 1].id;
}
