import { describe, expect, it } from 'vitest';
import { browseRequest, schemaRequest, tablesKey, tableToSelect, type PageInputs } from './loadingRules';
import type { Table } from './records';

function table(name: string, kind: 'table' | 'view' = 'table'): Table {
  return { name, kind, columns: [], foreignKeys: [], rows: 0, sql: '' };
}

describe('schemaRequest', () => {
  const inputs = { sid: 'd1', state: 'c3', running: false, runCounter: 2, liveChanged: false };

  it('asks for the shown state of the document', () => {
    expect(schemaRequest(inputs)).toEqual({ sid: 'd1', state: 'c3' });
  });

  it('asks nothing while the document runs or without a session', () => {
    expect(schemaRequest({ ...inputs, running: true })).toBeNull();
    expect(schemaRequest({ ...inputs, sid: '' })).toBeNull();
  });
});

describe('tablesKey', () => {
  const inputs = { sid: 'd1', state: 'c3', running: false, runCounter: 2, liveChanged: false };

  it.each([
    ['another document', { sid: 'd2' }],
    ['another state', { state: 'c4' }],
    ['another run', { runCounter: 3 }],
    ['a change of the live database by a web cell', { liveChanged: true }],
  ])('tells a table list apart after %s', (_, change) => {
    expect(tablesKey({ ...inputs, ...change })).not.toBe(tablesKey(inputs));
  });

  it('does not depend on whether the document runs', () => {
    expect(tablesKey({ ...inputs, running: true })).toBe(tablesKey(inputs));
  });
});

describe('tableToSelect', () => {
  it.each([
    ['keeps the selected table while it is listed', [table('a'), table('b')], 'b', 'b'],
    ['takes the first table when the selected one is gone', [table('v', 'view'), table('a'), table('b')], 'x', 'a'],
    ['takes the first table when none is selected', [table('a')], '', 'a'],
    ['takes a view when there is no table', [table('v', 'view'), table('w', 'view')], '', 'v'],
    ['selects nothing in an empty state', [], 'a', ''],
  ])('%s', (_, tables, selected, expected) => {
    expect(tableToSelect(tables, selected)).toBe(expected);
  });
});

describe('browseRequest', () => {
  const inputs: PageInputs = {
    sid: 'd1',
    state: '@live',
    running: false,
    table: 'people',
    tablesFor: 'd1\n@live\n3\nfalse',
    tablesWanted: 'd1\n@live\n3\nfalse',
    sortColumn: 'name',
    descending: true,
    offset: 200,
  };

  it('asks a page of 100 rows with the sort and offset', () => {
    expect(browseRequest(inputs)).toEqual({
      sid: 'd1',
      state: '@live',
      table: 'people',
      sortColumn: 'name',
      descending: true,
      offset: 200,
      limit: 100,
    });
  });

  it.each([
    ['no table is selected', { table: '' }],
    ['the document runs', { running: true }],
    ['there is no session', { sid: '' }],
    ['the table list is that of other inputs', { tablesFor: 'd1\nc2\n3\nfalse' }],
    ['no table list is in yet', { tablesFor: '' }],
  ])('shows no page when %s', (_, change) => {
    expect(browseRequest({ ...inputs, ...change })).toBeNull();
  });
});
