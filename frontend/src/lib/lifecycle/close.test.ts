import { beforeEach, describe, expect, it } from 'vitest';
import { setBridge } from '../bridge';
import { i18n } from '../i18n';
import { saveQuestionQueue, type SaveAnswer } from '../shell/dialogs.svelte';
import { docs } from '../store/documents.svelte';
import type { DocumentRecord, DocumentState } from '../store/types';
import { ui } from '../store/ui.svelte';
import { enableBackups } from './backup';
import { close, quit } from './close';
import { FakeService } from './fakeService';
import { lifecycle } from './state.svelte';

let service: FakeService;

const loaded = (body: string): DocumentRecord => ({
  frontMatter: '',
  newline: '\n',
  cells: [{ kind: 'text', body, raw: body }],
});

function openDocument(path: string, body = 'text', dirty = false): DocumentState {
  const doc = docs.newDocument();
  docs.load(loaded(body), path, doc);
  if (dirty) doc.cells[0].body = body + ' (edited)';
  return doc;
}

/** Waits until a save question is on screen, then answers it; returns the question. */
async function answer(value: SaveAnswer): Promise<string> {
  for (let i = 0; i < 50 && !saveQuestionQueue.current; i++) await Promise.resolve();
  const question = saveQuestionQueue.current?.text ?? '(no question)';
  saveQuestionQueue.answer(value);
  return question;
}

beforeEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
  while (saveQuestionQueue.current) saveQuestionQueue.answer('cancel');
  i18n.lang = 'en';
  lifecycle.quitting = false;
  enableBackups();
  service = new FakeService({
    CloseSession: () => null,
    ClearBackup: () => null,
    ConfirmClose: () => null,
    Recent: () => [],
    AddRecent: () => null,
    Save: () => null,
    Load: () => loaded('saved'),
  });
  setBridge(service);
});

describe('close', () => {
  it('closes a clean document without asking and releases its session', async () => {
    const doc = openDocument('/a/clean.tovrel');
    expect(await close()).toBe(true);
    expect(docs.items).toHaveLength(0);
    expect(service.argsOf('CloseSession')).toEqual([[doc.sid]]);
    expect(saveQuestionQueue.current).toBeNull();
  });

  it('asks about a dirty document by its tab name after making it active', async () => {
    const dirty = openDocument('/a/dirty.tovrel', 'text', true);
    openDocument('/a/other.tovrel');
    const closing = close(dirty);
    expect(await answer('cancel')).toBe('Save the changes to “dirty.tovrel”?');
    expect(await closing).toBe(false);
    expect(docs.active.sid).toBe(dirty.sid);
    expect(docs.items).toHaveLength(2);
    expect(service.argsOf('CloseSession')).toEqual([]);
  });

  it('closes without saving on Don’t save', async () => {
    const doc = openDocument('/a/dirty.tovrel', 'text', true);
    const closing = close(doc);
    await answer('discard');
    expect(await closing).toBe(true);
    expect(service.argsOf('Save')).toEqual([]);
    expect(docs.find(doc.sid)).toBeUndefined();
  });

  it('saves first on Save and closes only when the save succeeded', async () => {
    const doc = openDocument('/a/dirty.tovrel', 'text', true);
    service.handlers.Save = () => {
      throw new Error('disk full');
    };
    let closing = close(doc);
    await answer('save');
    expect(await closing).toBe(false);
    expect(docs.find(doc.sid)).toBeDefined();

    service.handlers.Save = () => null;
    closing = close(doc);
    await answer('save');
    expect(await closing).toBe(true);
    expect(service.argsOf('Save').at(-1)?.[0]).toBe('/a/dirty.tovrel');
    expect(docs.find(doc.sid)).toBeUndefined();
  });

  it('stops when the save dialog of an untitled document is cancelled', async () => {
    const doc = docs.newDocument();
    docs.insertCell(0, 'text', '', doc).body = 'draft';
    service.handlers.SaveDialog = () => {
      throw new Error('cancelled');
    };
    const closing = close(doc);
    await answer('save');
    expect(await closing).toBe(false);
    expect(docs.find(doc.sid)).toBeDefined();
  });

  it('closes the side panel and leaves full width when the last document goes', async () => {
    openDocument('/a/one.tovrel');
    openDocument('/a/two.tovrel');
    ui.panelOpen = true;
    ui.panelFull = true;
    await close();
    expect([ui.panelOpen, ui.panelFull]).toEqual([true, true]);
    await close();
    expect([ui.panelOpen, ui.panelFull]).toEqual([false, false]);
  });
});

describe('quit', () => {
  it('asks about each dirty document in tab order, then clears the backup and confirms the close', async () => {
    const first = openDocument('/a/first.tovrel', 'one', true);
    openDocument('/a/clean.tovrel');
    const second = openDocument('/a/second.tovrel', 'two', true);
    const quitting = quit();
    expect(await answer('discard')).toBe('Save the changes to “first.tovrel”?');
    expect(docs.active.sid).toBe(first.sid);
    expect(await answer('save')).toBe('Save the changes to “second.tovrel”?');
    expect(docs.active.sid).toBe(second.sid);
    await quitting;
    expect(service.methods().filter((m) => ['Save', 'ClearBackup', 'ConfirmClose'].includes(m))).toEqual([
      'Save',
      'ClearBackup',
      'ConfirmClose',
    ]);
    expect(lifecycle.backupsSuspended).toBe(true);
  });

  it('keeps everything, backup included, when the user cancels', async () => {
    const first = openDocument('/a/first.tovrel', 'one', true);
    openDocument('/a/second.tovrel', 'two', true);
    const quitting = quit();
    await answer('cancel');
    await quitting;
    expect(docs.active.sid).toBe(first.sid);
    expect(docs.items).toHaveLength(2);
    expect(service.argsOf('ClearBackup')).toEqual([]);
    expect(service.argsOf('ConfirmClose')).toEqual([]);
    expect(lifecycle.backupsSuspended).toBe(false);
    expect(lifecycle.quitting).toBe(false);
  });

  it('confirms at once when nothing is dirty', async () => {
    openDocument('/a/clean.tovrel');
    await quit();
    expect(service.methods()).toEqual(['ClearBackup', 'ConfirmClose']);
  });

  it('ignores a second request while the questions are open', async () => {
    openDocument('/a/first.tovrel', 'one', true);
    const quitting = quit();
    await quit();
    await answer('discard');
    await quitting;
    expect(service.argsOf('ConfirmClose')).toHaveLength(1);
  });

  it('takes up backups again when the close cannot be confirmed', async () => {
    service.handlers.ConfirmClose = () => {
      throw new Error('TovrelKit is not reachable');
    };
    await quit();
    expect(lifecycle.backupsSuspended).toBe(false);
  });
});
