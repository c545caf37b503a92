import { describe, expect, it } from 'vitest';
import type { CellState } from '../store/types';
import { hasRunnableCell, isCellVisible, lastVisibleIndex, nextCodeCell } from './visibility';

let lastId = 0;
function cell(fields: Partial<CellState>): CellState {
  lastId += 1;
  return {
    id: `t${lastId}`,
    kind: 'text',
    lang: '',
    info: '',
    body: '',
    raw: '',
    original: null,
    output: null,
    status: 'idle',
    collapsed: false,
    execNo: 0,
    ...fields,
  };
}

describe('isCellVisible', () => {
  it.each([
    ['a code cell', { kind: 'code', lang: 'sql' }, true],
    ['an empty code cell', { kind: 'code', lang: 'go', body: '' }, true],
    ['a code cell of an unknown language', { kind: 'code', lang: 'rust' }, true],
    ['a library block', { kind: 'code', lang: 'tovrelkit-lib', body: 'abc' }, false],
    ['a text cell with text', { body: '# Hi', raw: '# Hi\n' }, true],
    ['a new empty text cell', { body: '', raw: '' }, true],
    ['a blank paragraph from the file', { body: '\n\n', raw: '\n\n' }, false],
    ['a text cell emptied by the user', { body: ' ', raw: 'was here\n' }, false],
  ] as const)('%s: %s', (_name, fields, visible) => {
    expect(isCellVisible(cell(fields as Partial<CellState>), '')).toBe(visible);
  });

  it('shows a blank text cell from the file while it is being edited', () => {
    const blank = cell({ body: '', raw: '\n' });
    expect(isCellVisible(blank, '')).toBe(false);
    expect(isCellVisible(blank, blank.id)).toBe(true);
    expect(isCellVisible(blank, 'other')).toBe(false);
  });
});

describe('hasRunnableCell', () => {
  it('needs a code cell of a runnable kind', () => {
    expect(hasRunnableCell([])).toBe(false);
    expect(hasRunnableCell([cell({ body: 'sql' }), cell({ kind: 'code', lang: 'tovrelkit-lib' })])).toBe(false);
    expect(hasRunnableCell([cell({ kind: 'code', lang: 'rust' })])).toBe(false);
    expect(hasRunnableCell([cell({}), cell({ kind: 'code', lang: 'php' })])).toBe(true);
  });
});

describe('lastVisibleIndex', () => {
  it('skips hidden cells at the end', () => {
    const cells = [
      cell({ kind: 'code', lang: 'sql' }),
      cell({ body: 'x', raw: 'x' }),
      cell({ body: '', raw: '\n' }),
      cell({ kind: 'code', lang: 'tovrelkit-lib' }),
    ];
    expect(lastVisibleIndex(cells, '')).toBe(1);
    expect(lastVisibleIndex(cells, cells[2].id)).toBe(2);
    expect(lastVisibleIndex(cells.slice(2), '')).toBe(-1);
  });
});

describe('nextCodeCell', () => {
  it('finds the next code cell on the page, passing text cells and library blocks', () => {
    const cells = [
      cell({ kind: 'code', lang: 'sql' }),
      cell({ body: 'text' }),
      cell({ kind: 'code', lang: 'tovrelkit-lib' }),
      cell({ kind: 'code', lang: 'js' }),
      cell({ body: 'end' }),
    ];
    expect(nextCodeCell(cells, cells[0].id)).toBe(cells[3]);
    expect(nextCodeCell(cells, cells[1].id)).toBe(cells[3]);
    expect(nextCodeCell(cells, cells[3].id)).toBeUndefined();
    expect(nextCodeCell(cells, 'gone')).toBeUndefined();
  });
});
