import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { setBridge, type NativePageOp, type NativePages } from '../bridge';
import { FakeService } from '../lifecycle/fakeService';
import { loadJavaScriptParser } from '../run/imports';
import { docs } from '../store/documents.svelte';
import { nativePageHost } from './nativePageHost';
import { FramePageManager } from './pageManager';
import { pageStatus } from './pageStatus.svelte';
import { routeNativePageMessage } from './routing';

beforeAll(() => loadJavaScriptParser());

/** The shell's side of the native pages: records every op sent. */
class FakeShell implements NativePages {
  sent: NativePageOp[] = [];
  send(op: NativePageOp): void {
    this.sent.push(op);
  }
  receive(): void {}
  opsOf(page: number): NativePageOp[] {
    return this.sent.filter((op) => op.page === page);
  }
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

let shell: FakeShell;
let pages: FramePageManager;

function fromPage(page: number, message: unknown): boolean {
  return routeNativePageMessage(pages, () => {}, page, message);
}

beforeEach(() => {
  setBridge(new FakeService({}));
  shell = new FakeShell();
  pages = new FramePageManager();
});

afterEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
});

describe('native page views', () => {
  it('are handed the page document at once and run cells once the page is ready', async () => {
    const host = nativePageHost(shell);
    pages.attach('s1', host);
    const reloaded = pages.reload('s1', { lib: 'data:text/javascript,' });
    await settle();
    const [load] = shell.opsOf(host.page);
    expect(load).toMatchObject({ op: 'pageLoad', page: host.page });
    expect(load.op === 'pageLoad' && load.html).toContain('"lib":"data:text/javascript,"');

    expect(fromPage(host.page, { type: 'ready' })).toBe(true);
    await reloaded;
    const result = pages.exec('s1', 'c1', 'js', '__tk.run("c1", async () => {});');
    await settle();
    expect(shell.opsOf(host.page).at(-1)).toEqual({
      op: 'pagePost',
      page: host.page,
      message: { type: 'exec', id: 'c1', lang: 'js', code: '__tk.run("c1", async () => {});' },
    });
    fromPage(host.page, { type: 'done', id: 'c1', error: { message: 'ReferenceError: x' } });
    expect(await result).toEqual({ error: { message: 'ReferenceError: x' } });
    expect(pageStatus('s1').parts).toBe(1);
  });

  it('hear only the current page of a document: a restarted or unknown page is not heard', async () => {
    const old = nativePageHost(shell);
    pages.attach('s1', old);
    const first = pages.reload('s1', null);
    await settle();
    fromPage(old.page, { type: 'ready' });
    await first;
    const waiting = pages.exec('s1', 'c1', 'js', 'while (true) {}');
    await settle();

    const restarted = pages.restart('s1');
    expect(await waiting).toEqual({ error: { message: 'aborted' } });
    pages.detach('s1', old);
    old.close();
    expect(shell.opsOf(old.page).at(-1)).toEqual({ op: 'pageClose', page: old.page });
    expect(fromPage(old.page, { type: 'ready' })).toBe(false);
    expect(fromPage(old.page + 1000, { type: 'ready' })).toBe(false);

    const fresh = nativePageHost(shell);
    pages.attach('s1', fresh);
    // The new page is empty: nothing is built (no process) until it is needed.
    await restarted;
    expect(shell.opsOf(fresh.page)).toEqual([]);
    // A closed host sends nothing more.
    const count = shell.sent.length;
    old.post({ type: 'exec' });
    old.place({ x: 0, y: 0, width: 10, height: 10, shown: true });
    expect(shell.sent.length).toBe(count);
  });

  it('build an empty page only for its first message, which waits for the page to be ready', async () => {
    const host = nativePageHost(shell);
    pages.attach('s1', host);
    await pages.reload('s1', null);
    expect(shell.opsOf(host.page)).toEqual([]);

    const result = pages.exec('s1', 'c1', 'html', '<p>');
    await settle();
    expect(shell.opsOf(host.page).map((op) => op.op)).toEqual(['pageLoad']);
    // The page's own "ready" releases the message kept for it, and is not heard twice.
    expect(fromPage(host.page, { type: 'ready' })).toBe(true);
    expect(shell.opsOf(host.page).at(-1)).toMatchObject({ op: 'pagePost', message: { type: 'exec', id: 'c1' } });
    fromPage(host.page, { type: 'done', id: 'c1' });
    expect(await result).toEqual({});

    // Once built, the page is loaded again at each reset.
    const reloaded = pages.reload('s1', null);
    await settle();
    expect(shell.opsOf(host.page).at(-1)).toMatchObject({ op: 'pageLoad' });
    fromPage(host.page, { type: 'ready' });
    await reloaded;
  });

  it('send a place only when it changed, in whole pixels', () => {
    const host = nativePageHost(shell);
    host.place({ x: 10.4, y: 20.6, width: 300.2, height: 400, shown: true });
    host.place({ x: 10.1, y: 20.9, width: 299.8, height: 400, shown: true });
    host.place({ x: 10, y: 21, width: 300, height: 400, shown: false });
    expect(shell.opsOf(host.page)).toEqual([
      { op: 'pagePlace', page: host.page, x: 10, y: 21, width: 300, height: 400, shown: true },
      { op: 'pagePlace', page: host.page, x: 10, y: 21, width: 300, height: 400, shown: false },
    ]);
  });
});
