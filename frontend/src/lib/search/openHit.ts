// Opening a search hit: the open document's tab, or the file (which may reuse or add a tab);
// then the cell that holds the hit is unfolded, scrolled to the middle and ringed for a moment.
// A file whose open fails has shown its error and nothing more happens; a file that no longer
// holds a matching cell is only opened.

import { open } from '../lifecycle';
import { docs } from '../store/documents.svelte';
import { revealCell } from '../cells/revealCell';
import type { SearchResult, SearchResultHit } from './searchDocuments';
import { cellOfFileHit } from './searchText';

/** Opens a hit (the dialog is closed by the caller first). query: the query as typed. */
export async function openHit(result: SearchResult, hit: SearchResultHit, query: string): Promise<void> {
  if (result.sid !== '') {
    const doc = docs.find(result.sid);
    if (!doc) return;
    docs.activeSid = doc.sid;
    if (hit.cellId) await revealCell(doc, hit.cellId);
    return;
  }
  await open(result.path);
  const doc = docs.items.find((candidate) => candidate.path === result.path);
  if (!doc) return;
  const cell = cellOfFileHit(doc.cells, hit.text, query);
  if (cell) await revealCell(doc, cell.id);
}
