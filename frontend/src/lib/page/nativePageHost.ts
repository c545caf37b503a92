// The host of a page shown in a native page view of the desktop shell: a web view in a process of
// its own, placed over the page area, so that a page script that never returns freezes only its
// page. Each host is one page view; a restarted page gets a new host and so a new view and process.
//
// A page view costs a web process, so an empty page (no libraries) is not built until a message
// first needs it: opening or resetting a document, and Stop, start none. The host answers "ready"
// for such a page at once, and when the first message comes it loads the page, keeps the
// messages until the page's own "ready", and then hands them over in order.

import type { NativePages } from '../bridge';
import type { PageHost } from './pageHost';

/** The rectangle of the page area in the application page's CSS pixels, and whether it shows. */
export interface PagePlace {
  x: number;
  y: number;
  width: number;
  height: number;
  shown: boolean;
}

export interface NativePageHost extends PageHost {
  readonly page: number;
  /** Moves the page view (sent only when the place changed). */
  place(where: PagePlace): void;
  /** Ends the page view and its process. */
  close(): void;
}

let pageCount = 0;

export function nativePageHost(link: NativePages): NativePageHost {
  pageCount += 1;
  const page = pageCount;
  let closed = false;
  let last = '';
  let built = false;
  // The empty page not built yet, and the messages kept while it loads.
  let deferred: string | null = null;
  let held: unknown[] | null = null;

  function send(html: string): void {
    built = true;
    link.send({ op: 'pageLoad', page, html });
  }

  return {
    page,
    load(_loadNumber, html, empty) {
      held = null;
      if (closed) return 'sent';
      if (empty && !built) {
        deferred = html;
        return 'ready';
      }
      deferred = null;
      send(html);
      return 'sent';
    },
    post(message) {
      if (closed) return;
      if (deferred !== null) {
        send(deferred);
        deferred = null;
        held = [];
      }
      if (held) held.push(message);
      else link.send({ op: 'pagePost', page, message });
    },
    intercept(message) {
      if (!held || (message as { type?: unknown } | null)?.type !== 'ready') return false;
      const messages = held;
      held = null;
      for (const kept of messages) link.send({ op: 'pagePost', page, message: kept });
      return true;
    },
    sentBy(source) {
      return source === page;
    },
    available() {
      return !closed;
    },
    place(where) {
      const rounded = {
        x: Math.round(where.x),
        y: Math.round(where.y),
        width: Math.max(0, Math.round(where.width)),
        height: Math.max(0, Math.round(where.height)),
        shown: where.shown,
      };
      const key = JSON.stringify(rounded);
      if (closed || key === last) return;
      last = key;
      link.send({ op: 'pagePlace', page, ...rounded });
    },
    close() {
      if (closed) return;
      closed = true;
      link.send({ op: 'pageClose', page });
    },
  };
}
