// Records shared by the front end: the documents the service parses and saves, and the state
// the page keeps per open document and per cell.

/** A cell as the service sends and takes it (Parse, Load, Save, Render, SerializeDoc). */
export interface CellRecord {
  kind: string;
  lang?: string;
  info?: string;
  body: string;
  raw?: string;
  dirty?: boolean;
}

/** A parsed notebook as the service sends and takes it. */
export interface DocumentRecord {
  frontMatter?: string;
  newline?: string;
  cells: CellRecord[];
}

export type CellKind = 'text' | 'code';

export type CellStatus = 'idle' | 'pending' | 'running' | 'ok' | 'error' | 'skipped' | 'stale';

/** A cell's text and options as last loaded or saved. */
export interface CellOriginal {
  body: string;
  lang: string;
  info: string;
  collapsed: boolean;
}

export interface CellState {
  /** "c" + counter, unique across every document of this run of the page. */
  id: string;
  kind: CellKind;
  /** For code cells "sql", "csv", "html", "css", "js", "go", "php" or "tovrelkit-lib"; "" for text. */
  lang: string;
  /** The info string after the language, without the word "collapsed". */
  info: string;
  body: string;
  /** The cell's text as it stood in the file; "" for cells made in the editor. */
  raw: string;
  /** State as last loaded or saved; null for cells made since. */
  original: CellOriginal | null;
  /** Result of the last run; its shapes belong to the run engine. */
  output: unknown;
  status: CellStatus;
  collapsed: boolean;
  /** Execution number of the last run; 0 when not run. */
  execNo: number;
}

export interface DocumentState {
  /** Session id passed to the service: "d" + counter; "" only for the placeholder. */
  sid: string;
  /** File path, a host URI on the alternative host, or "" for untitled and example documents. */
  path: string;
  frontMatter: string;
  originalFrontMatter: string;
  newline: string;
  cells: CellState[];
  structureChanged: boolean;
  running: boolean;
  runId: number;
  runCounter: number;
  liveChanged: boolean;
  hasRun: boolean;
  execCounter: number;
  loadingLibs: boolean;
  editingId: string;
  /** "@live", "@empty" or a cell id: the state the data panel shows. */
  dataState: string;
  dataTable: string;
  /** Id of the cell that takes the keyboard focus when its view appears. */
  focus: string;
  example: boolean;
  /** Number after "Untitled"; 0 for none. */
  untitledNo: number;
  /** File name to show when the path is a host URI; "" takes the path's last segment. */
  displayName: string;
}

/** The kinds of code cell that run. */
export const runnableKinds: ReadonlySet<string> = new Set(['sql', 'csv', 'html', 'css', 'js', 'go', 'php']);

/** Display labels of the cell languages. */
export const languageLabels: Readonly<Record<string, string>> = {
  sql: 'SQL',
  csv: 'CSV',
  html: 'HTML',
  css: 'CSS',
  js: 'JavaScript',
  go: 'Go',
  php: 'PHP',
  'tovrelkit-lib': 'Lib',
};
