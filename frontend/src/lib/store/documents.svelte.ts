// The document store: the open documents (one per tab) in tab order, which one is active, and
// the operations that change documents and their cells. Views observe the fields directly; all
// operations work on the active document unless a document is passed.
//
// Session ids ("d1", "d2", …) and cell ids ("c1", "c2", …) come from counters that run for the
// whole life of the page and are never reused, so a late answer of the service for a closed
// document or a deleted cell can never be mistaken for a newer one.

import { t } from '../i18n';
import { infoWords } from './infoString';
import type { CellKind, CellRecord, CellState, DocumentRecord, DocumentState } from './types';

/** A deleted cell as it was, with the position it had, so undo can put it back. */
interface DeletedCell {
  cell: CellState;
  index: number;
}

const collapsedWord = 'collapsed';

let lastSessionNo = 0;
let lastCellNo = 0;

function nextCellId(): string {
  lastCellNo += 1;
  return `c${lastCellNo}`;
}

/** A fresh document state with every field at its initial value. */
export function emptyDocument(sid: string): DocumentState {
  return {
    sid,
    path: '',
    frontMatter: '',
    originalFrontMatter: '',
    newline: '\n',
    cells: [],
    structureChanged: false,
    running: false,
    runId: 0,
    runCounter: 0,
    liveChanged: false,
    hasRun: false,
    execCounter: 0,
    loadingLibs: false,
    editingId: '',
    dataState: '@live',
    dataTable: '',
    focus: '',
    example: false,
    untitledNo: 0,
    displayName: '',
  };
}

/** Builds the state of one cell read from a file: the word "collapsed" becomes the folded flag. */
function cellFromRecord(record: CellRecord): CellState {
  const kind: CellKind = record.kind === 'code' ? 'code' : 'text';
  const lang = record.lang ?? '';
  let info = '';
  let collapsed = false;
  if (kind === 'code') {
    info = record.info ?? '';
    const words = infoWords(info);
    if (words.includes(collapsedWord)) {
      collapsed = true;
      info = words.filter((word) => word !== collapsedWord).join(' ');
    }
  }
  return {
    id: nextCellId(),
    kind,
    lang,
    info,
    body: record.body,
    raw: record.raw ?? '',
    original: { body: record.body, lang, info, collapsed },
    output: null,
    status: 'idle',
    collapsed,
    execNo: 0,
  };
}

/** The number a new untitled document gets: the lowest one not shown by another untitled tab. */
function freeUntitledNo(items: readonly DocumentState[]): number {
  const taken = new Set(items.filter((doc) => doc.path === '' && !doc.example).map((doc) => doc.untitledNo));
  let candidate = 0;
  while (taken.has(candidate)) candidate = candidate === 0 ? 2 : candidate + 1;
  return candidate;
}

class DocumentStore {
  /** The open documents in tab order. */
  items = $state<DocumentState[]>([]);
  /** Session id of the active document; "" when none is open. */
  activeSid = $state('');

  /** Stands in for the active document while none is open; no view shows it. */
  private placeholder = $state(emptyDocument(''));
  /** Per session id, the cells deleted since the document was loaded, the last one on top. */
  private deleted = new Map<string, DeletedCell[]>();
  /**
   * Per document, the changed cell that made isDirty answer yes last time, with its position:
   * while it stays changed and in place the answer stands, so a keystroke reads that one cell
   * instead of the whole list. Not observable state: it only shortens the reading.
   */
  private dirtyWitness = new WeakMap<DocumentState, { cell: CellState; index: number }>();

  /** The active document, or the placeholder (session id "") when no document is open. */
  get active(): DocumentState {
    return this.find(this.activeSid) ?? this.placeholder;
  }

  find(sid: string): DocumentState | undefined {
    if (sid === '') return undefined;
    return this.items.find((doc) => doc.sid === sid);
  }

  /** Appends a new untitled document with the next session id, makes it active and returns it. */
  newDocument(): DocumentState {
    lastSessionNo += 1;
    const doc = emptyDocument(`d${lastSessionNo}`);
    doc.untitledNo = freeUntitledNo(this.items);
    this.items.push(doc);
    this.activeSid = doc.sid;
    // The stored element is the observable one; hand that out, not the plain object.
    return this.items[this.items.length - 1];
  }

  /**
   * Removes a document and forgets its deleted cells. When it was active, the document that now
   * stands at its position becomes active, else the last one, else none.
   */
  removeDocument(sid: string): void {
    const index = this.items.findIndex((doc) => doc.sid === sid);
    if (index < 0) return;
    this.items.splice(index, 1);
    this.deleted.delete(sid);
    if (this.activeSid !== sid) return;
    this.activeSid = (this.items[index] ?? this.items[this.items.length - 1])?.sid ?? '';
  }

  /** Whether a cell differs from its state at the last load or save (new cells always do). */
  cellChanged(cell: CellState): boolean {
    const original = cell.original;
    if (original === null) return true;
    return cell.body !== original.body || cell.lang !== original.lang || cell.info !== original.info;
  }

  /**
   * Whether a document has unsaved changes. Folding a cell alone is no change.
   *
   * Cost: reads the whole cell list only when no change is known; once a changed cell is found,
   * later calls read just that cell and its place in the list (so an effect around this call
   * depends on that cell alone, and typing in a dirty document does not re-read every cell).
   * Any other change cannot turn the answer to no while that cell stays changed and in place.
   */
  isDirty(doc: DocumentState = this.active): boolean {
    if (doc.structureChanged || doc.frontMatter !== doc.originalFrontMatter) return true;
    const cells = doc.cells;
    const witness = this.dirtyWitness.get(doc);
    if (witness && cells[witness.index] === witness.cell && this.cellChanged(witness.cell)) return true;
    const index = cells.findIndex((cell) => this.cellChanged(cell));
    if (index < 0) {
      this.dirtyWitness.delete(doc);
      return false;
    }
    this.dirtyWitness.set(doc, { cell: cells[index], index });
    return true;
  }

  /** An untouched new document: no file, no changes, only blank text cells. */
  isPristine(doc: DocumentState = this.active): boolean {
    if (doc.path !== '' || this.isDirty(doc)) return false;
    return doc.cells.every((cell) => cell.kind === 'text' && cell.body.trim() === '');
  }

  /** The file name shown for a document: its display name, else the last segment of its path. */
  fileName(doc: DocumentState = this.active): string {
    if (doc.displayName !== '') return doc.displayName;
    if (doc.path === '') return '';
    const segments = doc.path.split(/[/\\]/);
    return segments[segments.length - 1];
  }

  /** The name on a document's tab: file name, "Example", or "Untitled" with its number. */
  tabName(doc: DocumentState = this.active): string {
    const name = this.fileName(doc);
    if (name !== '') return name;
    if (doc.example) return t('tab.example');
    return doc.untitledNo !== 0 ? `${t('app.untitled')} ${doc.untitledNo}` : t('app.untitled');
  }

  /** Replaces a document's content by a parsed notebook read from path. */
  load(parsed: DocumentRecord, path: string, doc: DocumentState = this.active): void {
    doc.path = path;
    doc.displayName = '';
    doc.frontMatter = parsed.frontMatter ?? '';
    doc.originalFrontMatter = doc.frontMatter;
    doc.newline = parsed.newline || '\n';
    doc.cells = parsed.cells.map(cellFromRecord);
    doc.structureChanged = false;
    doc.liveChanged = false;
    doc.editingId = '';
    doc.dataTable = '';
    doc.dataState = '@live';
    this.deleted.delete(doc.sid);
  }

  /**
   * The document as the service takes it (Save, Render, SerializeDoc): a folded cell gets the
   * word "collapsed" in its info; a cell is dirty when it changed or its folding did.
   */
  serialise(doc: DocumentState = this.active): DocumentRecord {
    return {
      frontMatter: doc.frontMatter,
      newline: doc.newline,
      cells: doc.cells.map((cell) => ({
        kind: cell.kind,
        lang: cell.lang,
        info: cell.collapsed ? [cell.info, collapsedWord].filter((part) => part !== '').join(' ') : cell.info,
        body: cell.body,
        raw: cell.raw,
        dirty: this.cellChanged(cell) || cell.collapsed !== cell.original?.collapsed,
      })),
    };
  }

  /**
   * Takes the notebook as re-read after a save: the cells keep their ids, outputs and run state
   * and only learn their new raw text and original. When the cell count differs (the service
   * split or merged cells), the document is loaded again instead.
   */
  applySaved(parsed: DocumentRecord, path: string, doc: DocumentState = this.active): void {
    if (parsed.cells.length === doc.cells.length) {
      doc.path = path;
      doc.cells.forEach((cell, index) => {
        cell.raw = parsed.cells[index].raw ?? '';
        cell.original = { body: cell.body, lang: cell.lang, info: cell.info, collapsed: cell.collapsed };
      });
    } else {
      this.load(parsed, path, doc);
    }
    doc.frontMatter = parsed.frontMatter ?? '';
    doc.originalFrontMatter = doc.frontMatter;
    doc.structureChanged = false;
  }

  /** Inserts an empty cell at index (clamped to the list) and returns it. */
  insertCell(index: number, kind: CellKind, lang: string, doc: DocumentState = this.active): CellState {
    const cell: CellState = {
      id: nextCellId(),
      kind,
      lang: kind === 'code' ? lang : '',
      info: kind === 'code' && lang === 'csv' ? 'table=neue_tabelle' : '',
      body: '',
      raw: '',
      original: null,
      output: null,
      status: 'idle',
      collapsed: false,
      execNo: 0,
    };
    const at = Math.max(0, Math.min(index, doc.cells.length));
    doc.cells.splice(at, 0, cell);
    doc.structureChanged = true;
    return doc.cells[at];
  }

  /** Where a cell made for a data-panel state goes: "@empty" first, "@live" last, else after the cell. */
  insertPosition(state: string, doc: DocumentState = this.active): number {
    if (state === '@empty') return 0;
    const index = doc.cells.findIndex((cell) => cell.id === state);
    return index < 0 ? doc.cells.length : index + 1;
  }

  /** Deletes a cell of the active document (or of whichever document holds it) so undo can restore it. */
  deleteCell(id: string): void {
    const found = this.locate(id);
    if (!found) return;
    const { doc, index } = found;
    const cell = $state.snapshot(doc.cells[index]) as CellState;
    doc.cells.splice(index, 1);
    let stack = this.deleted.get(doc.sid);
    if (!stack) this.deleted.set(doc.sid, (stack = []));
    stack.push({ cell, index });
    doc.structureChanged = true;
  }

  /**
   * Removes a cell for good, without keeping it for undo (a cell the program wrote and takes
   * back itself, e.g. a data-panel change the user undid).
   */
  removeCell(id: string, doc: DocumentState = this.active): void {
    const index = doc.cells.findIndex((cell) => cell.id === id);
    if (index < 0) return;
    doc.cells.splice(index, 1);
    doc.structureChanged = true;
  }

  /** Puts the last deleted cell of the active document back at its place (or the end); false when none. */
  undoDelete(): boolean {
    const doc = this.active;
    const entry = this.deleted.get(doc.sid)?.pop();
    if (!entry) return false;
    doc.cells.splice(Math.min(entry.index, doc.cells.length), 0, entry.cell);
    doc.structureChanged = true;
    return true;
  }

  /** Moves a cell by delta places (−1 up, +1 down); nothing when that leaves the list. */
  moveCell(id: string, delta: number): void {
    const found = this.locate(id);
    if (!found) return;
    const { doc, index } = found;
    const target = index + delta;
    if (target < 0 || target >= doc.cells.length) return;
    const [cell] = doc.cells.splice(index, 1);
    doc.cells.splice(target, 0, cell);
    doc.structureChanged = true;
  }

  /** Restores a cell's text, language and info as last loaded or saved. */
  revertCell(id: string): void {
    const found = this.locate(id);
    if (!found) return;
    const cell = found.doc.cells[found.index];
    if (!cell.original) return;
    cell.body = cell.original.body;
    cell.lang = cell.original.lang;
    cell.info = cell.original.info;
  }

  /** Finds a cell: in the active document first, then in any other (cell ids are unique). */
  private locate(id: string): { doc: DocumentState; index: number } | undefined {
    for (const doc of [this.active, ...this.items]) {
      const index = doc.cells.findIndex((cell) => cell.id === id);
      if (index >= 0) return { doc, index };
    }
    return undefined;
  }
}

export type { DocumentStore };

/** The page's one document store. */
export const docs = new DocumentStore();
