// The page runner on demand. The run engine reaches the documents' pages through one page
// manager (run/pageRunner.ts). The frame page manager behind it, with the frames' bridge and the
// routing of their messages (install.ts), is a chunk of its own that the start page does not
// load: this stand-in is the installed manager from the start. The first call that needs a page
// loads the runner; calls made meanwhile wait and reach it in the order they were made, at the
// moment it has loaded; later calls go straight through. Reading a JavaScript cell (transform)
// needs no page and is answered at once.

import { setPageManager, type ExecResult, type PageKind, type PageManager, type TransformResult } from '../run/pageRunner';
import { transformForPage } from './transform';

interface Waiting {
  run: (runner: PageManager) => void;
  fail: (error: unknown) => void;
}

export class OnDemandPageManager implements PageManager {
  private runner: PageManager | null = null;
  private loading = false;
  private waiting: Waiting[] = [];

  /** load gives the page manager the calls go to; it is called once, or again after it failed. */
  constructor(private readonly load: () => Promise<PageManager>) {}

  reload(sid: string, imports: Record<string, string> | null): Promise<void> {
    return this.withRunner((runner) => runner.reload(sid, imports));
  }

  restart(sid: string): Promise<void> {
    return this.withRunner((runner) => runner.restart(sid));
  }

  exec(sid: string, cellId: string, kind: PageKind, code: string): Promise<ExecResult> {
    return this.withRunner((runner) => runner.exec(sid, cellId, kind, code));
  }

  drop(sid: string): void {
    if (this.runner) this.runner.drop(sid);
    // Before the runner has loaded a page exists only if a call is waiting to make one.
    else if (this.loading) this.waiting.push({ run: (runner) => runner.drop(sid), fail: () => {} });
  }

  transform(body: string, cellId: string): TransformResult {
    return transformForPage(body, cellId);
  }

  private withRunner<T>(call: (runner: PageManager) => Promise<T>): Promise<T> {
    if (this.runner) return call(this.runner);
    return new Promise<T>((resolve, reject) => {
      const run = (runner: PageManager) => {
        try {
          call(runner).then(resolve, reject);
        } catch (error) {
          reject(error);
        }
      };
      this.waiting.push({ run, fail: reject });
      this.startLoading();
    });
  }

  private startLoading(): void {
    if (this.loading) return;
    this.loading = true;
    this.load().then(
      (runner) => {
        this.runner = runner;
        for (const waiting of this.waiting.splice(0)) waiting.run(runner);
      },
      (error: unknown) => {
        // The calls made so far fail with the load's error; the next call tries again.
        this.loading = false;
        for (const waiting of this.waiting.splice(0)) waiting.fail(error);
      },
    );
  }
}

/** Installs the page runner as the run engine's page manager; its code loads with the first page. */
export function installPageRunner(): void {
  setPageManager(new OnDemandPageManager(() => import('./install').then((runner) => runner.framePages())));
}
