// Closing a tab and quitting. Both ask about unsaved changes first (Don't save / Cancel / Save);
// Cancel, a failed save or a cancelled save dialog stops them with everything left as it was.
//
// Quitting is also the answer to the service's "close-requested" (the user closed the window
// while a document had unsaved changes): once every document is confirmed the crash backup is
// stopped and removed, and ConfirmClose lets the window go.

import { bridge } from '../bridge';
import { t } from '../i18n';
import { closeSession } from '../run/session';
import { askSave } from '../shell/dialogs.svelte';
import { docs } from '../store/documents.svelte';
import type { DocumentState } from '../store/types';
import { ui } from '../store/ui.svelte';
import { enableBackups, scheduleBackup, suspendBackups } from './backup';
import { save } from './files';
import { lifecycle } from './state.svelte';

/**
 * Whether doc may go: true when it has no unsaved changes, or the user chose Don't save, or
 * chose Save and the save succeeded. A dirty document is made active before the question.
 */
async function confirmLeaving(doc: DocumentState): Promise<boolean> {
  if (!docs.isDirty(doc)) return true;
  docs.activeSid = doc.sid;
  const answer = await askSave(t('file.saveQuestion', { name: docs.tabName(doc) }));
  if (answer === 'cancel') return false;
  if (answer === 'discard') return true;
  return (await save(false, doc)) === true;
}

/**
 * Closes a document (default: the active one) after the save question when it is dirty:
 * its session is released and its tab removed. Resolves true when it was closed.
 */
export async function close(doc: DocumentState = docs.active): Promise<boolean> {
  if (!docs.find(doc.sid)) return false;
  if (!(await confirmLeaving(doc))) return false;
  // The question may have waited behind another close of the same document.
  if (!docs.find(doc.sid)) return false;
  await closeSession(doc);
  docs.removeDocument(doc.sid);
  if (docs.items.length === 0) {
    ui.panelOpen = false;
    ui.panelFull = false;
  }
  return true;
}

/**
 * Asks about every open document in tab order, stopping at the first that is not confirmed;
 * then stops and removes the crash backup and confirms the close to the service, which ends
 * the application. A second request while the questions are open is ignored.
 */
export async function quit(): Promise<void> {
  if (lifecycle.quitting) return;
  lifecycle.quitting = true;
  try {
    for (const doc of [...docs.items]) {
      if (docs.find(doc.sid) && !(await confirmLeaving(doc))) return;
    }
    await suspendBackups();
    try {
      await bridge().call('ClearBackup');
    } catch {
      // A backup that stays behind is offered once more at the next start; quitting goes on.
    }
    try {
      await bridge().call('ConfirmClose');
    } catch {
      // The application did not end: keep protecting the open documents.
      enableBackups();
      scheduleBackup();
    }
  } finally {
    lifecycle.quitting = false;
  }
}
