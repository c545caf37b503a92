// The tiles of the start page, one per kind of first cell, and what a click on one does.

import type { DocumentState } from '../store/types';
import type { DocumentStore } from '../store/documents.svelte';

export type TileKind = 'text' | 'sql' | 'csv' | 'html' | 'css' | 'js' | 'go' | 'php';

export interface Tile {
  kind: TileKind;
  icon: string;
  /** The label as shown when it is a language's own name; null: the catalogue's `cell.text`. */
  name: string | null;
  /** Catalogue key of the one-line hint under the label. */
  hintKey: `empty.${TileKind}`;
}

/** In display order: four per row, two rows. */
export const tiles: readonly Tile[] = [
  { kind: 'text', icon: '¶', name: null, hintKey: 'empty.text' },
  { kind: 'sql', icon: '⛁', name: 'SQL', hintKey: 'empty.sql' },
  { kind: 'csv', icon: '▦', name: 'CSV', hintKey: 'empty.csv' },
  { kind: 'html', icon: '</>', name: 'HTML', hintKey: 'empty.html' },
  { kind: 'css', icon: '✎', name: 'CSS', hintKey: 'empty.css' },
  { kind: 'js', icon: 'JS', name: 'JavaScript', hintKey: 'empty.js' },
  { kind: 'go', icon: 'Go', name: 'Go', hintKey: 'empty.go' },
  { kind: 'php', icon: '🐘', name: 'PHP', hintKey: 'empty.php' },
];

export interface FirstCellActions {
  /** Makes (and resets) the document to add to; absent when the page sits inside an empty document. */
  newDocument?: () => unknown;
  /** Told the id of the new cell, so that it gets the focus. */
  cellAdded?: (id: string) => void;
}

type CellInserter = Pick<DocumentStore, 'insertCell'> & { readonly active: DocumentState };

/**
 * What a tile click does: first the new-document action when there is one (awaited: it resets
 * the new document's session), then a cell of the tile's kind at the top of the now active
 * document (a text cell is opened for editing), then the cell-added report. Returns the new
 * cell's id. Throws when there is no document to add to (no new-document action and no open
 * document): the page was mounted where it cannot act.
 */
export async function addFirstCell(kind: TileKind, actions: FirstCellActions, store: CellInserter): Promise<string> {
  if (actions.newDocument) await actions.newDocument();
  const doc = store.active;
  if (doc.sid === '') throw new Error('start page: no open document to add a cell to and no new-document action');
  const cell = kind === 'text' ? store.insertCell(0, 'text', '', doc) : store.insertCell(0, 'code', kind, doc);
  if (kind === 'text') doc.editingId = cell.id;
  doc.focus = cell.id;
  actions.cellAdded?.(cell.id);
  return cell.id;
}
