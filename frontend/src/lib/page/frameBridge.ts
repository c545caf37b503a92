// The frame bridge: the script that runs once in every freshly loaded page frame, the frame's
// half of the page protocol (the application's half is ./pageManager.ts and ./routing.ts).
//
// It runs inside the sandboxed frame from its source text (see ./pageDocument.ts), so it must
// stay self-contained: everything it needs besides the browser comes in through `tools`, whose
// functions are themselves self-contained. It trusts no message but its parent window's, and
// the application trusts nothing it posts: every message is checked there again.
//
// In a native page view of the desktop shell there is no parent window: the view's own script
// defines `window.__tovrelPageChannel` (post, listen) before the page's scripts run, and the
// bridge talks through it instead.
//
// Frame -> application: "ready", "log", "done", "pageError", "openLink", "sql".
// Application -> frame: "exec" {id, lang, code}, "sqlResult" {reqId, result | error}.

import type { DisplayValue } from '../run/records';
import type { SqlRequest } from './frameSql';

/** The self-contained helpers the bridge is given. */
export interface BridgeTools {
  encode(value: unknown, allowTables: boolean): DisplayValue;
  sqlRequestOf(callArgs: unknown[]): SqlRequest;
  sqlAnswerOf(result: object): unknown;
}

type Message = Record<string, unknown>;

/** The channel a native page view gives its page. */
interface PageChannel {
  post(message: unknown): void;
  listen(handler: (message: unknown) => void): void;
}

export function installFrameBridge(tools: BridgeTools): void {
  const parentWindow = window.parent;
  const globals = window as unknown as Record<string, unknown>;
  const channel = globals.__tovrelPageChannel as PageChannel | undefined;

  function post(message: Message): void {
    if (channel) channel.post(message);
    else parentWindow.postMessage(message, '*');
  }

  function errorText(error: unknown): string {
    if (error instanceof Error) return `${error.name}: ${error.message}`;
    try {
      return String(error);
    } catch {
      return Object.prototype.toString.call(error);
    }
  }

  // --- console and display of one cell ---

  function postLog(id: string, level: string, args: unknown[], allowTables: boolean): void {
    const encoded = args.map((arg) => tools.encode(arg, allowTables));
    try {
      post({ type: 'log', id, level, args: encoded });
    } catch {
      // A value the encoder let through that a structured clone cannot carry: its text instead.
      post({
        type: 'log',
        id,
        level,
        args: encoded.map((value) => ({ t: 'prim', v: JSON.stringify(value) ?? '', kind: 'string' })),
      });
    }
  }

  function cellConsole(id: string): Record<string, (...args: unknown[]) => void> {
    const logAt =
      (level: string) =>
      (...args: unknown[]) =>
        postLog(id, level, args, false);
    const cellLog: Record<string, (...args: unknown[]) => void> = {
      log: logAt('log'),
      info: logAt('info'),
      warn: logAt('warn'),
      error: logAt('error'),
      debug: logAt('debug'),
      table: (value: unknown) => postLog(id, 'table', [value], true),
      clear: () => {},
      assert: (condition: unknown, ...args: unknown[]) => {
        if (!condition) cellLog.error('Assertion failed', ...args);
      },
    };
    cellLog.dir = cellLog.log;
    return cellLog;
  }

  function cellDisplay(id: string): (value: unknown) => void {
    return (value: unknown) => postLog(id, 'display', [value], true);
  }

  // --- sql ---

  let sqlCount = 0;
  const pendingSql = new Map<number, { resolve(value: unknown): void; reject(error: Error): void }>();

  globals.sql = function sql(...callArgs: unknown[]): Promise<unknown> {
    const request = tools.sqlRequestOf(callArgs);
    sqlCount += 1;
    const reqId = sqlCount;
    return new Promise((resolve, reject) => {
      pendingSql.set(reqId, { resolve, reject });
      try {
        post({ type: 'sql', reqId, query: request.query, args: request.args });
      } catch (error) {
        pendingSql.delete(reqId);
        reject(error);
      }
    });
  };

  function answerSql(message: Message): void {
    const reqId = message.reqId as number;
    const pending = pendingSql.get(reqId);
    if (!pending) return;
    pendingSql.delete(reqId);
    if (typeof message.error === 'string') {
      const error = new Error(message.error);
      error.name = 'SQLError';
      pending.reject(error);
      return;
    }
    pending.resolve(tools.sqlAnswerOf((message.result ?? {}) as object));
  }

  // --- running cells ---

  let inserting = false;
  let runStarted = false;
  let lastError = '';

  globals.__tk = {
    run(id: string, body: (console: unknown, display: unknown) => Promise<unknown>): void {
      runStarted = true;
      setTimeout(() => {
        Promise.resolve()
          .then(() => body(cellConsole(id), cellDisplay(id)))
          .then(
            () => post({ type: 'done', id }),
            (error: unknown) => post({ type: 'done', id, error: { message: errorText(error) } }),
          );
      }, 0);
    },
  };

  function execCss(id: string, code: string): void {
    const style = document.createElement('style');
    style.dataset.cell = id;
    style.textContent = code;
    document.head.appendChild(style);
    post({ type: 'done', id });
  }

  function execHtml(id: string, code: string): void {
    const block = document.createElement('div');
    block.dataset.cell = id;
    block.innerHTML = code;
    document.body.appendChild(block);
    // Scripts set through innerHTML never run; a copy made by the document does.
    for (const old of Array.from(block.querySelectorAll('script'))) {
      const fresh = document.createElement('script');
      for (const attribute of Array.from(old.attributes)) fresh.setAttribute(attribute.name, attribute.value);
      fresh.text = old.text;
      old.replaceWith(fresh);
    }
    post({ type: 'done', id });
  }

  function execJs(id: string, code: string): void {
    const script = document.createElement('script');
    script.dataset.cell = id;
    script.text = code;
    inserting = true;
    runStarted = false;
    lastError = '';
    try {
      document.body.appendChild(script);
    } finally {
      inserting = false;
    }
    if (!runStarted) post({ type: 'done', id, error: { message: lastError || 'Script error' } });
  }

  function exec(message: Message): void {
    const id = String(message.id);
    const code = String(message.code ?? '');
    try {
      if (message.lang === 'css') execCss(id, code);
      else if (message.lang === 'html') execHtml(id, code);
      else if (message.lang === 'js') execJs(id, code);
      else post({ type: 'done', id, error: { message: `unknown kind ${String(message.lang)}` } });
    } catch (error) {
      post({ type: 'done', id, error: { message: error instanceof Error ? error.message : String(error) } });
    }
  }

  function receive(data: unknown): void {
    const message = data as Message | null;
    if (typeof message !== 'object' || message === null) return;
    if (message.type === 'sqlResult') answerSql(message);
    else if (message.type === 'exec') exec(message);
  }

  if (channel) {
    channel.listen(receive);
  } else {
    window.addEventListener('message', (event: MessageEvent) => {
      if (event.source === parentWindow) receive(event.data);
    });
  }

  // --- errors, links, forms ---

  // Errors are reported to the application, which shows them as page messages or under the
  // cell; the browser's own report is cancelled so that each error is shown once.
  window.addEventListener('error', (event: ErrorEvent) => {
    event.preventDefault();
    if (inserting) {
      lastError = event.message || errorText(event.error);
      return;
    }
    post({ type: 'pageError', message: event.message || errorText(event.error), line: event.lineno });
  });

  window.addEventListener('unhandledrejection', (event: PromiseRejectionEvent) => {
    event.preventDefault();
    post({ type: 'pageError', message: errorText(event.reason) });
  });

  document.addEventListener('click', (event: MouseEvent) => {
    const target = event.target as Element | null;
    const link = target && typeof target.closest === 'function' ? target.closest('[href]') : null;
    if (!link) return;
    const href = link.getAttribute('href') ?? '';
    if (href.startsWith('#')) return;
    event.preventDefault();
    let address = href;
    try {
      address = new URL(href, document.baseURI).href;
    } catch {
      // Not an address the page could resolve; the application ignores what it cannot open.
    }
    post({ type: 'openLink', href: address });
  });

  document.addEventListener('submit', (event: Event) => event.preventDefault(), true);

  post({ type: 'ready' });
}
