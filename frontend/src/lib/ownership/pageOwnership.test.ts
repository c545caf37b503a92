import { describe, expect, it } from 'vitest';
import { enableBackups } from '../lifecycle/backup';
import { lifecycle } from '../lifecycle/state.svelte';
import { pageOwnershipWith, type LockManagerLike } from './pageOwnership.svelte';

/** One exclusive lock with the Web Locks rules used here: ifAvailable, steal, AbortError for the robbed holder. */
class FakeLocks implements LockManagerLike {
  private holder: { reject: (error: Error) => void } | null = null;

  request(
    name: string,
    options: { ifAvailable?: boolean; steal?: boolean },
    callback: (lock: unknown) => Promise<void> | undefined,
  ) {
    if (options.ifAvailable && this.holder) return Promise.resolve(callback(null));
    if (options.steal && this.holder) {
      this.holder.reject(Object.assign(new Error('stolen'), { name: 'AbortError' }));
      this.holder = null;
    }
    return new Promise<unknown>((resolve, reject) => {
      this.holder = { reject };
      callback({ name })?.then(resolve, reject);
    });
  }
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('page ownership', () => {
  it('lets the first page own the instance, holds the second until it takes over, and then stops the first', async () => {
    const locks = new FakeLocks();
    const first = pageOwnershipWith(() => locks);
    const second = pageOwnershipWith(() => locks);
    await first.claim();
    expect(first.state).toBe('owner');
    enableBackups();

    let secondStarted = false;
    void second.claim().then(() => (secondStarted = true));
    await settle();
    expect(second.state).toBe('elsewhere');
    expect(secondStarted).toBe(false);

    await second.takeOver();
    await settle();
    expect(second.state).toBe('owner');
    expect(secondStarted).toBe(true);
    expect(first.state).toBe('elsewhere');
    expect(lifecycle.backupsSuspended).toBe(true);
  });

  it('asks for the lock once when claimed twice, so the page does not find its own lock held', async () => {
    const locks = new FakeLocks();
    const page = pageOwnershipWith(() => locks);
    const early = page.claim();
    const late = page.claim();
    await Promise.all([early, late]);
    await settle();
    expect(page.state).toBe('owner');
  });

  it('owns at once where the browser has no Web Locks', async () => {
    const alone = pageOwnershipWith(() => undefined);
    await alone.claim();
    expect(alone.state).toBe('owner');
  });
});
