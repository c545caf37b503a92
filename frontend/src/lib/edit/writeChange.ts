// Writing a change made in the data panel into the document: the change becomes a new SQL cell
// right after the cell whose state the panel shows, the whole document runs again, and the panel
// shows the state after the new cell.
//
// Contract for callers:
// - writeChange({sql, explanation, table, success}) works on the ACTIVE document. explanation is
//   the filled-in catalogue text (several lines allowed; each becomes a "-- " comment line; ""
//   for none); success is the filled-in message; table is the table to select afterwards ("" to
//   leave the selection). It inserts the cell, runs the document (Run all), shows the new cell's
//   state, and toasts `success` only when the new cell ended "ok" (a cell skipped below a
//   failing cell, or one that failed, gets struct.failed). The toast offers Undo: the cell goes,
//   the panel returns to the state it showed, and the document runs again.
// - applyGridChange(sql, table) is the editing grid's variant: no comment lines, no toast on
//   success; struct.failed when the cell did not end "ok", and a warning when an UPDATE or DELETE
//   changed no row.
// - insertionIndex(cells, state) is where the new cell goes (see there).

import { revealCell } from '../cells/revealCell';
import { t } from '../i18n';
import { runAll } from '../run/engine';
import { outputOf } from '../run/outputs';
import type { Result } from '../run/records';
import { docs } from '../store/documents.svelte';
import { runnableKinds, type CellState, type DocumentState } from '../store/types';
import { ui, type ToastAction } from '../store/ui.svelte';
import { emptyState, liveState, shownState, stateList } from '../data/stateList';

function isRunnable(cell: Pick<CellState, 'kind' | 'lang'>): boolean {
  return cell.kind === 'code' && runnableKinds.has(cell.lang);
}

/**
 * Where a cell written for a data-panel state goes: first for "@empty"; right after the cell for
 * a cell's state (at the end when the cell is gone). For "@live": the live database is the state
 * after the last cell that ran, so when runnable cells below the last one that ended "ok" failed,
 * are stale, skipped or not run, the cell goes right after that one (first when none ended "ok").
 * A later cell that has not run (say a DELETE FROM t) would otherwise run before the change when
 * the document runs again, and a change placed below a failing cell (a PHP cell without the
 * runtime, say) would be skipped on every run. Otherwise at the end.
 */
export function insertionIndex(cells: readonly Pick<CellState, 'id' | 'kind' | 'lang' | 'status'>[], state: string): number {
  if (state === emptyState) return 0;
  if (state !== liveState) {
    const index = cells.findIndex((cell) => cell.id === state);
    return index < 0 ? cells.length : index + 1;
  }
  let lastOk = -1;
  cells.forEach((cell, index) => {
    if (isRunnable(cell) && cell.status === 'ok') lastOk = index;
  });
  const unfinishedBelow = cells.slice(lastOk + 1).some((cell) => isRunnable(cell) && cell.status !== 'ok');
  return unfinishedBelow ? lastOk + 1 : cells.length;
}

/** The new cell's text: the explanation's lines as "-- " comments, the SQL, a final line feed. */
export function changeCellText(explanation: string, sql: string): string {
  const comments = explanation === '' ? [] : explanation.split('\n').map((line) => `-- ${line}`);
  return [...comments, sql].join('\n') + '\n';
}

/** How many UPDATE and DELETE statements of an SQL cell's results changed no row. */
export function unchangedWrites(results: readonly Pick<Result, 'verb' | 'changes'>[]): number {
  return results.filter((result) => (result.verb === 'UPDATE' || result.verb === 'DELETE') && result.changes === 0).length;
}

/** What the flows need of the rest of the program; tests pass their own. */
export interface WriteDeps {
  runAll(doc: DocumentState): Promise<void>;
  toast(text: string, action?: ToastAction | null): void;
  clearToast(): void;
  /** Brings the written cell into view, so the user sees the SQL that does the change. */
  reveal(doc: DocumentState, cellId: string): void;
}

const defaultDeps: WriteDeps = {
  runAll,
  toast: (text, action = null) => ui.showToast(text, action),
  clearToast: () => ui.clearToast(),
  reveal: (doc, cellId) => {
    if (docs.active === doc) void revealCell(doc, cellId);
  },
};

/** A change written into a document: the document, the new cell and the state shown before. */
export interface WrittenChange {
  doc: DocumentState;
  cell: CellState;
  previousState: string;
  previousTable: string;
}

/**
 * Steps 1 to 4: inserts the cell for the panel's shown state, runs the document and shows the
 * new cell's state (selecting table when given). Resolves to null without an active document.
 */
export async function insertAndRun(
  sql: string,
  explanation: string,
  table: string,
  deps: WriteDeps = defaultDeps,
): Promise<WrittenChange | null> {
  const doc = docs.active;
  if (doc.sid === '') return null;
  const previousState = shownState(doc.dataState, stateList(doc.cells));
  const previousTable = doc.dataTable;
  const cell = docs.insertCell(insertionIndex(doc.cells, previousState), 'code', 'sql', doc);
  cell.body = changeCellText(explanation, sql);
  await deps.runAll(doc);
  // The panel follows the document it was written into, also when another tab came forward.
  doc.dataState = cell.id;
  if (table !== '') doc.dataTable = table;
  deps.reveal(doc, cell.id);
  return { doc, cell, previousState, previousTable };
}

/** Undo of a written change: the cell goes, the panel shows the earlier state, the document runs again. */
export async function undoChange(written: WrittenChange, deps: WriteDeps = defaultDeps): Promise<void> {
  const { doc, cell } = written;
  deps.clearToast();
  docs.removeCell(cell.id, doc);
  doc.dataState = written.previousState;
  doc.dataTable = written.previousTable;
  await deps.runAll(doc);
}

/** Writes a change into the active document and reports it with a toast that offers Undo. */
export async function writeChange(
  change: { sql: string; explanation: string; table: string; success: string },
  deps: WriteDeps = defaultDeps,
): Promise<void> {
  const written = await insertAndRun(change.sql, change.explanation, change.table, deps);
  if (!written) return;
  const text = written.cell.status === 'ok' ? change.success : t('struct.failed');
  deps.toast(text, { label: t('struct.undo'), run: () => void undoChange(written, deps) });
}

/**
 * Writes the editing grid's SQL into the active document. Resolves to whether the new cell ended
 * "ok". A failure shows struct.failed; UPDATEs or DELETEs that changed no row (the row was gone
 * or no longer matched) show a warning instead of passing silently.
 */
export async function applyGridChange(sql: string, table: string, deps: WriteDeps = defaultDeps): Promise<boolean> {
  const written = await insertAndRun(sql, '', table, deps);
  if (!written) return false;
  if (written.cell.status !== 'ok') {
    deps.toast(t('struct.failed'));
    return false;
  }
  const output = outputOf(written.cell);
  const results = output?.type === 'sql' ? (output.run.results ?? []) : [];
  const unchanged = unchangedWrites(results);
  if (unchanged > 0) deps.toast(t('grid.noRowChanged', { n: unchanged }));
  return true;
}
