// The changes of the column and table menus and of the structure dialog, written into the
// document: simple statements built here, rebuilds (key, type, foreign key) asked of the
// engine, a key of a CSV-loaded table set in its CSV cell's info. Each works on the document
// and state the menu or dialog was opened for, and only while that document is the active one
// (the written cell goes after the active document's shown state).
//
// Service failures are not caught: the flow ends and the rejection reaches the caller.

import { revealCell } from '../../cells/revealCell';
import { bridge } from '../../bridge';
import type { Table } from '../../data/records';
import type { EditContext } from '../../data/editHooks.svelte';
import { t } from '../../i18n';
import { runAll } from '../../run/engine';
import type { KeyCheck, Rebuild } from '../../service/records';
import { docs } from '../../store/documents.svelte';
import type { CellState, DocumentState } from '../../store/types';
import { ui } from '../../store/ui.svelte';
import {
  addColumnSql,
  createTableSql,
  dropColumnSql,
  dropTableSql,
  renameColumnSql,
  renameTableSql,
  type ColumnDefinition,
} from '../sqlText';
import { writeChange } from '../writeChange';
import { csvCellLoading, fitsCsvInfo, infoWithKey } from './csvKeyRules';
import { renameViewSql } from './viewRename';

/** A change as written by writeChange: the SQL, its explanation, the table to select, the success text. */
export interface Change {
  sql: string;
  explanation: string;
  table: string;
  success: string;
}

/** What the flows need of the rest of the program; tests pass their own. */
export interface StructureDeps {
  checkPrimaryKey(sid: string, state: string, table: string, column: string): Promise<KeyCheck>;
  primaryKeySql(sid: string, state: string, table: string, column: string): Promise<string[]>;
  rebuildSql(sid: string, state: string, table: string, rebuild: Rebuild): Promise<string[]>;
  /** The active document; the flows write only into it. */
  activeDocument(): DocumentState;
  writeChange(change: Change): Promise<void>;
  runAll(doc: DocumentState): Promise<void>;
  toast(text: string): void;
  /** Scrolls the document to a cell, so its status and error are in view. */
  revealCell(id: string): void;
}

export const defaultStructureDeps: StructureDeps = {
  checkPrimaryKey: (sid, state, table, column) => bridge().call('CheckPrimaryKey', sid, state, table, column),
  primaryKeySql: (sid, state, table, column) => bridge().call('PrimaryKeySQL', sid, state, table, column),
  rebuildSql: (sid, state, table, rebuild) => bridge().call('RebuildSQL', sid, state, table, rebuild),
  activeDocument: () => docs.active,
  writeChange: (change) => writeChange(change),
  runAll,
  toast: (text) => ui.showToast(text),
  revealCell: (id) => void revealCell(docs.active, id),
};

/** The document the context names when it is the active one, else null (the change is dropped). */
function documentFor(context: EditContext, deps: StructureDeps): DocumentState | null {
  const doc = deps.activeDocument();
  return doc.sid !== '' && doc.sid === context.sid ? doc : null;
}

async function write(context: EditContext, change: Change, deps: StructureDeps): Promise<void> {
  if (!documentFor(context, deps)) return;
  await deps.writeChange(change);
}

/** The text of a key check that failed: err.pk_empty or err.pk_not_unique with its figures. */
export function keyCheckText(check: KeyCheck, column: string): string {
  return t(`err.${check.code ?? 'pk_empty'}` as 'err.pk_empty', { column, value: check.duplicate ?? '', n: check.count ?? 0 });
}

/**
 * Makes column the table's primary key, or removes the key when column is "". A key check that
 * fails is told by a toast and writes nothing. A table loaded by a CSV cell gets the key in that
 * cell's info (when the name fits there); any other table is rebuilt by a new SQL cell.
 */
export async function setPrimaryKey(
  context: EditContext,
  table: string,
  column: string,
  deps: StructureDeps = defaultStructureDeps,
): Promise<void> {
  if (!documentFor(context, deps)) return;
  if (column !== '') {
    const check = await deps.checkPrimaryKey(context.sid, context.state, table, column);
    if (!check.ok) {
      deps.toast(keyCheckText(check, column));
      return;
    }
  }
  const doc = documentFor(context, deps);
  if (!doc) return;
  const csvCell = csvCellLoading(doc.cells, table, context.state);
  if (csvCell && (column === '' || fitsCsvInfo(column))) {
    await setKeyInCsvCell(doc, csvCell, column, deps);
    return;
  }
  const statements = await deps.primaryKeySql(context.sid, context.state, table, column);
  await write(
    context,
    {
      sql: statements.join('\n'),
      explanation: t(column === '' ? 'pk.commentRemove' : 'pk.comment', { column, table }),
      table,
      success: column === '' ? t('pk.removedSql') : t('pk.setSql', { column }),
    },
    deps,
  );
}

/** The CSV way: pk=column (or pk=none) in the cell's info, the document runs, a toast on success only. */
async function setKeyInCsvCell(doc: DocumentState, cell: CellState, column: string, deps: StructureDeps): Promise<void> {
  cell.info = infoWithKey(cell.info, column);
  await deps.runAll(doc);
  if (cell.status === 'ok') {
    deps.toast(column === '' ? t('pk.removedCsv') : t('pk.setCsv', { column }));
  } else {
    deps.toast(t('struct.failed'));
    deps.revealCell(cell.id);
  }
}

/** Asks the engine for the rebuild script of the change and writes it with its explanation. */
async function writeRebuild(
  context: EditContext,
  table: string,
  rebuild: Rebuild,
  explanation: string,
  deps: StructureDeps,
): Promise<void> {
  if (!documentFor(context, deps)) return;
  const statements = await deps.rebuildSql(context.sid, context.state, table, rebuild);
  await write(context, { sql: statements.join('\n'), explanation, table, success: t('struct.done') }, deps);
}

export function removeForeignKey(
  context: EditContext,
  table: string,
  column: string,
  deps = defaultStructureDeps,
): Promise<void> {
  return writeRebuild(
    context,
    table,
    { foreignKey: { column, table: '', to: '' } },
    t('struct.cFkRemove', { column, table }),
    deps,
  );
}

export function setForeignKey(
  context: EditContext,
  table: string,
  column: string,
  referenced: { table: string; column: string },
  deps = defaultStructureDeps,
): Promise<void> {
  return writeRebuild(
    context,
    table,
    { foreignKey: { column, table: referenced.table, to: referenced.column } },
    t('struct.cFk', { column, table, refTable: referenced.table, refColumn: referenced.column }),
    deps,
  );
}

export function changeType(
  context: EditContext,
  table: string,
  column: string,
  type: string,
  deps = defaultStructureDeps,
): Promise<void> {
  return writeRebuild(context, table, { types: { [column]: type } }, t('struct.cType', { column, table, type }), deps);
}

export function createTable(
  context: EditContext,
  name: string,
  columns: ColumnDefinition[],
  deps = defaultStructureDeps,
): Promise<void> {
  const sql = createTableSql(name, columns);
  return write(
    context,
    { sql, explanation: t('struct.cNewTable', { table: name }), table: name, success: t('struct.done') },
    deps,
  );
}

export function addColumn(
  context: EditContext,
  table: string,
  column: ColumnDefinition,
  deps = defaultStructureDeps,
): Promise<void> {
  const sql = addColumnSql(table, column);
  const explanation = t('struct.cAddColumn', { column: column.name, table });
  return write(context, { sql, explanation, table, success: t('struct.done') }, deps);
}

export function renameColumn(
  context: EditContext,
  table: string,
  column: string,
  name: string,
  deps = defaultStructureDeps,
): Promise<void> {
  const sql = renameColumnSql(table, column, name);
  const explanation = t('struct.cRenameColumn', { column, table, name });
  return write(context, { sql, explanation, table, success: t('struct.done') }, deps);
}

/**
 * Renames a table, or a view by dropping and creating it again (SQLite cannot rename a view;
 * a view whose definition cannot be read gets ALTER TABLE, and its cell shows SQLite's refusal).
 */
export function renameTable(context: EditContext, table: Table, name: string, deps = defaultStructureDeps): Promise<void> {
  const sql = (table.kind === 'view' ? renameViewSql(table.name, table.sql, name) : null) ?? renameTableSql(table.name, name);
  const explanation = t('struct.cRenameTable', { table: table.name, name });
  return write(context, { sql, explanation, table: name, success: t('struct.done') }, deps);
}

export function dropColumn(context: EditContext, table: string, column: string, deps = defaultStructureDeps): Promise<void> {
  const sql = dropColumnSql(table, column);
  const explanation = t('struct.cDropColumn', { column, table });
  return write(context, { sql, explanation, table, success: t('struct.done') }, deps);
}

/** Drops a table or view; the panel's table list then falls back to its first table. */
export function dropTable(context: EditContext, table: Table, deps = defaultStructureDeps): Promise<void> {
  const view = table.kind === 'view';
  const sql = dropTableSql(table.name, view);
  const explanation = t(view ? 'struct.cDropView' : 'struct.cDropTable', { table: table.name });
  return write(context, { sql, explanation, table: '', success: t('struct.done') }, deps);
}
