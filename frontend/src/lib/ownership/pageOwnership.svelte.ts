// In serve mode one page at a time owns the running instance, as the desktop has one window:
// several pages would each number their documents d1, d2, … (and so share sessions) and each
// write the one crash backup. The owner holds a Web Lock of the page's origin (one origin per
// serve-mode instance). A page that finds the lock held shows a notice instead of the
// application and starts only when the user takes the instance over; taking over steals the
// lock, which tells the page that held it: that page stops writing and shows the same notice.
// The desktop window always owns its instance.

import { suspendBackups } from '../lifecycle/backup';

const lockName = 'tovrelkit.owner';

/** "pending" until the lock answered; "elsewhere" while another page owns the instance. */
export type Ownership = 'pending' | 'owner' | 'elsewhere';

/** The parts of the Web Locks API used here (navigator.locks). */
export interface LockManagerLike {
  request(
    name: string,
    options: { ifAvailable?: boolean; steal?: boolean },
    callback: (lock: unknown) => Promise<void> | undefined,
  ): Promise<unknown>;
}

class PageOwnership {
  state = $state<Ownership>('pending');
  /** The page ran as the owner before another page took over. */
  private lostOnce = false;
  private becameOwner: (() => void) | null = null;
  private claiming: Promise<void> | null = null;

  constructor(private readonly locks: () => LockManagerLike | undefined) {}

  /**
   * Resolves once this page owns the instance: as soon as the lock answers when no other page
   * does (or the browser has no Web Locks), else after the user took the instance over. Asks
   * once; later calls return the same promise (the page asks before it mounts, since the
   * browser takes a while to answer, and starts up when it is granted).
   */
  claim(): Promise<void> {
    this.claiming ??= new Promise((resolve) => {
      this.becameOwner = resolve;
      void this.hold({ ifAvailable: true }).then((owned) => {
        if (owned) this.own();
        else this.state = 'elsewhere';
      });
    });
    return this.claiming;
  }

  /**
   * Takes the instance over from the page that owns it. A page that had lost ownership loads
   * afresh, since what it holds in memory is out of date; a page that never started starts.
   */
  async takeOver(): Promise<void> {
    await this.hold({ steal: true });
    if (this.lostOnce) location.reload();
    else this.own();
  }

  private own(): void {
    this.state = 'owner';
    this.becameOwner?.();
    this.becameOwner = null;
  }

  /** Another page took over: write nothing more and show the notice. */
  private lose(): void {
    this.lostOnce = true;
    this.state = 'elsewhere';
    void suspendBackups();
  }

  /** Asks for the lock and, when granted, holds it for the page's life; true when granted. */
  private hold(options: { ifAvailable?: boolean; steal?: boolean }): Promise<boolean> {
    const locks = this.locks();
    if (!locks) return Promise.resolve(true);
    return new Promise((granted) => {
      locks
        .request(lockName, options, (lock) => {
          granted(lock !== null);
          return lock === null ? undefined : new Promise<void>(() => {});
        })
        .catch((error: unknown) => {
          // A steal by another page ends the held request with an AbortError.
          if ((error as { name?: unknown })?.name === 'AbortError') this.lose();
          else granted(true);
        });
    });
  }
}

export type { PageOwnership };

/** Makes the ownership of a page; locks: the browser's Web Locks, undefined where it has none. */
export function pageOwnershipWith(locks: () => LockManagerLike | undefined): PageOwnership {
  return new PageOwnership(locks);
}

/** This page's ownership of its serve-mode instance. */
export const pageOwnership = pageOwnershipWith(
  () => (globalThis.navigator as (Navigator & { locks?: LockManagerLike }) | undefined)?.locks,
);
