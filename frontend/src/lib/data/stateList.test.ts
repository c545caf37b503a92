import { describe, expect, it } from 'vitest';
import type { CellState, CellStatus } from '../store/types';
import { previousState, shownState, stateLabel, stateList } from './stateList';

function cell(id: string, kind: 'code' | 'text', lang: string, status: CellStatus, body = 'x'): CellState {
  return { id, kind, lang, info: '', body, raw: '', original: null, output: null, status, collapsed: false, execNo: 0 };
}

describe('stateList', () => {
  it('lists the code cells that ended ok or with an error, with their position among all cells', () => {
    const cells = [
      cell('c1', 'text', '', 'idle', '# Title'),
      cell('c2', 'code', 'sql', 'ok', 'CREATE TABLE t(a);'),
      cell('c3', 'code', 'html', 'error', '<p>hi</p>'),
      cell('c4', 'code', 'sql', 'skipped'),
      cell('c5', 'code', 'sql', 'stale'),
      cell('c6', 'code', 'csv', 'idle'),
      cell('c7', 'code', 'go', 'ok', 'fmt.Println(1)'),
    ];
    expect(stateList(cells)).toEqual([
      { id: 'c2', position: 2, label: 'SQL · CREATE TABLE t(a);' },
      { id: 'c3', position: 3, label: 'HTML · <p>hi</p>' },
      { id: 'c7', position: 7, label: 'Go · fmt.Println(1)' },
    ]);
  });

  it.each([
    ['the first non-blank line, trimmed', 'js', '\n   \n  let a = 1;  \nlet b;', 'JavaScript · let a = 1;'],
    ['a line of exactly 40 characters whole', 'sql', 'a'.repeat(40), `SQL · ${'a'.repeat(40)}`],
    ['a longer line cut to 40 characters and "…"', 'sql', 'b'.repeat(41), `SQL · ${'b'.repeat(40)}…`],
    ['characters counted, not UTF-16 units', 'csv', '😀'.repeat(41), `CSV · ${'😀'.repeat(40)}…`],
    ['the language alone without text', 'php', '  \n', 'PHP'],
  ])('labels a state with %s', (_, lang, body, label) => {
    expect(stateLabel({ lang, body })).toBe(label);
  });
});

describe('shownState and previousState', () => {
  const entries = [
    { id: 'c2', position: 2, label: 'SQL' },
    { id: 'c5', position: 5, label: 'SQL' },
  ];

  it.each([
    ['@live', '@live'],
    ['@empty', '@empty'],
    ['c5', 'c5'],
    ['c9', '@live'],
  ])('shows %s as %s', (chosen, shown) => {
    expect(shownState(chosen, entries)).toBe(shown);
  });

  it.each([
    ['c5', 'c2'],
    ['c2', '@empty'],
    ['@live', null],
    ['@empty', null],
    ['c9', null],
  ])('steps back from %s to %s', (state, previous) => {
    expect(previousState(state, entries)).toBe(previous);
  });
});
