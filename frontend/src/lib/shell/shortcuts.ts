// The window-level keyboard shortcuts, as a pure decision: which command a key press means in
// the present situation. The caller performs the command and decides about the event's default
// (see `Shortcut`).

/** The keys of a key press that the decision looks at (a KeyboardEvent has them all). */
export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
  altKey: boolean;
}

export interface ShortcutContext {
  /** At least one document is open. */
  hasDocuments: boolean;
  /** The key press happened in a code editor, input, text area or select (they keep their own undo). */
  inEditable: boolean;
  /** The page runs on the alternative host, which has no Quit. */
  alternativeHost: boolean;
}

export type Shortcut =
  | 'nextTab'
  | 'previousTab'
  | 'search'
  /** Undo the last cell deletion; the caller leaves the key to the page when nothing came back. */
  | 'undoDelete'
  /** Swallow the key (no document to act on); prevent the browser's default and do nothing. */
  | 'swallow'
  | 'save'
  | 'saveAs'
  | 'open'
  | 'newDocument'
  | 'close'
  | 'quit'
  | 'runAll'
  /** Stop the active document's run and restart its page. */
  | 'stop';

/** The command a key press means, or null when the shell leaves it alone. Ctrl or Meta must be held. */
export function shortcutFor(press: KeyPress, context: ShortcutContext): Shortcut | null {
  if (!press.ctrlKey && !press.metaKey) return null;
  const key = press.key.toLowerCase();
  const shift = press.shiftKey;

  if (key === 'tab') return shift ? 'previousTab' : 'nextTab';
  if (key === 'pagedown') return 'nextTab';
  if (key === 'pageup') return 'previousTab';
  if (key === 'f' && shift) return 'search';
  if (key === 'z' && !shift) return context.inEditable ? null : 'undoDelete';
  if (!context.hasDocuments && (key === 's' || key === 'w' || key === 'enter' || key === '.')) return 'swallow';
  if (key === 's') return shift ? 'saveAs' : 'save';
  if (key === 'o') return 'open';
  if (key === 'n') return 'newDocument';
  if (key === 'w') return 'close';
  if (key === 'q') return context.alternativeHost ? null : 'quit';
  if (key === 'enter' && shift) return 'runAll';
  if (key === '.' && !shift) return 'stop';
  return null;
}

/** The position of the tab next to current in direction delta, cyclic; -1 with fewer than two tabs. */
export function neighbourTab(current: number, delta: 1 | -1, count: number): number {
  if (count < 2) return -1;
  return (((current + delta) % count) + count) % count;
}
