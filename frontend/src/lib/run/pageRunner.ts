// The run engine's view of the document pages: HTML, CSS and JavaScript cells run in one page per
// open document (keyed by session id), which the page runner owns. The engine needs five things
// of it, gathered in `PageManager`; the page runner (../page/) installs its implementation with
// `setPageManager` at start-up, before any document opens, and reports console output of the
// page's scripts to `onPageLog` (./logSink.ts).

import type { JsWarning } from './outputs';

export type PageKind = 'html' | 'css' | 'js';

/** The answer to one exec: no error when the page ran the code. */
export interface ExecResult {
  error?: { message: string; line?: number };
}

/** A JavaScript cell made ready for the page, or why it does not parse. */
export type TransformResult =
  { script: string; warnings: JsWarning[]; imports: string[] } | { syntaxError: { message: string; line: number } };

export interface PageManager {
  /**
   * Builds the document's page afresh: pending execs end with "aborted", the page is empty, and
   * `imports` (bare specifier -> module address) is its import map; null loads it without one.
   * Resolves when the page is ready for execs.
   */
  reload(sid: string, imports: Record<string, string> | null): Promise<void>;
  /**
   * Ends the document's page whatever its scripts are doing (an endless loop, a frame navigated
   * away) and builds an empty one without an import map: pending execs end with "aborted" at
   * once. Resolves when the new page is ready.
   */
  restart(sid: string): Promise<void>;
  /** Adds one cell's code to the page and resolves when it has run; never rejects for the cell's own faults. */
  exec(sid: string, cellId: string, kind: PageKind, code: string): Promise<ExecResult>;
  /** Forgets the document's page; its pending execs end with "aborted". */
  drop(sid: string): void;
  /**
   * Turns a JavaScript cell's body into the script the page runs (cellId names the cell to the
   * page), with its warnings and bare imports; or the parser's message and line.
   */
  transform(body: string, cellId: string): TransformResult;
}

let current: PageManager | null = null;

/** The page manager the run engine uses; throws when no page runner was installed. */
export function pageManager(): PageManager {
  if (!current) throw new Error('no page runner is installed');
  return current;
}

/** Installs the page runner's manager (in tests a fake one; null removes it). */
export function setPageManager(manager: PageManager | null): void {
  current = manager;
}
