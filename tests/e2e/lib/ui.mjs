// Reaching the parts of the interface by role and accessible name, as a user finds them.

/** @typedef {import('playwright-core').Page} Page */
/** @typedef {import('playwright-core').Locator} Locator */

/** Waits for the welcome variant of the start page (no document open). @param {Page} page */
export async function welcomePage(page, heading = 'Welcome to TovrelKit') {
  await page.getByRole('heading', { name: heading }).waitFor();
}

/**
 * Opens a menu of the menu bar and chooses an item.
 * @param {Page} page
 * @param {string} menu the menu's title ("File")
 * @param {string | RegExp} item the item's name; a string matches the start (the shortcut
 *   follows the label in the accessible name)
 */
export async function chooseMenuItem(page, menu, item) {
  await page.getByRole('menubar').getByRole('menuitem', { name: menu, exact: true }).click();
  const list = page.getByRole('menu', { name: menu });
  const name = typeof item === 'string' ? new RegExp(`^${item.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}`) : item;
  await list.getByRole(/** @type {'menuitem'} */ ('menuitem'), { name }).or(list.getByRole('menuitemradio', { name })).click();
}

/** The start page tile of a cell kind ("SQL"), inside the page's main area. @param {Page} page @param {string} label */
export function tile(page, label) {
  return page.getByRole('main').getByRole('button', { name: new RegExp(`^${label} `) });
}

/** The tab of a document. @param {Page} page @param {string} name its tab name */
export function tab(page, name) {
  return page.getByRole('tab', { name, exact: true });
}

/** The names of the open tabs, in order. @param {Page} page */
export async function tabNames(page) {
  return (await page.getByRole('tab').allTextContents()).map((text) => text.trim());
}

/**
 * The close button of a tab; its name tells whether the document has unsaved changes
 * ("Unsaved changes · Close") or not ("Close").
 * @param {Page} page
 * @param {string} name
 */
export function tabCloseButton(page, name) {
  return tab(page, name).locator('xpath=following-sibling::button[1]');
}

/** Whether a tab shows the unsaved mark. @param {Page} page @param {string} name */
export async function tabIsDirty(page, name) {
  const label = await tabCloseButton(page, name).getAttribute('aria-label');
  return /unsaved|ungespeichert/i.test(label ?? '');
}

/** The modal save question ("Save the changes to …?"). @param {Page} page */
export function saveQuestion(page) {
  return page.getByRole('alertdialog');
}

/** The serve-mode file chooser. @param {Page} page */
export function fileChooser(page) {
  return page.getByRole('dialog');
}

/** The entries the file chooser lists, in order. @param {Page} page */
export async function chooserEntries(page) {
  const chooser = fileChooser(page);
  await chooser.getByRole('listbox').waitFor();
  return (await chooser.getByRole('option').locator('.name').allTextContents()).map((text) => text.trim());
}

/** The toast (status line at the bottom). @param {Page} page */
export function toast(page) {
  return page.getByRole('status');
}
