import { beforeEach, describe, expect, it } from 'vitest';
import type { DialogRequest, Listing } from './chooserLogic';
import { ChooserSession, DialogQueue, type ChooserService, type DialogAnswer } from './chooserState.svelte';

/** A file system of a few folders; paths not in it fail as the service reports unreadable folders. */
const folders: Record<string, Listing> = {
  '/home/ann': {
    path: '/home/ann',
    parent: '/home',
    home: '/home/ann',
    entries: [
      { name: 'docs', dir: true, size: 0 },
      { name: 'a.tovrel', dir: false, size: 120 },
      { name: 'data.csv', dir: false, size: 40 },
    ],
  },
  '/home/ann/docs': {
    path: '/home/ann/docs',
    parent: '/home/ann',
    home: '/home/ann',
    entries: [{ name: 'b.md', dir: false, size: 9 }],
  },
};

class FakeService implements ChooserService {
  answers: DialogAnswer[] = [];
  listed: string[] = [];
  refuseAnswers = '';

  async listDir(path: string): Promise<Listing | { error: string }> {
    this.listed.push(path);
    const listing = folders[path === '' ? '/home/ann' : path];
    return listing ?? { error: `open ${path}: No such file or directory` };
  }

  async answer(answer: DialogAnswer): Promise<void> {
    if (this.refuseAnswers) throw new Error(this.refuseAnswers);
    this.answers.push(answer);
  }
}

function request(fields: Partial<DialogRequest>): DialogRequest {
  return {
    id: 1,
    kind: 'open',
    title: 'TovrelKit',
    filters: [
      { displayName: 'TovrelKit / Markdown', pattern: '*.tovrel;*.md;*.markdown' },
      { displayName: '*', pattern: '*.*' },
    ],
    canCreateDirectories: true,
    defaultDirectory: '',
    defaultFilename: '',
    ...fields,
  };
}

let service: FakeService;
beforeEach(() => {
  service = new FakeService();
});

describe('ChooserSession', () => {
  it('starts at home when no folder is given, showing folders and matching files', async () => {
    const session = new ChooserSession(request({}), service);
    await session.start();
    expect(service.listed).toEqual(['']);
    expect(session.visible.map((entry) => entry.name)).toEqual(['docs', 'a.tovrel']);
    session.filterIndex = 1;
    expect(session.visible.map((entry) => entry.name)).toEqual(['docs', 'a.tovrel', 'data.csv']);
  });

  it('opens a folder on activation and chooses a file with its full path', async () => {
    const session = new ChooserSession(request({ id: 4 }), service);
    await session.start();
    expect(await session.activate({ name: 'docs', dir: true, size: 0 })).toBe(false);
    expect(session.listing?.path).toBe('/home/ann/docs');
    expect(await session.activate(session.visible[0])).toBe(true);
    expect(service.answers).toEqual([{ id: 4, path: '/home/ann/docs/b.md' }]);
  });

  it('offers no path in an open dialog while a folder or nothing is selected', async () => {
    const session = new ChooserSession(request({}), service);
    await session.start();
    expect(session.chosenPath).toBeNull();
    session.moveSelection(1);
    expect(session.selected).toBe('docs');
    expect(await session.choose()).toBe(false);
    session.moveSelection(1);
    expect(session.chosenPath).toBe('/home/ann/a.tovrel');
    session.moveSelection(5);
    expect(session.selected).toBe('a.tovrel');
  });

  it('drops a selection that the chosen filter hides', async () => {
    const session = new ChooserSession(request({}), service);
    await session.start();
    session.filterIndex = 1;
    session.select({ name: 'data.csv', dir: false, size: 40 });
    expect(session.chosenPath).toBe('/home/ann/data.csv');
    session.filterIndex = 0;
    expect(session.chosenPath).toBeNull();
  });

  it('keeps the folder shown and reports the error when a folder cannot be listed', async () => {
    const session = new ChooserSession(request({}), service);
    await session.start();
    expect(await session.go('/root/secret')).toBe(false);
    expect(session.error).toBe('open /root/secret: No such file or directory');
    expect(session.listing?.path).toBe('/home/ann');
    await session.go('/home/ann/docs');
    expect(session.error).toBe('');
  });

  it('falls back to home when the start folder cannot be listed, keeping its error', async () => {
    const session = new ChooserSession(
      request({ kind: 'save', defaultDirectory: '/gone', defaultFilename: 'x.tovrel' }),
      service,
    );
    await session.start();
    expect(service.listed).toEqual(['/gone', '']);
    expect(session.listing?.path).toBe('/home/ann');
    expect(session.error).toContain('/gone');
  });

  it('saves the typed name in the folder shown, starting in the given folder with the preset name', async () => {
    const save = request({ id: 9, kind: 'save', defaultDirectory: '/home/ann/docs', defaultFilename: 'b.md' });
    const session = new ChooserSession(save, service);
    await session.start();
    expect(session.filter?.displayName).toBe('TovrelKit / Markdown');
    expect(session.chosenPath).toBe('/home/ann/docs/b.md');
    session.name = '  ';
    expect(await session.choose()).toBe(false);
    session.name = 'new notes';
    expect(await session.choose()).toBe(true);
    expect(service.answers).toEqual([{ id: 9, path: '/home/ann/docs/new notes.tovrel' }]);
  });

  const csvFilters = [{ displayName: 'CSV', pattern: '*.csv' }];
  it.each([
    ['a name without extension whose notebook exists', 'a', undefined, '/home/ann/a.tovrel'],
    ['the full name of an existing notebook', 'a.tovrel', undefined, '/home/ann/a.tovrel'],
    ['an export name whose CSV file exists', 'data', csvFilters, '/home/ann/data.csv'],
    ['a path into another folder', '/home/ann/docs/b.md', undefined, '/home/ann/docs/b.md'],
  ])('asks before replacing for %s, about the name the service will write', async (_case, typed, filters, existing) => {
    const session = new ChooserSession(request({ kind: 'save', ...(filters ? { filters } : {}) }), service);
    await session.start();
    session.name = typed;
    expect(await session.choose()).toBe(false);
    expect(session.replacing).toBe(existing);
    expect(service.answers).toEqual([]);
    expect(await session.confirmReplace()).toBe(true);
    expect(service.answers).toEqual([{ id: 1, path: existing }]);
  });

  it('answers a new name with the extension added, and declining a replacement answers nothing', async () => {
    const session = new ChooserSession(request({ kind: 'save' }), service);
    await session.start();
    session.name = 'a';
    await session.choose();
    session.declineReplace();
    expect(session.replacing).toBe(null);
    expect(await session.confirmReplace()).toBe(false);
    session.name = 'docs.notes';
    expect(await session.choose()).toBe(true);
    session.name = 'fresh';
    expect(await session.choose()).toBe(true);
    expect(service.answers).toEqual([
      { id: 1, path: '/home/ann/docs.notes' },
      { id: 1, path: '/home/ann/fresh.tovrel' },
    ]);
  });

  it('in a save dialog takes a clicked file name, and a typed folder name opens that folder', async () => {
    const session = new ChooserSession(request({ kind: 'save', defaultFilename: 'x.tovrel' }), service);
    await session.start();
    session.select({ name: 'a.tovrel', dir: false, size: 120 });
    expect(session.name).toBe('a.tovrel');
    session.name = 'docs';
    expect(await session.choose()).toBe(false);
    expect(session.listing?.path).toBe('/home/ann/docs');
    expect(service.answers).toEqual([]);
  });

  it('shows a refused answer and stays open', async () => {
    const session = new ChooserSession(request({}), service);
    await session.start();
    session.select({ name: 'a.tovrel', dir: false, size: 120 });
    service.refuseAnswers = 'no dialog 1 is waiting';
    expect(await session.choose()).toBe(false);
    expect(session.error).toBe('no dialog 1 is waiting');
  });

  it('answers cancelled', async () => {
    const session = new ChooserSession(request({ id: 2 }), service);
    await session.cancel();
    expect(service.answers).toEqual([{ id: 2, cancelled: true }]);
  });

  it('shows the folder asked for last when listings finish out of order', async () => {
    const release: Array<() => void> = [];
    const slow: ChooserService = {
      listDir: (path) => new Promise((resolve) => release.push(() => resolve(folders[path]))),
      answer: async () => {},
    };
    const session = new ChooserSession(request({}), slow);
    const first = session.go('/home/ann');
    const second = session.go('/home/ann/docs');
    release[1]();
    await second;
    release[0]();
    await first;
    expect(session.listing?.path).toBe('/home/ann/docs');
  });
});

describe('DialogQueue', () => {
  it('shows the first request, ignores a repeated one and moves on when one ends', () => {
    const queue = new DialogQueue();
    queue.add(request({ id: 1 }));
    queue.add(request({ id: 2, kind: 'save' }));
    queue.add(request({ id: 1 }));
    expect(queue.requests.map((queued) => queued.id)).toEqual([1, 2]);
    expect(queue.current?.id).toBe(1);
    queue.done(1);
    expect(queue.current?.id).toBe(2);
    queue.done(5);
    queue.done(2);
    expect(queue.current).toBeNull();
  });
});
