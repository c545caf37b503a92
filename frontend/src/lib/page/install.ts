// Start-up of the page runner: one frame page manager for the whole application, and the one
// listener that routes the frames' messages to it (console output to the run engine's log sink);
// on a desktop shell with native page views, the receiver of those views' messages as well. The
// run engine reaches it through the manager installed at start-up (onDemand.ts), which loads
// this module with the first call that needs a page.

import { nativePages } from '../bridge';
import { onPageLog } from '../run/logSink';
import { FramePageManager } from './pageManager';
import { routeNativePageMessage, routePageMessage } from './routing';

let installed: FramePageManager | null = null;

/** The page manager of the application (installed on first use). */
export function framePages(): FramePageManager {
  installed ??= install();
  return installed;
}

function install(): FramePageManager {
  const pages = new FramePageManager();
  window.addEventListener('message', (event) => routePageMessage(pages, onPageLog, event));
  nativePages()?.receive((page, message) => routeNativePageMessage(pages, onPageLog, page, message));
  return pages;
}
