// Open and save on the alternative host, whose files are "content://" URIs reached through the
// host's file bridge (alternativeHost.ts) rather than through the service's dialogs and files.
// The service still parses and renders the notebook text.

import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';
import { t } from '../i18n';
import { collectImports, loadJavaScriptParser } from '../run/imports';
import { alertBox } from '../shell/dialogs.svelte';
import { recent } from '../start/recent.svelte';
import { docs } from '../store/documents.svelte';
import type { DocumentState } from '../store/types';
import { ui } from '../store/ui.svelte';
import { hostCreate, hostOpen, hostRead, hostWrite } from './alternativeHost';
import { proposedFileName, showLoaded, switchToOpen } from './loading';

const contentScheme = 'content://';

/**
 * On this host a failed open of a recent entry removes the entry at once (a content URI never
 * shows as missing in the list) and says so; anything else is "file.error".
 */
async function reportOpenFailure(uri: string, error: unknown): Promise<void> {
  const entry = recent.items.find((item) => item.path === uri);
  if (uri !== '' && entry) {
    try {
      await recent.remove(uri);
    } catch {
      // The entry stays; the message still explains what happened.
    }
    void alertBox(t('recent.gone', { name: entry.name }));
    return;
  }
  void alertBox(t('file.error', { message: errorMessage(error) }));
}

/**
 * Opens a notebook: the given URI through the host's read, or, without one, a file the user
 * chooses through the host's open. The URI becomes the document's path and the host's name its
 * display name; both go into the recent list.
 */
export async function openOnHost(uri = ''): Promise<void> {
  let chosen = uri;
  try {
    let name: string;
    let content: string;
    if (chosen === '') {
      const answer = await hostOpen(false);
      if (answer.cancelled) return;
      if (answer.error) throw new Error(answer.error);
      chosen = answer.uri ?? '';
      if (chosen === '') return;
      name = answer.name ?? '';
      content = answer.text ?? '';
      if (switchToOpen(chosen)) return;
    } else {
      if (switchToOpen(chosen)) return;
      ({ name, text: content } = hostRead(chosen));
    }
    const parsed = await bridge().call('Parse', content);
    await showLoaded(parsed, chosen, name);
  } catch (error) {
    await reportOpenFailure(uri, error);
  }
}

/**
 * Saves a document: rendered by the service (with its libraries embedded), written over its
 * own content URI, or, for save as and documents without one, into a file the user creates.
 * Same results as the desktop save; a cancelled create gives false.
 */
export async function saveOnHost(saveAs: boolean, doc: DocumentState): Promise<boolean> {
  try {
    await loadJavaScriptParser();
    const content = await bridge().call('Render', docs.serialise(doc), collectImports(doc));
    let uri = doc.path;
    let name = docs.fileName(doc);
    if (!saveAs && uri.startsWith(contentScheme)) {
      hostWrite(uri, content);
    } else {
      const answer = await hostCreate(name !== '' ? name : proposedFileName(doc), content);
      if (answer.cancelled) return false;
      if (answer.error) throw new Error(answer.error);
      uri = answer.uri ?? '';
      name = answer.name ?? '';
      if (uri === '') return false;
    }
    const parsed = await bridge().call('Parse', content);
    docs.applySaved(parsed, uri, doc);
    doc.displayName = name;
    await recent.add(uri, name);
    ui.showToast(t('file.saved'));
    return true;
  } catch (error) {
    void alertBox(t('file.error', { message: errorMessage(error) }));
    return false;
  }
}
