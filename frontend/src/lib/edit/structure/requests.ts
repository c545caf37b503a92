// What the structure dialog is opened for: one kind of change and the table and column it
// concerns. The dialog also gets every table and view of the state it was opened on, for its
// "name taken" checks and the foreign key's choice of referenced table.

import type { Table } from '../../data/records';

export type StructureRequest =
  | { kind: 'newTable' }
  | { kind: 'addColumn'; table: Table }
  | { kind: 'renameColumn'; table: Table; column: string }
  | { kind: 'renameTable'; table: Table; view: boolean }
  | { kind: 'changeType'; table: Table; column: string; type: string }
  | { kind: 'foreignKey'; table: Table; column: string };

/** The column types the dialogs offer. */
export const columnTypes = ['INTEGER', 'REAL', 'TEXT', 'NUMERIC', 'DATE', 'BLOB'] as const;

/** The type list of the change-type dialog: the current type first when it is not one of the six. */
export function typeChoices(current: string): string[] {
  return (columnTypes as readonly string[]).includes(current) ? [...columnTypes] : [current, ...columnTypes];
}
