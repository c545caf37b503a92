// Opening a document in benchmarks the way a user does: a click on its entry in the start page's
// recent list, measured from the click (the event's time stamp) to the first screen: the cells
// are in the document and the browser has painted them (the first frame after they appeared).
// Also measured: when the code cells of the first screen have their editors.

// Runs in the page: resolves when the click that opens a document has led to painted cells.
function armOpeningProbe() {
  window.__opening = new Promise((resolve) => {
    addEventListener(
      'click',
      (event) => {
        const clicked = event.timeStamp;
        const area = () => document.querySelector('[data-scroll-area]:not(.inactive)');
        const frameEnd = (then) => requestAnimationFrame(() => setTimeout(then, 0));
        const cellsShown = () => (area()?.querySelectorAll('[data-cell]').length ?? 0) > 0;
        const codeOnScreen = () => {
          const scroller = area();
          if (!scroller) return [];
          const bottom = scroller.getBoundingClientRect().bottom;
          return [...scroller.querySelectorAll('section.code-cell')].filter((cell) => {
            const box = cell.getBoundingClientRect();
            return box.top < bottom && box.bottom > 0;
          });
        };
        const editorsReady = () => codeOnScreen().every((cell) => cell.querySelector('.cm-editor') !== null);
        const result = {};
        const waitForEditors = () => {
          if (editorsReady()) {
            frameEnd(() => {
              result.editors = performance.now() - clicked;
              resolve(result);
            });
          } else requestAnimationFrame(waitForEditors);
        };
        const onCells = () => {
          frameEnd(() => {
            result.firstScreen = performance.now() - clicked;
            result.cells = area()?.querySelectorAll('[data-cell]').length ?? 0;
            waitForEditors();
          });
        };
        const observer = new MutationObserver(() => {
          if (!cellsShown()) return;
          observer.disconnect();
          onCells();
        });
        observer.observe(document.body, { childList: true, subtree: true });
      },
      { capture: true, once: true },
    );
  });
}

/**
 * Opens the document named name from the recent list and measures it; closes it afterwards
 * unless keepOpen.
 * @param {import('playwright-core').Page} page
 */
export async function openFromRecent(page, name, keepOpen = false) {
  await page.getByRole('heading', { name: 'Welcome to TovrelKit' }).waitFor();
  const entry = page
    .getByRole('region', { name: 'Recent files' })
    .getByRole('button', { name: new RegExp(name.replace('.', '\\.')) });
  await entry.waitFor();
  await page.evaluate(armOpeningProbe);
  await entry.click();
  const measured = await page.evaluate(() => window.__opening);
  if (!keepOpen) {
    await page.keyboard.press('Control+w');
    await page.getByRole('heading', { name: 'Welcome to TovrelKit' }).waitFor();
  }
  return measured;
}
