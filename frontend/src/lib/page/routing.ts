// Routing of the messages the page frames post to the application page. A message counts only
// when its source is the window of one of the page frames; that frame's document is its target.
// Everything in it comes from code of the document or its libraries, so each field is checked
// before use, and nothing it says can reach another document or the service beyond `Query` on
// its own session.

import { bridge } from '../bridge';
import type { JsLogEntry } from '../run/outputs';
import type { DisplayValue } from '../run/records';
import { answerSqlRequest } from './pageDatabase';
import type { FramePageManager, PageRecord } from './pageManager';
import { addPageMessage } from './pageStatus.svelte';

/** Where console output and `display` of a page's scripts go: (session, cell id, entry). */
export type LogSink = (sid: string, cellId: string, entry: JsLogEntry) => void;

type Message = Record<string, unknown>;

/** Addresses the system browser may open for a link clicked in a page. */
export function isOpenableLink(href: string): boolean {
  return href.startsWith('http://') || href.startsWith('https://');
}

function text(value: unknown): string | undefined {
  return typeof value === 'string' ? value : undefined;
}

function errorOf(value: unknown): { message: string } | undefined {
  if (typeof value !== 'object' || value === null) return undefined;
  const message = (value as { message?: unknown }).message;
  return { message: typeof message === 'string' ? message : String(message) };
}

/**
 * Handles one message event of the application window. Returns whether it came from a page
 * frame (and was handled); anything else is left alone.
 */
export function routePageMessage(pages: FramePageManager, logSink: LogSink, event: MessageEvent): boolean {
  const record = pages.recordOfSender(event.source);
  if (!record) return false;
  routeMessage(pages, logSink, record, event.data);
  return true;
}

/**
 * Handles one message of a native page view (page: the number its host chose). Returns whether
 * that page is one of the manager's; a closed or unknown page is not heard.
 */
export function routeNativePageMessage(pages: FramePageManager, logSink: LogSink, page: number, data: unknown): boolean {
  const record = pages.recordOfSender(page);
  if (!record) return false;
  if (!record.host?.intercept?.(data)) routeMessage(pages, logSink, record, data);
  return true;
}

function routeMessage(pages: FramePageManager, logSink: LogSink, record: PageRecord, data: unknown): void {
  const message = data as Message | null;
  if (typeof message !== 'object' || message === null) return;
  switch (message.type) {
    case 'boot':
      pages.sendDocument(record, message.load);
      break;
    case 'ready':
      pages.markReady(record);
      break;
    case 'done': {
      const id = text(message.id);
      const error = errorOf(message.error);
      if (id !== undefined) pages.finishExec(record, id, error ? { error } : {});
      break;
    }
    case 'log': {
      const id = text(message.id);
      const level = text(message.level);
      if (id === undefined || level === undefined || !Array.isArray(message.args)) break;
      logSink(record.sid, id, { level, args: message.args as DisplayValue[] });
      break;
    }
    case 'pageError': {
      const line = typeof message.line === 'number' && message.line > 0 ? message.line : undefined;
      addPageMessage(
        record.sid,
        line === undefined ? { message: String(message.message) } : { message: String(message.message), line },
      );
      break;
    }
    case 'openLink': {
      const href = text(message.href);
      if (href !== undefined && isOpenableLink(href)) bridge().openURL(href);
      break;
    }
    case 'sql':
      void answerSql(record, message);
      break;
  }
}

/** Answers "sql" from the page of record; the answer is dropped when the page was reset meanwhile. */
async function answerSql(record: PageRecord, message: Message): Promise<void> {
  const reqId = message.reqId;
  if (typeof reqId !== 'number') return;
  const generation = record.generation;
  const answer = await answerSqlRequest(
    record.sid,
    reqId,
    String(message.query ?? ''),
    Array.isArray(message.args) ? message.args : [],
  );
  if (record.destroyed || record.generation !== generation) return;
  record.host?.post(answer);
}
