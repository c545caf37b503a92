// The page-wide UI state: side panel, theme and toast, some of it kept in local storage. Three
// keys (editingId, dataState, dataTable) belong to each document; here they read and write the
// active document's fields, so views that only know the UI state follow the tab switch.

import { docs } from './documents.svelte';
import { readSetting, writeSetting } from './settings';

export type Theme = 'system' | 'light' | 'dark';
export type PanelTab = 'data' | 'page';

/** The button of a toast: its text and what clicking it does. */
export interface ToastAction {
  label: string;
  run: () => void;
}

export const themes: readonly Theme[] = ['system', 'light', 'dark'];

/** How long a toast stays: longer when it offers an action, so there is time to reach it. */
export const toastMillis = { plain: 2500, withAction: 6000 } as const;

function oneOf<T extends string>(value: string, allowed: readonly T[], fallback: T): T {
  return (allowed as readonly string[]).includes(value) ? (value as T) : fallback;
}

class UiState {
  panelOpen = $state(false);
  panelFull = $state(false);
  erLarge = $state(false);
  theme = $state<Theme>(oneOf(readSetting('theme', 'system'), themes, 'system'));
  toast = $state('');
  toastAction = $state<ToastAction | null>(null);

  #panelTab = $state<PanelTab>(oneOf(readSetting('panelTab', 'data'), ['data', 'page'], 'data'));
  #panelWidth = $state(readSetting('panelWidth', 520));
  #dataView = $state(readSetting('dataView', 'tables'));
  #toastTimer: ReturnType<typeof setTimeout> | undefined;

  /** "data" or "page"; stored whenever it changes. */
  get panelTab(): PanelTab {
    return this.#panelTab;
  }
  set panelTab(tab: PanelTab) {
    if (tab === this.#panelTab) return;
    this.#panelTab = tab;
    writeSetting('panelTab', tab);
  }

  /** Side panel width in px; the resize handle stores it when a drag ends (storePanelWidth). */
  get panelWidth(): number {
    return this.#panelWidth;
  }
  set panelWidth(width: number) {
    this.#panelWidth = width;
  }

  /** View of the data panel; stored whenever it changes. */
  get dataView(): string {
    return this.#dataView;
  }
  set dataView(view: string) {
    if (view === this.#dataView) return;
    this.#dataView = view;
    writeSetting('dataView', view);
  }

  get editingId(): string {
    return docs.active.editingId;
  }
  set editingId(id: string) {
    docs.active.editingId = id;
  }

  get dataState(): string {
    return docs.active.dataState;
  }
  set dataState(state: string) {
    docs.active.dataState = state;
  }

  get dataTable(): string {
    return docs.active.dataTable;
  }
  set dataTable(table: string) {
    docs.active.dataTable = table;
  }

  storePanelWidth(): void {
    writeSetting('panelWidth', this.#panelWidth);
  }

  /** Shows a toast in place of the current one; it goes after 2500 ms, or 6000 ms with an action. */
  showToast(text: string, action: ToastAction | null = null): void {
    clearTimeout(this.#toastTimer);
    this.toast = text;
    this.toastAction = action;
    this.#toastTimer = setTimeout(() => this.clearToast(), action ? toastMillis.withAction : toastMillis.plain);
  }

  clearToast(): void {
    clearTimeout(this.#toastTimer);
    this.#toastTimer = undefined;
    this.toast = '';
    this.toastAction = null;
  }

  /** Opens the side panel on a tab. */
  openPanel(tab: PanelTab): void {
    this.panelOpen = true;
    this.panelTab = tab;
  }

  /** Opens the side panel on the data tab showing state ("@live", "@empty" or a cell id). */
  openDataPanel(state: string, table = ''): void {
    this.openPanel('data');
    this.dataState = state;
    if (table !== '') this.dataTable = table;
  }

  /** Applies a theme to the page and stores it: "system" follows the colour-scheme preference. */
  applyTheme(theme: Theme): void {
    this.theme = oneOf(theme, themes, 'system');
    if (typeof document !== 'undefined') {
      const root = document.documentElement;
      if (this.theme === 'system') root.removeAttribute('data-theme');
      else root.setAttribute('data-theme', this.theme);
    }
    writeSetting('theme', this.theme);
  }
}

export type { UiState };

/** The page's one UI state. */
export const ui = new UiState();
