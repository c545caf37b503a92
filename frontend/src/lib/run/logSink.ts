// Where the page runner reports console output (and `display`) of scripts on a document's page:
// each entry is appended to the logs of the cell that the script belongs to. A script may log
// after its cell's run ended (timers, event handlers) or into a cell whose last output is not a
// JavaScript one; that output is then replaced by an empty JavaScript output first.

import { docs } from '../store/documents.svelte';
import type { CellState, DocumentState } from '../store/types';
import type { JsLogEntry, JsOutput } from './outputs';

function findCell(documents: readonly DocumentState[], sid: string, cellId: string): CellState | undefined {
  const own = documents.find((doc) => doc.sid === sid)?.cells.find((cell) => cell.id === cellId);
  if (own) return own;
  for (const doc of documents) {
    const cell = doc.cells.find((candidate) => candidate.id === cellId);
    if (cell) return cell;
  }
  return undefined;
}

/**
 * Appends a log entry to the JavaScript output of the cell cellId, looked up in the document of
 * session sid and else in whichever open document holds it (cell ids are unique across
 * documents). Entries for cells that are gone are dropped.
 */
export function onPageLog(sid: string, cellId: string, entry: JsLogEntry): void {
  const cell = findCell(docs.items, sid, cellId);
  if (!cell) return;
  if ((cell.output as { type?: string } | null)?.type !== 'js') {
    const empty: JsOutput = { type: 'js', logs: [], warnings: [] };
    cell.output = empty;
  }
  // Through the cell's output as the store holds it, so views of the logs see the change.
  (cell.output as JsOutput).logs.push({ level: entry.level, args: entry.args });
}
