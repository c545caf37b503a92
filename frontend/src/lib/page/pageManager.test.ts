import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { setBridge } from '../bridge';
import { deferred, FakeService } from '../lifecycle/fakeService';
import { loadJavaScriptParser } from '../run/imports';
import type { JsLogEntry } from '../run/outputs';
import { docs } from '../store/documents.svelte';
import { FramePageManager } from './pageManager';
import { pageStatus } from './pageStatus.svelte';
import { routePageMessage } from './routing';

// The run engine loads the parser before it asks for a transform; these tests ask directly.
beforeAll(() => loadJavaScriptParser());

/** A frame window that records what the application posts to it. */
class FakeWindow {
  posted: Record<string, unknown>[] = [];
  postMessage(message: Record<string, unknown>): void {
    this.posted.push(message);
  }
  last(type: string): Record<string, unknown> | undefined {
    return this.posted.filter((message) => message.type === type).at(-1);
  }
}

function fakeFrame(): { frame: HTMLIFrameElement; window: FakeWindow } {
  const window = new FakeWindow();
  const frame = { src: '', contentWindow: window } as unknown as HTMLIFrameElement;
  return { frame, window };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

let service: FakeService;
let pages: FramePageManager;
let logs: [string, string, JsLogEntry][];
let opened: string[];

/** Delivers a message as if the window source had posted it. */
function post(source: unknown, data: unknown): boolean {
  return routePageMessage(pages, (sid, id, entry) => logs.push([sid, id, entry]), { source, data } as MessageEvent);
}

/** Attaches a frame for sid and loads its page through boot and ready. */
async function loadedPage(sid: string, imports: Record<string, string> | null = null) {
  const { frame, window } = fakeFrame();
  pages.attach(sid, frame);
  const reloaded = pages.reload(sid, imports);
  await settle();
  post(window, { type: 'boot', load: new URL(frame.src, 'http://x/').searchParams.get('n') });
  post(window, { type: 'ready' });
  await reloaded;
  return { frame, window };
}

beforeEach(() => {
  service = new FakeService({});
  (service as { openURL(url: string): void }).openURL = (url: string) => void opened.push(url);
  setBridge(service);
  pages = new FramePageManager();
  logs = [];
  opened = [];
});

afterEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
});

describe('FramePageManager', () => {
  it('answers "page not available" without a frame', async () => {
    expect(await pages.exec('s1', 'c1', 'html', '<p>')).toEqual({ error: { message: 'page not available' } });
  });

  it('loads a page only after the frame is attached, and hands the document only to the current load', async () => {
    const { frame, window } = fakeFrame();
    let done = false;
    const reloaded = pages.reload('s1', { lib: 'data:text/javascript;base64,eA==' }).then(() => (done = true));
    await settle();
    expect(frame.src).toBe('');
    pages.attach('s1', frame);
    await settle();
    expect(frame.src).toMatch(/^page-frame\.html\?n=\d+$/);
    const load = new URL(frame.src, 'http://x/').searchParams.get('n');

    // A boot of an earlier load and a "ready" before the document was handed over change nothing.
    post(window, { type: 'boot', load: String(Number(load) - 1) });
    post(window, { type: 'ready' });
    await settle();
    expect(window.posted).toEqual([]);
    expect(done).toBe(false);

    post(window, { type: 'boot', load });
    expect(window.last('load')?.html).toContain(
      '<script type="importmap">{"imports":{"lib":"data:text/javascript;base64,eA=="}}</script>',
    );
    post(window, { type: 'ready' });
    await reloaded;
    expect(done).toBe(true);
  });

  it('execs a cell: counts it, posts it and answers with the page\'s "done"', async () => {
    const { window } = await loadedPage('s1');
    const clean = pages.exec('s1', 'c1', 'js', 'script');
    await settle();
    expect(window.last('exec')).toEqual({ type: 'exec', id: 'c1', lang: 'js', code: 'script' });
    expect(pageStatus('s1').parts).toBe(1);
    post(window, { type: 'done', id: 'other' });
    post(window, { type: 'done', id: 'c1' });
    expect(await clean).toEqual({});

    const failing = pages.exec('s1', 'c2', 'css', 'p{}');
    await settle();
    post(window, { type: 'done', id: 'c2', error: { message: 'TypeError: x is not a function' } });
    expect(await failing).toEqual({ error: { message: 'TypeError: x is not a function' } });
    expect(pageStatus('s1').parts).toBe(2);
  });

  it.each([
    { label: 'a reset', end: (sid: string) => void pages.reload(sid, null) },
    { label: 'closing the document', end: (sid: string) => pages.drop(sid) },
  ])('ends a waiting exec with "aborted" on $label, and empties the status', async ({ end }) => {
    const { window } = await loadedPage('s1');
    const waiting = pages.exec('s1', 'c1', 'js', 'script');
    await settle();
    post(window, { type: 'pageError', message: 'boom', line: 3 });
    expect(pageStatus('s1')).toEqual({ parts: 1, messages: [{ message: 'boom', line: 3 }], frameNo: 0 });
    end('s1');
    expect(await waiting).toEqual({ error: { message: 'aborted' } });
    await settle();
    expect(pageStatus('s1')).toEqual({ parts: 0, messages: [], frameNo: 0 });
    // A late "done" of the aborted exec changes nothing.
    post(window, { type: 'done', id: 'c1' });
  });

  it('restarts a page that does not answer: aborts at once, asks for a new frame and loads the page into it', async () => {
    const old = await loadedPage('s1');
    const waiting = pages.exec('s1', 'c1', 'js', 'while (true) {}');
    await settle();
    let restarted = false;
    const restart = pages.restart('s1').then(() => (restarted = true));
    expect(await waiting).toEqual({ error: { message: 'aborted' } });
    expect(pageStatus('s1')).toMatchObject({ parts: 0, frameNo: 1 });
    // The old frame is not heard any more, even should its script come back.
    expect(post(old.window, { type: 'done', id: 'c1' })).toBe(false);
    const srcOfOld = old.frame.src;
    await settle();
    expect(restarted).toBe(false);
    const fresh = fakeFrame();
    pages.attach('s1', fresh.frame);
    await settle();
    expect(old.frame.src).toBe(srcOfOld);
    post(fresh.window, { type: 'boot', load: new URL(fresh.frame.src, 'http://x/').searchParams.get('n') });
    expect(fresh.window.last('load')).toMatchObject({ type: 'load' });
    post(fresh.window, { type: 'ready' });
    await restart;
    expect(restarted).toBe(true);

    // The new page takes execs as before.
    const next = pages.exec('s1', 'c3', 'html', '<p>');
    await settle();
    post(fresh.window, { type: 'done', id: 'c3' });
    expect(await next).toEqual({});
  });

  it('gives a syntax error of the transform as the engine expects it', () => {
    expect(pages.transform('let a = 1;\nlet = 1', 'c')).toEqual({
      syntaxError: { message: "The keyword 'let' is reserved", line: 2 },
    });
    expect(pages.transform('let a = 1', 'c')).toMatchObject({ imports: [], warnings: [] });
  });
});

describe('routePageMessage', () => {
  it('hears only the windows of page frames, and routes each to its own document', async () => {
    const first = await loadedPage('s1');
    const second = await loadedPage('s2');
    const entry = { level: 'log', args: [{ t: 'prim', v: 'hi', kind: 'string' }] };

    expect(post(new FakeWindow(), { type: 'log', id: 'c1', ...entry })).toBe(false);
    expect(post(null, { type: 'sql', reqId: 1, query: 'DELETE FROM t', args: [] })).toBe(false);
    expect(post(second.window, { type: 'log', id: 'c9', ...entry })).toBe(true);
    post(first.window, { type: 'log', id: 'c1', level: 'display' });
    post(first.window, { type: 'pageError', message: 'in one' });
    expect(logs).toEqual([['s2', 'c9', entry]]);
    expect(pageStatus('s1').messages).toEqual([{ message: 'in one' }]);
    expect(pageStatus('s2').messages).toEqual([]);
    expect(service.calls).toEqual([]);
  });

  it.each([
    { href: 'https://example.org/a', opens: true },
    { href: 'http://example.org/', opens: true },
    { href: 'javascript:alert(1)', opens: false },
    { href: 'file:///etc/passwd', opens: false },
    { href: 'HTTPS://example.org/', opens: false },
    { href: 'data:text/html,x', opens: false },
  ])('a link to $href opens in the system browser: $opens', async ({ href, opens }) => {
    const { window } = await loadedPage('s1');
    post(window, { type: 'openLink', href });
    expect(opened).toEqual(opens ? [href] : []);
  });

  it.each([
    {
      label: 'rows',
      answer: { result: { hasRows: true, columns: ['n'], rows: [[1]], changes: 0 }, error: null },
      reply: { result: { hasRows: true, columns: ['n'], rows: [[1]], changes: 0 } },
      running: false,
      liveChanged: false,
    },
    {
      label: 'a change outside a run',
      answer: { result: { hasRows: false, changes: 2, lastInsertId: 5 }, error: null },
      reply: { result: { hasRows: false, changes: 2, lastInsertId: 5 } },
      running: false,
      liveChanged: true,
    },
    {
      label: 'a change during a run',
      answer: { result: { hasRows: false, changes: 2 }, error: null },
      reply: { result: { hasRows: false, changes: 2 } },
      running: true,
      liveChanged: false,
    },
    {
      label: 'an SQL error',
      answer: { result: { hasRows: false, changes: 0 }, error: { code: 'sql', message: 'no such table: t' } },
      reply: { error: 'no such table: t' },
      running: false,
      liveChanged: false,
    },
    {
      label: 'an SQL error without message',
      answer: { result: { hasRows: false, changes: 0 }, error: { code: 'attach_forbidden', message: '' } },
      reply: { error: 'attach_forbidden' },
      running: false,
      liveChanged: false,
    },
  ])('answers "sql" through Query on its own session: $label', async ({ answer, reply, running, liveChanged }) => {
    const doc = docs.newDocument();
    doc.running = running;
    service.handlers.Query = () => answer;
    const { window } = await loadedPage(doc.sid);
    post(window, { type: 'sql', reqId: 7, query: 'SELECT ?', args: [1, 'x'] });
    await settle();
    expect(service.argsOf('Query')).toEqual([[doc.sid, 'SELECT ?', [1, 'x']]]);
    expect(window.last('sqlResult')).toEqual({ type: 'sqlResult', reqId: 7, ...reply });
    expect(doc.liveChanged).toBe(liveChanged);
  });

  it('answers a failed Query call with its text, and drops answers for a page that was reset meanwhile', async () => {
    const { window } = await loadedPage('s1');
    service.handlers.Query = () => {
      throw new Error('no session');
    };
    post(window, { type: 'sql', reqId: 1, query: 'SELECT 1' });
    await settle();
    expect(window.last('sqlResult')).toEqual({ type: 'sqlResult', reqId: 1, error: 'no session' });
    expect(service.argsOf('Query')).toEqual([['s1', 'SELECT 1', []]]);

    const held = deferred<unknown>();
    service.handlers.Query = () => held.promise;
    post(window, { type: 'sql', reqId: 2, query: 'SELECT 2', args: [] });
    void pages.reload('s1', null);
    held.resolve({ result: { hasRows: false, changes: 0 }, error: null });
    await settle();
    expect(window.posted.filter((message) => message.type === 'sqlResult').map((message) => message.reqId)).toEqual([1]);
  });
});
