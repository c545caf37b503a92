// Window-wide event handling of the shell: the keyboard shortcuts, the "alt-held" body class that
// underlines the menu mnemonics, and the suppression of the browser's own context menu.

import { docs } from '../store/documents.svelte';
import { performShortcut } from './commands';
import { modalBoxes } from './dialogs.svelte';
import { hasQuit } from '../lifecycle/alternativeHost';
import { shortcutFor } from './shortcuts';

/** Elements that keep their own keys (undo) and their own context menu. */
const editableSelector = 'input, textarea, select, [contenteditable=""], [contenteditable="true"], .cm-editor';

function isEditable(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest(editableSelector) !== null;
}

/** Runs first (capture phase), so a key that another handler stops still updates the class. */
function trackAltKey(event: KeyboardEvent): void {
  document.body.classList.toggle('alt-held', event.key === 'Alt');
}

/** Runs last (bubble phase), so editors and dialogs that handle a key themselves come first. */
function onKeyDown(event: KeyboardEvent): void {
  if (event.defaultPrevented || event.isComposing) return;
  const shortcut = shortcutFor(event, {
    hasDocuments: docs.items.length > 0,
    inEditable: isEditable(event.target),
    alternativeHost: !hasQuit,
  });
  if (!shortcut) return;
  // While a modal box asks something, no shortcut acts behind it; the browser's own meaning of
  // the key (save the page, close the window) stays suppressed all the same.
  const modalOpen = modalBoxes.open;
  if (modalOpen && shortcut !== 'undoDelete') {
    event.preventDefault();
    return;
  }
  if (!modalOpen && performShortcut(shortcut)) event.preventDefault();
}

function clearAltHeld(): void {
  document.body.classList.remove('alt-held');
}

function onContextMenu(event: MouseEvent): void {
  if (isEditable(event.target)) return;
  if ((window.getSelection()?.toString() ?? '') !== '') return;
  event.preventDefault();
}

/** Installs the handlers on the window; returns the function that removes them. */
export function installWindowEvents(): () => void {
  window.addEventListener('keydown', trackAltKey, true);
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('keyup', clearAltHeld);
  window.addEventListener('blur', clearAltHeld);
  window.addEventListener('contextmenu', onContextMenu);
  return () => {
    window.removeEventListener('keydown', trackAltKey, true);
    window.removeEventListener('keydown', onKeyDown);
    window.removeEventListener('keyup', clearAltHeld);
    window.removeEventListener('blur', clearAltHeld);
    window.removeEventListener('contextmenu', onContextMenu);
    clearAltHeld();
  };
}
