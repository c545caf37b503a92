// The host of a page shown in a native page view of the desktop shell: a web view in a process of
// its own, placed over the page area, so that a page script that never returns freezes only its
// page. Each host is one page view; a restarted page gets a new host and so a new view and process.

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
  return {
    page,
    load(_loadNumber, html) {
      if (!closed) link.send({ op: 'pageLoad', page, html });
      return true;
    },
    post(message) {
      if (!closed) link.send({ op: 'pagePost', page, message });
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
