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
 * The start-up sequence: listen for open and close requests, fetch what the shell shows,
 * restore the crash backup, open the command-line file and the queued requests; finally mark
 * the shell started and enable crash backups, also when a step failed. Runs once per page.
 */
export async function startUp(): Promise<void> {
  if (startedUp) return;
  startedUp = true;
  // Queued before the listeners exist, so a request that arrives meanwhile waits behind it.
  const startingUp = enqueue(async () => {
    ui.applyTheme(ui.theme);
    applyLanguageAttribute();
    // The reads are independent and the page shows nothing until start-up ends, so they go out
    // together; what they lead to (restored tabs, then the command-line file) keeps its order.
    const initialPath = settle(bridge().call('InitialPath'));
    const shellData = Promise.all([recent.refresh(), association.refresh(), phpRuntime.refresh()]);
    await step('restoring the crash backup', async () => {
      const restored = await restoreBackup();
      if (restored > 0) ui.showToast(t('backup.restored', { n: restored }));
    });
    await step('opening the command-line file', async () => {
      const initial = (await unsettle(initialPath)) ?? '';
      if (initial !== '') await open(initial);
    });
    await shellData;
  });
  bridge().on('open-requests', () => void takeOpenRequests());
  bridge().on('close-requested', () => void quit());
  startWatchers();
  try {
    await startingUp;
    await takeOpenRequests();
  } finally {
    lifecycle.started = true;
    enableBackups();
  }
}
