// The dialogs that the menus and keys of the shell open but other parts of the front end build:
// search in documents, the libraries of a document, the PHP runtime set-up and the about box.
//
// `dialogAvailable` says which are built; the shell shows the menu items of the others disabled
// (and leaves Ctrl+Shift+F alone), and their `open…` functions do nothing until their dialog
// exists. A dialog that gets built replaces its function here and flips its flag.

import { aboutDialog } from '../about/aboutDialog.svelte';
import { librariesDialog } from '../libs/librariesDialog.svelte';
import { phpDialog } from '../php/phpDialog.svelte';
import { searchDialog } from '../search/searchDialog.svelte';
import { docs } from '../store/documents.svelte';

export type HookedDialog = 'search' | 'libraries' | 'php' | 'about';

export const dialogAvailable: Readonly<Record<HookedDialog, boolean>> = {
  search: true,
  libraries: true,
  php: true,
  about: true,
};

/** Opens the search across open and recent documents, with the last query of this run. */
export function openSearch(): void {
  searchDialog.show();
}

/** Opens the libraries dialog of the active document. */
export function openLibraries(): void {
  void librariesDialog.show(docs.active);
}

/** Opens the PHP dialog: the runtime's status, its installation and removal. */
export function openPhpSetup(): void {
  phpDialog.show();
}

/** Opens the about box on its first page. */
export function openAbout(): void {
  aboutDialog.show();
}
