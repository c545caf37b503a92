// The width rules of the side panel.

/** The narrowest a dragged side panel gets. */
export const minimumPanelWidth = 320;
/** What a dragged side panel leaves to the documents. */
export const documentsKeep = 360;

/**
 * The width while dragging the panel's left edge: the start width plus the distance dragged to
 * the left, at least the minimum and at most the window width less what the documents keep.
 */
export function draggedPanelWidth(startWidth: number, startX: number, pointerX: number, windowWidth: number): number {
  return Math.min(Math.max(minimumPanelWidth, startWidth + (startX - pointerX)), windowWidth - documentsKeep);
}

/** The width shown: the chosen width, but never more than half the window. */
export function shownPanelWidth(panelWidth: number, windowWidth: number): number {
  return Math.min(panelWidth, windowWidth * 0.5);
}
