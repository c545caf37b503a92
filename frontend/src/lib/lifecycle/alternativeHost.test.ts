import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setBridge } from '../bridge';
import { i18n } from '../i18n';
import { alertQueue } from '../shell/dialogs.svelte';
import { recent } from '../start/recent.svelte';
import { docs } from '../store/documents.svelte';
import type { DocumentRecord } from '../store/types';
import { hostCreate, hostOpen, type TovrelFiles } from './alternativeHost';
import { FakeService } from './fakeService';
import { open, save } from './files';

type Receiver = (callbackId: string, result: unknown) => void;
const globals = globalThis as { TovrelFiles?: unknown; __tovrelFiles?: Receiver };
const receive = (callbackId: string, result: unknown) => globals.__tovrelFiles!(callbackId, result);

/** A host with files in memory; open and create answer with whatever the test set up. */
class FakeHost implements TovrelFiles {
  files = new Map<string, { name: string; text: string }>();
  requests: { op: 'open' | 'create'; callbackId: string; args: unknown[] }[] = [];
  openAnswer: unknown = { cancelled: true };
  createAnswer: (name: string) => unknown = () => ({ cancelled: true });
  autoAnswer = true;

  open(callbackId: string, csvWanted: boolean): void {
    this.requests.push({ op: 'open', callbackId, args: [csvWanted] });
    if (this.autoAnswer) queueMicrotask(() => receive(callbackId, this.openAnswer));
  }

  create(callbackId: string, name: string, text: string): void {
    this.requests.push({ op: 'create', callbackId, args: [name, text] });
    if (this.autoAnswer) queueMicrotask(() => receive(callbackId, this.createAnswer(name)));
  }

  write(uri: string, text: string): string {
    const file = this.files.get(uri);
    if (!file) return 'file not found';
    file.text = text;
    return '';
  }

  read(uri: string): string {
    const file = this.files.get(uri);
    return JSON.stringify(file ? { name: file.name, text: file.text } : { error: 'file not found', name: '', text: '' });
  }
}

const notebookOf = (text: string): DocumentRecord => ({
  frontMatter: '',
  newline: '\n',
  cells: text.split('\n\n').map((body) => ({ kind: 'text', body, raw: body })),
});

let host: FakeHost;
let service: FakeService;
let recentFiles: { path: string; name: string; missing: boolean }[];

beforeEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
  while (alertQueue.current) alertQueue.answer();
  i18n.lang = 'en';
  host = new FakeHost();
  globals.TovrelFiles = host;
  recentFiles = [];
  service = new FakeService({
    Reset: () => null,
    Recent: () => recentFiles,
    AddRecent: (path, name) => {
      recentFiles.unshift({ path: String(path), name: String(name), missing: false });
      return null;
    },
    RemoveRecent: (path) => {
      recentFiles = recentFiles.filter((entry) => entry.path !== path);
      return null;
    },
    Parse: (text) => notebookOf(String(text)),
    Render: (record) => `rendered: ${(record as DocumentRecord).cells.map((cell) => cell.body).join('\n\n')}`,
  });
  setBridge(service);
});

afterEach(() => {
  delete globals.TovrelFiles;
});

describe('the file bridge', () => {
  it('numbers callbacks f1, f2, … and routes each answer to its own request', async () => {
    host.autoAnswer = false;
    const opening = hostOpen(true);
    const creating = hostCreate('a.csv', 'x');
    const [first, second] = host.requests.map((request) => request.callbackId);
    expect(second).toBe(`f${Number(first.slice(1)) + 1}`);
    expect(first).toMatch(/^f[1-9]\d*$/);
    expect(host.requests[0].args).toEqual([true]);

    receive(second, JSON.stringify({ uri: 'content://b', name: 'b.csv' }));
    receive('f999', { uri: 'content://nobody' });
    receive(first, { uri: 'content://a', name: 'a.csv', data: 'id\n1' });
    expect(await creating).toMatchObject({ cancelled: false, uri: 'content://b', name: 'b.csv' });
    expect(await opening).toMatchObject({ cancelled: false, uri: 'content://a', data: 'id\n1' });
  });

  it('offers Quit only where there is no file host', async () => {
    vi.resetModules();
    expect((await import('./alternativeHost')).hasQuit).toBe(false);
    delete globals.TovrelFiles;
    vi.resetModules();
    expect((await import('./alternativeHost')).hasQuit).toBe(true);
  });
});

describe('open on the alternative host', () => {
  it('loads the chosen file with its URI as path and the host name as display name', async () => {
    host.openAnswer = { uri: 'content://docs/42', name: 'Notes.tovrel', text: '# Notes' };
    await open();
    const doc = docs.active;
    expect(host.requests.map((request) => [request.op, ...request.args])).toEqual([['open', false]]);
    expect(doc.path).toBe('content://docs/42');
    expect(docs.tabName(doc)).toBe('Notes.tovrel');
    expect(doc.cells[0].body).toBe('# Notes');
    expect(service.argsOf('AddRecent')).toEqual([['content://docs/42', 'Notes.tovrel']]);
    expect(service.argsOf('OpenDialog')).toEqual([]);
  });

  it('ends silently when the user cancels the host dialog', async () => {
    host.openAnswer = { cancelled: true };
    await open();
    expect(docs.items).toHaveLength(0);
    expect(alertQueue.current).toBeNull();
  });

  it('reads a recent URI through the host', async () => {
    host.files.set('content://docs/7', { name: 'Seven.tovrel', text: 'seven' });
    await open('content://docs/7');
    expect(docs.active.cells[0].body).toBe('seven');
    expect(docs.tabName()).toBe('Seven.tovrel');
    expect(service.argsOf('Load')).toEqual([]);
  });

  it('removes a recent URI that cannot be read at once and says so', async () => {
    recentFiles = [{ path: 'content://docs/gone', name: 'Gone.tovrel', missing: false }];
    await recent.refresh();
    await open('content://docs/gone');
    expect(service.argsOf('RemoveRecent')).toEqual([['content://docs/gone']]);
    expect(alertQueue.current?.text).toBe('“Gone.tovrel” no longer exists and was removed from the list.');
  });

  it('reports a failed read of a URI that is not in the recent list', async () => {
    await recent.refresh();
    await open('content://docs/unknown');
    expect(service.argsOf('RemoveRecent')).toEqual([]);
    expect(alertQueue.current?.text).toBe('Could not open or save the file: file not found');
  });
});

describe('save on the alternative host', () => {
  async function openHostFile(): Promise<void> {
    host.files.set('content://docs/1', { name: 'One.tovrel', text: 'one' });
    await open('content://docs/1');
    docs.active.cells[0].body = 'one, edited';
  }

  it('renders the document and writes it over its own URI', async () => {
    await openHostFile();
    expect(await save(false)).toBe(true);
    expect(host.files.get('content://docs/1')?.text).toBe('rendered: one, edited');
    expect(host.requests.filter((request) => request.op === 'create')).toEqual([]);
    expect(docs.isDirty()).toBe(false);
    expect(docs.tabName()).toBe('One.tovrel');
  });

  it('creates a new file for save as, proposing the file name, and takes its URI and name', async () => {
    await openHostFile();
    host.createAnswer = () => ({ uri: 'content://docs/2', name: 'One copy.tovrel' });
    expect(await save(true)).toBe(true);
    const created = host.requests.find((request) => request.op === 'create')!;
    expect(created.args).toEqual(['One.tovrel', 'rendered: one, edited']);
    expect(docs.active.path).toBe('content://docs/2');
    expect(docs.tabName()).toBe('One copy.tovrel');
    expect(host.files.get('content://docs/1')?.text).toBe('one');
    expect(service.argsOf('AddRecent').at(-1)).toEqual(['content://docs/2', 'One copy.tovrel']);
  });

  it('proposes the tab name for an untitled document and stops quietly when cancelled', async () => {
    const doc = docs.newDocument();
    docs.insertCell(0, 'text', '', doc).body = 'draft';
    host.createAnswer = () => ({ cancelled: true });
    expect(await save(false)).toBe(false);
    expect(host.requests.map((request) => request.args[0])).toEqual(['Untitled.tovrel']);
    expect(alertQueue.current).toBeNull();
    expect(docs.isDirty(doc)).toBe(true);
  });

  it('reports a host write error', async () => {
    await openHostFile();
    host.files.delete('content://docs/1');
    expect(await save(false)).toBe(false);
    expect(alertQueue.current?.text).toBe('Could not open or save the file: file not found');
    expect(docs.isDirty()).toBe(true);
  });
});
