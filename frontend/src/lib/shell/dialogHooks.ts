// The dialogs that the menus and keys of the shell open but other parts of the front end build:
// search in documents, the libraries of a document, the PHP runtime set-up and the about box.
// The shell knows them only by these functions, not by their components.

import { aboutDialog } from '../about/aboutDialog.svelte';
import { librariesDialog } from '../libs/librariesDialog.svelte';
import { phpDialog } from '../php/phpDialog.svelte';
import { searchDialog } from '../search/searchDialog.svelte';
import { docs } from '../store/documents.svelte';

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
