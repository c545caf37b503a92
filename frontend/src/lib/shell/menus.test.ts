import { beforeEach, describe, expect, it, vi } from 'vitest';

const lifecycleCalls: string[] = [];
vi.mock('../lifecycle', () => ({
  newDocument: () => lifecycleCalls.push('new'),
  open: (path?: string) => lifecycleCalls.push(`open ${path ?? ''}`.trim()),
  openExample: () => lifecycleCalls.push('example'),
  save: (saveAs: boolean) => lifecycleCalls.push(saveAs ? 'save as' : 'save'),
  close: () => lifecycleCalls.push('close'),
  quit: () => lifecycleCalls.push('quit'),
}));
vi.mock('../export/exportAction', () => ({ exportAsWebPage: () => lifecycleCalls.push('export') }));
const runAllCalls: string[] = [];
vi.mock('../run/engine', () => ({ runAll: (doc: { sid: string }) => runAllCalls.push(doc.sid) }));
const stopCalls: string[] = [];
vi.mock('../run/stop', () => ({ stopRun: (doc: { sid: string }) => stopCalls.push(doc.sid) }));

import { setLanguage } from '../i18n';
import { recent, type RecentFile } from '../start/recent.svelte';
import { docs } from '../store/documents.svelte';
import { association } from './association.svelte';
import { buildMenus, foldAllCode, menuTitles } from './menus';
import type { Menu, MenuItem } from './menuModel';

function labels(menu: Menu): string[] {
  return menu.items.map((item) => (item.kind === 'separator' ? '—' : item.label));
}

/** The shortcut text of an action (undefined for other entries). */
function shortcutOf(entry: MenuItem): string | undefined {
  return entry.kind === 'action' ? entry.shortcut : undefined;
}

function item(menu: Menu, label: string): Extract<MenuItem, { run: () => void }> {
  const found = menu.items.find((entry) => entry.kind !== 'separator' && entry.label === label);
  if (!found || (found.kind !== 'action' && found.kind !== 'radio')) throw new Error(`no item ${label}`);
  return found;
}

function file(path: string, missing = false): RecentFile {
  const name = path.split('/').pop() ?? path;
  return { path, name, dir: '/docs', title: '', opened: '2024-01-01T00:00:00Z', missing };
}

beforeEach(() => {
  void setLanguage('en');
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
  recent.items = [];
  association.supported = false;
  association.registered = false;
  lifecycleCalls.length = 0;
  runAllCalls.length = 0;
});

describe('the menus', () => {
  it('offer Save, Save as and Close only with documents, and a Document menu that opens only then', () => {
    const [fileMenu, documentMenu] = buildMenus();
    expect(labels(fileMenu)).toEqual(['New', 'Open…', 'Search in documents…', '—', 'Open example', 'Import CSV…', '—', 'Quit']);
    expect(documentMenu.enabled).toBe(false);

    docs.newDocument();
    const [withDocs, documentOpen] = buildMenus();
    expect(labels(withDocs)).toEqual([
      'New',
      'Open…',
      'Search in documents…',
      '—',
      'Save',
      'Save as…',
      'Export as web page…',
      '—',
      'Close',
      '—',
      'Open example',
      'Import CSV…',
      '—',
      'Quit',
    ]);
    expect(documentOpen.enabled).toBe(true);
    expect(shortcutOf(item(withDocs, 'Save as…'))).toBe('Ctrl+Shift+S');
  });

  it('run the life-cycle actions', async () => {
    docs.newDocument();
    const [fileMenu] = buildMenus();
    for (const label of ['New', 'Open…', 'Save', 'Save as…', 'Export as web page…', 'Close', 'Open example', 'Quit']) {
      item(fileMenu, label).run();
      // The export's module loads on its first use.
      await vi.dynamicImportSettled();
    }
    expect(lifecycleCalls).toEqual(['new', 'open', 'save', 'save as', 'export', 'close', 'example', 'quit']);
  });

  it('list up to six recent files that still exist, and open them by path', () => {
    recent.items = [file('/docs/gone.tovrel', true), ...[1, 2, 3, 4, 5, 6, 7].map((n) => file(`/docs/n${n}.tovrel`))];
    const [fileMenu] = buildMenus();
    const names = labels(fileMenu);
    const heading = names.indexOf('Recent files');
    expect(names.slice(heading, heading + 10)).toEqual([
      'Recent files',
      'n1.tovrel',
      'n2.tovrel',
      'n3.tovrel',
      'n4.tovrel',
      'n5.tovrel',
      'n6.tovrel',
      '—',
      'Clear list',
      '—',
    ]);
    item(fileMenu, 'n2.tovrel').run();
    expect(lifecycleCalls).toEqual(['open /docs/n2.tovrel']);
  });

  it('leave out the recent section when every entry is missing', () => {
    recent.items = [file('/docs/gone.tovrel', true)];
    expect(labels(buildMenus()[0])).not.toContain('Recent files');
  });

  it('show the association item only once the service said it is supported', () => {
    const settingsLabels = () => labels(buildMenus()[2]);
    expect(settingsLabels().some((label) => label.includes('.tovrel'))).toBe(false);
    association.supported = true;
    expect(settingsLabels().at(-1)).toBe('Open .tovrel files with TovrelKit');
    association.registered = true;
    expect(settingsLabels().at(-1)).toBe('✓ .tovrel files open with TovrelKit');
  });

  it('check the current theme and language, and follow a language change', () => {
    const settings = buildMenus()[2];
    expect(
      settings.items
        .filter((entry) => entry.kind === 'radio' && entry.checked)
        .map((entry) => (entry as { label: string }).label),
    ).toEqual(['System', 'English']);
    item(settings, 'Deutsch').run();
    expect(buildMenus().map((menu) => menu.label)).toEqual(['Datei', 'Dokument', 'Einstellungen', 'Hilfe']);
    expect(shortcutOf(item(buildMenus()[0], 'Neu'))).toBe('Strg+N');
  });
});

describe('the menu bar titles', () => {
  it('are those of the built menus, with and without documents, in either language', () => {
    const titlesOfBuilt = () => buildMenus().map(({ id, label, enabled }) => ({ id, label, enabled }));
    expect(menuTitles()).toEqual(titlesOfBuilt());
    expect(menuTitles()[1]).toMatchObject({ id: 'document', enabled: false });

    docs.newDocument();
    void setLanguage('de');
    expect(menuTitles()).toEqual(titlesOfBuilt());
    expect(menuTitles()[1]).toEqual({ id: 'document', label: 'Dokument', enabled: true });
  });
});

describe('Run all in the Document menu', () => {
  it('stays enabled while the document runs, so that a new run can supersede a stuck one', () => {
    const doc = docs.newDocument();
    doc.running = true;
    const runAll = item(buildMenus()[1], 'Run all');
    expect(runAll.enabled).toBe(true);
    runAll.run();
    expect(runAllCalls).toEqual([doc.sid]);
  });

  it('is followed by Stop, enabled whether or not the document runs (a page may spin on its own)', () => {
    const doc = docs.newDocument();
    stopCalls.length = 0;
    for (const running of [true, false]) {
      doc.running = running;
      const stop = item(buildMenus()[1], 'Stop');
      expect(stop.enabled).toBe(true);
      expect(shortcutOf(stop)).toBe('Ctrl+.');
      stop.run();
    }
    expect(stopCalls).toEqual([doc.sid, doc.sid]);
    expect(labels(buildMenus()[1]).slice(0, 3)).toEqual(['Run all', 'Stop', '—']);
  });
});

describe('foldAllCode', () => {
  it('folds and unfolds every code cell of the active document except library blocks', () => {
    const doc = docs.newDocument();
    docs.load(
      {
        cells: [
          { kind: 'text', body: 'x' },
          { kind: 'code', lang: 'sql', body: 'SELECT 1' },
          { kind: 'code', lang: 'tovrelkit-lib', body: 'lib' },
          { kind: 'code', lang: 'js', info: 'collapsed', body: 'x()' },
        ],
      },
      '',
      doc,
    );
    foldAllCode(true);
    expect(doc.cells.map((cell) => cell.collapsed)).toEqual([false, true, false, true]);
    foldAllCode(false);
    expect(doc.cells.map((cell) => cell.collapsed)).toEqual([false, false, false, false]);
    expect(docs.isDirty(doc)).toBe(false);
  });
});
