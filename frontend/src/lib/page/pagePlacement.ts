// Where a native page view goes: over the page area while that is shown, and nowhere while any
// floating layer of the application overlaps it. A native view is drawn above the whole
// application page, so a menu, a dialog or a toast under it would be hidden and unclickable:
// the page gives way to them instead.

import type { PagePlace } from './nativePageHost';

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** The application's floating layers: menus, dialogs, lists and tooltips, toasts. */
export const floatingLayerSelector = [
  '[role="menu"]',
  '[role="dialog"]',
  '[role="alertdialog"]',
  '[role="listbox"]',
  '[role="tooltip"]',
  '.toast',
  '.cm-tooltip',
].join(',');

/** Whether two boxes share any area (touching edges do not count). */
export function overlaps(a: Box, b: Box): boolean {
  return (
    a.width > 0 &&
    a.height > 0 &&
    b.width > 0 &&
    b.height > 0 &&
    a.left < b.left + b.width &&
    b.left < a.left + a.width &&
    a.top < b.top + b.height &&
    b.top < a.top + a.height
  );
}

/**
 * The place of the page view: the area's box, shown when the area is meant to show (`visible`),
 * no modal box is open and no layer overlaps it.
 */
export function pagePlace(area: Box, visible: boolean, modalOpen: boolean, layers: Box[]): PagePlace {
  const covered = modalOpen || layers.some((layer) => overlaps(area, layer));
  return {
    x: area.left,
    y: area.top,
    width: area.width,
    height: area.height,
    shown: visible && !covered && area.width > 0 && area.height > 0,
  };
}
