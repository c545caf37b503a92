// The CSV import: a file the user picks becomes a new CSV cell of the document, the document
// runs, and the data panel opens on the new table.
//
// 1. The file: on the alternative host the host's open (its data goes to PrepareCSVData);
//    elsewhere ImportCSV, the service's own dialog. A cancel ends the import quietly.
// 2. The table name: the proposed one, or name_2, name_3, … when a table of the shown state
//    or of the live database already has it (compared without regard to case, as SQLite does).
// 3. The cell: after the cell of the shown state (first for "@empty", last for "@live"), then
//    Run all, then the panel on the new cell's state and table.
// 4. The toast "Table … imported" only when the new cell ended "ok"; otherwise the document
//    scrolls to the new cell, whose own error (or "skipped" after an earlier cell failed) is
//    what the user sees.

import { revealCell } from '../cells/revealCell';
import { bridge } from '../bridge';
import { formatNumber, t } from '../i18n';
import { filesHost, hostOpen } from '../lifecycle/alternativeHost';
import { runAll } from '../run/engine';
import { closeSession, resetSession } from '../run/session';
import { docs } from '../store/documents.svelte';
import type { DocumentState } from '../store/types';
import { ui } from '../store/ui.svelte';
import { freeTableName, importNotes, infoWithTable, isTooLarge } from './csvImportRules';
import type { ImportedCSV, Table } from './records';
import { liveState, shownState, stateList } from './stateList';

/** File name given to PrepareCSVData when the host names none. */
const defaultFileName = 'daten.csv';

/** What the import needs of the rest of the program; tests pass their own. */
export interface CsvImportDeps {
  /** ImportCSV: the service's open dialog; null when it gave no file. */
  importDialog(): Promise<ImportedCSV | null>;
  /** PrepareCSVData: a file the page read itself, as base64. */
  prepareData(fileName: string, base64: string): Promise<ImportedCSV>;
  schema(sid: string, state: string): Promise<Table[]>;
  /** The host's open for a CSV file, or null when the page does not run on the alternative host. */
  hostOpen: (() => Promise<{ cancelled?: boolean; error?: string; name?: string; data?: string }>) | null;
  runAll(doc: DocumentState): Promise<void>;
  toast(text: string): void;
  openPanel(state: string, table: string): void;
  /** Scrolls the document to a cell, so its status and error are in view. */
  revealCell(id: string): void;
}

function defaultDeps(): CsvImportDeps {
  return {
    importDialog: () => bridge().call('ImportCSV'),
    prepareData: (fileName, base64) => bridge().call('PrepareCSVData', fileName, base64),
    schema: (sid, state) => bridge().call('Schema', sid, state),
    hostOpen: filesHost() ? () => hostOpen(true) : null,
    runAll,
    toast: (text) => ui.showToast(text),
    openPanel: (state, table) => {
      ui.openDataPanel(state, table);
      ui.dataView = 'tables';
    },
    revealCell: (id) => void revealCell(docs.active, id),
  };
}

function messageOf(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/** Asks for the file and prepares it: null when the user cancelled. Rejects with the failure. */
async function prepareFile(deps: CsvImportDeps): Promise<ImportedCSV | null> {
  if (deps.hostOpen) {
    const answer = await deps.hostOpen();
    if (answer.cancelled) return null;
    if (answer.error) throw new Error(answer.error);
    return deps.prepareData(answer.name || defaultFileName, answer.data ?? '');
  }
  return deps.importDialog();
}

/** Names of the tables of the shown state and of the live database; a state that fails counts as none. */
async function takenNames(deps: CsvImportDeps, doc: DocumentState, state: string): Promise<string[]> {
  const states = state === liveState ? [liveState] : [state, liveState];
  const lists = await Promise.all(states.map((name) => deps.schema(doc.sid, name).catch(() => [] as Table[])));
  return lists.flatMap((tables) => (tables ?? []).map((table) => table.name));
}

/**
 * Imports a CSV file into doc as a new CSV cell after the data panel's shown state. Resolves to
 * the new cell's id, or "" when nothing was imported (cancelled or failed; the failure is told
 * by a toast).
 */
export async function importCsv(doc: DocumentState = docs.active, deps: CsvImportDeps = defaultDeps()): Promise<string> {
  if (doc.sid === '') return '';
  let prepared: ImportedCSV | null;
  try {
    prepared = await prepareFile(deps);
  } catch (error) {
    const message = messageOf(error);
    deps.toast(isTooLarge(message) ? t('csv.tooLarge') : t('file.error', { message }));
    return '';
  }
  if (!prepared) return '';

  const state = shownState(doc.dataState, stateList(doc.cells));
  const name = freeTableName(prepared.table, await takenNames(deps, doc, state));
  const cell = docs.insertCell(docs.insertPosition(state, doc), 'code', 'csv', doc);
  cell.info = infoWithTable(prepared.info, name);
  cell.body = prepared.body;

  await deps.runAll(doc);
  deps.openPanel(cell.id, name);
  if (cell.status !== 'ok') {
    // The cell's own error (or its "skipped" mark after an earlier failure) tells what went wrong.
    deps.revealCell(cell.id);
  } else {
    const notes = importNotes(prepared.converted, prepared.body);
    let text = t('csv.imported', { table: name, rows: formatNumber(prepared.rows) });
    if (notes.converted) text += ' · ' + t('csv.converted');
    if (notes.big) text += ' · ' + t('csv.big');
    deps.toast(text);
  }
  return cell.id;
}

/**
 * The File menu's and the welcome page's import: a new document with a fresh session takes the
 * file. When it still has no cell afterwards (cancelled or failed), it is closed again.
 */
export async function importCsvIntoNewDocument(deps: CsvImportDeps = defaultDeps()): Promise<void> {
  const doc = docs.newDocument();
  try {
    await resetSession(doc);
  } catch {
    // The service makes the session on its first call anyway.
  }
  await importCsv(doc, deps);
  if (doc.cells.length > 0) return;
  await closeSession(doc).catch(() => {});
  docs.removeDocument(doc.sid);
}
