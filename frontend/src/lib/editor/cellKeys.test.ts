import { EditorState } from '@codemirror/state';
import type { EditorView, KeyBinding } from '@codemirror/view';
import { describe, expect, it } from 'vitest';
import { cellKeys, type EditorActions, type EditorKind } from './cellEditor';

/** Presses `key` on the bindings of a cell editor; returns whether the editor took it and what ran. */
function press(kind: EditorKind, key: string, withEscape: boolean): { taken: boolean; ran: string[] } {
  const ran: string[] = [];
  const actions: EditorActions = {
    run: () => ran.push('run'),
    runNext: () => ran.push('runNext'),
    escape: () => {
      if (!withEscape) return false;
      ran.push('escape');
      return true;
    },
  };
  const binding = cellKeys(kind, actions).find((entry: KeyBinding) => entry.key === key);
  const view = { state: EditorState.create() } as EditorView;
  return { taken: binding?.run?.(view) ?? false, ran };
}

describe('the cell keys ahead of the standard keys', () => {
  it.each([
    ['code', 'Mod-Enter', false, true, ['run']],
    ['code', 'Shift-Enter', false, true, ['runNext']],
    ['code', 'Escape', false, false, []],
    ['text', 'Mod-Enter', true, true, []],
    ['text', 'Shift-Enter', true, false, []],
    ['text', 'Escape', true, true, ['escape']],
  ] as const)('%s cell, %s: taken %s', (kind, key, withEscape, taken, ran) => {
    expect(press(kind, key, withEscape)).toEqual({ taken, ran });
  });
});
