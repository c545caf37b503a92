// The four menus of the menu bar, built from the present state: open documents, recent files,
// theme, language and the file association. Called inside a derivation, so the menus follow
// every change of what they read; each item's `run` performs its action.

import { errorMessage } from '../errorMessage';
import { i18n, languages, setLanguage, t, type LanguageCode } from '../i18n';
import { importCsvIntoNewDocument } from '../data/csvImport';
import { close, newDocument, open, openExample, quit, save } from '../lifecycle';
import { runAll } from '../run/engine';
import { stopRun } from '../run/stop';
import { recent } from '../start/recent.svelte';
import { docs } from '../store/documents.svelte';
import { themes, ui, type Theme } from '../store/ui.svelte';
import { association } from './association.svelte';
import { alertBox } from './dialogs.svelte';
import { openAbout, openLibraries, openPhpSetup, openSearch } from './dialogHooks';
import { hasQuit } from '../lifecycle/alternativeHost';
import type { Menu, MenuItem } from './menuModel';

/**
 * File → "Export as web page…". The page builder and the Markdown renderer it uses load on the
 * first export, so the start page does not carry them.
 */
async function exportWebPage(): Promise<void> {
  const { exportAsWebPage } = await import('../export/exportAction');
  await exportAsWebPage();
}

/** How many recent files the File menu lists. */
const recentInMenu = 6;

const separator: MenuItem = { kind: 'separator' };

/** A shortcut as the menus show it: "Ctrl+S" in English, "Strg+S" in German. */
export function shortcutText(keys: string): string {
  return `${t('key.mod')}+${keys}`;
}

function action(label: string, run: () => unknown, options: { shortcut?: string; enabled?: boolean } = {}): MenuItem {
  return { kind: 'action', label, run: () => void run(), enabled: options.enabled ?? true, shortcut: options.shortcut };
}

/** Folds or unfolds every code cell of the active document; library blocks keep their state. */
export function foldAllCode(collapsed: boolean): void {
  for (const cell of docs.active.cells) {
    if (cell.kind === 'code' && cell.lang !== 'tovrelkit-lib') cell.collapsed = collapsed;
  }
}

async function clearRecent(): Promise<void> {
  try {
    await recent.clear();
  } catch (error) {
    await alertBox(t('file.error', { message: errorMessage(error) }));
  }
}

/** A language from the Settings menu; its texts may have to load first, which can fail. */
async function chooseLanguage(code: LanguageCode): Promise<void> {
  try {
    await setLanguage(code);
  } catch (error) {
    await alertBox(errorMessage(error));
  }
}

function fileItems(hasDocuments: boolean): MenuItem[] {
  const items: MenuItem[] = [
    action(t('file.new'), newDocument, { shortcut: shortcutText('N') }),
    action(t('file.open'), () => open(), { shortcut: shortcutText('O') }),
    action(t('search.menu'), openSearch, { shortcut: shortcutText('Shift+F') }),
  ];
  if (hasDocuments) {
    items.push(
      separator,
      action(t('file.save'), () => save(false), { shortcut: shortcutText('S') }),
      action(t('file.saveAs'), () => save(true), { shortcut: shortcutText('Shift+S') }),
      action(t('export.menu'), () => void exportWebPage()),
      separator,
      action(t('file.close'), () => close(), { shortcut: shortcutText('W') }),
    );
  }
  items.push(
    separator,
    action(t('file.example'), openExample),
    action(`${t('csv.import')}…`, () => importCsvIntoNewDocument()),
  );
  const present = recent.items.filter((file) => !file.missing).slice(0, recentInMenu);
  if (present.length > 0) {
    items.push(separator, { kind: 'heading', label: t('recent.title') });
    for (const file of present) items.push(action(file.name, () => open(file.path)));
    items.push(separator, action(t('recent.clear'), clearRecent));
  }
  if (hasQuit) items.push(separator, action(t('file.quit'), quit, { shortcut: shortcutText('Q') }));
  return items;
}

function documentItems(): MenuItem[] {
  return [
    // Enabled while the document runs: Run all supersedes the run under way.
    action(t('run.all'), () => runAll(docs.active), { shortcut: shortcutText('Shift+Enter') }),
    // Enabled also while nothing runs: a page's own timers may spin after its cells ended.
    action(t('run.stop'), () => stopRun(docs.active), { shortcut: shortcutText('.') }),
    separator,
    action(t('menu.collapseAll'), () => foldAllCode(true)),
    action(t('menu.expandAll'), () => foldAllCode(false)),
    separator,
    action(t('menu.libs'), openLibraries),
  ];
}

function themeRadio(theme: Theme): MenuItem {
  return {
    kind: 'radio',
    label: t(`theme.${theme}`),
    checked: ui.theme === theme,
    enabled: true,
    run: () => ui.applyTheme(theme),
  };
}

function settingsItems(): MenuItem[] {
  const items: MenuItem[] = [{ kind: 'heading', label: t('theme.label') }, ...themes.map(themeRadio)];
  items.push(separator, { kind: 'heading', label: t('lang.label') });
  for (const language of languages) {
    items.push({
      kind: 'radio',
      label: language.name,
      checked: i18n.lang === language.code,
      enabled: true,
      run: () => void chooseLanguage(language.code),
    });
  }
  // The PHP set-up dialog is not built yet: the item stays disabled until it is.
  items.push(separator, action(t('menu.php'), openPhpSetup));
  if (association.supported) {
    const label = association.registered ? `✓ ${t('assoc.registered')}` : t('assoc.register');
    items.push(
      separator,
      action(label, () => association.toggle()),
    );
  }
  return items;
}

function helpItems(): MenuItem[] {
  return [action(`${t('about.title')}…`, openAbout)];
}

/** A menu as the menu bar shows it while it is closed. */
export type MenuTitle = Omit<Menu, 'items'>;

/**
 * The menu bar's titles in order: File, Document, Settings, Help. The bar shows these; the
 * items, which read the recent list, the theme, the language and more, are built when a menu
 * opens or takes a key (buildMenus), not while the start page is drawn.
 */
export function menuTitles(): MenuTitle[] {
  const hasDocuments = docs.items.length > 0;
  return [
    { id: 'file', label: t('menu.file'), enabled: true },
    { id: 'document', label: t('menu.document'), enabled: hasDocuments },
    { id: 'settings', label: t('menu.settings'), enabled: true },
    { id: 'help', label: t('menu.help'), enabled: true },
  ];
}

/** The menus in menu-bar order: File, Document, Settings, Help. */
export function buildMenus(): Menu[] {
  const hasDocuments = docs.items.length > 0;
  const [file, documentTitle, settings, help] = menuTitles() as [MenuTitle, MenuTitle, MenuTitle, MenuTitle];
  return [
    { ...file, items: fileItems(hasDocuments) },
    { ...documentTitle, items: documentItems() },
    { ...settings, items: settingsItems() },
    { ...help, items: helpItems() },
  ];
}
