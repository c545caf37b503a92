// The data panel's own state: the tables of the shown state, the page of the selected table
// with its sort and offset, the expanded tables, and the console. The panel's view calls
// loadTables and loadPage from effects whenever their inputs change; the answers pass the
// request numbering (latestRequest.ts), so only the answer for the current inputs is shown.

import type { SQLRun } from '../run/records';
import { LatestRequest } from './latestRequest';
import {
  browseRequest,
  firstPage,
  schemaRequest,
  selectionKey,
  tablesKey,
  tableToSelect,
  type GridView,
  type PageInputs,
  type TablesInputs,
} from './loadingRules';
import type { Page, Table } from './records';

/** The service methods the panel calls. */
export interface DataService {
  schema(sid: string, state: string): Promise<Table[]>;
  browse(
    sid: string,
    state: string,
    table: string,
    sortColumn: string,
    descending: boolean,
    offset: number,
    limit: number,
  ): Promise<Page>;
  console(sid: string, state: string, sql: string): Promise<SQLRun>;
}

export const initialConsoleText = 'SELECT * FROM sqlite_schema;';

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

export class DataPanelModel {
  /** Tables and views of the shown state; empty on failure. */
  tables = $state<Table[]>([]);
  /** The error text of the last Schema, "" when it succeeded. */
  loadError = $state('');
  /** tablesKey of the inputs the tables answer; "" before the first answer. */
  tablesFor = $state('');
  /** The state the tables belong to. */
  tablesState = $state('');
  /** The shown page, or null (no table, running, failure, not asked yet). */
  page = $state<Page | null>(null);
  /** The state the shown page belongs to ("" with no page). */
  pageState = $state('');
  /** Names of the tables whose columns are shown in the schema list. */
  expanded = $state<Record<string, boolean>>({});
  consoleText = $state(initialConsoleText);
  /** The last console answer, null before the first run. */
  consoleRun = $state<SQLRun | null>(null);
  consoleBusy = $state(false);

  /** The grid's sort and offset, and the table of which state they belong to. */
  #view = $state<GridView & { key: string }>({ key: '', ...firstPage });
  #tablesRequests = new LatestRequest();
  #pageRequests = new LatestRequest();
  #consoleRequests = new LatestRequest();

  constructor(private readonly service: DataService) {}

  /**
   * Loads the table list for the inputs (nothing while running or without a session). On
   * success the selection (the document's dataTable) moves to another table when its table is
   * not listed. Answers to earlier calls are dropped.
   */
  loadTables(inputs: TablesInputs, selection: { dataTable: string }): void {
    const ticket = this.#tablesRequests.begin();
    const request = schemaRequest(inputs);
    if (!request) return;
    const key = tablesKey(inputs);
    this.service.schema(request.sid, request.state).then(
      (tables) => {
        if (!this.#tablesRequests.isLatest(ticket)) return;
        this.tables = tables ?? [];
        this.loadError = '';
        this.tablesFor = key;
        this.tablesState = request.state;
        const choice = tableToSelect(this.tables, selection.dataTable);
        if (choice !== selection.dataTable) selection.dataTable = choice;
      },
      (error: unknown) => {
        if (!this.#tablesRequests.isLatest(ticket)) return;
        this.tables = [];
        this.loadError = messageOf(error);
        this.tablesFor = key;
        this.tablesState = request.state;
      },
    );
  }

  /** The sort and offset of the grid for this table of this state: the first page when it is new. */
  gridView(sid: string, state: string, table: string): GridView {
    const { key, ...view } = this.#view;
    return key === selectionKey(sid, state, table) ? view : firstPage;
  }

  /** Sorts the grid by column ("" for unsorted) and goes back to its first page. */
  sortBy(sid: string, state: string, table: string, sortColumn: string, descending: boolean): void {
    this.#view = { key: selectionKey(sid, state, table), sortColumn, descending, offset: 0 };
  }

  /** Shows the grid's page at offset, keeping the sort. */
  goTo(sid: string, state: string, table: string, offset: number): void {
    this.#view = { ...this.gridView(sid, state, table), key: selectionKey(sid, state, table), offset };
  }

  /** Loads the page for the inputs, or shows none when no page is to be asked. */
  loadPage(inputs: PageInputs): void {
    const ticket = this.#pageRequests.begin();
    const request = browseRequest(inputs);
    if (!request) {
      this.page = null;
      this.pageState = '';
      return;
    }
    const { sid, state, table, sortColumn, descending, offset, limit } = request;
    this.service.browse(sid, state, table, sortColumn, descending, offset, limit).then(
      (page) => {
        if (!this.#pageRequests.isLatest(ticket)) return;
        this.page = page;
        this.pageState = state;
      },
      () => {
        if (!this.#pageRequests.isLatest(ticket)) return;
        this.page = null;
        this.pageState = '';
      },
    );
  }

  toggleExpanded(name: string): void {
    this.expanded[name] = !this.expanded[name];
  }

  /**
   * Runs the console text on a copy of the state. A rejected call shows as an SQL error with
   * the rejection's text. Only the answer to the latest run is shown.
   */
  async runConsole(sid: string, state: string): Promise<void> {
    if (sid === '') return;
    const ticket = this.#consoleRequests.begin();
    this.consoleBusy = true;
    let run: SQLRun;
    try {
      run = await this.service.console(sid, state, this.consoleText);
    } catch (error) {
      run = { results: [], error: { code: 'sql', message: messageOf(error), statement: '', offset: 0, length: 0 } };
    }
    if (!this.#consoleRequests.isLatest(ticket)) return;
    this.consoleRun = run;
    this.consoleBusy = false;
  }
}
