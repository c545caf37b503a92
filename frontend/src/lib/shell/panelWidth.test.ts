import { describe, expect, it } from 'vitest';
import { draggedPanelWidth, shownPanelWidth } from './panelWidth';

describe('side panel width', () => {
  it.each([
    ['grows by the distance dragged left', 520, 1000, 900, 1600, 620],
    ['shrinks by the distance dragged right', 520, 1000, 1100, 1600, 420],
    ['stops at 320', 520, 1000, 1400, 1600, 320],
    ['leaves 360 to the documents', 520, 1000, 100, 1600, 1240],
  ])('%s', (_case, start, startX, pointerX, windowWidth, expected) => {
    expect(draggedPanelWidth(start, startX, pointerX, windowWidth)).toBe(expected);
  });

  it('shows at most half the window', () => {
    expect(shownPanelWidth(900, 1200)).toBe(600);
    expect(shownPanelWidth(520, 1600)).toBe(520);
  });
});
