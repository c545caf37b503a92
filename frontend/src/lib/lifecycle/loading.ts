// Steps that opening a notebook shares between the desktop and the alternative host.

import { tick } from 'svelte';
import { resetSession } from '../run/session';
import { recent } from '../start/recent.svelte';
import { docs } from '../store/documents.svelte';
import type { DocumentRecord, DocumentState } from '../store/types';
import { targetDocument } from './target';

/** Makes the document with that path active; false when none is open. */
export function switchToOpen(path: string): boolean {
  const open = docs.items.find((doc) => doc.path === path);
  if (!open) return false;
  docs.activeSid = open.sid;
  return true;
}

/** Loads a parsed notebook into the target tab, records it as recent and gives it a fresh session. */
export async function showLoaded(parsed: DocumentRecord, path: string, displayName = ''): Promise<DocumentState> {
  const doc = targetDocument();
  docs.load(parsed, path, doc);
  doc.example = false;
  doc.displayName = displayName;
  const runIdAtLoad = doc.runId;
  await recent.add(path, displayName);
  await tick();
  // The tab is on screen from the load on. A run the user started meanwhile has reset the
  // session itself (a run prepares by resetting); resetting now would cancel that run and empty
  // the database under it.
  if (doc.runId === runIdAtLoad) await resetSession(doc);
  return doc;
}

/** The name the save dialog proposes for a document without a file: its tab name + ".tovrel". */
export function proposedFileName(doc: DocumentState): string {
  return `${docs.tabName(doc)}.tovrel`;
}
