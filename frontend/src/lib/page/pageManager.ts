// The page manager of the application page: one record per open document (session id) with its
// page frame, the readiness of the page loaded into it and the execs waiting for their "done".
// It implements the run engine's PageManager (reload = reset, drop = destroy); the messages the
// frames post come in through ./routing.ts.
//
// Loading a page: the frame's address is set to page-frame.html (a fresh load every time); that
// document announces itself with "boot", is sent the page document (./pageDocument.ts) as
// {type: "load", html}, writes it over itself, and the bridge in it posts "ready". A native page
// view of the desktop shell (./nativePageHost.ts) is handed the page document at once instead;
// the page's host (./pageHost.ts) hides the difference.

import type { ExecResult, PageKind, PageManager, TransformResult } from '../run/pageRunner';
import { pageDocument } from './pageDocument';
import { frameHost, type PageHost } from './pageHost';
import { countPart, forgetPageStatus, replacePageFrame, resetPageStatus } from './pageStatus.svelte';
import { transformForPage } from './transform';

export { pageFrameFile } from './pageHost';

/** What the page view attaches: a frame element, or a host of its own (a native page view). */
export type PageTarget = HTMLIFrameElement | PageHost;

function hostOf(target: PageTarget): PageHost {
  return typeof (target as PageHost).sentBy === 'function' ? (target as PageHost) : frameHost(target as HTMLIFrameElement);
}

const aborted: ExecResult = { error: { message: 'aborted' } };
const notAvailable: ExecResult = { error: { message: 'page not available' } };

/** What the manager keeps of one document's page. */
export interface PageRecord {
  readonly sid: string;
  /** Where the page lives now, and what the page view attached for it. */
  host: PageHost | null;
  attachedTarget: PageTarget | null;
  attached: Promise<void>;
  markAttached: () => void;
  /** Fulfilled when the bridge of the page being loaded reports "ready"; null before the first reset. */
  ready: Promise<void> | null;
  readyWaiters: (() => void)[];
  /** The page document to hand over at the next "boot" of the frame (null when none is due). */
  pendingDocument: string | null;
  /** Whether the pending document was handed over, so that a "ready" can be the new page's. */
  documentSent: boolean;
  /** Counts the loads; answers that belong to an earlier page are dropped. */
  generation: number;
  /** The number in the address of the load in progress ("page-frame.html?n=…"), which its "boot" names. */
  loadNumber: number;
  waiting: Map<string, (result: ExecResult) => void>;
  /** Counts restarts: an exec that waited across one belongs to a run that was stopped. */
  restarts: number;
  destroyed: boolean;
}

function newRecord(sid: string): PageRecord {
  let markAttached = () => {};
  const attached = new Promise<void>((resolve) => (markAttached = resolve));
  return {
    sid,
    host: null,
    attachedTarget: null,
    attached,
    markAttached,
    ready: null,
    readyWaiters: [],
    pendingDocument: null,
    documentSent: false,
    generation: 0,
    loadNumber: 0,
    waiting: new Map(),
    restarts: 0,
    destroyed: false,
  };
}

let loadCount = 0;

export class FramePageManager implements PageManager {
  private readonly records = new Map<string, PageRecord>();

  /** The record of a session, made on first use. */
  record(sid: string): PageRecord {
    let record = this.records.get(sid);
    if (!record) {
      record = newRecord(sid);
      this.records.set(sid, record);
    }
    return record;
  }

  /**
   * The record whose page sent a message (a frame's window, a native page's number), if any: the
   * only senders the application hears.
   */
  recordOfSender(source: unknown): PageRecord | undefined {
    if (source === null || source === undefined) return undefined;
    for (const record of this.records.values()) {
      if (record.host?.sentBy(source)) return record;
    }
    return undefined;
  }

  /** Records where a document's page lives (the page view calls it when it creates the frame or page view). */
  attach(sid: string, target: PageTarget): void {
    const record = this.record(sid);
    record.host = hostOf(target);
    record.attachedTarget = target;
    record.markAttached();
  }

  /** The page view lets go of a frame element or page view; a later reset waits for the next one. */
  detach(sid: string, target: PageTarget): void {
    const record = this.records.get(sid);
    if (!record || record.attachedTarget !== target) return;
    record.host = null;
    record.attachedTarget = null;
    record.attached = new Promise<void>((resolve) => (record.markAttached = resolve));
    abortWaiting(record);
  }

  /**
   * Loads the page afresh with the import table: waits for the frame, ends every waiting exec
   * with "aborted", empties the status and resolves when the new page's bridge is ready.
   */
  async reload(sid: string, imports: Record<string, string> | null): Promise<void> {
    const record = this.record(sid);
    await record.attached;
    const host = record.host;
    if (record.destroyed || !host) return;
    abortWaiting(record);
    resetPageStatus(sid);
    const ready = new Promise<void>((resolve) => record.readyWaiters.push(resolve));
    record.ready = ready;
    record.generation += 1;
    record.pendingDocument = pageDocument(imports ?? {});
    record.documentSent = false;
    loadCount += 1;
    record.loadNumber = loadCount;
    const start = host.load(loadCount, record.pendingDocument, imports === null);
    if (start !== 'boot') record.documentSent = true;
    if (start === 'ready') this.markReady(record);
    return ready;
  }

  /**
   * Ends the document's page whatever it is doing and builds an empty one in a new frame
   * element: waiting execs end with "aborted" at once. A page whose script never returns (an
   * endless loop) or that navigated its own frame away cannot be trusted to take a reload, so the
   * frame element itself goes; the browser then ends what ran in it. Resolves when the new page
   * is ready; a document closed meanwhile resolves as well.
   */
  restart(sid: string): Promise<void> {
    const record = this.records.get(sid);
    if (!record || record.destroyed) return Promise.resolve();
    abortWaiting(record);
    if (record.host) {
      record.host = null;
      record.attachedTarget = null;
      record.attached = new Promise<void>((resolve) => (record.markAttached = resolve));
    }
    // An exec still waiting for the old page's "ready" ends "aborted" when the new page is ready.
    record.restarts += 1;
    record.pendingDocument = null;
    record.documentSent = false;
    resetPageStatus(sid);
    replacePageFrame(sid);
    return this.reload(sid, null);
  }

  /** Adds one cell to the page and resolves with its answer ({} on success). */
  async exec(sid: string, cellId: string, kind: PageKind, code: string): Promise<ExecResult> {
    const record = this.records.get(sid);
    if (!record?.host?.available()) return notAvailable;
    const restarts = record.restarts;
    if (!record.ready) await this.reload(sid, null);
    // A reset while waiting replaces the ready promise: wait for the page that is current.
    let ready: Promise<void> | null;
    do {
      ready = record.ready;
      await ready;
    } while (ready !== record.ready && !record.destroyed);
    if (record.destroyed || record.restarts !== restarts) return aborted;
    const target = record.host;
    if (!target?.available()) return notAvailable;

    countPart(sid);
    return new Promise<ExecResult>((resolve) => {
      record.waiting.get(cellId)?.(aborted);
      record.waiting.set(cellId, resolve);
      target.post({ type: 'exec', id: cellId, lang: kind, code });
    });
  }

  /** Forgets the document's page: waiting execs end with "aborted". */
  drop(sid: string): void {
    const record = this.records.get(sid);
    if (!record) return;
    record.destroyed = true;
    abortWaiting(record);
    // Nothing waits for a page that is gone: a reset or exec waiting for it ends now.
    record.markAttached();
    for (const resolve of record.readyWaiters.splice(0)) resolve();
    this.records.delete(sid);
    forgetPageStatus(sid);
  }

  transform(body: string, cellId: string): TransformResult {
    return transformForPage(body, cellId);
  }

  /**
   * "boot" from the frame: hand over the page document that is due, only to the load it is due
   * for (a boot of an earlier load, still queued, must not get it: that document is about to go).
   */
  sendDocument(record: PageRecord, load: unknown): void {
    const target = record.host;
    if (record.pendingDocument === null || !target || String(load) !== String(record.loadNumber)) return;
    target.post({ type: 'load', html: record.pendingDocument });
    record.documentSent = true;
  }

  /** "ready" from the frame: the page handed over last is ready (an earlier page's "ready" is not). */
  markReady(record: PageRecord): void {
    if (!record.documentSent) return;
    record.pendingDocument = null;
    record.documentSent = false;
    for (const resolve of record.readyWaiters.splice(0)) resolve();
  }

  /** "done" from the frame: answers the waiting exec of that cell, if there is one. */
  finishExec(record: PageRecord, cellId: string, result: ExecResult): void {
    const answer = record.waiting.get(cellId);
    if (!answer) return;
    record.waiting.delete(cellId);
    answer(result);
  }
}

function abortWaiting(record: PageRecord): void {
  const waiting = [...record.waiting.values()];
  record.waiting.clear();
  for (const answer of waiting) answer(aborted);
}
