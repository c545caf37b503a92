import { afterEach, describe, expect, it, vi } from 'vitest';

// The state module reads the storage and the web view's language when it is first imported, so
// each test stubs the globals and imports a fresh copy.
async function freshState() {
  vi.resetModules();
  return import('./state.svelte');
}

function memoryStorage(initial: Record<string, string> = {}) {
  const items = new Map(Object.entries(initial));
  return {
    items,
    getItem: (key: string) => items.get(key) ?? null,
    setItem: (key: string, value: string) => void items.set(key, value),
  };
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('the current language', () => {
  it('starts with the stored language, else the web view language', async () => {
    vi.stubGlobal('localStorage', memoryStorage({ 'tovrelkit.lang': 'de' }));
    vi.stubGlobal('navigator', { language: 'en-US' });
    expect((await freshState()).i18n.lang).toBe('de');

    vi.stubGlobal('localStorage', memoryStorage());
    vi.stubGlobal('navigator', { language: 'de-AT' });
    expect((await freshState()).currentLanguage()).toBe('de');
  });

  it('switches texts, numbers and errors, sets lang, stores the bare code', async () => {
    const storage = memoryStorage();
    const documentElement = { lang: 'en' };
    vi.stubGlobal('localStorage', storage);
    vi.stubGlobal('navigator', { language: 'en-GB' });
    vi.stubGlobal('document', { documentElement });
    const state = await freshState();
    expect(state.t('sql.rows', { n: 1234 })).toBe('1,234 rows');

    state.setLanguage('de');

    expect(state.i18n.lang).toBe('de');
    expect(state.t('sql.rows', { n: 1234 })).toBe('1.234 Zeilen');
    expect(state.t('app.untitled')).toBe('Unbenannt');
    expect(state.formatNumber(12.56, { maximumFractionDigits: 1 })).toBe('12,6');
    expect(state.errorText('timeout', '10s')).toBe('Nach 10s abgebrochen');
    expect(documentElement.lang).toBe('de');
    expect(storage.items.get('tovrelkit.lang')).toBe('de');
  });

  it('keeps the choice for this run when the storage refuses to write', async () => {
    vi.stubGlobal('localStorage', {
      getItem: () => null,
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
    });
    const state = await freshState();
    expect(() => state.setLanguage('de')).not.toThrow();
    expect(state.currentLanguage()).toBe('de');
  });

  it('refuses a language it does not know and keeps the current one', async () => {
    vi.stubGlobal('localStorage', memoryStorage());
    const state = await freshState();
    expect(() => state.setLanguage('fr' as 'en')).toThrow('unknown language code "fr"');
    expect(state.currentLanguage()).toBe('en');
  });
});
