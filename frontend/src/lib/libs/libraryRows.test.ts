import { describe, expect, it } from 'vitest';
import { formatNumber } from '../i18n/catalogue';
import type { LibInfo } from '../service/records';
import { librarySize, markedForRemoval, rowNote, toggleChange, updateLine } from './libraryRows';

function info(overrides: Partial<LibInfo>): LibInfo {
  return { name: 'lodash-es', version: '4.17.21', bytes: 0, latest: '', major: false, error: '', ...overrides };
}

const english = (value: number, options?: Intl.NumberFormatOptions) => formatNumber('en', value, options);
const german = (value: number, options?: Intl.NumberFormatOptions) => formatNumber('de', value, options);

describe('librarySize', () => {
  it.each([
    [0, english, '1 KB'],
    [300, english, '1 KB'],
    [1536, english, '2 KB'],
    [1_048_575, english, '1,024 KB'],
    [1_048_576, english, '1 MB'],
    [1_572_864, english, '1.5 MB'],
    [1_100_000, english, '1 MB'],
    [5_300_000, german, '5,1 MB'],
    [1_048_575, german, '1.024 KB'],
  ])('writes %i bytes as a rounded size in the language’s number format', (bytes, format, expected) => {
    expect(librarySize(bytes, format)).toBe(expected);
  });
});

describe('rowNote', () => {
  const used = new Set(['lodash-es', 'preact']);

  it('says a library no cell imports is not used, whatever its cached size', () => {
    expect(rowNote(info({ name: 'd3-array', bytes: 4000 }), used)).toEqual({ kind: 'notUsed' });
  });

  it('gives the size of a used library with cached modules, and nothing before it was built', () => {
    expect(rowNote(info({ bytes: 4000 }), used)).toEqual({ kind: 'size', bytes: 4000 });
    expect(rowNote(info({ name: 'preact', bytes: 0 }), used)).toEqual({ kind: 'none' });
  });
});

describe('updateLine', () => {
  it.each<[string, Partial<LibInfo>, ReturnType<typeof updateLine>]>([
    [
      'the look-up error first',
      { latest: '5.0.0', error: 'registry: 500 Internal Server Error' },
      { kind: 'error', text: 'registry: 500 Internal Server Error' },
    ],
    ['an offer for a newer version', { latest: '4.18.0' }, { kind: 'update', version: '4.18.0', major: false }],
    [
      'the major warning with the offer',
      { version: '^4.1.0', latest: '5.0.0', major: true },
      { kind: 'update', version: '5.0.0', major: true },
    ],
    ['up to date when latest equals the pin', { latest: '4.17.21' }, { kind: 'upToDate' }],
    ['up to date when the registry named no version', { latest: '' }, { kind: 'upToDate' }],
  ])('after a check shows %s', (_case, overrides, expected) => {
    expect(updateLine(info(overrides), true)).toEqual(expected);
  });

  it('shows nothing before a check, even when the row knows a latest version', () => {
    expect(updateLine(info({ latest: '5.0.0', error: 'x' }), false)).toEqual({ kind: 'none' });
  });
});

describe('pending changes', () => {
  it('choosing the same target twice drops the change; another target replaces it', () => {
    let changes = toggleChange({}, 'preact', '10.26.0');
    expect(changes).toEqual({ preact: '10.26.0' });
    changes = toggleChange(changes, 'preact', '');
    expect(changes).toEqual({ preact: '' });
    expect(markedForRemoval(changes, 'preact')).toBe(true);
    changes = toggleChange(changes, 'preact', '');
    expect(changes).toEqual({});
    expect(markedForRemoval(changes, 'preact')).toBe(false);
  });

  it('leaves the changes it was given untouched and keeps the other packages’ changes', () => {
    const before = { 'lodash-es': '' };
    const after = toggleChange(before, 'preact', '11.0.0');
    expect(before).toEqual({ 'lodash-es': '' });
    expect(after).toEqual({ 'lodash-es': '', preact: '11.0.0' });
  });
});
