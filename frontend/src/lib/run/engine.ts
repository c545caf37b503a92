// The run engine: runs the cells of a document against its session. Interface only for now; the
// algorithms land in the next commit. Until then every operation resolves at once and changes
// nothing, so the buttons and menu items that call them stay harmless.

import { docs } from '../store/documents.svelte';
import type { DocumentState } from '../store/types';

export { collectImports, packageName } from './imports';
export { libraryState, type LibraryState } from './libraryState';
export { onPageLog } from './logSink';

/** Runs every runnable code cell of doc from the top, after preparing the document. */
export async function runAll(doc: DocumentState = docs.active): Promise<void> {
  void doc;
}

/** Runs one cell after making sure that every runnable cell above it has run. */
export async function runCell(cellId: string, doc: DocumentState = docs.active): Promise<void> {
  void cellId;
  void doc;
}

/** Runs one cell as runCell does; the caller then moves the focus to the next code cell. */
export async function runAndNext(cellId: string, doc: DocumentState = docs.active): Promise<void> {
  return runCell(cellId, doc);
}

/** Returns doc to "not run": outputs cleared, session database emptied, page reloaded without imports. */
export async function resetDocument(doc: DocumentState = docs.active): Promise<void> {
  void doc;
}

/** Cancels doc's runs, drops its page, releases its session and forgets its library state. */
export async function closeDocumentSession(doc: DocumentState = docs.active): Promise<void> {
  void doc;
}
