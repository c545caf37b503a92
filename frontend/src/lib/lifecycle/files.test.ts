import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setBridge } from '../bridge';
import { i18n } from '../i18n';
import { alertQueue } from '../shell/dialogs.svelte';
import { docs } from '../store/documents.svelte';
import type { DocumentRecord } from '../store/types';
import { ui } from '../store/ui.svelte';
import { FakeService } from './fakeService';
import { newDocument, open, openExample, save } from './files';
import { canReplace } from './target';

const notebook = (body = 'SELECT 1;\n'): DocumentRecord => ({
  frontMatter: '',
  newline: '\n',
  cells: [
    { kind: 'text', body: '# Notes\n', raw: '# Notes\n' },
    { kind: 'code', lang: 'sql', body, raw: '```sql\n' + body + '```\n' },
  ],
});

let service: FakeService;
let recentFiles: { path: string; name: string; missing: boolean }[];

function closeAll(): void {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
}

function takeAlert(): string | undefined {
  const text = alertQueue.current?.text;
  alertQueue.answer();
  return text;
}

beforeEach(() => {
  closeAll();
  while (alertQueue.current) alertQueue.answer();
  ui.clearToast();
  i18n.lang = 'en';
  recentFiles = [];
  service = new FakeService({
    Reset: () => null,
    CloseSession: () => null,
    Recent: () => recentFiles,
    AddRecent: (path) => {
      recentFiles.unshift({ path: String(path), name: String(path).split('/').pop()!, missing: false });
      return null;
    },
    RemoveRecent: (path) => {
      recentFiles = recentFiles.filter((entry) => entry.path !== path);
      return null;
    },
    Load: () => notebook(),
    Parse: () => notebook('SELECT 2;\n'),
  });
  setBridge(service);
});

describe('new document', () => {
  it('starts with one empty text cell in edit mode that does not count as a change', async () => {
    await newDocument();
    const doc = docs.active;
    expect(doc.cells).toHaveLength(1);
    expect(doc.cells[0]).toMatchObject({ kind: 'text', body: '' });
    expect(doc.editingId).toBe(doc.cells[0].id);
    expect(doc.focus).toBe(doc.cells[0].id);
    expect(docs.isDirty(doc)).toBe(false);
    expect(docs.isPristine(doc)).toBe(true);
    expect(service.argsOf('Reset')).toEqual([[doc.sid]]);
  });
});

describe('choosing the tab for an opened document', () => {
  it.each([
    ['an open pristine document that is not running', { sid: 'd1', running: false }, true, true],
    ['a pristine document that is running', { sid: 'd1', running: true }, true, false],
    ['a document with changes', { sid: 'd1', running: false }, false, false],
    ['the placeholder (no document open)', { sid: '', running: false }, true, false],
  ])('%s: replace = %s', (_name, fields, pristine, expected) => {
    const doc = { ...docs.active, ...fields };
    expect(canReplace(doc, pristine)).toBe(expected);
  });

  it('replaces a new untouched tab instead of adding one', async () => {
    await newDocument();
    const untouched = docs.active.sid;
    await open('/home/a/notes.tovrel');
    expect(docs.items).toHaveLength(1);
    expect(docs.active.sid).toBe(untouched);
    expect(docs.active.path).toBe('/home/a/notes.tovrel');
    expect(docs.tabName()).toBe('notes.tovrel');
  });

  it('adds a tab when the active document has content', async () => {
    await newDocument();
    docs.active.cells[0].body = 'my notes';
    await open('/home/a/notes.tovrel');
    expect(docs.items.map((doc) => doc.path)).toEqual(['', '/home/a/notes.tovrel']);
    expect(docs.active.path).toBe('/home/a/notes.tovrel');
  });
});

describe('open', () => {
  it('loads the file, records it as recent and resets its session, in that order', async () => {
    await open('/home/a/notes.tovrel');
    const doc = docs.active;
    expect(doc.cells.map((cell) => cell.lang)).toEqual(['', 'sql']);
    expect(docs.isDirty(doc)).toBe(false);
    expect(service.methods().filter((m) => m !== 'Recent')).toEqual(['Load', 'AddRecent', 'Reset']);
    expect(service.argsOf('AddRecent')).toEqual([['/home/a/notes.tovrel', '']]);
  });

  it('leaves the session to a run started while the file was being recorded as recent', async () => {
    let recorded = () => {};
    service.handlers.AddRecent = () => new Promise<null>((resolve) => (recorded = () => resolve(null)));
    const opening = open('/home/a/notes.tovrel');
    await vi.waitFor(() => expect(service.methods()).toContain('AddRecent'));
    docs.active.runId += 1; // what starting a run does; its preparation resets the session
    recorded();
    await opening;
    expect(service.methods()).not.toContain('Reset');
  });

  it('only switches to the tab of a path that is already open', async () => {
    await open('/home/a/one.tovrel');
    await open('/home/a/two.tovrel');
    const loads = service.argsOf('Load').length;
    await open('/home/a/one.tovrel');
    expect(service.argsOf('Load')).toHaveLength(loads);
    expect(docs.items).toHaveLength(2);
    expect(docs.active.path).toBe('/home/a/one.tovrel');
  });

  it('asks for a file without a path and ends silently when the dialog is cancelled', async () => {
    service.handlers.OpenDialog = () => '';
    await open();
    service.handlers.OpenDialog = () => {
      throw new Error('cancelled');
    };
    await open();
    expect(docs.items).toHaveLength(0);
    expect(alertQueue.current).toBeNull();
    service.handlers.OpenDialog = () => '/home/a/chosen.tovrel';
    await open();
    expect(docs.active.path).toBe('/home/a/chosen.tovrel');
  });

  it('explains a failed open with the service error', async () => {
    service.handlers.Load = () => {
      throw new Error('open /home/a/x.tovrel: permission denied');
    };
    await open('/home/a/x.tovrel');
    expect(takeAlert()).toBe('Could not open or save the file: open /home/a/x.tovrel: permission denied');
    expect(docs.items).toHaveLength(0);
  });

  it('removes a recent file that no longer exists and says so', async () => {
    recentFiles = [
      { path: '/home/a/gone.tovrel', name: 'gone.tovrel', missing: true },
      { path: '/home/a/kept.tovrel', name: 'kept.tovrel', missing: false },
    ];
    service.handlers.Load = () => {
      throw new Error('open /home/a/gone.tovrel: no such file or directory');
    };
    await open('/home/a/gone.tovrel');
    expect(service.argsOf('RemoveRecent')).toEqual([['/home/a/gone.tovrel']]);
    expect(takeAlert()).toBe('“gone.tovrel” no longer exists and was removed from the list.');
    expect(recentFiles.map((entry) => entry.path)).toEqual(['/home/a/kept.tovrel']);
  });

  it('keeps a recent entry that the service does not report missing', async () => {
    recentFiles = [{ path: '/home/a/locked.tovrel', name: 'locked.tovrel', missing: false }];
    service.handlers.Load = () => {
      throw new Error('permission denied');
    };
    await open('/home/a/locked.tovrel');
    expect(service.argsOf('RemoveRecent')).toEqual([]);
    expect(takeAlert()).toBe('Could not open or save the file: permission denied');
  });
});

describe('openExample', () => {
  it.each([
    ['en', /^# Welcome to TovrelKit/],
    ['de', /^# Willkommen bei TovrelKit/],
  ] as const)('opens the tour in the interface language %s', async (language, heading) => {
    i18n.lang = language;
    await openExample();
    const [text] = service.argsOf('Parse')[0] as [string];
    expect(text).toMatch(heading);
  });
});

describe('save', () => {
  it('proposes Example.tovrel for the example and shows the file name afterwards', async () => {
    await openExample();
    const doc = docs.active;
    expect(doc.example).toBe(true);
    expect(doc.path).toBe('');
    expect(docs.tabName(doc)).toBe('Example');
    service.handlers.SaveDialog = () => '/home/a/Example.tovrel';
    service.handlers.Save = () => null;
    expect(await save(false)).toBe(true);
    expect(service.argsOf('SaveDialog')).toEqual([['Example.tovrel']]);
    expect(docs.tabName(doc)).toBe('Example.tovrel');
    expect(doc.path).toBe('/home/a/Example.tovrel');
  });

  it('saves to the file with the imports of its JavaScript cells, re-reads it and marks it saved', async () => {
    await open('/home/a/notes.tovrel');
    const doc = docs.active;
    docs.insertCell(2, 'code', 'js', doc).body = "import confetti from 'canvas-confetti';\n";
    doc.cells[1].body = 'SELECT 3;\n';
    expect(docs.isDirty(doc)).toBe(true);
    service.handlers.Save = () => null;
    service.handlers.Load = () => ({
      frontMatter: '',
      newline: '\n',
      cells: doc.cells.map((cell) => ({ kind: cell.kind, lang: cell.lang, body: cell.body, raw: `raw of ${cell.id}` })),
    });
    expect(await save(false)).toBe(true);
    const [path, record, imports] = service.argsOf('Save')[0];
    expect(path).toBe('/home/a/notes.tovrel');
    expect((record as DocumentRecord).cells.map((cell) => cell.dirty)).toEqual([false, true, true]);
    expect(imports).toEqual(['canvas-confetti']);
    expect(service.argsOf('SaveDialog')).toEqual([]);
    expect(docs.isDirty(doc)).toBe(false);
    expect(doc.cells[2].raw).toBe(`raw of ${doc.cells[2].id}`);
    expect(ui.toast).toBe('Saved');
  });

  it('asks for a new name with save as, starting from the current path', async () => {
    await open('/home/a/notes.tovrel');
    service.handlers.SaveDialog = () => '/home/a/copy.tovrel';
    service.handlers.Save = () => null;
    expect(await save(true)).toBe(true);
    expect(service.argsOf('SaveDialog')).toEqual([['/home/a/notes.tovrel']]);
    expect(service.argsOf('Save')[0][0]).toBe('/home/a/copy.tovrel');
    expect(docs.active.path).toBe('/home/a/copy.tovrel');
  });

  it.each([
    ['an empty dialog answer', () => '', false],
    [
      'a cancelled dialog (an error)',
      () => {
        throw new Error('cancelled');
      },
      undefined,
    ],
  ])('ends after %s without saving or a message', async (_name, dialog, expected) => {
    await newDocument();
    docs.active.cells[0].body = 'draft';
    service.handlers.SaveDialog = dialog;
    expect(await save(false)).toBe(expected);
    expect(service.argsOf('SaveDialog')).toEqual([['Untitled.tovrel']]);
    expect(service.argsOf('Save')).toEqual([]);
    expect(alertQueue.current).toBeNull();
    expect(docs.isDirty()).toBe(true);
  });

  it('reports a failed save and leaves the document unsaved', async () => {
    await open('/home/a/notes.tovrel');
    docs.active.cells[1].body = 'SELECT 4;\n';
    service.handlers.Save = () => {
      throw new Error('open /home/a/notes.tovrel.tmp: read-only file system');
    };
    expect(await save(false)).toBe(false);
    expect(takeAlert()).toBe('Could not open or save the file: open /home/a/notes.tovrel.tmp: read-only file system');
    expect(docs.isDirty()).toBe(true);
  });

  it('does nothing without a document', async () => {
    expect(await save(false)).toBe(false);
    expect(service.calls).toEqual([]);
  });
});
