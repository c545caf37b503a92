// The entries of the column menu and the table menu: what each offers for the table and column
// it was opened on, which entries are disabled, and the reason a disabled entry shows as its
// tooltip. Pure, so the rules are tested without a menu on screen.

import { t } from '../../i18n';
import type { Column, Table } from '../../data/records';
import { sameSqlName } from '../../data/sqlNames';

export type ColumnAction =
  'setKey' | 'removeKey' | 'setForeignKey' | 'removeForeignKey' | 'renameColumn' | 'changeType' | 'dropColumn';
export type TableAction = 'addColumn' | 'renameTable' | 'dropTable';

export interface MenuItem<Action extends string> {
  kind: 'item';
  action: Action;
  label: string;
  /** What the entry does, shown as its tooltip while it is enabled. */
  hint?: string;
  /** Why the entry cannot be chosen; absent when it can. Shown as its tooltip. */
  disabledReason?: string;
}

export type MenuEntry<Action extends string> = MenuItem<Action> | { kind: 'separator' };

function item<Action extends string>(action: Action, label: string, hint?: string): MenuItem<Action> {
  return hint === undefined ? { kind: 'item', action, label } : { kind: 'item', action, label, hint };
}

/** The item, disabled for reason when there is one. */
function disabledFor<Action extends string>(entry: MenuItem<Action>, reason: string | undefined): MenuItem<Action> {
  return reason === undefined ? entry : { ...entry, disabledReason: reason };
}

const separator = { kind: 'separator' } as const;

/** Whether the column is the referencing column of one of the table's foreign keys. */
export function isForeignKeyColumn(table: Table, column: Column): boolean {
  return table.foreignKeys.some((key) => sameSqlName(key.from, column.name));
}

/** Names of the other tables whose foreign keys refer to table (a reference to itself does not count). */
export function referencingTables(table: Table, tables: readonly Table[]): string[] {
  return tables
    .filter((other) => !sameSqlName(other.name, table.name))
    .filter((other) => other.foreignKeys.some((key) => sameSqlName(key.table, table.name)))
    .map((other) => other.name);
}

function dropColumnReason(table: Table, column: Column): string | undefined {
  if (column.primaryKey > 0) return t('struct.pkDrop');
  if (isForeignKeyColumn(table, column)) return t('struct.fkDrop');
  if (table.columns.length <= 1) return t('struct.lastColumn');
  return undefined;
}

/** The column menu; for a view every entry is there but disabled, since a view cannot be changed. */
export function columnMenuEntries(table: Table, column: Column): MenuEntry<ColumnAction>[] {
  const entries: MenuEntry<ColumnAction>[] = [
    column.primaryKey > 0 ? item('removeKey', '✕ ' + t('pk.remove')) : item('setKey', '🔑 ' + t('pk.set'), t('pk.setHint')),
    isForeignKeyColumn(table, column)
      ? item('removeForeignKey', '✕ ' + t('struct.removeFk'))
      : item('setForeignKey', '🔗 ' + t('struct.setFk'), t('struct.setFkHint')),
    separator,
    item('renameColumn', t('struct.rename')),
    item('changeType', t('struct.changeType')),
    separator,
    disabledFor(item('dropColumn', '🗑 ' + t('struct.dropColumn')), dropColumnReason(table, column)),
  ];
  if (table.kind !== 'view') return entries;
  const noView = t('grid.noView');
  return entries.map((entry) => (entry.kind === 'item' ? disabledFor(entry, noView) : entry));
}

/** The table menu: add column (not for views), rename, and drop unless other tables refer to it. */
export function tableMenuEntries(table: Table, tables: readonly Table[]): MenuEntry<TableAction>[] {
  const view = table.kind === 'view';
  const referencing = referencingTables(table, tables);
  return [
    disabledFor(item('addColumn', '+ ' + t('struct.addColumn')), view ? t('grid.noView') : undefined),
    item('renameTable', t('struct.rename')),
    separator,
    disabledFor(
      item('dropTable', '🗑 ' + t(view ? 'struct.dropView' : 'struct.dropTable')),
      referencing.length > 0 ? t('struct.referenced', { tables: referencing.join(', ') }) : undefined,
    ),
  ];
}
