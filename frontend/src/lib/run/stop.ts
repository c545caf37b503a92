// Stopping a document: the way out of a page script that never returns (an endless loop in a
// JavaScript cell, a script that navigated its own frame away) and of a run stuck on such a cell.
//
// Stop bumps `runId` like a reset does, so the run under way ends at its next check, and hands
// `running` back at once: the document can run again without waiting for that run. The page is
// restarted in a new frame, which answers the waiting execution with "aborted": the cell that
// hung ends as an error showing "aborted". Outputs of the cells that ran stay visible; the
// document counts as not run, so its next run prepares it again (fresh database, fresh page).

import type { DocumentState } from '../store/types';
import { pageManager } from './pageRunner';
import { isClosed } from './session';

/**
 * Stops whatever the document runs and restarts its page. Cells still waiting for their turn
 * become "skipped". Also useful while nothing runs: a page whose own timers spin is ended as
 * well. Resolves when the new page is ready; never rejects (a page that cannot be restarted is
 * reported on the console, and the next run reloads it anyway).
 */
export async function stopRun(doc: DocumentState): Promise<void> {
  if (doc.sid === '' || isClosed(doc.sid)) return;
  const wasRunning = doc.running;
  doc.runId += 1;
  doc.running = false;
  doc.loadingLibs = false;
  doc.hasRun = false;
  for (const cell of doc.cells) if (cell.status === 'pending') cell.status = 'skipped';
  // A run that ends counts as one for whoever waits for runs to end (the data panel reloads).
  if (wasRunning) doc.runCounter += 1;
  try {
    await pageManager().restart(doc.sid);
  } catch (error) {
    console.error(`page of ${doc.sid} could not be restarted`, error);
  }
}
