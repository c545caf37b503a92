// The run engine's view of the document pages: HTML, CSS and JavaScript cells run in one page per
// open document (keyed by session id), which the page runner owns. The engine needs four things
// of it, gathered in `PageManager`; the page runner installs its implementation with
// `setPageManager`, and reports console output of the page's scripts to `onPageLog`
// (./logSink.ts).
//
// Until a page runner is installed, the default manager keeps no pages: reload and drop do
// nothing, every exec answers with an error, and transform only parses the cell (for its imports
// and syntax errors) and hands the body back unchanged as the script.

import { isBareSpecifier, parseCell, specifiersOf } from './imports';
import type { JsWarning } from './outputs';

export type PageKind = 'html' | 'css' | 'js';

/** The answer to one exec: no error when the page ran the code. */
export interface ExecResult {
  error?: { message: string; line?: number };
}

/** A JavaScript cell made ready for the page, or why it does not parse. */
export type TransformResult =
  | { script: string; warnings: JsWarning[]; imports: string[] }
  | { syntaxError: { message: string; line: number } };

export interface PageManager {
  /**
   * Builds the document's page afresh: pending execs end with "aborted", the page is empty, and
   * `imports` (bare specifier -> module address) is its import map; null loads it without one.
   * Resolves when the page is ready for execs.
   */
  reload(sid: string, imports: Record<string, string> | null): Promise<void>;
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

/** Parses a cell the way every transform must: its syntax error, or its bare imports. */
export function parseForTransform(body: string): { imports: string[] } | { syntaxError: { message: string; line: number } } {
  const parsed = parseCell(body);
  if ('failure' in parsed) return { syntaxError: { message: parsed.failure.message, line: parsed.failure.line } };
  return { imports: [...new Set(specifiersOf(parsed.program).filter(isBareSpecifier))] };
}

// Shown under HTML, CSS and JavaScript cells while the build has no page runner. English on
// purpose and outside the catalogue: the text goes away with the page runner.
const noPageRunner = 'Web cells need the page runner, which this build does not have yet.';

/** The manager in place until a page runner is installed. */
export const defaultPageManager: PageManager = {
  async reload() {},
  async exec() {
    return { error: { message: noPageRunner } };
  },
  drop() {},
  transform(body) {
    const parsed = parseForTransform(body);
    if ('syntaxError' in parsed) return parsed;
    return { script: body, warnings: [], imports: parsed.imports };
  },
};

let current: PageManager = defaultPageManager;

/** The page manager the run engine uses. */
export function pageManager(): PageManager {
  return current;
}

/** Installs the page runner's manager (and, in tests, a fake one). */
export function setPageManager(manager: PageManager): void {
  current = manager;
}
