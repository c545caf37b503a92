// Writing the crash backup: 2000 ms after the last change to any document or to the choice of
// tab, at once when the page is hidden or unloaded, and at once when a cell is about to run with
// a change still waiting. The text is built by backupText.ts; here
// is when it is written and what is remembered of it.
//
// Only a text that differs from the last one written goes to SaveBackup. "Last written" starts
// as the text the start-up found on disk (restoreBackup records it), so a restored backup whose
// documents are then saved or discarded is removed by the next write instead of being offered
// again after the next crash. A failed SaveBackup forgets the remembered text, so the next
// change writes again.
//
// Writes never overlap: each waits for the one before it, so an older text can never land on
// disk after a newer one. Suspending (quit) waits for a write under way, so no write can follow
// the ClearBackup of the quit flow.

import { bridge } from '../bridge';
import { docs } from '../store/documents.svelte';
import type { DocumentRecord } from '../store/types';
import { buildBackupText, needsText, type BackupSource } from './backupText';
import { lifecycle } from './state.svelte';

export const backupDelayMillis = 2000;

/** The text on disk as far as this page knows; null once a write failed (unknown). */
let lastWritten: string | null = '';
let pendingTimer: ReturnType<typeof setTimeout> | undefined;
let writing: Promise<void> = Promise.resolve();
/** A write was due while writes were suspended; enabling them writes it after the usual wait. */
let skippedWhileSuspended = false;

/** Records the text found on disk at start-up as the last one written. */
export function rememberBackupOnDisk(text: string): void {
  lastWritten = text;
}

/** The open documents as the backup needs them, all taken at this moment. */
function currentSources(): { sources: BackupSource[]; activeIndex: number } {
  const sources = docs.items.map((doc) => {
    const source: BackupSource = {
      path: doc.path,
      displayName: doc.displayName,
      example: doc.example,
      untitledNo: doc.untitledNo,
      dirty: docs.isDirty(doc),
    };
    if (needsText(source)) source.document = docs.serialise(doc);
    return source;
  });
  return { sources, activeIndex: docs.items.findIndex((doc) => doc.sid === docs.activeSid) };
}

async function writeOnce(): Promise<void> {
  if (lifecycle.backupsSuspended) {
    skippedWhileSuspended = true;
    return;
  }
  const { sources, activeIndex } = currentSources();
  let text: string;
  try {
    text = await buildBackupText(sources, activeIndex, (document: DocumentRecord) => bridge().call('SerializeDoc', document));
  } catch {
    return;
  }
  // The quit flow may have suspended writes while the documents were being serialised.
  if (lifecycle.backupsSuspended || text === lastWritten) return;
  try {
    await bridge().call('SaveBackup', text);
    lastWritten = text;
  } catch {
    lastWritten = null;
  }
}

/** Writes the backup now (after any write under way); resolves when it is written or skipped. */
export function writeBackupNow(): Promise<void> {
  writing = writing.then(writeOnce, writeOnce);
  return writing;
}

/** Writes the backup 2000 ms from now; a newer call restarts the wait. */
export function scheduleBackup(): void {
  clearTimeout(pendingTimer);
  pendingTimer = setTimeout(() => {
    pendingTimer = undefined;
    void writeBackupNow();
  }, backupDelayMillis);
}

/**
 * Writes at once a change that still waits for its delay, and waits for a write under way;
 * resolves at once when nothing is waiting. A run calls it before each cell: a cell script that
 * never returns stops every timer of the page (on the desktop the whole web process, which is
 * then restarted from the backup), so typing just before the cell ran would otherwise be
 * missing from the backup.
 */
export function flushPendingBackup(): Promise<void> {
  if (pendingTimer === undefined) return writing;
  cancelPendingBackup();
  return writeBackupNow();
}

/** Drops a scheduled write, if any. */
export function cancelPendingBackup(): void {
  clearTimeout(pendingTimer);
  pendingTimer = undefined;
}

/**
 * Allows writes (start-up has ended). A change made while they were suspended (the documents
 * can be edited while the start-up is still restoring) whose wait ended meanwhile is written
 * after the usual wait, so it is not left out of the backup until the next change.
 */
export function enableBackups(): void {
  lifecycle.backupsSuspended = false;
  if (skippedWhileSuspended) {
    skippedWhileSuspended = false;
    scheduleBackup();
  }
}

/**
 * Stops all writes: no new one starts and the scheduled one is dropped. Resolves once a write
 * that was under way has ended, so the caller may remove the backup after it.
 */
export async function suspendBackups(): Promise<void> {
  lifecycle.backupsSuspended = true;
  cancelPendingBackup();
  await writing;
}
