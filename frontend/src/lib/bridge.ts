// The one way the page reaches the back end: call a bound method of the Notebook service,
// subscribe to named events, set the window title, open an address in the system browser.
//
// Two transports sit behind the same four operations:
//
// Serve mode (the page was loaded over http from `tovrelkit --serve`): the token comes in the
// address fragment (#token=...) on the first load, is kept in session storage and removed from
// the address bar. Calls are POST /api/call with "Authorization: Bearer TOKEN"; events arrive
// as server-sent events from /api/events?token=TOKEN.
//
// Desktop (WebKitGTK): the shell injects, into the top frame only, a user script that defines
// `window.__tovrelDesktop = {secret}` before the page's scripts run. The page posts
//   {id, method, args, secret}          a service call
//   {id, op: "openURL", url, secret}    open an http(s) address in the system browser
// to `window.webkit.messageHandlers.tovrel`, and the shell answers by calling
// `window.__tovrelReceive(json)` with one of
//   {"id": N, "result": VALUE} | {"id": N, "error": TEXT} | {"event": NAME, "payload": VALUE}.
// The window title follows document.title.
//
// A shell that offers native page views says so with `__tovrelDesktop.pageViews`; web-cell pages
// are then shown in web views of their own process (see ./page/nativePageHost.ts): the page
// posts {op: "pageLoad" | "pagePost" | "pagePlace" | "pageClose", page, ..., secret} to the same
// handler, and the shell hands each page's messages over as `window.__tovrelPageReceive(page, json)`.

import type { EventHandler, EventName } from './service/events';
import type { MethodArgs, MethodName, MethodResult } from './service/methods';

export type { EventHandler, EventName } from './service/events';

export interface Bridge {
  /** Calls a bound method with positional arguments; rejects with the method's error text. */
  call<M extends MethodName>(method: M, ...args: MethodArgs<M>): Promise<MethodResult<M>>;
  /** Subscribes to a named event; returns the function that unsubscribes. */
  on(event: EventName, handler: EventHandler): () => void;
  setTitle(text: string): void;
  openURL(url: string): void;
  /** The transport's name, for views that differ between the two (the serve-mode file chooser). */
  readonly kind: 'serve' | 'desktop';
}

const tokenKey = 'tovrelkit.token';

class Listeners {
  private byName = new Map<string, Set<EventHandler>>();

  add(event: string, handler: EventHandler): () => void {
    let set = this.byName.get(event);
    if (!set) this.byName.set(event, (set = new Set()));
    set.add(handler);
    return () => set.delete(handler);
  }

  /** Whether anyone listens to event. */
  has(event: string): boolean {
    return (this.byName.get(event)?.size ?? 0) > 0;
  }

  dispatch(event: string, payload: unknown): void {
    for (const handler of [...(this.byName.get(event) ?? [])]) {
      try {
        handler(payload);
      } catch (error) {
        console.error(`handler of event "${event}" failed`, error);
      }
    }
  }
}

/** Reads the token from the fragment (first load) or session storage (reloads). */
export function takeServeToken(location: Location, history: History, storage: Storage | null): string {
  const match = /(?:^#|&)token=([^&]*)/.exec(location.hash);
  if (match) {
    const token = decodeURIComponent(match[1]);
    try {
      storage?.setItem(tokenKey, token);
    } catch {
      // Without session storage a reload needs the address with its fragment again.
    }
    history.replaceState(history.state, '', location.pathname + location.search);
    return token;
  }
  try {
    return storage?.getItem(tokenKey) ?? '';
  } catch {
    return '';
  }
}

function safeSessionStorage(): Storage | null {
  try {
    return window.sessionStorage;
  } catch {
    return null;
  }
}

export class ServeBridge implements Bridge {
  readonly kind = 'serve' as const;
  private listeners = new Listeners();
  private source: EventSource | null = null;

  constructor(readonly token: string) {}

  async call<M extends MethodName>(method: M, ...args: MethodArgs<M>): Promise<MethodResult<M>> {
    let response: Response;
    try {
      response = await fetch('api/call', {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${this.token}` },
        body: JSON.stringify({ method, args }),
      });
    } catch (error) {
      throw new Error(`TovrelKit is not reachable (${String(error)})`);
    }
    let body: { result?: unknown; error?: string };
    try {
      body = await response.json();
    } catch {
      throw new Error(`${method}: answer ${response.status} is not JSON`);
    }
    if (typeof body.error === 'string') throw new Error(body.error);
    if (!response.ok) throw new Error(`${method}: HTTP ${response.status}`);
    return body.result as MethodResult<M>;
  }

  on(event: EventName, handler: EventHandler): () => void {
    this.connect();
    const off = this.listeners.add(event, handler);
    // EventSource delivers named events only to listeners added for that name.
    this.source?.addEventListener(event, this.forward);
    return off;
  }

  /** Posts to a serve-mode endpoint other than /api/call (the file chooser's). */
  async post<T>(path: string, body: unknown): Promise<T> {
    const response = await fetch(path, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', Authorization: `Bearer ${this.token}` },
      body: JSON.stringify(body),
    });
    const answer = (await response.json()) as T & { error?: string };
    if (!response.ok && typeof answer.error === 'string') throw new Error(answer.error);
    return answer;
  }

  setTitle(text: string): void {
    document.title = text;
  }

  openURL(url: string): void {
    if (!/^https?:\/\//i.test(url)) return;
    window.open(url, '_blank', 'noopener,noreferrer');
  }

  private forward = (message: Event) => {
    const event = message as MessageEvent<string>;
    let payload: unknown = null;
    try {
      payload = JSON.parse(event.data);
    } catch {
      payload = null;
    }
    this.listeners.dispatch(event.type, payload);
  };

  private connect(): void {
    if (this.source) return;
    this.source = new EventSource(`api/events?token=${encodeURIComponent(this.token)}`);
  }
}

interface DesktopReply {
  id?: number;
  result?: unknown;
  error?: string;
  event?: string;
  payload?: unknown;
}

/** An op on a native page view of the shell (the page number is the page's own choice). */
export type NativePageOp =
  | { op: 'pageLoad'; page: number; html: string }
  | { op: 'pagePost'; page: number; message: unknown }
  | { op: 'pagePlace'; page: number; x: number; y: number; width: number; height: number; shown: boolean }
  | { op: 'pageClose'; page: number };

/** The link to the shell's native page views, when it offers them. */
export interface NativePages {
  send(op: NativePageOp): void;
  /** Sets the one receiver of the pages' messages (already parsed; nothing in them is trusted). */
  receive(handler: (page: number, message: unknown) => void): void;
}

interface DesktopWindow {
  __tovrelDesktop?: { secret: string; pageViews?: boolean };
  __tovrelReceive?: (json: string) => void;
  __tovrelPageReceive?: (page: number, json: string) => void;
  webkit?: { messageHandlers?: { tovrel?: { postMessage(message: unknown): void } } };
}

export class DesktopBridge implements Bridge {
  readonly kind = 'desktop' as const;
  private listeners = new Listeners();
  private pending = new Map<number, { resolve(value: unknown): void; reject(error: Error): void }>();
  private nextId = 1;

  constructor(
    private readonly secret: string,
    private readonly post: (message: unknown) => void,
  ) {}

  /** Handles one message of the shell (installed as window.__tovrelReceive). */
  receive(json: string): void {
    let reply: DesktopReply;
    try {
      reply = JSON.parse(json);
    } catch {
      return;
    }
    if (typeof reply.event === 'string') {
      this.listeners.dispatch(reply.event, reply.payload ?? null);
      return;
    }
    const waiting = reply.id === undefined ? undefined : this.pending.get(reply.id);
    if (!waiting || reply.id === undefined) return;
    this.pending.delete(reply.id);
    if (typeof reply.error === 'string') waiting.reject(new Error(reply.error));
    else waiting.resolve(reply.result ?? null);
  }

  call<M extends MethodName>(method: M, ...args: MethodArgs<M>): Promise<MethodResult<M>> {
    const id = this.nextId++;
    return new Promise<MethodResult<M>>((resolve, reject) => {
      this.pending.set(id, { resolve: resolve as (value: unknown) => void, reject });
      this.post({ id, method, args, secret: this.secret });
    });
  }

  on(event: EventName, handler: EventHandler): () => void {
    return this.listeners.add(event, handler);
  }

  setTitle(text: string): void {
    document.title = text;
  }

  openURL(url: string): void {
    if (!/^https?:\/\//i.test(url)) return;
    this.post({ id: this.nextId++, op: 'openURL', url, secret: this.secret });
  }

  /** The native page views of the shell. */
  nativePages(host: DesktopWindow): NativePages {
    let handler: (page: number, message: unknown) => void = () => {};
    host.__tovrelPageReceive = (page, json) => {
      let message: unknown;
      try {
        message = JSON.parse(json);
      } catch {
        return;
      }
      if (typeof page === 'number') handler(page, message);
    };
    return {
      send: (op) => this.post({ ...op, secret: this.secret }),
      receive: (receiver) => (handler = receiver),
    };
  }
}

let pageViews: NativePages | null = null;

function createBridge(): Bridge {
  const host = window as unknown as DesktopWindow;
  const handler = host.webkit?.messageHandlers?.tovrel;
  if (host.__tovrelDesktop && handler) {
    const desktop = new DesktopBridge(host.__tovrelDesktop.secret, (message) => handler.postMessage(message));
    host.__tovrelReceive = (json) => desktop.receive(json);
    if (host.__tovrelDesktop.pageViews === true) pageViews = desktop.nativePages(host);
    return desktop;
  }
  return new ServeBridge(takeServeToken(window.location, window.history, safeSessionStorage()));
}

let instance: Bridge | null = null;

/** The page's bridge, made on first use. */
export function bridge(): Bridge {
  return (instance ??= createBridge());
}

/** The shell's native page views, when it offers them (desktop); null: pages live in frames. */
export function nativePages(): NativePages | null {
  bridge();
  return pageViews;
}

/** Replaces the bridge (tests). */
export function setBridge(replacement: Bridge): void {
  instance = replacement;
}
