// The run engine: runs the code cells of a document against its session and its page.
//
// Every run takes a fresh run id (`doc.runId`); a newer run, a reset or a close bumps the id, and
// an older run compares it after preparation and before and after each cell, and stops at its
// next check. A cell that has already started still finishes its call, its checkpoint, its
// status and its execution number; the clean-up of a superseded run leaves `running` alone.
//
// After every cell, success or failure, the database is checkpointed under the cell's id, so
// that running one cell again can restore the state just above it instead of running the whole
// document again.
//
// A service call that rejects during a run (the session cannot be had, a checkpoint or restore
// fails, library resolution is not available, ...) ends the run: the cell it happened for gets
// the status "error" and a {type: 'callError', method, message} output saying which call failed
// and why, and the run cleans up as any stopped run does. Without this the cell would stay
// "running" and nothing would tell the user what went wrong.

import { flushPendingBackup } from '../lifecycle/backup';
import { docs } from '../store/documents.svelte';
import { runnableKinds, type CellState, type DocumentState } from '../store/types';
import { asCallFailure, callService, CallFailure, reloadPage } from './calls';
import { bareImportsOf, collectImports, loadJavaScriptParser } from './imports';
import { libraryState, storeLibraryState } from './libraryState';
import type { LibsResult } from './records';
import { isClosed } from './session';
import { runStep } from './steps';

/** Statuses of a cell that counts as run (its checkpoint exists). */
const runStatuses: ReadonlySet<string> = new Set(['ok', 'error', 'stale']);

const isRun = (cell: CellState): boolean => runStatuses.has(cell.status);

/** The code cells of runnable kinds, in document order. */
function runnableCells(doc: DocumentState): CellState[] {
  return doc.cells.filter((cell) => cell.kind === 'code' && runnableKinds.has(cell.lang));
}

/** Shows a rejected call on a cell: status "error", the callError output, no execution number. */
function reportFailure(cell: CellState | undefined, failure: CallFailure): void {
  if (!cell) return;
  cell.status = 'error';
  cell.output = failure.output();
  cell.execNo = 0;
}

/** The end of run r: when no other run took over, the document is idle again. */
function finish(doc: DocumentState, r: number): void {
  if (doc.runId !== r) return;
  doc.running = false;
  doc.liveChanged = false;
  doc.runCounter += 1;
}

type Preparation = 'ready' | 'cancelled' | 'failed';

/**
 * Prepares doc for run r: resolves the libraries its JavaScript cells import (only when there are
 * any, so documents without imports never depend on library resolution), remembers what could
 * not be had, empties the session database, reloads the page with the import map and returns
 * every code cell to idle. A rejected call is shown on the cell `reportOn` names and fails the
 * preparation; the document then stays unprepared, so the next run prepares again.
 */
async function prepare(doc: DocumentState, r: number, reportOn: () => CellState | undefined): Promise<Preparation> {
  try {
    const imports = collectImports(doc);
    const importMap: Record<string, string> = {};
    let missing: string[] = [];
    let libErrors: Record<string, string> = {};
    if (imports.length > 0) {
      doc.loadingLibs = true;
      let libs: LibsResult;
      try {
        libs = await callService('ResolveLibs', doc.frontMatter, imports);
      } finally {
        // A newer run all that took over sets and clears the flag itself (reset and close clear it).
        if (doc.runId === r) doc.loadingLibs = false;
      }
      if (doc.runId !== r) return 'cancelled';
      for (const [specifier, base64] of Object.entries(libs.modules ?? {})) {
        importMap[specifier] = `data:text/javascript;base64,${base64}`;
      }
      missing = libs.missing ?? [];
      libErrors = libs.errors ?? {};
    }
    storeLibraryState(doc.sid, { missing, libErrors, imports: new Set(imports) });
    await callService('Reset', doc.sid);
    // A reset or close that came meanwhile owns the document (and its page) now: leave it "not run".
    if (doc.runId !== r) return 'cancelled';
    await reloadPage(doc.sid, importMap);
    if (doc.runId !== r) return 'cancelled';
    doc.hasRun = true;
    doc.execCounter = 0;
    for (const cell of doc.cells) {
      if (cell.kind !== 'code') continue;
      cell.output = null;
      cell.status = 'idle';
      cell.execNo = 0;
    }
    return 'ready';
  } catch (error) {
    if (doc.runId !== r) return 'cancelled';
    reportFailure(reportOn(), asCallFailure(error, 'prepare'));
    return 'failed';
  }
}

/**
 * Runs one cell inside a run: the crash backup of a change still waiting for its delay, its step,
 * then the checkpoint under its id (success or failure),
 * then its status and the next execution number. A rejected call makes it an "error" with the
 * callError output; the checkpoint is still attempted, so that cells below can restore the state
 * the database has after it. Resolves to whether the cell succeeded.
 */
async function runOne(doc: DocumentState, cell: CellState): Promise<boolean> {
  cell.status = 'running';
  let succeeded = false;
  let failure: CallFailure | null = null;
  try {
    // A cell may never return and freeze the page (on the desktop the window is then restarted
    // from the crash backup): whatever was typed up to this moment goes into the backup first.
    await flushPendingBackup();
    succeeded = await runStep(doc, cell);
  } catch (error) {
    failure = asCallFailure(error, cell.lang);
  }
  try {
    // After the tab closed, a checkpoint would only make the service open the session again.
    if (!isClosed(doc.sid)) await callService('Checkpoint', doc.sid, cell.id);
  } catch (error) {
    failure ??= asCallFailure(error, 'Checkpoint');
  }
  if (failure) {
    cell.output = failure.output();
    succeeded = false;
  }
  cell.status = succeeded ? 'ok' : 'error';
  doc.execCounter += 1;
  cell.execNo = doc.execCounter;
  return succeeded;
}

/**
 * Runs every runnable code cell of doc from the top, after preparing the document. Supersedes a
 * run of doc that is under way. The first failing cell stops the run; the cells after it are
 * "skipped".
 */
export async function runAll(doc: DocumentState = docs.active): Promise<void> {
  if (doc.sid === '') return;
  const r = ++doc.runId;
  doc.running = true;
  try {
    await loadJavaScriptParser();
    if (doc.runId !== r) return;
    const preparation = await prepare(doc, r, () => runnableCells(doc)[0]);
    if (preparation !== 'ready') return;
    const cells = runnableCells(doc);
    for (const cell of cells) cell.status = 'pending';
    for (const [index, cell] of cells.entries()) {
      if (doc.runId !== r) return;
      const succeeded = await runOne(doc, cell);
      if (doc.runId !== r) return;
      if (!succeeded) {
        for (const later of cells.slice(index + 1)) if (later.status === 'pending') later.status = 'skipped';
        return;
      }
    }
  } finally {
    finish(doc, r);
  }
}

/** Whether a JavaScript cell imports a specifier the last preparation did not resolve. */
function importsSomethingNew(doc: DocumentState, cell: CellState): boolean {
  if (cell.lang !== 'js') return false;
  const resolved = libraryState(doc.sid).imports;
  return bareImportsOf(cell.body).some((specifier) => !resolved.has(specifier));
}

/**
 * Runs one cell after making sure that everything above it has run: the runnable cells above it
 * that never ran run first, on the database as it is; then the database returns to the state
 * just after the nearest run cell above (or to empty), the run cells below become "stale", and
 * the cell runs. Ignored while doc is running. A JavaScript cell that imports something the
 * document's preparation did not resolve runs the whole document instead, so the page gets the
 * library.
 */
export async function runCell(cellId: string, doc: DocumentState = docs.active): Promise<void> {
  if (doc.sid === '' || doc.running) return;
  const r = ++doc.runId;
  doc.running = true;
  let outcome: 'done' | 'runAll' = 'done';
  try {
    await loadJavaScriptParser();
    if (doc.runId !== r) return;
    outcome = await runCellSteps(doc, cellId, r);
  } finally {
    if (outcome === 'done') finish(doc, r);
  }
  if (outcome === 'runAll') await runAll(doc);
}

/** The steps of runCell inside run r; 'runAll' when the whole document has to run instead. */
async function runCellSteps(doc: DocumentState, cellId: string, r: number): Promise<'done' | 'runAll'> {
  const requested = () => runnableCells(doc).find((cell) => cell.id === cellId);
  if (!doc.hasRun && (await prepare(doc, r, requested)) !== 'ready') return 'done';

  const cells = runnableCells(doc);
  const index = cells.findIndex((cell) => cell.id === cellId);
  if (index < 0) return 'done';
  const cell = cells[index];
  if (importsSomethingNew(doc, cell)) {
    doc.running = false;
    return 'runAll';
  }

  const above = cells.slice(0, index);
  for (const earlier of above) {
    if (isRun(earlier)) continue;
    if (doc.runId !== r) return 'done';
    const succeeded = await runOne(doc, earlier);
    if (doc.runId !== r) return 'done';
    if (!succeeded) {
      cell.status = 'skipped';
      return 'done';
    }
  }

  const base = [...above].reverse().find(isRun);
  try {
    await callService('RestoreState', doc.sid, base ? base.id : '@empty');
  } catch (error) {
    if (doc.runId === r) reportFailure(cell, asCallFailure(error, 'RestoreState'));
    return 'done';
  }
  if (doc.runId !== r) return 'done';
  for (const later of cells.slice(index + 1)) if (isRun(later)) later.status = 'stale';
  await runOne(doc, cell);
  return 'done';
}
