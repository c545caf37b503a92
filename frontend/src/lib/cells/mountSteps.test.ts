import { describe, expect, it } from 'vitest';
import type { CellState } from '../store/types';
import { firstStepCount, nextStepCount, stepBudgetMillis } from './mountSteps';

let lastId = 0;
function cell(fields: Partial<CellState>): CellState {
  lastId += 1;
  return {
    id: `m${lastId}`,
    kind: 'code',
    lang: 'sql',
    info: '',
    body: 'SELECT 1;\n',
    raw: 'r',
    original: null,
    output: null,
    status: 'idle',
    collapsed: false,
    execNo: 0,
    ...fields,
  };
}

const tenLines = 'x\n'.repeat(10);

describe('firstStepCount', () => {
  it.each([
    {
      name: 'stops once the estimated heights fill the room',
      cells: Array.from({ length: 50 }, () => cell({ body: tenLines })),
      fill: 900,
      count: 4,
    },
    {
      name: 'takes every cell of a short document',
      cells: [cell({}), cell({ kind: 'text', lang: '', body: 'Hi' })],
      fill: 900,
      count: 2,
    },
    { name: 'takes at least one cell, however tall', cells: [cell({ body: 'x\n'.repeat(500) }), cell({})], fill: 900, count: 1 },
    {
      name: 'stops at 24 cells of one line each',
      cells: Array.from({ length: 100 }, () => cell({ body: 'a' })),
      fill: 100_000,
      count: 24,
    },
    {
      name: 'counts hidden cells without room, so they do not take the place of visible ones',
      cells: [
        ...Array.from({ length: 6 }, () => cell({ kind: 'code', lang: 'tovrelkit-lib', body: 'x\n'.repeat(1000) })),
        ...Array.from({ length: 20 }, () => cell({ body: tenLines })),
      ],
      fill: 900,
      count: 10,
    },
  ])('$name', ({ cells, fill, count }) => {
    expect(firstStepCount(cells, '', fill)).toBe(count);
  });

  it('returns 0 for an empty document', () => {
    expect(firstStepCount([], '', 900)).toBe(0);
  });
});

describe('nextStepCount', () => {
  it.each([
    { name: 'fills the budget at the pace of the last step', count: 8, millis: 8, next: Math.floor(stepBudgetMillis) },
    { name: 'grows at most to twice the last step', count: 8, millis: 0.5, next: 16 },
    { name: 'never exceeds 48 cells', count: 40, millis: 1, next: 48 },
    { name: 'goes on with one cell when a single cell took longer than the budget', count: 4, millis: 400, next: 1 },
    { name: 'copes with a step measured as taking no time', count: 1, millis: 0, next: 2 },
  ])('$name', ({ count, millis, next }) => {
    expect(nextStepCount(count, millis)).toBe(next);
  });
});
