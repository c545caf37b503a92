import { describe, expect, it } from 'vitest';
import { setBridge } from '../bridge';
import { deferred, FakeService } from '../lifecycle/fakeService';
import { megabytes, phpRuntime, progressBytes, progressFraction } from './phpRuntime.svelte';

const english = (value: number, options: Intl.NumberFormatOptions): string => new Intl.NumberFormat('en', options).format(value);
const german = (value: number, options: Intl.NumberFormatOptions): string => new Intl.NumberFormat('de', options).format(value);

describe('PHP download progress', () => {
  it.each([
    [262144, 262144],
    [[13164411], 13164411],
    ['12', 0],
    [null, 0],
    [[], 0],
    [Number.NaN, 0],
  ])('reads the event payload %j as %d bytes', (payload, bytes) => {
    expect(progressBytes(payload)).toBe(bytes);
  });

  it.each([
    [0, 13164411, 0],
    [13164411, 13164411, 1],
    [20, 0, 1],
    [-5, 10, 0],
  ])('fills the bar for %d of %d to %d', (done, size, fraction) => {
    expect(progressFraction(done, size)).toBe(fraction);
  });

  it('shows megabytes with at most one decimal', () => {
    expect(megabytes(13164411, english)).toBe('13.2');
    expect(megabytes(13164411, german)).toBe('13,2');
    expect(megabytes(0, english)).toBe('0');
    expect(megabytes(3_000_000, english)).toBe('3');
  });
});

describe('the PHP runtime state', () => {
  it('shows the progress of an install, keeps a failure until the next attempt and reads the status after each', async () => {
    const installing = deferred<null>();
    let installed = false;
    const service = new FakeService({
      PHPStatus: () => ({ installed, version: '8.2.6', size: 13164411 }),
      InstallPHP: async () => {
        if (service.argsOf('InstallPHP').length === 1) throw new Error('download: 500 Internal Server Error');
        await installing.promise;
        installed = true;
        return null;
      },
    });
    setBridge(service);
    await phpRuntime.refresh();
    expect([phpRuntime.installed, phpRuntime.size]).toEqual([false, 13164411]);

    expect(await phpRuntime.install()).toBe(false);
    expect(phpRuntime.error).toBe('download: 500 Internal Server Error');
    expect(phpRuntime.downloading).toBe(false);

    const second = phpRuntime.install();
    expect(phpRuntime.downloading).toBe(true);
    expect(phpRuntime.error).toBe('');
    expect(await phpRuntime.install()).toBe(false); // one download at a time
    service.emit('php-progress', [262144]);
    expect(phpRuntime.done).toBe(262144);
    installing.resolve(null);
    expect(await second).toBe(true);
    expect([phpRuntime.installed, phpRuntime.downloading]).toEqual([true, false]);
    expect(service.argsOf('InstallPHP')).toHaveLength(2);
  });
});
