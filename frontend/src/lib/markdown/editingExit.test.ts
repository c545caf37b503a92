import { describe, expect, it } from 'vitest';
import { addCellBarAttribute, focusLeftCell, pressLeavesCell } from './editingExit';

/** A stand-in for elements: each knows its ancestors' selectors and whether it sits in the cell. */
function element(inCell: boolean, ancestorSelectors: string[] = []) {
  return { inCell, closest: (selector: string) => (ancestorSelectors.includes(selector) ? {} : null) } as unknown as EventTarget;
}
const cell = { contains: (node: Node | null) => !!node && (node as unknown as { inCell: boolean }).inCell };

describe('leaving a text cell', () => {
  it('ends editing when the focus goes to an element outside the cell', () => {
    expect(focusLeftCell(element(false), cell)).toBe(true);
    expect(focusLeftCell(element(true), cell)).toBe(false);
  });

  it('keeps editing when the window loses the focus (no next element)', () => {
    expect(focusLeftCell(null, cell)).toBe(false);
  });

  it.each([
    ['inside the cell', element(true), false],
    ['on another cell', element(false), true],
    ['on an add-cell bar', element(false, [`[${addCellBarAttribute}]`]), false],
    ['on an add-cell bar inside the cell', element(true, [`[${addCellBarAttribute}]`]), false],
    ['on the page outside every element', null, false],
  ])('a press %s ends editing: %s', (_where, target, ends) => {
    expect(pressLeavesCell(target, cell)).toBe(ends);
  });
});
