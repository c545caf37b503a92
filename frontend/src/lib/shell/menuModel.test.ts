import { describe, expect, it } from 'vitest';
import {
  allClosed,
  menuKeyDown,
  mnemonicMenu,
  neighbourMenu,
  openMenu,
  stepFocus,
  type Menu,
  type MenuBarState,
  type MenuItem,
  type MenuKeyPress,
} from './menuModel';

const run = () => {};
const action = (label: string, enabled = true): MenuItem => ({ kind: 'action', label, enabled, run });

function menus(labels: [string, string, string, string], documentEnabled = true): Menu[] {
  const [file, document, settings, help] = labels;
  return [
    {
      id: 'file',
      label: file,
      enabled: true,
      items: [action('New'), { kind: 'separator' }, action('Save', false), action('Open')],
    },
    { id: 'document', label: document, enabled: documentEnabled, items: [action('Run all')] },
    {
      id: 'settings',
      label: settings,
      enabled: true,
      items: [
        { kind: 'heading', label: 'Theme' },
        { kind: 'radio', label: 'Dark', checked: true, enabled: true, run },
      ],
    },
    { id: 'help', label: help, enabled: true, items: [action('About…')] },
  ];
}
const english = menus(['File', 'Document', 'Settings', 'Help']);
const german = menus(['Datei', 'Dokument', 'Einstellungen', 'Hilfe']);

function key(key: string, extra: Partial<MenuKeyPress> = {}): MenuKeyPress {
  return { key, altKey: false, ctrlKey: false, metaKey: false, ...extra };
}

describe('Alt mnemonics', () => {
  it.each([
    [german, 'd', 0],
    [german, 'D', 0],
    [german, 'e', 2],
    [english, 'f', 0],
    [english, 'd', 1],
    [english, 'h', 3],
  ] as const)('Alt+%s opens the first menu starting with that letter', (bar, letter, open) => {
    const result = menuKeyDown(bar, allClosed, key(letter, { altKey: true }));
    expect(result).toEqual({ state: openMenu(bar, open), handled: true });
    expect(result.state.open).toBe(open);
  });

  it('uses the physical key when Alt changes the character', () => {
    expect(menuKeyDown(english, allClosed, key('ƒ', { altKey: true, code: 'KeyF' })).state.open).toBe(0);
  });

  it('ignores Alt chords that also hold Ctrl or Meta, and letters no menu starts with', () => {
    expect(menuKeyDown(english, allClosed, key('f', { altKey: true, ctrlKey: true })).handled).toBe(false);
    expect(menuKeyDown(english, allClosed, key('f', { altKey: true, metaKey: true })).handled).toBe(false);
    expect(menuKeyDown(english, allClosed, key('x', { altKey: true })).handled).toBe(false);
    expect(mnemonicMenu(english, '')).toBe(-1);
  });

  it('does not open a disabled menu', () => {
    const bar = menus(['File', 'Document', 'Settings', 'Help'], false);
    expect(menuKeyDown(bar, allClosed, key('d', { altKey: true })).state).toEqual(allClosed);
    expect(openMenu(bar, 1)).toEqual(allClosed);
  });
});

describe('keys in an open menu', () => {
  const fileOpen: MenuBarState = openMenu(english, 0);

  it('focuses the first enabled item on opening', () => {
    expect(fileOpen).toEqual({ open: 0, focus: 0 });
    expect(openMenu(english, 2).focus).toBe(1);
  });

  it('opens the previous and next menus cyclically: Left from the first opens Help', () => {
    expect(menuKeyDown(english, fileOpen, key('ArrowLeft')).state).toEqual({ open: 3, focus: 0 });
    expect(menuKeyDown(english, openMenu(english, 3), key('ArrowRight')).state.open).toBe(0);
    expect(menuKeyDown(english, fileOpen, key('ArrowRight')).state.open).toBe(1);
  });

  it('skips a disabled menu when moving sideways', () => {
    const bar = menus(['File', 'Document', 'Settings', 'Help'], false);
    expect(menuKeyDown(bar, openMenu(bar, 0), key('ArrowRight')).state.open).toBe(2);
    expect(neighbourMenu(bar, 2, -1)).toBe(0);
  });

  it('moves the focus among enabled items, cyclically, skipping separators and headings', () => {
    let state = fileOpen;
    const focusAfter = (name: string) => (state = menuKeyDown(english, state, key(name)).state).focus;
    expect(focusAfter('ArrowDown')).toBe(3);
    expect(focusAfter('ArrowDown')).toBe(0);
    expect(focusAfter('ArrowUp')).toBe(3);
    expect(focusAfter('Home')).toBe(0);
    expect(focusAfter('End')).toBe(3);
  });

  it('starts from either end when nothing is focused, and finds nothing in a menu without enabled items', () => {
    const items = english[0].items;
    expect(stepFocus(items, -1, 1)).toBe(0);
    expect(stepFocus(items, -1, -1)).toBe(3);
    expect(stepFocus([action('a', false), { kind: 'separator' }], -1, 1)).toBe(-1);
  });

  it('closes on Escape and Tab, and leaves other keys alone', () => {
    expect(menuKeyDown(english, fileOpen, key('Escape'))).toEqual({ state: allClosed, handled: true });
    expect(menuKeyDown(english, fileOpen, key('Tab'))).toEqual({ state: allClosed, handled: false });
    expect(menuKeyDown(english, fileOpen, key('x'))).toEqual({ state: fileOpen, handled: false });
    expect(menuKeyDown(english, allClosed, key('ArrowDown'))).toEqual({ state: allClosed, handled: false });
  });
});
