// What the start page's buttons do while the start-up sequence is still under way.

import { lifecycle } from '../lifecycle/state.svelte';

/**
 * Runs a start-page action once the start-up sequence has ended (right away after that). The
 * page is on screen while the start-up still restores the crash backup and opens the files it
 * was given; an action clicked meanwhile must not race them: its document comes after theirs,
 * and the restore never opens a file into the document the click made.
 */
export function afterStartUp(action: () => unknown): void {
  void lifecycle.whenStarted().then(action);
}
