// Documents as files: new, open, the example, save and save as. On the alternative host (a
// global `TovrelFiles`) open and save go through the host's file bridge instead (hostFiles.ts).
//
// None of these actions rejects: failures end in the alert "file.error" (or "recent.gone" for a
// recent file that no longer exists), and a cancelled dialog ends silently.

import { tick } from 'svelte';
import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';
import { i18n, t } from '../i18n';
import { collectImports, loadJavaScriptParser } from '../run/imports';
import { resetSession } from '../run/session';
import { alertBox } from '../shell/dialogs.svelte';
import { recent } from '../start/recent.svelte';
import { docs } from '../store/documents.svelte';
import type { DocumentState } from '../store/types';
import { ui } from '../store/ui.svelte';
import { filesHost } from './alternativeHost';
import { openOnHost, saveOnHost } from './hostFiles';
import { proposedFileName, showLoaded, switchToOpen } from './loading';
import { targetDocument } from './target';

/** Makes a new document with one empty text cell in edit mode, and an empty session. */
export async function newDocument(): Promise<void> {
  const doc = docs.newDocument();
  const cell = docs.insertCell(0, 'text', '', doc);
  // Counts as loaded, not as typed: an untouched new document is not dirty.
  cell.original = { body: '', lang: '', info: '', collapsed: false };
  doc.structureChanged = false;
  doc.editingId = cell.id;
  doc.focus = cell.id;
  await resetSession(doc).catch(() => {
    // The session is made again by the first call that uses it.
  });
}

/**
 * Shows why opening path failed: "recent.gone" when it is in the recent list and the service
 * now reports it missing (the entry is removed), else "file.error" with the message.
 */
async function reportOpenFailure(path: string, error: unknown): Promise<void> {
  await recent.refresh();
  const entry = recent.items.find((item) => item.path === path);
  if (entry?.missing) {
    try {
      await recent.remove(path);
    } catch {
      // The entry stays listed as missing; the message below still explains it.
    }
    void alertBox(t('recent.gone', { name: entry.name }));
    return;
  }
  void alertBox(t('file.error', { message: errorMessage(error) }));
}

/**
 * Opens a notebook file: the given path, or one chosen in the open dialog. An already open
 * path only switches to its tab; an untouched new tab is replaced, else a tab is added.
 */
export async function open(path = ''): Promise<void> {
  if (filesHost()) return openOnHost(path);
  let chosen = path;
  if (chosen === '') {
    try {
      chosen = (await bridge().call('OpenDialog')) ?? '';
    } catch {
      return; // a cancelled dialog
    }
    if (chosen === '') return;
  }
  if (switchToOpen(chosen)) return;
  try {
    const parsed = await bridge().call('Load', chosen);
    if (!parsed) return;
    await showLoaded(parsed, chosen);
  } catch (error) {
    await reportOpenFailure(chosen, error);
  }
}

/** Opens the built-in example in the interface language (no file; Save proposes "Example.tovrel" in English). */
export async function openExample(): Promise<void> {
  try {
    // The example's text is a chunk of its own: the start page does not load it.
    const { exampleText } = await import('./example');
    const parsed = await bridge().call('Parse', exampleText(i18n.lang));
    const doc = targetDocument();
    docs.load(parsed, '', doc);
    doc.example = true;
    await tick();
    await resetSession(doc);
  } catch (error) {
    void alertBox(t('file.error', { message: errorMessage(error) }));
  }
}

/**
 * Saves a document (default: the active one) to its file, or, for save as and for documents
 * without a file, to a file chosen in the save dialog. Resolves true when saved, false when
 * there is nothing to save, the dialog gave no path or saving failed (after the alert), and
 * undefined when the dialog was cancelled (the service reports that as an error): a close or
 * quit that waits for this save stops there.
 */
export async function save(saveAs: boolean, doc: DocumentState = docs.active): Promise<boolean | undefined> {
  if (doc.sid === '') return false;
  if (filesHost()) return saveOnHost(saveAs, doc);
  let path = doc.path;
  if (saveAs || path === '') {
    try {
      path = (await bridge().call('SaveDialog', doc.path !== '' ? doc.path : proposedFileName(doc))) ?? '';
    } catch {
      return undefined;
    }
    if (path === '') return false;
  }
  try {
    await loadJavaScriptParser();
    await bridge().call('Save', path, docs.serialise(doc), collectImports(doc));
    const reloaded = await bridge().call('Load', path);
    if (reloaded) docs.applySaved(reloaded, path, doc);
    await recent.add(path);
    ui.showToast(t('file.saved'));
    return true;
  } catch (error) {
    void alertBox(t('file.error', { message: errorMessage(error) }));
    return false;
  }
}
