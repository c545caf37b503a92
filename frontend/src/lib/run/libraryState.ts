// What the last preparation of a document learnt about its script libraries, per session id:
// which packages its JavaScript cells import without the document pinning them (`missing`), which
// specifiers failed to load and why (`libErrors`), and which specifiers were resolved into the
// page's import map (`imports`). A document that has not been prepared has the empty state.

export interface LibraryState {
  missing: string[];
  libErrors: Record<string, string>;
  imports: ReadonlySet<string>;
}

const bySession = new Map<string, LibraryState>();

/** The library state of a session; empty when its document has not been prepared. */
export function libraryState(sid: string): LibraryState {
  return bySession.get(sid) ?? { missing: [], libErrors: {}, imports: new Set() };
}

/** Records the outcome of a preparation. */
export function storeLibraryState(sid: string, state: LibraryState): void {
  bySession.set(sid, state);
}

/** Forgets a session's library state (reset, close). */
export function forgetLibraryState(sid: string): void {
  bySession.delete(sid);
}
