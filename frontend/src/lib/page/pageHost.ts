// Where a document's page lives: a sandboxed frame of the application page (serve mode, and the
// desktop when its shell offers no page views) or a native page view of the desktop shell
// (./nativePageHost.ts). The page manager loads, addresses and recognises pages only through this.

/** The file the frames load; relative, so it works under every address the application has. */
export const pageFrameFile = 'page-frame.html';

export interface PageHost {
  /**
   * Starts loading a fresh page. A frame loads its boot file and asks for `html` with "boot"
   * (false); a native page view is handed `html` at once (true).
   */
  load(loadNumber: number, html: string): boolean;
  /** Hands a message to the page shown now. */
  post(message: object): void;
  /** Whether a message's sender is this host's page (a frame's window, a page view's number). */
  sentBy(source: unknown): boolean;
  /** Whether the host can take messages now. */
  available(): boolean;
}

/** The host of a sandboxed page frame. */
export function frameHost(frame: HTMLIFrameElement): PageHost {
  return {
    load(loadNumber) {
      frame.src = `${pageFrameFile}?n=${loadNumber}`;
      return false;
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
