import { describe, expect, it } from 'vitest';
import { neighbourTab, shortcutFor, type KeyPress, type ShortcutContext } from './shortcuts';

const withDocs: ShortcutContext = { hasDocuments: true, inEditable: false, alternativeHost: false };
const noDocs: ShortcutContext = { ...withDocs, hasDocuments: false };
const inEditor: ShortcutContext = { ...withDocs, inEditable: true };
const altHost: ShortcutContext = { ...withDocs, alternativeHost: true };

/** "Ctrl+Shift+S" → a key press; "Meta" stands for the command key. */
function press(chord: string): KeyPress {
  const parts = chord.split('+');
  const key = parts[parts.length - 1];
  return {
    key,
    ctrlKey: parts.includes('Ctrl'),
    metaKey: parts.includes('Meta'),
    shiftKey: parts.includes('Shift'),
    altKey: parts.includes('Alt'),
  };
}

describe('shortcutFor', () => {
  it.each([
    ['Ctrl+Tab', withDocs, 'nextTab'],
    ['Ctrl+PageDown', withDocs, 'nextTab'],
    ['Ctrl+Shift+Tab', withDocs, 'previousTab'],
    ['Ctrl+PageUp', withDocs, 'previousTab'],
    ['Ctrl+Shift+F', withDocs, 'search'],
    ['Ctrl+Shift+F', noDocs, 'search'],
    ['Ctrl+z', withDocs, 'undoDelete'],
    ['Ctrl+Z', noDocs, 'undoDelete'],
    ['Ctrl+z', inEditor, null],
    ['Ctrl+Shift+Z', withDocs, null],
    ['Ctrl+s', withDocs, 'save'],
    ['Meta+s', withDocs, 'save'],
    ['Ctrl+Shift+S', withDocs, 'saveAs'],
    ['Ctrl+s', noDocs, 'swallow'],
    ['Ctrl+Shift+S', noDocs, 'swallow'],
    ['Ctrl+w', noDocs, 'swallow'],
    ['Ctrl+Enter', noDocs, 'swallow'],
    ['Ctrl+Shift+Enter', noDocs, 'swallow'],
    ['Ctrl+w', withDocs, 'close'],
    ['Ctrl+Enter', withDocs, null],
    ['Ctrl+Shift+Enter', withDocs, 'runAll'],
    ['Ctrl+.', withDocs, 'stop'],
    ['Ctrl+.', inEditor, 'stop'],
    ['Ctrl+.', noDocs, 'swallow'],
    ['Ctrl+o', noDocs, 'open'],
    ['Ctrl+O', withDocs, 'open'],
    ['Ctrl+n', noDocs, 'newDocument'],
    ['Ctrl+q', withDocs, 'quit'],
    ['Ctrl+q', altHost, null],
    ['s', withDocs, null],
    ['Shift+S', withDocs, null],
    ['Alt+s', withDocs, null],
    ['Ctrl+x', withDocs, null],
  ] as const)('%s with %o gives %s', (chord, context, expected) => {
    expect(shortcutFor(press(chord), context)).toBe(expected);
  });
});

describe('neighbourTab', () => {
  it.each([
    [0, 1, 3, 1],
    [2, 1, 3, 0],
    [0, -1, 3, 2],
    [1, -1, 2, 0],
    [0, 1, 1, -1],
    [0, -1, 0, -1],
  ] as const)('from %i by %i among %i tabs goes to %i', (current, delta, count, expected) => {
    expect(neighbourTab(current, delta, count)).toBe(expected);
  });
});
