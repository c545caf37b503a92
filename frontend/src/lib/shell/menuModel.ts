// The menu bar as data, and its keyboard behaviour as pure functions over that data: which menu
// is open and which item has the focus. The view renders the state and moves the DOM focus to
// the item the state names.

/** An entry of a menu. Actions and radios can take the focus when enabled; headings and separators never. */
export type MenuItem =
  | { kind: 'action'; label: string; shortcut?: string; enabled: boolean; run: () => void }
  | { kind: 'radio'; label: string; checked: boolean; enabled: boolean; run: () => void }
  | { kind: 'heading'; label: string }
  | { kind: 'separator' };

export interface Menu {
  id: string;
  label: string;
  /** A disabled menu shows its title greyed and does not open. */
  enabled: boolean;
  items: MenuItem[];
}

export interface MenuBarState {
  /** Position of the open menu; -1 when all are closed. */
  open: number;
  /** Position of the focused item in the open menu; -1 for none. */
  focus: number;
}

export const allClosed: MenuBarState = { open: -1, focus: -1 };

/** The key press data the keyboard handling needs (a KeyboardEvent has it all). */
export interface MenuKeyPress {
  key: string;
  /** Physical key ("KeyD"); lets Alt+D work where Alt turns the key into another character. */
  code?: string;
  altKey: boolean;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey?: boolean;
}

export interface MenuKeyResult {
  state: MenuBarState;
  /** The key belonged to the menu bar: the caller prevents its default and stops it. */
  handled: boolean;
}

export function isFocusable(item: MenuItem): boolean {
  return (item.kind === 'action' || item.kind === 'radio') && item.enabled;
}

/** Position of the first enabled item; -1 when there is none. */
export function firstFocusable(items: readonly MenuItem[]): number {
  return items.findIndex(isFocusable);
}

/**
 * The enabled item delta steps from position from, cyclic. From -1, +1 gives the first and −1
 * the last enabled item. -1 when the menu has no enabled item.
 */
export function stepFocus(items: readonly MenuItem[], from: number, delta: 1 | -1): number {
  const count = items.length;
  if (firstFocusable(items) < 0) return -1;
  let index = from < 0 ? (delta > 0 ? -1 : count) : from;
  for (let step = 0; step < count; step++) {
    index = (((index + delta) % count) + count) % count;
    if (isFocusable(items[index])) return index;
  }
  return -1;
}

/** Opens the menu at index with its first enabled item focused; a disabled menu stays closed. */
export function openMenu(menus: readonly Menu[], index: number): MenuBarState {
  const menu = menus[index];
  if (!menu || !menu.enabled) return allClosed;
  return { open: index, focus: firstFocusable(menu.items) };
}

/** The enabled menu next to from in direction delta, cyclic; from itself when no other is enabled. */
export function neighbourMenu(menus: readonly Menu[], from: number, delta: 1 | -1): number {
  const count = menus.length;
  let index = from;
  for (let step = 0; step < count; step++) {
    index = (((index + delta) % count) + count) % count;
    if (menus[index].enabled) return index;
  }
  return from;
}

/**
 * The menu an Alt chord names: by the character typed, else by the letter or digit of the
 * physical key (Alt turns some keys into other characters on some layouts).
 */
function mnemonicTarget(menus: readonly Menu[], press: MenuKeyPress): number {
  if ([...press.key].length === 1) {
    const byCharacter = mnemonicMenu(menus, press.key);
    if (byCharacter >= 0) return byCharacter;
  }
  const physical = /^(?:Key|Digit)(.)$/.exec(press.code ?? '');
  return physical ? mnemonicMenu(menus, physical[1]) : -1;
}

/** Position of the first menu whose label starts with character (case-insensitive); -1 when none. */
export function mnemonicMenu(menus: readonly Menu[], character: string): number {
  if (character === '') return -1;
  const wanted = character.toLocaleLowerCase();
  return menus.findIndex((menu) => menu.label.toLocaleLowerCase().startsWith(wanted));
}

/**
 * Handles a key press at window level. Alt + one character (without Ctrl or Meta) opens the
 * menu it names; while a menu is open, Escape closes it, Left/Right open the neighbouring menu,
 * Up/Down (and Home/End) move the focus among enabled items, and Tab closes the menu.
 */
export function menuKeyDown(menus: readonly Menu[], state: MenuBarState, press: MenuKeyPress): MenuKeyResult {
  if (press.altKey && !press.ctrlKey && !press.metaKey) {
    const index = mnemonicTarget(menus, press);
    if (index >= 0) return { state: menus[index].enabled ? openMenu(menus, index) : state, handled: true };
  }
  if (state.open < 0) return { state, handled: false };
  const items = menus[state.open]?.items ?? [];
  switch (press.key) {
    case 'Escape':
      return { state: allClosed, handled: true };
    case 'ArrowLeft':
    case 'ArrowRight':
      return { state: openMenu(menus, neighbourMenu(menus, state.open, press.key === 'ArrowLeft' ? -1 : 1)), handled: true };
    case 'ArrowDown':
    case 'ArrowUp':
      return { state: { ...state, focus: stepFocus(items, state.focus, press.key === 'ArrowUp' ? -1 : 1) }, handled: true };
    case 'Home':
      return { state: { ...state, focus: stepFocus(items, -1, 1) }, handled: true };
    case 'End':
      return { state: { ...state, focus: stepFocus(items, -1, -1) }, handled: true };
    case 'Tab':
      return { state: allClosed, handled: false };
    default:
      return { state, handled: false };
  }
}
