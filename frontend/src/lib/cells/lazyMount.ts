// Lazy creation of code editors: a cell shows its text in a light stand-in until it comes near
// the visible part of its document, and only then gets its editor. A document of hundreds of
// cells therefore opens as fast as it can draw text, and the editors follow in small slices of
// work, so that neither the first screen nor typing waits for editors nobody looks at.
//
// Each scroll area has one IntersectionObserver, shared by all its cells. Its margin reaches two
// screens above and below, so that ordinary scrolling finds the editors ready.

/** The attribute that marks a document's scroll area (the observers' root; set by the document area). */
const scrollAreaAttribute = 'data-scroll-area';

/** How far beyond the visible part of a scroll area cells get their editors. */
const nearMargin = '200% 0px';

/** Work per slice before the queue yields to the page (input, painting). */
const sliceMillis = 8;

type Callback = () => void;

const observers = new Map<Element | null, { observer: IntersectionObserver; callbacks: Map<Element, Callback> }>();
const queue: Callback[] = [];
let draining = false;

function drain(): void {
  const end = performance.now() + sliceMillis;
  while (queue.length > 0 && performance.now() < end) queue.shift()?.();
  if (queue.length > 0) setTimeout(drain, 0);
  else draining = false;
}

/** Runs work in the next free slice of the page; jobs run in the order they came. */
function schedule(work: Callback): void {
  queue.push(work);
  if (draining) return;
  draining = true;
  setTimeout(drain, 0);
}

function observerFor(root: Element | null) {
  let entry = observers.get(root);
  if (entry) return entry;
  const callbacks = new Map<Element, Callback>();
  const observer = new IntersectionObserver(
    (entries) => {
      for (const item of entries) {
        if (!item.isIntersecting) continue;
        const callback = callbacks.get(item.target);
        if (!callback) continue;
        callbacks.delete(item.target);
        observer.unobserve(item.target);
        schedule(callback);
      }
    },
    { root, rootMargin: nearMargin },
  );
  entry = { observer, callbacks };
  observers.set(root, entry);
  return entry;
}

/**
 * Calls near once, soon after element comes within reach of the visible part of its scroll area
 * (the nearest ancestor carrying `data-scroll-area`, else the window). Returns the function that
 * cancels the wait; calling it after near ran does nothing. Without IntersectionObserver (tests
 * outside a browser) near is scheduled at once.
 */
export function whenNearScreen(element: Element, near: Callback): () => void {
  let cancelled = false;
  const guarded = () => {
    if (!cancelled) near();
  };
  if (typeof IntersectionObserver === 'undefined') {
    schedule(guarded);
    return () => (cancelled = true);
  }
  const root = element.closest(`[${scrollAreaAttribute}]`);
  const { observer, callbacks } = observerFor(root);
  callbacks.set(element, guarded);
  observer.observe(element);
  return () => {
    cancelled = true;
    if (callbacks.delete(element)) observer.unobserve(element);
  };
}
