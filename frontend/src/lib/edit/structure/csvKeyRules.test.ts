import { describe, expect, it } from 'vitest';
import type { CellState } from '../../store/types';
import { csvCellLoading, fitsCsvInfo, infoWithKey } from './csvKeyRules';

function cell(id: string, lang: string, info = ''): CellState {
  return {
    id,
    kind: 'code',
    lang,
    info,
    body: '',
    raw: '',
    original: null,
    output: null,
    status: 'ok',
    collapsed: false,
    execNo: 1,
  };
}

describe('the CSV cell that loads a table', () => {
  const cells = [
    cell('c1', 'csv', 'table=People sep=;'),
    cell('c2', 'sql'),
    cell('c3', 'csv', 'table=people pk=id'),
    cell('c4', 'csv', 'table=other'),
  ];

  it.each([
    { what: 'the last one for the live state, the name in any case', state: '@live', table: 'PEOPLE', found: 'c3' },
    { what: 'only cells up to the state shown', state: 'c2', table: 'people', found: 'c1' },
    { what: 'none for the empty state', state: '@empty', table: 'people', found: undefined },
    { what: 'none for a table no CSV cell names', state: '@live', table: 'orders', found: undefined },
  ])('$what', ({ state, table, found }) => {
    expect(csvCellLoading(cells, table, state)?.id).toBe(found);
  });
});

describe('a key name in the CSV info', () => {
  it.each([
    ['id', true],
    ['Kunden_Nr', true],
    ['first name', false],
    ['tab\there', false],
    ['back`tick', false],
    ['none', false],
    ['NONE', false],
  ])('%s fits: %s', (name, fits) => {
    expect(fitsCsvInfo(name)).toBe(fits);
  });

  it('replaces every pk word and keeps the other words', () => {
    expect(infoWithKey(' table=people pk=a sep=; pk=b ', 'id')).toBe('table=people sep=; pk=id');
    expect(infoWithKey('table=people pk=id', '')).toBe('table=people pk=none');
  });
});
