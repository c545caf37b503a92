// Start-up of the page runner: one frame page manager for the whole application, installed as
// the run engine's page manager, and the one listener that routes the frames' messages to it
// (console output to the run engine's log sink); on a desktop shell with native page views, the
// receiver of those views' messages as well.

import { nativePages } from '../bridge';
import { onPageLog } from '../run/logSink';
import { setPageManager } from '../run/pageRunner';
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
  setPageManager(pages);
  window.addEventListener('message', (event) => routePageMessage(pages, onPageLog, event));
  nativePages()?.receive((page, message) => routeNativePageMessage(pages, onPageLog, page, message));
  return pages;
}

/** Installs the page runner; called once at start-up, before any document is opened. */
export function installPageRunner(): void {
  framePages();
}
