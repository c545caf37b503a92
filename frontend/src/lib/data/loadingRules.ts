// When the data panel asks the service, and what: the tables of the shown state (Schema) and one
// page of the selected table (Browse). Pure rules; the panel's state class applies them.
//
// Nothing is asked while the document runs: its database is changing under the run, and the
// run's end (runCounter) asks again. Pages are asked only once the table list of the shown state
// is in, so a page is never asked for a table of the previous state.

import type { Table } from './records';

/** Rows per page of the grid. */
export const gridPageSize = 100;

/** What the table list depends on. runCounter and liveChanged only make it load again. */
export interface TablesInputs {
  sid: string;
  state: string;
  running: boolean;
  runCounter: number;
  liveChanged: boolean;
}

/** The arguments of Schema, or null when nothing is to be asked. */
export function schemaRequest(inputs: TablesInputs): { sid: string; state: string } | null {
  if (inputs.sid === '' || inputs.running) return null;
  return { sid: inputs.sid, state: inputs.state };
}

/**
 * Which inputs a table list answers: a list is current only for the same document, state, run
 * and live-database change.
 */
export function tablesKey(inputs: TablesInputs): string {
  return [inputs.sid, inputs.state, inputs.runCounter, inputs.liveChanged].join('\n');
}

/**
 * The table to select once the list is in: the selected one while it is listed, else the first
 * table of kind "table", else the first entry (a view), else none ("").
 */
export function tableToSelect(tables: readonly Table[], selected: string): string {
  if (selected !== '' && tables.some((table) => table.name === selected)) return selected;
  return (tables.find((table) => table.kind === 'table') ?? tables[0])?.name ?? '';
}

/** The sort and offset of the grid, which start over for every table and state. */
export interface GridView {
  sortColumn: string;
  descending: boolean;
  offset: number;
}

export const firstPage: GridView = { sortColumn: '', descending: false, offset: 0 };

/** What a page depends on. */
export interface PageInputs extends GridView {
  sid: string;
  state: string;
  running: boolean;
  table: string;
  /** tablesKey of the table list that is in, "" while there is none. */
  tablesFor: string;
  /** tablesKey of the present inputs of the table list. */
  tablesWanted: string;
}

/** Which table of which state a sort and offset belong to: a change of either starts over. */
export function selectionKey(sid: string, state: string, table: string): string {
  return `${sid}\n${state}\n${table}`;
}

export interface BrowseArgs {
  sid: string;
  state: string;
  table: string;
  sortColumn: string;
  descending: boolean;
  offset: number;
  limit: number;
}

/**
 * The arguments of Browse, or null when no page is to be shown: no table selected, the document
 * running or without a session, or the table list for the present inputs not in yet.
 */
export function browseRequest(inputs: PageInputs): BrowseArgs | null {
  if (inputs.sid === '' || inputs.running || inputs.table === '') return null;
  if (inputs.tablesFor !== inputs.tablesWanted) return null;
  return {
    sid: inputs.sid,
    state: inputs.state,
    table: inputs.table,
    sortColumn: inputs.sortColumn,
    descending: inputs.descending,
    offset: inputs.offset,
    limit: gridPageSize,
  };
}
