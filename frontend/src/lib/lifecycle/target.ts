// Which tab an opened file or the example goes into.

import { docs } from '../store/documents.svelte';
import type { DocumentState } from '../store/types';

/**
 * Whether an opened document may replace doc instead of getting a tab of its own: doc is an
 * open, untouched new document (no file, no changes, only blank text) that is not running.
 */
export function canReplace(doc: DocumentState, pristine: boolean): boolean {
  return doc.sid !== '' && pristine && !doc.running;
}

/** The active document when it can be replaced, else a new document (which becomes active). */
export function targetDocument(): DocumentState {
  const active = docs.active;
  return canReplace(active, docs.isPristine(active)) ? active : docs.newDocument();
}
