// The records the data panel receives from the service: the schema of a database state
// (Schema), one page of a table (Browse) and a CSV file prepared for import (ImportCSV,
// PrepareCSVData). JSON keys as the service writes them; optional keys are left out when empty.

import type { Result } from '../run/records';

export interface Column {
  name: string;
  /** The declared type as written; may be empty. */
  type: string;
  notNull: boolean;
  /** 0 when not part of the primary key, else the 1-based position within the key. */
  primaryKey: number;
  /** The default expression as written; absent when the column has none. */
  default?: string;
}

export interface ForeignKey {
  /** The referencing column of this table. */
  from: string;
  /** The referenced table. */
  table: string;
  /** The referenced column; empty when the reference names none (the referenced primary key). */
  to: string;
}

/** A table or view of a database state. */
export interface Table {
  name: string;
  kind: 'table' | 'view';
  columns: Column[];
  foreignKeys: ForeignKey[];
  /** Number of rows, or -1 when counting failed (a view over a table that is gone). */
  rows: number;
  sql: string;
}

/** One page of a table: a result with rows, the table's row count and the offset asked for. */
export interface Page extends Omit<Result, 'offset'> {
  total: number;
  offset: number;
}

/** A CSV file made ready to become a CSV cell. */
export interface ImportedCSV {
  /** The table name proposed from the file name. */
  table: string;
  /** The cell's info string: "table=NAME", plus a separator option when it is not a comma. */
  info: string;
  /** The CSV text: UTF-8, LF line ends. */
  body: string;
  /** Number of data records. */
  rows: number;
  /** The file was decoded from Windows-1252. */
  converted: boolean;
}
