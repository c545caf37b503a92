// Where a menu opened at a point (a context menu at the pointer) goes: its top left corner at the
// point, moved left and up as needed so that the whole menu stays `margin` px inside the window.

export interface Size {
  width: number;
  height: number;
}

/** The size a menu opened at a point is taken to have until it is measured. */
export const assumedMenuSize: Size = { width: 220, height: 100 };

/** Top and left of a menu of size opened at point in a window of the given size. */
export function placeAtPoint(
  point: { x: number; y: number },
  size: Size,
  window: Size,
  margin = 8,
): { top: number; left: number } {
  return {
    top: Math.max(margin, Math.min(point.y, window.height - size.height - margin)),
    left: Math.max(margin, Math.min(point.x, window.width - size.width - margin)),
  };
}
