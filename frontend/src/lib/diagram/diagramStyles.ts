// The diagram view's own style sheet. It travels in the diagram's chunk and is added to the
// page when a diagram is first shown, so the start page's style sheet does not carry it.

import xyflowStyles from '@xyflow/svelte/dist/style.css?inline';

let added = false;

/** Adds the diagram view's styles to the page once. */
export function addDiagramStyles(): void {
  if (added) return;
  added = true;
  const sheet = document.createElement('style');
  sheet.dataset.schemaDiagram = '';
  sheet.textContent = xyflowStyles;
  document.head.append(sheet);
}
