// The service's methods as the page calls them: for each name, the positional arguments and the
// answer as it arrives over the bridge (JSON records with lower-camel-case keys). `bridge().call`
// takes its types from here, so a wrong method name, argument or result type does not compile.
//
// Methods without an answer resolve to null. Lists the service promises never to be null are
// typed as lists; callers may still guard against null where an older service sent it.

import type { Page, Table, ImportedCSV } from '../data/records';
import type { FormatResult } from '../cells/goFormat';
import type { FrontMatterResult } from '../output/addLibrary';
import type { CsvFlavour } from '../output/csvExport';
import type { CSVRun, GoRun, LibsResult, PHPRun, QueryRun, SQLRun } from '../run/records';
import type { PHPStatus } from '../php/phpRuntime.svelte';
import type { FileAssociation } from '../shell/association.svelte';
import type { RecentFile } from '../start/recent.svelte';
import type { DocumentRecord } from '../store/types';
import type { KeyCheck, LibInfo, Rebuild, SearchFile } from './records';

/** A method's positional arguments and its answer. */
interface Method<Args extends unknown[], Answer> {
  args: Args;
  result: Answer;
}

/** A session identifier ("d1", "d2", … one per open document). */
type Session = string;
/** A state name: "@live", "@empty" or a cell identifier. */
type State = string;
/** Rows to write as CSV: cells are SQL result values or the scalars of displayed tables. */
type Rows = readonly (readonly unknown[])[];

export interface ServiceMethods {
  // Process, window and documents.
  AppVersion: Method<[], string>;
  InitialPath: Method<[], string>;
  TakeOpenRequests: Method<[], string[]>;
  SetDirty: Method<[dirty: boolean], null>;
  BlockClose: Method<[], boolean>;
  ConfirmClose: Method<[], null>;
  Load: Method<[path: string], DocumentRecord>;
  Parse: Method<[text: string], DocumentRecord>;
  Save: Method<[path: string, document: DocumentRecord, specifiers: readonly string[]], null>;
  SerializeDoc: Method<[document: DocumentRecord], string>;
  Render: Method<[document: DocumentRecord, specifiers: readonly string[]], string>;
  /** The chosen path; "" when the dialog was cancelled. */
  OpenDialog: Method<[], string>;
  SaveDialog: Method<[currentPath: string], string>;
  SaveBackup: Method<[text: string], null>;
  LoadBackup: Method<[], string>;
  ClearBackup: Method<[], null>;

  // Sessions.
  Checkpoint: Method<[session: Session, cellId: string], null>;
  RestoreState: Method<[session: Session, state: State], null>;
  Reset: Method<[session: Session], null>;
  CloseSession: Method<[session: Session], null>;

  // SQL, CSV and the data panel.
  RunSQL: Method<[session: Session, sql: string], SQLRun>;
  RunCSV: Method<[session: Session, info: string, csv: string], CSVRun>;
  /** Parameters are any JSON values; lists and objects make the statement fail. */
  Query: Method<[session: Session, sql: string, params: readonly unknown[]], QueryRun>;
  Console: Method<[session: Session, state: State, sql: string], SQLRun>;
  Schema: Method<[session: Session, state: State], Table[]>;
  Browse: Method<
    [session: Session, state: State, table: string, orderColumn: string, descending: boolean, offset: number, limit: number],
    Page
  >;
  CheckPrimaryKey: Method<[session: Session, state: State, table: string, column: string], KeyCheck>;
  PrimaryKeySQL: Method<[session: Session, state: State, table: string, column: string], string[]>;
  RebuildSQL: Method<[session: Session, state: State, table: string, rebuild: Rebuild], string[]>;
  TableCSV: Method<[session: Session, state: State, table: string, flavour: CsvFlavour], string>;
  RowsCSV: Method<[columns: readonly string[], rows: Rows, flavour: CsvFlavour], string>;
  /** The chosen path; "" when the dialog gave none. */
  ExportTableCSV: Method<[session: Session, state: State, table: string, flavour: CsvFlavour], string>;
  ExportRowsCSV: Method<[columns: readonly string[], rows: Rows, suggestedName: string, flavour: CsvFlavour], string>;
  /** Shows the save chooser for an HTML file and writes html there: the chosen path, or "" when none was chosen. */
  ExportHTML: Method<[suggestedName: string, html: string], string>;
  /** null when the dialog gave no path. */
  ImportCSV: Method<[], ImportedCSV | null>;
  PrepareCSVData: Method<[fileName: string, base64: string], ImportedCSV>;

  // Go, PHP and script libraries.
  RunGo: Method<[session: Session, cellId: string, code: string], GoRun>;
  FormatGo: Method<[code: string], FormatResult>;
  RunPHP: Method<[session: Session, code: string], PHPRun>;
  PHPStatus: Method<[], PHPStatus>;
  /** Resolves once the runtime is installed; "php-progress" events report the download. */
  InstallPHP: Method<[], null>;
  RemovePHP: Method<[], null>;
  ResolveLibs: Method<[frontMatter: string, specifiers: readonly string[]], LibsResult>;
  AddLib: Method<[frontMatter: string, newline: string, name: string], FrontMatterResult>;
  /** A non-empty version pins the package to it, an empty one removes the package. */
  SetLibVersions: Method<[frontMatter: string, newline: string, changes: Readonly<Record<string, string>>], string>;
  LibList: Method<[frontMatter: string, specifiers: readonly string[], latest: boolean], LibInfo[]>;

  // Recent files, search and the file association.
  Recent: Method<[], RecentFile[]>;
  AddRecent: Method<[path: string, name: string], null>;
  RemoveRecent: Method<[path: string], null>;
  ClearRecent: Method<[], null>;
  SearchFiles: Method<[paths: readonly string[], query: string], SearchFile[]>;
  AssociationStatus: Method<[], FileAssociation>;
  RegisterFileAssociation: Method<[], null>;
  RemoveFileAssociation: Method<[], null>;
}

export type MethodName = keyof ServiceMethods;
export type MethodArgs<M extends MethodName> = ServiceMethods[M]['args'];
export type MethodResult<M extends MethodName> = ServiceMethods[M]['result'];

/**
 * Methods that the page calls but the service does not offer yet: their calls fail with
 * "unknown method" until it does. Drop a name here once the service serves it.
 */
export const notYetServed: readonly MethodName[] = [];

/** Every method name of the map, at run time (the compiler keeps this list complete). */
export const methodNames: readonly MethodName[] = Object.keys({
  AppVersion: true,
  InitialPath: true,
  TakeOpenRequests: true,
  SetDirty: true,
  BlockClose: true,
  ConfirmClose: true,
  Load: true,
  Parse: true,
  Save: true,
  SerializeDoc: true,
  Render: true,
  OpenDialog: true,
  SaveDialog: true,
  SaveBackup: true,
  LoadBackup: true,
  ClearBackup: true,
  Checkpoint: true,
  RestoreState: true,
  Reset: true,
  CloseSession: true,
  RunSQL: true,
  RunCSV: true,
  Query: true,
  Console: true,
  Schema: true,
  Browse: true,
  CheckPrimaryKey: true,
  PrimaryKeySQL: true,
  RebuildSQL: true,
  TableCSV: true,
  RowsCSV: true,
  ExportTableCSV: true,
  ExportRowsCSV: true,
  ExportHTML: true,
  ImportCSV: true,
  PrepareCSVData: true,
  RunGo: true,
  FormatGo: true,
  RunPHP: true,
  PHPStatus: true,
  InstallPHP: true,
  RemovePHP: true,
  ResolveLibs: true,
  AddLib: true,
  SetLibVersions: true,
  LibList: true,
  Recent: true,
  AddRecent: true,
  RemoveRecent: true,
  ClearRecent: true,
  SearchFiles: true,
  AssociationStatus: true,
  RegisterFileAssociation: true,
  RemoveFileAssociation: true,
} satisfies Record<MethodName, true>) as MethodName[];
