// When a text cell leaves editing mode because of something outside it: the focus moving to an
// element outside the cell, or a mouse press outside the cell that is not on an add-cell bar.

/** The attribute that marks an add-cell bar: pressing it keeps a text cell in editing mode. */
export const addCellBarAttribute = 'data-add-cell-bar';

/** The parts of a DOM node these decisions read. */
interface NodeLike {
  closest?(selector: string): unknown;
}
interface CellLike {
  contains(node: Node | null): boolean;
}

/** True when the focus moved to an element outside the cell (not when it left the window). */
export function focusLeftCell(next: EventTarget | null, cell: CellLike): boolean {
  return next !== null && !cell.contains(next as Node);
}

/** True when a mouse press on target should end editing of the cell. */
export function pressLeavesCell(target: EventTarget | null, cell: CellLike): boolean {
  if (target === null || cell.contains(target as Node)) return false;
  const element = target as NodeLike;
  return !(typeof element.closest === 'function' && element.closest(`[${addCellBarAttribute}]`));
}
