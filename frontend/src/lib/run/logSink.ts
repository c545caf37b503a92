// Where the page runner reports console output (and `display`) of scripts on a document's page:
// each entry is appended to the logs of the cell that the script belongs to. A script may log
// after its cell's run ended (timers, event handlers) or into a cell whose last output is not a
// JavaScript one; that output is then replaced by an empty JavaScript output first.
//
// Entries reach only the cells of the page's own document: a page runs code of its document
// (and of npm), which must not be able to write into the outputs of other open documents, even
// when it guesses their cell ids.

import { docs } from '../store/documents.svelte';
import type { JsLogEntry, JsOutput } from './outputs';

/**
 * Appends a log entry to the JavaScript output of the cell cellId of the document of session
 * sid. Entries for cells that are gone, or that belong to another document, are dropped.
 */
export function onPageLog(sid: string, cellId: string, entry: JsLogEntry): void {
  const cell = docs.items.find((doc) => doc.sid === sid)?.cells.find((candidate) => candidate.id === cellId);
  if (!cell) return;
  if ((cell.output as { type?: string } | null)?.type !== 'js') {
    const empty: JsOutput = { type: 'js', logs: [], warnings: [] };
    cell.output = empty;
  }
  // Through the cell's output as the store holds it, so views of the logs see the change.
  (cell.output as JsOutput).logs.push({ level: entry.level, args: entry.args });
}
