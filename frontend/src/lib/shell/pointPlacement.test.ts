import { describe, expect, it } from 'vitest';
import { assumedMenuSize, placeAtPoint } from './pointPlacement';

describe('a menu opened at a point', () => {
  const window = { width: 1000, height: 600 };
  it.each([
    { what: 'opens at the point when it fits', point: { x: 100, y: 50 }, top: 50, left: 100 },
    { what: 'moves left near the right edge', point: { x: 950, y: 50 }, top: 50, left: 1000 - 220 - 8 },
    { what: 'moves up near the bottom edge', point: { x: 100, y: 580 }, top: 600 - 100 - 8, left: 100 },
    { what: 'stays 8 px inside at the top left corner', point: { x: 2, y: 3 }, top: 8, left: 8 },
  ])('$what', ({ point, top, left }) => {
    expect(placeAtPoint(point, assumedMenuSize, window)).toEqual({ top, left });
  });

  it('keeps the top left corner inside when the menu is larger than the window', () => {
    expect(placeAtPoint({ x: 500, y: 300 }, { width: 1200, height: 900 }, window)).toEqual({ top: 8, left: 8 });
  });
});
