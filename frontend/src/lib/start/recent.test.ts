import { beforeEach, describe, expect, it } from 'vitest';
import { setBridge, type Bridge } from '../bridge';
import { recent, type RecentFile } from './recent.svelte';

/** A bridge whose methods answer from a table; a table entry that is an Error fails the call. */
class FakeBridge implements Bridge {
  readonly kind = 'desktop' as const;
  calls: string[] = [];
  answers = new Map<string, () => unknown>();

  async call<T>(method: string, ...args: unknown[]): Promise<T> {
    this.calls.push(`${method}(${args.map((arg) => JSON.stringify(arg)).join(', ')})`);
    const answer = this.answers.get(method);
    if (!answer) throw new Error(`unexpected call ${method}`);
    const value = answer();
    if (value instanceof Error) throw value;
    return value as T;
  }
  on(): () => void {
    return () => {};
  }
  setTitle(): void {}
  openURL(): void {}
}

function entry(path: string, missing = false): RecentFile {
  const name = path.split('/').pop() ?? '';
  return { path, name, dir: path.slice(0, -name.length - 1), title: '', opened: '2024-05-15T10:00:00+02:00', missing };
}

let fake: FakeBridge;
let stored: RecentFile[];

beforeEach(async () => {
  fake = new FakeBridge();
  setBridge(fake);
  stored = [entry('/home/ann/a.tovrel'), entry('/home/ann/gone.tovrel', true)];
  fake.answers.set('Recent', () => stored);
  await recent.refresh();
  fake.calls = [];
});

describe('recent list', () => {
  it('takes the list that Recent answers', () => {
    expect(recent.items.map((item) => item.path)).toEqual(['/home/ann/a.tovrel', '/home/ann/gone.tovrel']);
    expect(recent.items[1].missing).toBe(true);
  });

  it.each([
    ['fails', () => new Error('permission denied')],
    ['answers null', () => null],
  ])('becomes empty when Recent %s', async (_case, answer) => {
    fake.answers.set('Recent', answer);
    await recent.refresh();
    expect(recent.items).toEqual([]);
  });

  it('adds with an empty display name by default and refreshes', async () => {
    fake.answers.set('AddRecent', () => {
      stored = [entry('/home/ann/new.tovrel'), ...stored];
      return null;
    });
    await recent.add('/home/ann/new.tovrel');
    expect(fake.calls).toEqual(['AddRecent("/home/ann/new.tovrel", "")', 'Recent()']);
    expect(recent.items[0].path).toBe('/home/ann/new.tovrel');
  });

  it('refreshes after a failed add as well, without rejecting', async () => {
    fake.answers.set('AddRecent', () => new Error('disk full'));
    stored = [entry('/home/ann/b.tovrel')];
    await expect(recent.add('content://x/1', 'One.tovrel')).resolves.toBeUndefined();
    expect(fake.calls).toEqual(['AddRecent("content://x/1", "One.tovrel")', 'Recent()']);
    expect(recent.items.map((item) => item.path)).toEqual(['/home/ann/b.tovrel']);
  });

  it.each([
    ['remove', () => recent.remove('/home/ann/gone.tovrel'), 'RemoveRecent', 'RemoveRecent("/home/ann/gone.tovrel")'],
    ['clear', () => recent.clear(), 'ClearRecent', 'ClearRecent()'],
  ])('%s calls the service and then refreshes', async (_case, act, method, call) => {
    fake.answers.set(method, () => {
      stored = [];
      return null;
    });
    await act();
    expect(fake.calls).toEqual([call, 'Recent()']);
    expect(recent.items).toEqual([]);
  });

  it.each([
    ['remove', () => recent.remove('/home/ann/gone.tovrel'), 'RemoveRecent'],
    ['clear', () => recent.clear(), 'ClearRecent'],
  ])('a failed %s rejects with the error text and keeps the list', async (_case, act, method) => {
    fake.answers.set(method, () => new Error('read-only file system'));
    await expect(act()).rejects.toThrow('read-only file system');
    expect(fake.calls).toHaveLength(1);
    expect(recent.items).toHaveLength(2);
  });

  it('keeps the answer of the latest refresh when an older one finishes last', async () => {
    let releaseSlow: (items: RecentFile[]) => void = () => {};
    fake.answers.set('Recent', () => new Promise<RecentFile[]>((resolve) => (releaseSlow = resolve)));
    const slow = recent.refresh();
    fake.answers.set('Recent', () => [entry('/home/ann/newest.tovrel')]);
    await recent.refresh();
    releaseSlow([entry('/home/ann/stale.tovrel')]);
    await slow;
    expect(recent.items.map((item) => item.path)).toEqual(['/home/ann/newest.tovrel']);
  });
});
