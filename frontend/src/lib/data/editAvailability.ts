// Whether the grid's edit button works for a table: only tables with a primary key, since the
// SQL the editing grid writes names each row by its key.

import type { MessageKey } from '../i18n/en';
import type { Table } from './records';

/** Whether the edit button works for a table, and its tooltip (a catalogue key). */
export function editAvailability(table: Pick<Table, 'kind' | 'columns'>): { enabled: boolean; tooltip: MessageKey } {
  if (table.kind !== 'table') return { enabled: false, tooltip: 'grid.noView' };
  if (!table.columns.some((column) => column.primaryKey > 0)) return { enabled: false, tooltip: 'grid.noPk' };
  return { enabled: true, tooltip: 'grid.editHint' };
}
