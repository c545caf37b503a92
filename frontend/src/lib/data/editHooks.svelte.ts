// What the data panel offers for changing tables, which the table-editing views plug into: the
// new-table dialog, the context menus of tables and columns, the grid's edit mode, and the
// schema diagram. Until a hook is set the panel leaves its control out (no button that does
// nothing); a right click then keeps the browser's default.

import type { Component } from 'svelte';
import type { Column, Page, Table } from './records';

/** Where a menu or dialog was asked for, and for which state of which document. */
export interface EditContext {
  sid: string;
  state: string;
}

/** What the editing grid is given in place of the result table. */
export interface EditingGridProps {
  context: EditContext;
  table: Table;
  page: Page;
  onPage: (offset: number) => void;
}

/** Edit mode of the grid, per table of a state of a document. */
export interface EditingGridHook {
  component: Component<EditingGridProps>;
  isEditing(context: EditContext, table: string): boolean;
  /** The edit button: enters edit mode, or leaves it dropping the edits. */
  toggle(context: EditContext, table: string): void;
  /** Leaves edit mode when it belongs to another table, state or document. */
  keepOnly(context: EditContext, table: string): void;
}

export interface DataEditHooks {
  /** The "+ New table" button of the schema list. */
  newTable?: (context: EditContext) => void;
  /** A right click on a table item of the schema list. */
  tableMenu?: (context: EditContext, table: Table, event: MouseEvent) => void;
  /** A right click on a column of an expanded table item. */
  columnMenu?: (context: EditContext, table: Table, column: Column, event: MouseEvent) => void;
  /** The editing grid: the grid bar's edit button and, in edit mode, the grid shown for the rows. */
  editingGrid?: EditingGridHook;
  /**
   * The schema diagram of the shown state, drawn in the "er" view and in the enlarged overlay;
   * context is the shown state (for the table and column menus), onOpenTable opens a table in
   * the tables view.
   */
  diagram?: Component<{ tables: readonly Table[]; context: EditContext; onOpenTable: (name: string) => void }>;
}

/** The hooks in use; the editing views set theirs when they load. */
export const dataEditHooks: DataEditHooks = $state({});
