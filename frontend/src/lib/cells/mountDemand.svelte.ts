// Cells that a caller needs on the page now, ahead of the document view's steps: a cell being
// revealed far down a document that was just opened must not wait for every step before it.

import type { CellState } from '../store/types';

/** Per cell list (a document's cells as loaded), how many leading cells must be on the page. */
const demands = new WeakMap<readonly CellState[], number>();
/** Changes with every new demand, so that views reading mountDemand follow. */
let version = $state(0);

/** Asks the view of cells to put at least the first count cells on the page at once. */
export function demandMounted(cells: readonly CellState[], count: number): void {
  if (count <= (demands.get(cells) ?? 0)) return;
  demands.set(cells, count);
  version++;
}

/** How many leading cells of cells were asked for; 0 when none. */
export function mountDemand(cells: readonly CellState[]): number {
  void version;
  return demands.get(cells) ?? 0;
}
