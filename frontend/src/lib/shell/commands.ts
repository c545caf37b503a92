// What the window-level shortcuts do. Each command runs the same action as its menu item.

import { close, newDocument, open, quit, save } from '../lifecycle';
import { runAll } from '../run/engine';
import { stopRun } from '../run/stop';
import { docs } from '../store/documents.svelte';
import { ui } from '../store/ui.svelte';
import { openSearch } from './dialogHooks';
import { neighbourTab, type Shortcut } from './shortcuts';

function switchTab(delta: 1 | -1): void {
  const current = docs.items.findIndex((doc) => doc.sid === docs.activeSid);
  const next = neighbourTab(current, delta, docs.items.length);
  if (next >= 0) docs.activeSid = docs.items[next].sid;
}

/**
 * Performs a shortcut. Returns false when the key should be left to the page after all: Ctrl+Z
 * when no deleted cell came back, Ctrl+Shift+F while the search dialog does not exist.
 */
export function performShortcut(shortcut: Shortcut): boolean {
  switch (shortcut) {
    case 'nextTab':
      switchTab(1);
      return true;
    case 'previousTab':
      switchTab(-1);
      return true;
    case 'search':
      openSearch();
      return true;
    case 'undoDelete':
      if (!docs.undoDelete()) return false;
      ui.clearToast();
      return true;
    case 'swallow':
      return true;
    case 'save':
    case 'saveAs':
      void save(shortcut === 'saveAs');
      return true;
    case 'open':
      void open();
      return true;
    case 'newDocument':
      void newDocument();
      return true;
    case 'close':
      void close();
      return true;
    case 'quit':
      void quit();
      return true;
    case 'runAll':
      // Also while the document runs: a new Run all supersedes the run under way, which is how a
      // document stuck in a long cell is started again.
      void runAll(docs.active);
      return true;
    case 'stop':
      void stopRun(docs.active);
      return true;
  }
}
