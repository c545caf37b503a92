// The part of the run engine that the document life cycle needs: emptying a document's session
// (after loading, making or restoring a document) and releasing it (closing a tab).
//
// Both bump `runId` first, so a run that is still awaiting a service call sees a different id at
// its next check and stops without touching the document any further. The run engine extends
// these two: the page runner reloads the document's page on reset and drops its page frame on
// close, and the library state of the session is forgotten on close.

import { bridge } from '../bridge';
import type { DocumentState } from '../store/types';

/**
 * Returns a document to "not run": every cell idle without output or execution number, and a
 * fresh empty session database (`Reset`). Rejects with the service's error text when `Reset`
 * fails; the document's own state is reset either way.
 */
export async function resetSession(doc: DocumentState): Promise<void> {
  doc.runId += 1;
  doc.running = false;
  doc.hasRun = false;
  doc.execCounter = 0;
  for (const cell of doc.cells) {
    cell.output = null;
    cell.status = 'idle';
    cell.execNo = 0;
  }
  try {
    await bridge().call('Reset', doc.sid);
  } finally {
    doc.liveChanged = false;
    doc.runCounter += 1;
  }
}

/**
 * Cancels any run of the document and releases its session on the service (`CloseSession`:
 * its database, checkpoints and Go worker). Never rejects: a session the service cannot close
 * is gone with the process at the latest, and the tab closes regardless.
 */
export async function closeSession(doc: DocumentState): Promise<void> {
  doc.runId += 1;
  doc.running = false;
  try {
    await bridge().call('CloseSession', doc.sid);
  } catch {
    // Nothing the user could do about it; the document is being closed anyway.
  }
}
