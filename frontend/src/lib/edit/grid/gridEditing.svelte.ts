// Edit mode of the data panel's grid: which table of which state of which document is being
// edited, and its pending edit set. Kept outside the grid's view, so the edits survive paging
// and the grid disappearing while the document runs; any other selection leaves edit mode.

import type { EditContext } from '../../data/editHooks.svelte';
import type { Column } from '../../data/records';
import { emptyEditSet, type EditSet } from '../editSet';

/** The selection an edit set belongs to: document, state and table. */
export function selectionOf(context: EditContext, table: string): string {
  return JSON.stringify([context.sid, context.state, table]);
}

/** The key columns in key order. */
export function keyColumnsOf(columns: readonly Column[]): string[] {
  return columns
    .filter((column) => column.primaryKey > 0)
    .sort((a, b) => a.primaryKey - b.primaryKey)
    .map((column) => column.name);
}

class GridEditing {
  /** selectionOf the edited table; "" when not editing. */
  selection = $state('');
  edits = $state<EditSet>(emptyEditSet());

  isEditing(context: EditContext, table: string): boolean {
    return this.selection !== '' && this.selection === selectionOf(context, table);
  }

  /** Turns edit mode on with an empty edit set, or off (dropping the edits) when it is on. */
  toggle(context: EditContext, table: string): void {
    if (this.isEditing(context, table)) this.stop();
    else {
      this.selection = selectionOf(context, table);
      this.edits = emptyEditSet();
    }
  }

  /** Leaves edit mode, dropping the edits. */
  stop(): void {
    this.selection = '';
    this.edits = emptyEditSet();
  }

  /** Leaves edit mode when it belongs to another selection than this one. */
  keepOnly(context: EditContext, table: string): void {
    if (this.selection !== '' && this.selection !== selectionOf(context, table)) this.stop();
  }

  discard(): void {
    this.edits = emptyEditSet();
  }
}

/** The page's one edit mode. */
export const gridEditing = new GridEditing();
