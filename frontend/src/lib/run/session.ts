// Emptying a document's session (after loading, making or restoring a document, and the user's
// reset) and releasing it (closing a tab). The document life cycle and the run engine call
// these two.
//
// Both bump `runId` first, so a run that is still awaiting a call sees a different id at its
// next check and stops without touching the document any further.

import { bridge } from '../bridge';
import type { DocumentState } from '../store/types';
import { forgetLibraryState } from './libraryState';
import { pageManager } from './pageRunner';

/**
 * Returns a document to "not run": every cell idle without output or execution number, no
 * library state, a fresh empty session database (`Reset`) and the page reloaded without an
 * import map. Rejects with the service's error text when `Reset` fails; the document's own
 * state is reset either way.
 *
 * The page reload is started, not awaited: the page of a document that is just being opened may
 * not be on screen yet, and opening must not wait for it. The next run reloads the page again
 * and waits for that reload before anything executes there.
 */
export async function resetSession(doc: DocumentState): Promise<void> {
  doc.runId += 1;
  doc.running = false;
  doc.loadingLibs = false;
  doc.hasRun = false;
  doc.execCounter = 0;
  for (const cell of doc.cells) {
    cell.output = null;
    cell.status = 'idle';
    cell.execNo = 0;
  }
  forgetLibraryState(doc.sid);
  try {
    await bridge().call('Reset', doc.sid);
  } finally {
    reloadWithoutImports(doc.sid);
    doc.liveChanged = false;
    doc.runCounter += 1;
  }
}

function reloadWithoutImports(sid: string): void {
  try {
    pageManager()
      .reload(sid, null)
      .catch((error: unknown) => console.error(`page of ${sid} could not be reloaded`, error));
  } catch (error) {
    console.error(`page of ${sid} could not be reloaded`, error);
  }
}

// Session ids are never reused within a page, so a closed one stays closed.
const closedSessions = new Set<string>();

/** Whether the document of this session was closed (its runs must not reopen the session). */
export function isClosed(sid: string): boolean {
  return closedSessions.has(sid);
}

/**
 * Cancels any run of the document, drops its page (pending executions end with "aborted"),
 * releases its session on the service (`CloseSession`: its database, checkpoints and Go worker)
 * and forgets its library state. Never rejects: a session the service cannot close is gone with
 * the process at the latest, and the tab closes regardless.
 */
export async function closeSession(doc: DocumentState): Promise<void> {
  doc.runId += 1;
  doc.running = false;
  doc.loadingLibs = false;
  closedSessions.add(doc.sid);
  forgetLibraryState(doc.sid);
  try {
    pageManager().drop(doc.sid);
  } catch (error) {
    console.error(`page of ${doc.sid} could not be dropped`, error);
  }
  try {
    await bridge().call('CloseSession', doc.sid);
  } catch {
    // Nothing the user could do about it; the document is being closed anyway.
  }
}
