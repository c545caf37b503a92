// The dialogs that the menus and keys of the shell open but other parts of the front end build:
// search in documents, the libraries of a document, the PHP runtime set-up and the about box.
//
// None of them is built yet. `dialogAvailable` says so, and the shell shows the menu items that
// open them disabled (and leaves Ctrl+Shift+F alone); each `open…` function does nothing until
// its dialog exists. A dialog that gets built replaces its function here and flips its flag.

export type HookedDialog = 'search' | 'libraries' | 'php' | 'about';

export const dialogAvailable: Readonly<Record<HookedDialog, boolean>> = {
  search: false,
  libraries: false,
  php: false,
  about: false,
};

/** Opens the search across open and recent documents. Not built yet. */
export function openSearch(): void {}

/** Opens the libraries dialog of the active document. Not built yet. */
export function openLibraries(): void {}

/** Opens the PHP runtime set-up. Not built yet. */
export function openPhpSetup(): void {}

/** Opens the about box. Not built yet. */
export function openAbout(): void {}
