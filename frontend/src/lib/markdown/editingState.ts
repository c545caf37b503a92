// The text cell's writes to the document state. They live outside the component because the
// cell and the document are props there: the store owns them, the view only asks for changes.

import type { CellState, DocumentState } from '../store/types';

/** Makes cell the document's edited text cell (at most one per document). */
export function startEditing(doc: DocumentState, cell: CellState): void {
  doc.editingId = cell.id;
}

/** Ends editing of cell; nothing when another cell has taken editing over meanwhile. */
export function stopEditing(doc: DocumentState, cell: CellState): void {
  if (doc.editingId === cell.id) doc.editingId = '';
}

/** Writes the editor's text back to the cell (every keystroke). */
export function writeBody(cell: CellState, text: string): void {
  cell.body = text;
}
