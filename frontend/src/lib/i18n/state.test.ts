import { afterEach, describe, expect, it, vi } from 'vitest';

// The state module reads the storage and the web view's language when it is first imported, so
// each test stubs the globals and imports a fresh copy. A fresh copy holds only the English
// table, as a page does when it starts: the German one is a chunk that loads on demand.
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
  vi.doUnmock('./de');
});

/** Makes the German table's chunk fail to load, as when the server cannot be reached. */
function germanChunkFails(): void {
  vi.doMock('./de', () => {
    throw new Error('Failed to fetch dynamically imported module');
  });
}

describe('the current language', () => {
  it.each<[string, Record<string, string>, string]>([
    ['the stored language', { 'tovrelkit.lang': 'de' }, 'en-US'],
    ['the web view language', {}, 'de-AT'],
  ])('starts in %s once its texts are loaded, before anything is shown', async (_, stored, language) => {
    const storage = memoryStorage(stored);
    const documentElement = { lang: 'en' };
    vi.stubGlobal('localStorage', storage);
    vi.stubGlobal('navigator', { language });
    vi.stubGlobal('document', { documentElement });
    const state = await freshState();
    // Until the German table is there the page is English, never a mix of keys and texts.
    expect(state.i18n.lang).toBe('en');

    const loading = state.prepareStartLanguage();
    expect(loading).not.toBeNull();
    await loading;

    expect(state.currentLanguage()).toBe('de');
    expect(state.t('app.untitled')).toBe('Unbenannt');
    expect(documentElement.lang).toBe('de');
    // The start language is not a choice: only the menu stores one.
    expect(storage.items.get('tovrelkit.lang')).toBe(stored['tovrelkit.lang']);
  });

  it('starts an English page without waiting for anything', async () => {
    vi.stubGlobal('localStorage', memoryStorage());
    vi.stubGlobal('navigator', { language: 'en-US' });
    const state = await freshState();
    expect(state.prepareStartLanguage()).toBeNull();
    expect(state.t('app.untitled')).toBe('Untitled');
  });

  it('starts in English when the German texts cannot be loaded', async () => {
    vi.stubGlobal('localStorage', memoryStorage({ 'tovrelkit.lang': 'de' }));
    vi.stubGlobal('console', { ...console, warn: vi.fn() });
    germanChunkFails();
    const state = await freshState();

    await expect(state.prepareStartLanguage()).resolves.toBeUndefined();

    expect(state.currentLanguage()).toBe('en');
    expect(state.t('app.untitled')).toBe('Untitled');
    expect(console.warn).toHaveBeenCalled();
  });

  it('switches texts, numbers and errors, sets lang, stores the bare code', async () => {
    const storage = memoryStorage();
    const documentElement = { lang: 'en' };
    vi.stubGlobal('localStorage', storage);
    vi.stubGlobal('navigator', { language: 'en-GB' });
    vi.stubGlobal('document', { documentElement });
    const state = await freshState();
    expect(state.t('sql.rows', { n: 1234 })).toBe('1,234 rows');

    await state.setLanguage('de');

    expect(state.i18n.lang).toBe('de');
    expect(state.t('sql.rows', { n: 1234 })).toBe('1.234 Zeilen');
    expect(state.t('app.untitled')).toBe('Unbenannt');
    expect(state.formatNumber(12.56, { maximumFractionDigits: 1 })).toBe('12,6');
    expect(state.errorText('timeout', '10s')).toBe('Nach 10s abgebrochen');
    expect(documentElement.lang).toBe('de');
    expect(storage.items.get('tovrelkit.lang')).toBe('de');

    // Back and forth once the table is there: the switch is immediate.
    void state.setLanguage('en');
    expect(state.t('app.untitled')).toBe('Untitled');
    void state.setLanguage('de');
    expect(state.t('app.untitled')).toBe('Unbenannt');
  });

  it('keeps the current language when the German texts cannot be loaded', async () => {
    const storage = memoryStorage();
    vi.stubGlobal('localStorage', storage);
    vi.stubGlobal('navigator', { language: 'en-US' });
    germanChunkFails();
    const state = await freshState();

    await expect(state.setLanguage('de')).rejects.toThrow();

    expect(state.currentLanguage()).toBe('en');
    expect(state.t('app.untitled')).toBe('Untitled');
    expect(storage.items.has('tovrelkit.lang')).toBe(false);

    // Once the chunk can be had again, the next try works.
    vi.doUnmock('./de');
    await state.setLanguage('de');
    expect(state.currentLanguage()).toBe('de');
  });

  it('lets the later of two switches win while the German texts are loading', async () => {
    const storage = memoryStorage();
    vi.stubGlobal('localStorage', storage);
    vi.stubGlobal('navigator', { language: 'en-US' });
    const state = await freshState();

    const toGerman = state.setLanguage('de');
    await state.setLanguage('en');
    await toGerman;

    expect(state.currentLanguage()).toBe('en');
    expect(storage.items.get('tovrelkit.lang')).toBe('en');
  });

  it('keeps the choice for this run when the storage refuses to write', async () => {
    vi.stubGlobal('localStorage', {
      getItem: () => null,
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
    });
    const state = await freshState();
    await expect(state.setLanguage('de')).resolves.toBeUndefined();
    expect(state.currentLanguage()).toBe('de');
  });

  it('refuses a language it does not know and keeps the current one', async () => {
    vi.stubGlobal('localStorage', memoryStorage());
    const state = await freshState();
    expect(() => state.setLanguage('fr' as 'en')).toThrow('unknown language code "fr"');
    expect(state.currentLanguage()).toBe('en');
  });
});
