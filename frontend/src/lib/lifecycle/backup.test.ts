import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setBridge } from '../bridge';
import { i18n } from '../i18n';
import { alertQueue } from '../shell/dialogs.svelte';
import { docs } from '../store/documents.svelte';
import type { DocumentRecord, DocumentState } from '../store/types';
import { enableBackups, rememberBackupOnDisk, scheduleBackup, suspendBackups, writeBackupNow } from './backup';
import { deferred, FakeService } from './fakeService';
import { restoreBackup } from './restore';

let service: FakeService;

const notebookOf = (text: string): DocumentRecord => ({
  frontMatter: '',
  newline: '\n',
  cells: [{ kind: 'text', body: text, raw: text }],
});

function untitled(body: string): DocumentState {
  const doc = docs.newDocument();
  docs.insertCell(0, 'text', '', doc).body = body;
  return doc;
}

beforeEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
  while (alertQueue.current) alertQueue.answer();
  i18n.lang = 'en';
  rememberBackupOnDisk('');
  enableBackups();
  service = new FakeService({
    SerializeDoc: (record) => (record as DocumentRecord).cells.map((cell) => cell.body).join('|'),
    SaveBackup: () => null,
    Reset: () => null,
    Recent: () => [],
    AddRecent: () => null,
    Parse: (text) => notebookOf(String(text)),
    Load: (path) => notebookOf(`on disk: ${path}`),
  });
  setBridge(service);
});

afterEach(() => {
  vi.useRealTimers();
});

const savedTexts = () => service.argsOf('SaveBackup').map(([text]) => text as string);

describe('writing the backup', () => {
  it('writes a changed text once and skips it while it stays the same', async () => {
    const doc = untitled('draft');
    await writeBackupNow();
    await writeBackupNow();
    expect(savedTexts()).toHaveLength(1);
    expect(JSON.parse(savedTexts()[0]).tabs[0].text).toBe('draft');
    doc.cells[0].body = 'draft 2';
    await writeBackupNow();
    expect(savedTexts()).toHaveLength(2);
  });

  it('writes again after a failed write even when nothing changed', async () => {
    untitled('draft');
    service.handlers.SaveBackup = () => {
      throw new Error('mkdir /home/a/.config: permission denied');
    };
    await writeBackupNow();
    service.handlers.SaveBackup = () => null;
    await writeBackupNow();
    expect(savedTexts()).toHaveLength(2);
    expect(savedTexts()[0]).toBe(savedTexts()[1]);
  });

  it('empties the backup found at start-up once nothing is unsaved any more', async () => {
    rememberBackupOnDisk('{"version":1,"tabs":[],"active":0}');
    docs.load(notebookOf('clean'), '/a/clean.tovrel', docs.newDocument());
    await writeBackupNow();
    expect(savedTexts()).toEqual(['']);
  });

  it('writes nothing while suspended', async () => {
    untitled('draft');
    await suspendBackups();
    await writeBackupNow();
    expect(service.calls).toEqual([]);
  });

  it('writes a change whose wait ended while writes were suspended once they are enabled again', async () => {
    vi.useFakeTimers();
    await suspendBackups();
    // The documents can be edited while the start-up still restores the backup.
    untitled('typed during start-up');
    scheduleBackup();
    await vi.advanceTimersByTimeAsync(2500);
    expect(savedTexts()).toEqual([]);
    enableBackups();
    await vi.advanceTimersByTimeAsync(2500);
    expect(savedTexts().map((text) => JSON.parse(text).tabs[0].text)).toEqual(['typed during start-up']);
  });

  it('lets no older text land after a newer one', async () => {
    const doc = untitled('first');
    const held = deferred<string>();
    service.handlers.SerializeDoc = () => held.promise;
    const older = writeBackupNow();
    doc.cells[0].body = 'second';
    const newer = writeBackupNow();
    await Promise.resolve();
    expect(service.argsOf('SerializeDoc')).toHaveLength(1);
    held.resolve('first');
    service.handlers.SerializeDoc = () => 'second';
    await Promise.all([older, newer]);
    expect(savedTexts().map((text) => JSON.parse(text).tabs[0].text)).toEqual(['first', 'second']);
  });

  it('does not write after the quit flow suspended writes during serialisation', async () => {
    untitled('draft');
    const held = deferred<string>();
    service.handlers.SerializeDoc = () => held.promise;
    const writing = writeBackupNow();
    const suspending = suspendBackups();
    held.resolve('draft');
    await Promise.all([writing, suspending]);
    expect(savedTexts()).toEqual([]);
  });

  it('waits 2000 ms after the last change', async () => {
    vi.useFakeTimers();
    untitled('draft');
    scheduleBackup();
    await vi.advanceTimersByTimeAsync(1500);
    scheduleBackup();
    await vi.advanceTimersByTimeAsync(1500);
    expect(savedTexts()).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(500);
    expect(savedTexts()).toHaveLength(1);
  });
});

describe('restoring the backup', () => {
  /** Writes the backup of the documents open now and closes them, as a crash would. */
  async function crash(): Promise<string> {
    await writeBackupNow();
    const text = savedTexts().at(-1) ?? '';
    for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
    return text;
  }

  it('restores an unsaved untitled document with its number and reopens a saved file from disk', async () => {
    untitled('first');
    const second = untitled('second draft');
    expect(docs.tabName(second)).toBe('Untitled 2');
    docs.removeDocument(docs.items[0].sid);
    docs.load(notebookOf('saved'), '/a/saved.tovrel', docs.newDocument());
    const text = await crash();
    service.handlers.LoadBackup = () => text;

    expect(await restoreBackup()).toBe(1);
    expect(docs.items.map((doc) => [docs.tabName(doc), docs.isDirty(doc)])).toEqual([
      ['Untitled 2', true],
      ['saved.tovrel', false],
    ]);
    expect(docs.items[0].cells[0].body).toBe('second draft');
    expect(docs.items[1].cells[0].body).toBe('on disk: /a/saved.tovrel');
    expect(docs.active.path).toBe('/a/saved.tovrel');
    expect(service.argsOf('Reset').map(([sid]) => sid)).toEqual(docs.items.map((doc) => doc.sid));
  });

  it('brings back a clean example and a dirty file from their text, and the active tab', async () => {
    const example = docs.newDocument();
    docs.load(notebookOf('tour'), '', example);
    example.example = true;
    const edited = docs.newDocument();
    docs.load(notebookOf('kept'), '/a/edited.tovrel', edited);
    edited.cells[0].body = 'kept and edited';
    docs.activeSid = example.sid;
    service.handlers.LoadBackup = await crash().then((text) => () => text);

    expect(await restoreBackup()).toBe(1);
    expect(docs.items.map((doc) => [doc.path, doc.example, docs.isDirty(doc), doc.cells[0].body])).toEqual([
      ['', true, false, 'tour'],
      ['/a/edited.tovrel', false, true, 'kept and edited'],
    ]);
    expect(docs.tabName(docs.active)).toBe('Example');
    expect(service.argsOf('Load')).toEqual([]);
  });

  it.each([
    ['no backup', ''],
    ['a backup that does not parse', '{"version":1,"tabs":[{"path"'],
  ])('restores nothing from %s', async (_name, text) => {
    service.handlers.LoadBackup = () => text;
    expect(await restoreBackup()).toBe(0);
    expect(docs.items).toHaveLength(0);
  });

  it('restores nothing when only clean saved files were open', async () => {
    docs.load(notebookOf('saved'), '/a/saved.tovrel', docs.newDocument());
    expect(await crash()).toBe('');
  });
});
