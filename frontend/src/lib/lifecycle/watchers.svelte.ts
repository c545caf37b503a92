// What the life cycle keeps in step with the documents for as long as the page lives: the
// window title, the service's "some document is dirty" flag (which decides whether closing the
// window needs the front end's questions) and the crash backup.

import { untrack } from 'svelte';
import { bridge } from '../bridge';
import { docs } from '../store/documents.svelte';
import type { CellState } from '../store/types';
import { scheduleBackup, writeBackupNow } from './backup';
import { windowTitle } from './title';

/** Sets the window title whenever the active document, its name or its dirty state changes. */
function watchWindowTitle(): void {
  $effect(() => {
    const active = docs.find(docs.activeSid);
    const title = windowTitle(active ? { tabName: docs.tabName(active), dirty: docs.isDirty(active) } : null);
    untrack(() => bridge().setTitle(title));
  });
}

/**
 * Tells the service (SetDirty) whenever the answer to "has any open document unsaved changes"
 * changes, and once at the start, so a window close is held back exactly while there is
 * something to lose.
 */
function watchDirtyFlag(): void {
  let reported: boolean | undefined;
  $effect(() => {
    const anyDirty = docs.items.some((doc) => docs.isDirty(doc));
    if (anyDirty === reported) return;
    reported = anyDirty;
    untrack(() => {
      bridge()
        .call('SetDirty', anyDirty)
        .catch(() => {
          // The next change reports again; until then the service keeps its last value.
          reported = undefined;
        });
    });
  });
}

/** Schedules a backup write after each change of a cell's saved fields (its first reading schedules none). */
function watchCell(cell: CellState): void {
  let first = true;
  $effect(() => {
    void cell.body;
    void cell.info;
    void cell.lang;
    void cell.collapsed;
    if (first) first = false;
    else untrack(scheduleBackup);
  });
}

/**
 * Schedules a backup write after every change to what a backup holds: the active tab, each
 * document's name, front matter and dirty state, and each cell's text, language, info and
 * folding. Every document and every cell has an effect of its own, so a keystroke re-runs the
 * one effect of its cell instead of reading every cell of every document; the effects are made
 * again only when the list of documents or a list of cells changes.
 */
function watchBackupInputs(): void {
  $effect(() => {
    void docs.activeSid;
    for (const doc of docs.items) {
      $effect(() => {
        void doc.path;
        void doc.displayName;
        void doc.frontMatter;
        void docs.isDirty(doc);
        untrack(scheduleBackup);
      });
      $effect(() => {
        for (const cell of doc.cells) watchCell(cell);
        untrack(scheduleBackup);
      });
    }
    untrack(scheduleBackup);
  });
}

/**
 * Starts all watchers and the immediate backup writes on page hide. Returns the function that
 * stops them (tests; the page keeps them for its whole life).
 */
export function startWatchers(): () => void {
  const stopEffects = $effect.root(() => {
    watchWindowTitle();
    watchDirtyFlag();
    watchBackupInputs();
  });
  if (typeof document === 'undefined') return stopEffects;
  const onVisibility = () => {
    if (document.visibilityState === 'hidden') void writeBackupNow();
  };
  const onPageHide = () => void writeBackupNow();
  // In a browser tab (serve mode) the tab or the page can go away without the service's close
  // protocol: let the browser ask before unsaved work is left. The desktop window asks through
  // "close-requested" instead.
  const onBeforeUnload = (event: BeforeUnloadEvent) => {
    if (bridge().kind !== 'serve' || !docs.items.some((doc) => docs.isDirty(doc))) return;
    event.preventDefault();
    event.returnValue = '';
  };
  document.addEventListener('visibilitychange', onVisibility);
  window.addEventListener('pagehide', onPageHide);
  window.addEventListener('beforeunload', onBeforeUnload);
  return () => {
    stopEffects();
    document.removeEventListener('visibilitychange', onVisibility);
    window.removeEventListener('pagehide', onPageHide);
    window.removeEventListener('beforeunload', onBeforeUnload);
  };
}
