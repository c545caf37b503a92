// The records the service answers to the run methods, as they arrive over the bridge (JSON with
// lower-camel-case keys). Keys marked optional are left out by the service when empty; lists the
// service does not promise to fill may arrive as null, so readers treat null as an empty list.

/**
 * One value of an SQL result row: NULL as null, integers and doubles as numbers, text (also
 * date-times, already written out, and blobs that are valid UTF-8) as strings, any other blob as
 * {blob: byte count}.
 */
export type SqlValue = null | number | string | { blob: number };

/** The outcome of one executed SQL statement. */
export interface Result {
  statement: string;
  /** Byte offset of the statement in the cell text (0 for Query). */
  offset: number;
  verb: string;
  /** CREATE, DROP, ALTER: the object kind, e.g. "TABLE". */
  object?: string;
  /** CREATE, DROP, ALTER: the object name. */
  name?: string;
  /** The statement has result columns (true for a SELECT that yields no row). */
  hasRows: boolean;
  columns?: string[];
  rows?: SqlValue[][];
  /** More rows existed than were kept. */
  truncated?: boolean;
  changes: number;
  lastInsertId?: number;
  millis: number;
}

/**
 * The structured failure of an SQL statement or of a CSV load (the service's `Error` record).
 * Codes: "sql", "timeout", "attach_forbidden", "vacuum_into_forbidden" and the CSV codes
 * "csv_no_table", "csv_parse", "csv_empty", "csv_pk_unknown", "pk_empty", "pk_not_unique".
 */
export interface SqlError {
  code: string;
  message: string;
  /** Values for the message template of the code (CSV codes). */
  params?: Record<string, unknown>;
  /** The failing statement (empty for CSV loads). */
  statement: string;
  /** Byte offset of the failing statement in the cell text. */
  offset: number;
  /** Byte length of the failing statement. */
  length: number;
}

/** Answer of RunSQL and Console: the results of the statements that ran, then the error if any. */
export interface SQLRun {
  results: Result[] | null;
  error: SqlError | null;
}

/** Answer of Query (the web-cell and Go-cell database bridge). */
export interface QueryRun {
  result: Result;
  error: SqlError | null;
}

/** What a CSV cell created. */
export interface CSVResult {
  table: string;
  columns: string[] | null;
  /** Per column: "INTEGER", "REAL" or "TEXT". */
  types: string[] | null;
  primaryKey?: string;
  rows: number;
  createSql: string;
}

/** Answer of RunCSV: the result, or the error with `result` null. */
export interface CSVRun {
  result: CSVResult | null;
  error: SqlError | null;
}

/**
 * How a value printed or displayed by a Go or JavaScript cell is shown, selected by `t`:
 * "prim" a written-out value styled by its kind, "json" indented JSON, "table" a table,
 * "error" an error text (JavaScript only), "node" page markup (JavaScript only).
 */
export type DisplayValue =
  | { t: 'prim'; v: string; kind: PrimKind }
  | { t: 'json'; text: string }
  | { t: 'table'; columns: string[]; rows: TableCellValue[][] }
  | { t: 'error'; message: string; stack?: string }
  | { t: 'node'; text: string };

/** Kinds of "prim" values; Go cells use "string" only. */
export type PrimKind = 'null' | 'undefined' | 'string' | 'number' | 'boolean' | 'bigint' | 'symbol' | 'function';

/** A cell of a "table" display value: a JSON scalar (non-finite numbers already null). */
export type TableCellValue = number | string | boolean | null;

/**
 * One item of a cell's printed output. Go cells: "log" (printed text) and "display". JavaScript
 * cells: "log", "info", "warn", "error", "debug", "table" and "display".
 */
export interface LogEntry {
  level: string;
  args: DisplayValue[];
}

/** Why a Go cell stopped; line and column are positions in the cell, left out when unknown. */
export interface GoError {
  kind: 'compile' | 'panic' | 'timeout' | 'crash';
  message: string;
  line?: number;
  column?: number;
}

/** One diagnostic of the Go type checker; `soft` for errors that do not stop the program. */
export interface GoDiag {
  line: number;
  column: number;
  message: string;
  soft: boolean;
}

/** Answer of RunGo. */
export interface GoRun {
  logs: LogEntry[] | null;
  error: GoError | null;
  warnings: GoDiag[] | null;
}

/** Why a PHP cell failed; `line` (in the cell as written) only for kind "php". */
export interface PhpError {
  kind: 'php' | 'timeout' | 'runtime';
  message: string;
  line?: number;
}

/** Answer of RunPHP; with `notInstalled` set, output and error are empty. */
export interface PHPRun {
  output: string;
  error: PhpError | null;
  notInstalled: boolean;
}

/** Answer of ResolveLibs: base64 module texts by specifier, unpinned packages, failures by specifier. */
export interface LibsResult {
  modules: Record<string, string> | null;
  missing: string[] | null;
  errors: Record<string, string> | null;
}
