// The start-up sequence (run once, when the root view is mounted) and the open queue.
//
// Files to open arrive from the command line (InitialPath) and, at any time, from a second
// instance or the operating system ("open-requests", then TakeOpenRequests). All opening happens
// one file after the other in one queue: requests that arrive while the start-up is still
// restoring the crash backup wait behind it, so tabs come up in a stable order.

import { bridge } from '../bridge';
import { applyLanguageAttribute, t } from '../i18n';
import { phpRuntime } from '../php/phpRuntime.svelte';
import { association } from '../shell/association.svelte';
import { recent } from '../start/recent.svelte';
import { ui } from '../store/ui.svelte';
import { enableBackups } from './backup';
import { quit } from './close';
import { open } from './files';
import { restoreBackup } from './restore';
import { lifecycle } from './state.svelte';
import { startWatchers } from './watchers.svelte';

let openQueue: Promise<void> = Promise.resolve();

/** Runs task after everything queued before it; a failing task does not stop the queue. */
function enqueue(task: () => Promise<void>): Promise<void> {
  openQueue = openQueue.then(task).catch((error: unknown) => {
    console.error('opening failed', error);
  });
  return openQueue;
}

/** Opens the paths in order, each after the one before has finished. */
export async function openInOrder(paths: readonly string[]): Promise<void> {
  for (const path of paths) {
    if (path !== '') await open(path);
  }
}

/** Takes the service's queued open requests and opens them in order, behind any opening under way. */
export function takeOpenRequests(): Promise<void> {
  return enqueue(async () => {
    const paths = (await bridge().call('TakeOpenRequests')) ?? [];
    await openInOrder(paths);
  });
}

/** Runs one start-up step; a failure is logged and the sequence goes on. */
async function step(name: string, run: () => Promise<void>): Promise<void> {
  try {
    await run();
  } catch (error) {
    console.error(`start-up: ${name} failed`, error);
  }
}

type Settled<T> = { value: T } | { error: unknown };

/** Holds a promise's outcome without an unhandled rejection while it waits to be used. */
function settle<T>(promise: Promise<T>): Promise<Settled<T>> {
  return promise.then(
    (value) => ({ value }),
    (error: unknown) => ({ error }),
  );
}

async function unsettle<T>(settled: Promise<Settled<T>>): Promise<T> {
  const outcome = await settled;
  if ('error' in outcome) throw outcome.error;
  return outcome.value;
}

let startedUp = false;

/**
 * The start-up sequence: listen for open and close requests, restore the crash backup, open the
 * command-line file and the queued requests; then mark the shell started and enable crash
 * backups, also when a step failed, and read the file association's and the PHP runtime's
 * status. The start page is on screen meanwhile (its actions wait for the start); the recent
 * list is read in the same round and fills in when it comes. All reads go out together, in one
 * round. Runs once per page.
 */
export async function startUp(): Promise<void> {
  if (startedUp) return;
  startedUp = true;
  // Queued before the listeners exist, so a request that arrives meanwhile waits behind it.
  const startingUp = enqueue(async () => {
    ui.applyTheme(ui.theme);
    applyLanguageAttribute();
    // The reads are independent, so they go out together; what they lead to (restored tabs,
    // then the command-line file) keeps its order.
    const initialPath = settle(bridge().call('InitialPath'));
    const restoring = step('restoring the crash backup', async () => {
      const restored = await restoreBackup();
      if (restored > 0) ui.showToast(t('backup.restored', { n: restored }));
    });
    // The requests queued before the page came are read in the same round as the rest (after
    // the backup's read has gone out) and opened after the command-line file.
    const queuedEarly = settle(bridge().call('TakeOpenRequests'));
    // The recent list fills in on the start page when it comes; nothing waits for it.
    void recent.refresh();
    await restoring;
    await step('opening the command-line file', async () => {
      const initial = (await unsettle(initialPath)) ?? '';
      if (initial !== '') await open(initial);
    });
    await step('opening the queued requests', async () => {
      await openInOrder((await unsettle(queuedEarly)) ?? []);
    });
  });
  bridge().on('open-requests', () => void takeOpenRequests());
  bridge().on('close-requested', () => void quit());
  startWatchers();
  try {
    await startingUp;
  } finally {
    lifecycle.markStarted();
    enableBackups();
  }
  // What only the menus and PHP cells show is read once the documents are up: the page holds at
  // most six connections to the service, one of them the event stream, and the reads the
  // start-up waits for should not queue behind these.
  void association.refresh();
  void phpRuntime.refresh();
  // A request queued after the early read but before the page heard of it (serve mode's event
  // stream connects a moment after the page starts) is drained once more; the start does not
  // wait for this second round.
  await takeOpenRequests();
}
