// Opening a search hit: the open document's tab, or the file (which may reuse or add a tab);
// then the cell that holds the hit is unfolded, scrolled to the middle and ringed for a moment.
// A file whose open fails has shown its error and nothing more happens; a file that no longer
// holds a matching cell is only opened.

import { open } from '../lifecycle';
import { docs } from '../store/documents.svelte';
import type { DocumentState } from '../store/types';
import type { SearchResult, SearchResultHit } from './searchDocuments';
import { cellOfFileHit } from './searchText';

/** How long the ring around a found cell shows. */
export const foundRingMillis = 1600;
/** The class a found cell carries while its ring shows. */
export const foundClass = 'search-found';
/** How long to wait for a just-opened document's cell to appear on the page. */
const appearMillis = 3000;

function nextFrame(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => resolve()));
}

/** The element of a cell, waiting for it while the document's view is still coming. */
async function cellElement(cellId: string): Promise<HTMLElement | null> {
  const selector = `[data-cell="${CSS.escape(cellId)}"]`;
  const end = performance.now() + appearMillis;
  for (;;) {
    const element = document.querySelector<HTMLElement>(selector);
    if (element || performance.now() > end) return element;
    await new Promise((resolve) => setTimeout(resolve, 30));
  }
}

const ringTimers = new WeakMap<HTMLElement, ReturnType<typeof setTimeout>>();

/** Restarts the fading accent ring on a cell. */
function ring(element: HTMLElement): void {
  clearTimeout(ringTimers.get(element));
  element.classList.remove(foundClass);
  for (const animation of element.getAnimations?.() ?? []) {
    if (animation.id === foundClass) animation.cancel();
  }
  element.classList.add(foundClass);
  const accent = getComputedStyle(element).getPropertyValue('--accent').trim() || 'currentColor';
  const animation = element.animate?.([{ boxShadow: `0 0 0 3px ${accent}` }, { boxShadow: '0 0 0 3px transparent' }], {
    duration: foundRingMillis,
    easing: 'ease-in',
  });
  if (animation) animation.id = foundClass;
  ringTimers.set(
    element,
    setTimeout(() => element.classList.remove(foundClass), foundRingMillis),
  );
}

/** Unfolds a cell of doc, scrolls it to the middle of its document and rings it. */
export async function revealCell(doc: DocumentState, cellId: string): Promise<void> {
  const cell = doc.cells.find((candidate) => candidate.id === cellId);
  if (!cell) return;
  cell.collapsed = false;
  await nextFrame();
  await nextFrame();
  const element = await cellElement(cellId);
  if (!element) return;
  element.scrollIntoView({ block: 'center', behavior: 'smooth' });
  ring(element);
}

/** Opens a hit (the dialog is closed by the caller first). query: the query as typed. */
export async function openHit(result: SearchResult, hit: SearchResultHit, query: string): Promise<void> {
  if (result.sid !== '') {
    const doc = docs.find(result.sid);
    if (!doc) return;
    docs.activeSid = doc.sid;
    if (hit.cellId) await revealCell(doc, hit.cellId);
    return;
  }
  await open(result.path);
  const doc = docs.items.find((candidate) => candidate.path === result.path);
  if (!doc) return;
  const cell = cellOfFileHit(doc.cells, hit.text, query);
  if (cell) await revealCell(doc, cell.id);
}
