// Bringing back the documents of the crash backup at start-up: documents with unsaved changes
// (and untitled ones and the example) from the text kept in the backup, clean files from disk.

import { bridge } from '../bridge';
import { resetSession } from '../run/session';
import { docs } from '../store/documents.svelte';
import type { DocumentRecord, DocumentState } from '../store/types';
import { rememberBackupOnDisk } from './backup';
import { parseBackup, restoredActive, restoreSteps, type BackupEntry } from './backupText';
import { open } from './files';

/** Makes a new tab from an entry's text; undefined when the service cannot parse it. */
async function restoreFromText(entry: BackupEntry & { text: string }): Promise<DocumentState | undefined> {
  let parsed: DocumentRecord;
  try {
    parsed = await bridge().call('Parse', entry.text);
  } catch {
    return undefined;
  }
  const doc = docs.newDocument();
  docs.load(parsed, entry.path, doc);
  doc.displayName = entry.displayName;
  doc.example = entry.example;
  doc.untitledNo = entry.untitledNo;
  // The loaded text counts as the document's original; this flag keeps it marked unsaved.
  doc.structureChanged = entry.dirty;
  try {
    await resetSession(doc);
  } catch {
    // The session is made again by the first call that uses it.
  }
  return doc;
}

/**
 * Restores the crash backup: one tab per entry, in the backup's order, then the tab that was
 * active at the crash is made active again when it came back. Resolves the number of restored
 * documents with unsaved changes; an empty or unreadable backup restores nothing.
 */
export async function restoreBackup(): Promise<number> {
  let text: string;
  try {
    text = (await bridge().call('LoadBackup')) ?? '';
  } catch {
    return 0;
  }
  rememberBackupOnDisk(text);
  const record = parseBackup(text);
  if (!record) return 0;
  let dirtyCount = 0;
  const sequence: (DocumentState | undefined)[] = [];
  for (const step of restoreSteps(record)) {
    if (step.kind === 'text') {
      const doc = await restoreFromText(step.entry);
      if (!doc) continue;
      if (step.entry.dirty) dirtyCount += 1;
      sequence.push(doc);
    } else {
      await open(step.path);
      sequence.push(docs.find(docs.activeSid));
    }
  }
  const chosen = restoredActive(sequence, record.active);
  if (chosen && docs.find(chosen.sid)) docs.activeSid = chosen.sid;
  return dirtyCount;
}
