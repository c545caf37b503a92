// What of table editing is on screen: the open context menu (one at a time) and the open
// structure dialog. The menu and dialog components read it; the menu hooks and the dialog's
// submit change it.

import type { Table } from '../../data/records';
import type { EditContext } from '../../data/editHooks.svelte';
import type { MenuEntry } from './menuEntries';
import type { StructureRequest } from './requests';

export interface OpenMenu {
  /** Window coordinates of the pointer that opened it. */
  at: { x: number; y: number };
  label: string;
  entries: MenuEntry<string>[];
  /** Runs the chosen entry's action (the menu is closed by then). */
  choose: (action: string) => void;
}

export interface OpenDialog {
  context: EditContext;
  request: StructureRequest;
  /** Every table and view of the state the dialog was opened on. */
  tables: Table[];
}

class StructureUi {
  menu = $state<OpenMenu | null>(null);
  dialog = $state<OpenDialog | null>(null);
  #writes = $state(0);
  #menuRequest = 0;

  /** A change is being written: the dialog's submit button stays disabled meanwhile. */
  get writing(): boolean {
    return this.#writes > 0;
  }

  /**
   * Follows a change being written until it settles. A service failure ends the change; it is
   * left on the console, as the flows do not catch it.
   */
  track(write: Promise<void>): void {
    this.#writes += 1;
    void write.catch((error: unknown) => console.warn('table editing:', error)).finally(() => (this.#writes -= 1));
  }

  /**
   * A number for a menu about to open; a menu whose schema arrives after a later request was
   * made is not shown (showMenu with a stale number does nothing).
   */
  nextMenuRequest(): number {
    return ++this.#menuRequest;
  }

  showMenu(request: number, menu: OpenMenu): void {
    if (request === this.#menuRequest) this.menu = menu;
  }

  closeMenu(): void {
    this.menu = null;
  }

  /** The choice of a menu entry: the menu closes first, then the action runs. */
  choose(action: string): void {
    const menu = this.menu;
    if (!menu) return;
    this.menu = null;
    menu.choose(action);
  }
}

export const structureUi = new StructureUi();
