// Where a document's page lives: a sandboxed frame of the application page (serve mode, and the
// desktop when its shell offers no page views) or a native page view of the desktop shell
// (./nativePageHost.ts). The page manager loads, addresses and recognises pages only through this.

/** The file the frames load; relative, so it works under every address the application has. */
export const pageFrameFile = 'page-frame.html';

/**
 * How a load went: the frame's page will ask for its document ("boot"); the document was handed
 * over ("sent"); or the host answers for the page itself ("ready": an empty page it builds only
 * when a message first needs it).
 */
export type LoadStart = 'boot' | 'sent' | 'ready';

export interface PageHost {
  /** Starts loading a fresh page; `empty`: the page has no libraries (nothing to load early). */
  load(loadNumber: number, html: string, empty: boolean): LoadStart;
  /** Hands a message to the page shown now. */
  post(message: object): void;
  /** Whether a message's sender is this host's page (a frame's window, a page view's number). */
  sentBy(source: unknown): boolean;
  /** Whether the host can take messages now. */
  available(): boolean;
  /** Looks at a message of the page first; true: the host used it, nobody else is to see it. */
  intercept?(message: unknown): boolean;
}

/** The host of a sandboxed page frame. */
export function frameHost(frame: HTMLIFrameElement): PageHost {
  return {
    load(loadNumber) {
      frame.src = `${pageFrameFile}?n=${loadNumber}`;
      return 'boot';
    },
    post(message) {
      frame.contentWindow?.postMessage(message, '*');
    },
    sentBy(source) {
      return source !== null && frame.contentWindow === source;
    },
    available() {
      return !!frame.contentWindow;
    },
  };
}
