// Records of the service that no view of the front end has a home for yet: the key check and
// rebuild request of table editing, and the document search. JSON keys as the service writes
// and reads them; optional keys are left out when empty.

/** Answer of CheckPrimaryKey: whether a column's values allow it to become the table's key. */
export interface KeyCheck {
  ok: boolean;
  /** "pk_empty" or "pk_not_unique"; absent when ok. */
  code?: string;
  /** A repeated value in its display form (pk_not_unique). */
  duplicate?: string;
  /** Rows without a value (pk_empty), or occurrences of `duplicate` (pk_not_unique). */
  count?: number;
}

/** A change of a column's foreign key in a rebuild. */
export interface ForeignKeyChange {
  /** The referencing column of the rebuilt table. */
  column: string;
  /** The referenced table; empty removes the column's foreign key. */
  table: string;
  /** The referenced column; empty means the referenced table's primary key. */
  to: string;
}

/** What RebuildSQL is asked to change; an absent member keeps what the table has. */
export interface Rebuild {
  /** Empty: no key; a column name: that column alone. */
  primaryKey?: string;
  /** New declared types by column name; an empty type removes the column's type. */
  types?: Record<string, string>;
  foreignKey?: ForeignKeyChange;
}

/** One row of LibList: a library the document pins. All keys are always present. */
export interface LibInfo {
  name: string;
  /** As pinned in the front matter. */
  version: string;
  /** What its cached modules add to the saved document (their embedded form), in bytes. */
  bytes: number;
  /** The registry's latest version; empty when not asked or not known. */
  latest: string;
  /** The latest version has another major number than the pinned one. */
  major: boolean;
  /** Why the latest version could not be had; empty otherwise. */
  error: string;
}

/** One matching line of a searched document. */
export interface SearchHit {
  /** 1-based line number. */
  line: number;
  text: string;
}

/** A document with hits for a search (SearchFiles). */
export interface SearchFile {
  path: string;
  name: string;
  title: string;
  hits: SearchHit[];
  /** More lines matched than are listed. */
  more: boolean;
}
