import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setBridge } from '../bridge';
import { i18n } from '../i18n';
import { alertQueue, saveQuestionQueue } from '../shell/dialogs.svelte';
import { docs } from '../store/documents.svelte';
import type { DocumentRecord } from '../store/types';
import { ui } from '../store/ui.svelte';
import { deferred, FakeService } from './fakeService';
import { lifecycle } from './state.svelte';
import { startUp, takeOpenRequests } from './startup';
import { windowTitle } from './title';

let service: FakeService;

const notebookOf = (text: string): DocumentRecord => ({
  frontMatter: '',
  newline: '\n',
  cells: [{ kind: 'text', body: text, raw: text }],
});

const openedPaths = () => docs.items.map((doc) => doc.path);

beforeEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
  while (alertQueue.current) alertQueue.answer();
  i18n.lang = 'en';
  service = new FakeService({
    Reset: () => null,
    Recent: () => [],
    AddRecent: () => null,
    AssociationStatus: () => ({ supported: false, registered: false, other: false }),
    Load: (path) => notebookOf(`text of ${path}`),
    Parse: (text) => notebookOf(String(text)),
  });
  setBridge(service);
});

describe('open requests', () => {
  it('opens the queued paths one after the other, in order', async () => {
    const firstLoad = deferred<DocumentRecord>();
    service.handlers.TakeOpenRequests = () => ['/a/one.tovrel', '/a/two.tovrel'];
    service.handlers.Load = (path) => (path === '/a/one.tovrel' ? firstLoad.promise : notebookOf(String(path)));
    const draining = takeOpenRequests();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(service.argsOf('Load')).toEqual([['/a/one.tovrel']]);
    firstLoad.resolve(notebookOf('one'));
    await draining;
    expect(openedPaths()).toEqual(['/a/one.tovrel', '/a/two.tovrel']);
  });

  it('lets a second batch wait until the first is open', async () => {
    const batches = [['/a/one.tovrel', '/a/two.tovrel'], ['/a/three.tovrel']];
    service.handlers.TakeOpenRequests = () => batches.shift() ?? [];
    await Promise.all([takeOpenRequests(), takeOpenRequests()]);
    expect(openedPaths()).toEqual(['/a/one.tovrel', '/a/two.tovrel', '/a/three.tovrel']);
  });

  it('goes on with the next path after one that cannot be opened', async () => {
    service.handlers.TakeOpenRequests = () => ['/a/missing.tovrel', '/a/there.tovrel'];
    service.handlers.Load = (path) => {
      if (path === '/a/missing.tovrel') throw new Error('no such file or directory');
      return notebookOf(String(path));
    };
    await takeOpenRequests();
    expect(openedPaths()).toEqual(['/a/there.tovrel']);
    expect(alertQueue.current?.text).toBe('Could not open or save the file: no such file or directory');
  });
});

describe('start-up', () => {
  it('restores the backup, opens the command-line file, then the queued requests, and only then starts', async () => {
    const backup = JSON.stringify({
      version: 1,
      active: 0,
      tabs: [{ path: '', displayName: '', example: false, untitledNo: 0, dirty: true, text: 'draft' }],
    });
    const initial = deferred<string>();
    service.handlers.LoadBackup = () => backup;
    service.handlers.InitialPath = () => initial.promise;
    const queued = ['/a/queued.tovrel'];
    service.handlers.TakeOpenRequests = () => queued.splice(0);

    const starting = startUp();
    // A request that arrives during start-up waits behind it.
    service.emit('open-requests');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(lifecycle.started).toBe(false);
    expect(lifecycle.backupsSuspended).toBe(true);
    initial.resolve('/a/initial.tovrel');
    await starting;

    // InitialPath is only read early (with the other start-up reads); the queue is read early
    // too, then drained by the event and once more at the end, all after the backup was read.
    const order = service.methods().filter((m) => ['LoadBackup', 'TakeOpenRequests'].includes(m));
    expect(order).toEqual(['LoadBackup', 'TakeOpenRequests', 'TakeOpenRequests', 'TakeOpenRequests']);
    expect(openedPaths()).toEqual(['', '/a/initial.tovrel', '/a/queued.tovrel']);
    expect(ui.toast).toBe('Restored after an unexpected end: 1 document(s) with unsaved changes');
    expect(lifecycle.started).toBe(true);
    expect(lifecycle.backupsSuspended).toBe(false);

    // The service's "close-requested" runs the quit flow: the restored draft is asked about.
    service.handlers.ClearBackup = () => null;
    service.handlers.ConfirmClose = () => null;
    service.emit('close-requested');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(saveQuestionQueue.current?.text).toBe('Save the changes to “Untitled”?');
    saveQuestionQueue.answer('discard');
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(service.methods().slice(-2)).toEqual(['ClearBackup', 'ConfirmClose']);
  });
});

describe('start-up in one round of calls', () => {
  it('shows the start page after the first round, without waiting for the last drain of the queue', async () => {
    vi.resetModules();
    const fresh = {
      bridge: await import('../bridge'),
      startup: await import('./startup'),
      state: await import('./state.svelte'),
    };
    const lastDrain = deferred<string[]>();
    let drains = 0;
    const quiet = new FakeService({
      Recent: () => [],
      AssociationStatus: () => ({ supported: false }),
      PHPStatus: () => ({ installed: false, version: '', size: 0 }),
      LoadBackup: () => '',
      InitialPath: () => '',
      SetDirty: () => null,
      TakeOpenRequests: () => (++drains === 1 ? [] : lastDrain.promise),
    });
    fresh.bridge.setBridge(quiet);
    const starting = fresh.startup.startUp();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(fresh.state.lifecycle.started).toBe(true);
    expect(drains).toBe(2);
    lastDrain.resolve([]);
    await starting;
  });
});

describe('start-up after failures', () => {
  it('still starts and enables backups when the backup, the command line and the queue all fail', async () => {
    vi.resetModules();
    const fresh = {
      bridge: await import('../bridge'),
      startup: await import('./startup'),
      state: await import('./state.svelte'),
    };
    const failing = new FakeService({
      Recent: () => [],
      AssociationStatus: () => {
        throw new Error('down');
      },
      LoadBackup: () => {
        throw new Error('down');
      },
      InitialPath: () => {
        throw new Error('down');
      },
      TakeOpenRequests: () => {
        throw new Error('down');
      },
    });
    fresh.bridge.setBridge(failing);
    const logged = vi.spyOn(console, 'error').mockImplementation(() => {});
    await fresh.startup.startUp();
    logged.mockRestore();
    expect(failing.methods()).toEqual(expect.arrayContaining(['LoadBackup', 'InitialPath', 'TakeOpenRequests']));
    expect(fresh.state.lifecycle.started).toBe(true);
    expect(fresh.state.lifecycle.backupsSuspended).toBe(false);
  });
});

describe('window title', () => {
  it.each([
    [null, 'TovrelKit'],
    [{ tabName: 'notes.tovrel', dirty: false }, 'notes.tovrel — TovrelKit'],
    [{ tabName: 'Untitled 2', dirty: true }, '• Untitled 2 — TovrelKit'],
  ])('for %j reads %s', (active, expected) => {
    expect(windowTitle(active)).toBe(expected);
  });
});

describe('the start page during start-up', () => {
  /** Fresh modules, so that startUp runs again and the documents start empty. */
  async function freshStart() {
    vi.resetModules();
    return {
      bridge: await import('../bridge'),
      startup: await import('./startup'),
      state: await import('./state.svelte'),
      docs: (await import('../store/documents.svelte')).docs,
      recent: (await import('../start/recent.svelte')).recent,
      afterStartUp: (await import('../start/afterStartUp')).afterStartUp,
      addFirstCell: (await import('../start/tiles')).addFirstCell,
    };
  }

  const quietService = (handlers: Record<string, (...args: unknown[]) => unknown>) =>
    new FakeService({
      Reset: () => null,
      Recent: () => [],
      AddRecent: () => null,
      SetDirty: () => null,
      AssociationStatus: () => ({ supported: false }),
      PHPStatus: () => ({ installed: false, version: '', size: 0 }),
      LoadBackup: () => '',
      InitialPath: () => '',
      TakeOpenRequests: () => [],
      Load: (path) => notebookOf(`text of ${path}`),
      ...handlers,
    });

  it('lets a tile clicked while the backup is restored act afterwards, in a tab of its own after the restored file', async () => {
    const fresh = await freshStart();
    const backupRead = deferred<string>();
    fresh.bridge.setBridge(quietService({ LoadBackup: () => backupRead.promise }));
    const starting = fresh.startup.startUp();

    // A click on the text tile before the backup is read: its new document is blank text, the
    // kind of tab an opened file would otherwise take over.
    fresh.afterStartUp(() => fresh.addFirstCell('text', { newDocument: () => fresh.docs.newDocument() }, fresh.docs));
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(fresh.docs.items).toHaveLength(0);

    backupRead.resolve(
      JSON.stringify({
        version: 1,
        active: 0,
        tabs: [{ path: '/a/kept.tovrel', displayName: '', example: false, untitledNo: 0, dirty: false }],
      }),
    );
    await starting;
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(fresh.docs.items.map((doc) => doc.path)).toEqual(['/a/kept.tovrel', '']);
    expect(fresh.docs.items[0].cells[0].body).toBe('text of /a/kept.tovrel');
    expect(fresh.docs.activeSid).toBe(fresh.docs.items[1].sid);
    expect(fresh.docs.items[1].cells.map((cell) => cell.kind)).toEqual(['text']);
  });

  it('ends the start-up without waiting for the recent list, which fills in when it comes', async () => {
    const fresh = await freshStart();
    const recentList = deferred<unknown>();
    const entry = {
      path: '/a/old.tovrel',
      name: 'old.tovrel',
      dir: '/a',
      title: '',
      opened: '2026-12-01T10:00:00Z',
      missing: false,
    };
    fresh.bridge.setBridge(quietService({ Recent: () => recentList.promise }));
    await fresh.startup.startUp();
    expect(fresh.state.lifecycle.started).toBe(true);
    expect(fresh.recent.items).toEqual([]);

    recentList.resolve([entry]);
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(fresh.recent.items).toEqual([entry]);
  });
});
