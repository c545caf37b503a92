// The page status of each open document (keyed by session id), which the page view shows:
// how many cells went to the page since its last reset, and the page's own messages (errors
// outside any running cell, unhandled rejections).

/** One page message; `line` only for script errors. */
export interface PageMessage {
  message: string;
  line?: number;
}

export interface PageStatus {
  parts: number;
  messages: PageMessage[];
  /**
   * Counts the frame elements the page has had: a restart raises it, and the page view makes a
   * new frame element for each value (a frame whose script spins or navigated away is dropped
   * whole, not reloaded, since its old document may never answer a reload).
   */
  frameNo: number;
}

const statuses: Record<string, PageStatus> = $state({});

/** The status of a document's page; an empty one for a page that was never reset. */
export function pageStatus(sid: string): PageStatus {
  return statuses[sid] ?? { parts: 0, messages: [], frameNo: 0 };
}

/** Starts a page afresh: no parts, no messages (the frame element stays). */
export function resetPageStatus(sid: string): void {
  statuses[sid] = { parts: 0, messages: [], frameNo: statuses[sid]?.frameNo ?? 0 };
}

/** Asks the page view for a new frame element for the document's page. */
export function replacePageFrame(sid: string): void {
  ensure(sid).frameNo += 1;
}

function ensure(sid: string): PageStatus {
  statuses[sid] ??= { parts: 0, messages: [], frameNo: 0 };
  return statuses[sid];
}

/** Counts one exec request sent to the page. */
export function countPart(sid: string): void {
  ensure(sid).parts += 1;
}

export function addPageMessage(sid: string, message: PageMessage): void {
  ensure(sid).messages.push(message);
}

/** Forgets a closed document's status. */
export function forgetPageStatus(sid: string): void {
  delete statuses[sid];
}
