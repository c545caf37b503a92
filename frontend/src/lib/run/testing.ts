// Test fixtures of the run engine: documents built from a compact cell list, a fake page manager
// that logs into the fake service's call list (so one list shows service and page calls in
// their order), and default answers for the run methods.

import { setBridge } from '../bridge';
import { FakeService, type Handler } from '../lifecycle/fakeService';
import { emptyDocument } from '../store/documents.svelte';
import type { CellState, DocumentState } from '../store/types';
import { isBareSpecifier, parseCell, specifiersOf } from './imports';
import { setPageManager, type ExecResult, type PageKind, type PageManager, type TransformResult } from './pageRunner';

let lastCellNo = 0;

/** A code cell: [lang, body] or [lang, body, info]; "text" makes a text cell. */
export type CellSpec = [lang: string, body: string, info?: string];

export function makeCell([lang, body, info]: CellSpec): CellState {
  lastCellNo += 1;
  const text = lang === 'text';
  return {
    id: `t${lastCellNo}`,
    kind: text ? 'text' : 'code',
    lang: text ? '' : lang,
    info: info ?? '',
    body,
    raw: '',
    original: null,
    output: null,
    status: 'idle',
    collapsed: false,
    execNo: 0,
  };
}

let lastDocNo = 0;

/** A document with a fresh session id and the given cells. */
export function makeDoc(cells: CellSpec[], frontMatter = ''): DocumentState {
  lastDocNo += 1;
  const doc = emptyDocument(`s${lastDocNo}`);
  doc.frontMatter = frontMatter;
  doc.cells = cells.map(makeCell);
  return doc;
}

/**
 * A page manager that records its calls as "page.reload", "page.restart", "page.exec",
 * "page.drop". A restart answers the execs still waiting with "aborted", as the real one does.
 */
export class FakePage implements PageManager {
  /** Answers execs; the default runs everything cleanly. */
  answer: (cellId: string, kind: PageKind, code: string) => ExecResult | Promise<ExecResult> = () => ({});

  private readonly abortWaiting = new Set<(result: ExecResult) => void>();

  constructor(private readonly service: FakeService) {}

  async reload(sid: string, imports: Record<string, string> | null): Promise<void> {
    this.service.calls.push({ method: 'page.reload', args: [sid, imports] });
  }

  async restart(sid: string): Promise<void> {
    this.service.calls.push({ method: 'page.restart', args: [sid] });
    for (const abort of [...this.abortWaiting]) abort({ error: { message: 'aborted' } });
    this.abortWaiting.clear();
  }

  async exec(sid: string, cellId: string, kind: PageKind, code: string): Promise<ExecResult> {
    this.service.calls.push({ method: 'page.exec', args: [sid, cellId, kind, code] });
    let abort: (result: ExecResult) => void = () => {};
    const aborted = new Promise<ExecResult>((resolve) => (abort = resolve));
    this.abortWaiting.add(abort);
    try {
      return await Promise.race([Promise.resolve(this.answer(cellId, kind, code)), aborted]);
    } finally {
      this.abortWaiting.delete(abort);
    }
  }

  drop(sid: string): void {
    this.service.calls.push({ method: 'page.drop', args: [sid] });
  }

  /** Parses the cell as the page runner does (syntax error, or bare imports); the script names the cell. */
  transform(body: string, cellId: string): TransformResult {
    const parsed = parseCell(body);
    if ('failure' in parsed) return { syntaxError: { message: parsed.failure.message, line: parsed.failure.line } };
    const imports = [...new Set(specifiersOf(parsed.program).filter(isBareSpecifier))];
    return { script: `script of ${cellId}`, warnings: [], imports };
  }
}

/**
 * Answers of a healthy service: SQL text containing "FAIL" fails with an SQL error, everything
 * else succeeds without results.
 */
export function runHandlers(): Record<string, Handler> {
  return {
    Reset: () => null,
    Checkpoint: () => null,
    RestoreState: () => null,
    CloseSession: () => null,
    RunSQL: (_sid, body) =>
      String(body).includes('FAIL')
        ? { results: [], error: { code: 'sql', message: 'no such table: t', statement: String(body), offset: 0, length: 4 } }
        : { results: [], error: null },
    RunCSV: () => ({ result: { table: 't', columns: ['a'], types: ['TEXT'], rows: 1, createSql: '' }, error: null }),
    RunGo: () => ({ logs: null, error: null, warnings: null }),
    RunPHP: () => ({ output: '', error: null, notInstalled: false }),
  };
}

/** Installs a fake service with the healthy answers (plus overrides) and a fake page. */
export function installFakes(overrides: Record<string, Handler> = {}): { service: FakeService; page: FakePage } {
  const service = new FakeService({ ...runHandlers(), ...overrides });
  const page = new FakePage(service);
  setBridge(service);
  setPageManager(page);
  return { service, page };
}

/** The calls made so far as "Method(arg, arg)" lines, long arguments abbreviated to their kind. */
export function callLines(service: FakeService): string[] {
  return service.calls.map(({ method, args }) => `${method}(${args.map(brief).join(', ')})`);
}

function brief(value: unknown): string {
  if (value === null) return 'null';
  if (typeof value === 'string') return value;
  return JSON.stringify(value);
}
