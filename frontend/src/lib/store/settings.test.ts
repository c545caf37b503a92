import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { readSetting, writeSetting } from './settings';

class MemoryStorage {
  data = new Map<string, string>();
  getItem(key: string): string | null {
    return this.data.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    this.data.set(key, value);
  }
}

let storage: MemoryStorage;

beforeEach(() => {
  storage = new MemoryStorage();
  vi.stubGlobal('localStorage', storage);
});
afterEach(() => vi.unstubAllGlobals());

describe('settings', () => {
  it('stores JSON under the "tovrelkit." prefix: a theme keeps its quotes, a width is a number', () => {
    writeSetting('theme', 'dark');
    writeSetting('panelWidth', 640);
    expect(storage.data.get('tovrelkit.theme')).toBe('"dark"');
    expect(storage.data.get('tovrelkit.panelWidth')).toBe('640');
    expect(readSetting('theme', 'system')).toBe('dark');
    expect(readSetting('panelWidth', 520)).toBe(640);
  });

  it.each([
    ['missing', undefined],
    ['not JSON', 'dark'],
    ['of another type', '"wide"'],
    ['null', 'null'],
  ])('gives the default for a value that is %s', (_case, stored) => {
    if (stored !== undefined) storage.data.set('tovrelkit.panelWidth', stored);
    expect(readSetting('panelWidth', 520)).toBe(520);
  });

  it('gives defaults and drops writes when the storage throws', () => {
    const broken = {
      getItem: () => {
        throw new Error('denied');
      },
      setItem: () => {
        throw new Error('quota');
      },
    };
    vi.stubGlobal('localStorage', broken);
    expect(() => writeSetting('theme', 'light')).not.toThrow();
    expect(readSetting('theme', 'system')).toBe('system');
  });
});
