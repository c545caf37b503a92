// The crash-backup text: what the page keeps of its open documents so that unsaved work survives
// an unexpected end, and how that text is read back. Pure functions; the service stores the text
// unchanged (SaveBackup / LoadBackup) and never looks inside.
//
// The text is empty when no document has unsaved changes. Otherwise it is the JSON text of
//   {"version": 1, "tabs": [entry, …], "active": n}
// with one entry per kept document in tab order, each
//   {"path", "displayName", "example", "untitledNo", "dirty", "text"?}
// in that key order. Clean untitled documents (no path, not the example) are not kept: there is
// nothing in them to lose. "text" (the document as SerializeDoc writes it) is present when the
// document is dirty or has no file to reopen. "active" counts every open document, kept or not.

import type { DocumentRecord } from '../store/types';

export interface BackupEntry {
  path: string;
  displayName: string;
  example: boolean;
  untitledNo: number;
  dirty: boolean;
  text?: string;
}

export interface BackupRecord {
  version: 1;
  tabs: BackupEntry[];
  active: number;
}

/** What a backup needs of one open document, taken at one moment. */
export interface BackupSource {
  path: string;
  displayName: string;
  example: boolean;
  untitledNo: number;
  dirty: boolean;
  /** The serialised document; needed only when the entry carries text (dirty or no path). */
  document?: DocumentRecord;
}

/** Whether a document's entry carries its text rather than relying on its file. */
export function needsText(source: Pick<BackupSource, 'dirty' | 'path'>): boolean {
  return source.dirty || source.path === '';
}

/** Whether a document is written into the backup at all. */
export function isKept(source: Pick<BackupSource, 'dirty' | 'path' | 'example'>): boolean {
  return source.dirty || source.path !== '' || source.example;
}

/**
 * The backup text for the open documents in tab order, activeIndex being the active one's
 * position among them (-1 for none). serialize turns a document into file text (SerializeDoc);
 * its rejection rejects the whole build, so a half-built backup is never written.
 */
export async function buildBackupText(
  sources: readonly BackupSource[],
  activeIndex: number,
  serialize: (document: DocumentRecord) => Promise<string>,
): Promise<string> {
  if (!sources.some((source) => source.dirty)) return '';
  const tabs: BackupEntry[] = [];
  for (const source of sources) {
    if (!isKept(source)) continue;
    const entry: BackupEntry = {
      path: source.path,
      displayName: source.displayName,
      example: source.example,
      untitledNo: source.untitledNo,
      dirty: source.dirty,
    };
    if (needsText(source)) {
      if (!source.document) throw new Error('a backup entry with text needs its document');
      entry.text = await serialize(source.document);
    }
    tabs.push(entry);
  }
  const record: BackupRecord = { version: 1, tabs, active: Math.max(0, activeIndex) };
  return JSON.stringify(record);
}

const isObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function entryFrom(value: unknown): BackupEntry | null {
  if (!isObject(value)) return null;
  const entry: BackupEntry = {
    path: typeof value.path === 'string' ? value.path : '',
    displayName: typeof value.displayName === 'string' ? value.displayName : '',
    example: value.example === true,
    untitledNo:
      typeof value.untitledNo === 'number' && Number.isInteger(value.untitledNo) && value.untitledNo >= 0 ? value.untitledNo : 0,
    dirty: value.dirty === true,
  };
  if (typeof value.text === 'string') entry.text = value.text;
  return entry;
}

/**
 * Reads a backup text. The empty text, text that is not JSON, or JSON that is not a backup
 * object with a list of tabs gives null: nothing to restore. Entries that are not objects are
 * dropped; missing or mistyped fields take their empty values.
 */
export function parseBackup(text: string): BackupRecord | null {
  if (text.trim() === '') return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!isObject(value) || !Array.isArray(value.tabs)) return null;
  const tabs = value.tabs.map(entryFrom).filter((entry): entry is BackupEntry => entry !== null);
  const active = typeof value.active === 'number' && Number.isInteger(value.active) ? value.active : 0;
  return { version: 1, tabs, active };
}

/** One step of a restore: make a document from saved text, or reopen a file from disk. */
export type RestoreStep = { kind: 'text'; entry: BackupEntry & { text: string } } | { kind: 'file'; path: string };

/**
 * The restore steps of a backup, one per entry that yields a document, in tab order. An entry
 * with neither text nor a path has nothing to bring back and is skipped (opening an empty path
 * would ask the user for a file instead).
 */
export function restoreSteps(record: BackupRecord): RestoreStep[] {
  const steps: RestoreStep[] = [];
  for (const entry of record.tabs) {
    if (entry.text !== undefined) steps.push({ kind: 'text', entry: entry as BackupEntry & { text: string } });
    else if (entry.path !== '') steps.push({ kind: 'file', path: entry.path });
  }
  return steps;
}

/** The element at the backup's active position of the restored sequence, if there is one. */
export function restoredActive<T>(sequence: readonly (T | undefined)[], active: number): T | undefined {
  return active >= 0 && active < sequence.length ? sequence[active] : undefined;
}
