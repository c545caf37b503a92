import { describe, expect, it } from 'vitest';
import { megabytes, progressBytes, progressFraction } from './phpRuntime.svelte';

const english = (value: number, options: Intl.NumberFormatOptions): string =>
  new Intl.NumberFormat('en', options).format(value);
const german = (value: number, options: Intl.NumberFormatOptions): string =>
  new Intl.NumberFormat('de', options).format(value);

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
