// The column menu, the table menu and the "+ New table" button, as the data panel's edit hooks
// (the schema list and the diagram call them). A menu opens once the schema of the state is at
// hand, since its disabled states depend on the other tables (who refers to this one); the
// entry chosen opens the structure dialog or writes its change.

import { bridge } from '../../bridge';
import type { EditContext } from '../../data/editHooks.svelte';
import type { Column, Table } from '../../data/records';
import { findColumn, findTable } from '../../data/sqlNames';
import { columnMenuEntries, tableMenuEntries, type ColumnAction, type TableAction } from './menuEntries';
import type { StructureRequest } from './requests';
import { dropColumn, dropTable, removeForeignKey, setPrimaryKey } from './structureFlows';
import { structureUi } from './structureUi.svelte';

/** The tables and views of the state; when the schema cannot be read, the one table at hand. */
async function schemaOf(context: EditContext, fallback: Table[]): Promise<Table[]> {
  try {
    const tables = await bridge().call('Schema', context.sid, context.state);
    return tables ?? fallback;
  } catch {
    return fallback;
  }
}

/** The table as the fresh schema has it (its columns and keys may have changed since the list showed it). */
function current(tables: Table[], table: Table): Table {
  return findTable(tables, table.name) ?? table;
}

function openDialog(context: EditContext, request: StructureRequest, tables: Table[]): void {
  structureUi.dialog = { context, request, tables };
}

export async function openTableMenu(context: EditContext, shown: Table, event: MouseEvent): Promise<void> {
  const at = { x: event.clientX, y: event.clientY };
  const request = structureUi.nextMenuRequest();
  const tables = await schemaOf(context, [shown]);
  const table = current(tables, shown);
  structureUi.showMenu(request, {
    at,
    label: table.name,
    entries: tableMenuEntries(table, tables),
    choose: (action) => {
      switch (action as TableAction) {
        case 'addColumn':
          return openDialog(context, { kind: 'addColumn', table }, tables);
        case 'renameTable':
          return openDialog(context, { kind: 'renameTable', table, view: table.kind === 'view' }, tables);
        case 'dropTable':
          return structureUi.track(dropTable(context, table));
      }
    },
  });
}

export async function openColumnMenu(context: EditContext, shown: Table, column: Column, event: MouseEvent): Promise<void> {
  const at = { x: event.clientX, y: event.clientY };
  const request = structureUi.nextMenuRequest();
  const tables = await schemaOf(context, [shown]);
  const table = current(tables, shown);
  const fresh = findColumn(table, column.name) ?? column;
  structureUi.showMenu(request, {
    at,
    label: `${table.name}.${fresh.name}`,
    entries: columnMenuEntries(table, fresh),
    choose: (action) => {
      switch (action as ColumnAction) {
        case 'setKey':
          return structureUi.track(setPrimaryKey(context, table.name, fresh.name));
        case 'removeKey':
          return structureUi.track(setPrimaryKey(context, table.name, ''));
        case 'setForeignKey':
          return openDialog(context, { kind: 'foreignKey', table, column: fresh.name }, tables);
        case 'removeForeignKey':
          return structureUi.track(removeForeignKey(context, table.name, fresh.name));
        case 'renameColumn':
          return openDialog(context, { kind: 'renameColumn', table, column: fresh.name }, tables);
        case 'changeType':
          return openDialog(context, { kind: 'changeType', table, column: fresh.name, type: fresh.type }, tables);
        case 'dropColumn':
          return structureUi.track(dropColumn(context, table.name, fresh.name));
      }
    },
  });
}

export async function openNewTable(context: EditContext): Promise<void> {
  const tables = await schemaOf(context, []);
  openDialog(context, { kind: 'newTable' }, tables);
}
