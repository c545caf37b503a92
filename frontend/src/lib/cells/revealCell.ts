// Bringing a cell into view: it is unfolded, scrolled to the middle of its document and ringed
// for a moment with the accent colour, so the eye finds it (a search hit, a cell the program
// just wrote).

import type { DocumentState } from '../store/types';
import { demandMounted } from './mountDemand.svelte';

/** How long the ring around a revealed cell shows. */
const revealRingMillis = 1600;
/** The class a revealed cell carries while its ring shows (tests look for it). */
const revealedClass = 'cell-revealed';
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
  element.classList.remove(revealedClass);
  for (const animation of element.getAnimations?.() ?? []) {
    if (animation.id === revealedClass) animation.cancel();
  }
  element.classList.add(revealedClass);
  const accent = getComputedStyle(element).getPropertyValue('--accent').trim() || 'currentColor';
  const animation = element.animate?.([{ boxShadow: `0 0 0 3px ${accent}` }, { boxShadow: '0 0 0 3px transparent' }], {
    duration: revealRingMillis,
    easing: 'ease-in',
  });
  if (animation) animation.id = revealedClass;
  ringTimers.set(
    element,
    setTimeout(() => element.classList.remove(revealedClass), revealRingMillis),
  );
}

/** Unfolds a cell of doc, scrolls it to the middle of its document and rings it. */
export async function revealCell(doc: DocumentState, cellId: string): Promise<void> {
  const index = doc.cells.findIndex((candidate) => candidate.id === cellId);
  if (index < 0) return;
  const cell = doc.cells[index];
  cell.collapsed = false;
  // A document that was just opened may still be putting its cells on the page in steps.
  demandMounted(doc.cells, index + 1);
  await nextFrame();
  await nextFrame();
  const element = await cellElement(cellId);
  if (!element) return;
  element.scrollIntoView({ block: 'center', behavior: 'smooth' });
  ring(element);
}
