// When a table's key is changed in the CSV cell that loads it rather than by a rebuild in a new
// SQL cell. The CSV cell makes the table afresh on every run, so a key written as SQL after it
// would work too; changing the cell's info keeps the document short and says what it means.

import type { CellState } from '../../store/types';
import { infoValue, withInfoValue } from '../../store/infoString';
import { sameSqlName } from '../../data/sqlNames';

/**
 * The CSV cell that loads table as the shown state has it: the last CSV cell whose info names
 * the table (table=NAME, compared as SQLite compares names) among the cells up to and including
 * the state's cell (all cells for "@live", none for "@empty"). Undefined when there is none.
 */
export function csvCellLoading(cells: readonly CellState[], table: string, state: string): CellState | undefined {
  if (state === '@empty') return undefined;
  const stateIndex = cells.findIndex((cell) => cell.id === state);
  const last = stateIndex < 0 ? cells.length - 1 : stateIndex;
  for (let index = last; index >= 0; index -= 1) {
    const cell = cells[index];
    if (cell.kind !== 'code' || cell.lang !== 'csv') continue;
    const name = infoValue(cell.info, 'table');
    if (name !== undefined && sameSqlName(name, table)) return cell;
  }
  return undefined;
}

/**
 * Whether column can stand as pk=column in an info string. The info is split on white space, a
 * backtick would end the code fence when the file is read again, and pk=none means no key: such
 * names go the SQL way.
 */
export function fitsCsvInfo(column: string): boolean {
  return column !== '' && !/[\s`]/.test(column) && column.toLowerCase() !== 'none';
}

/** The CSV cell's info with its key set to column, or to none when column is empty. */
export function infoWithKey(info: string, column: string): string {
  return withInfoValue(info.trim(), 'pk', column === '' ? 'none' : column);
}
