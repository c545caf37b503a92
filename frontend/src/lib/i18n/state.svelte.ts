// The current interface language as reactive state, and the catalogue operations bound to it.
// Views call t() inside their templates; because t() reads i18n.lang, every text re-renders when
// the language changes. A language becomes current only once its table is present: a page that
// starts in German loads the table before it shows anything (prepareStartLanguage), a switch
// from the menu when the table has arrived (setLanguage).

import {
  LANGUAGE_STORAGE_KEY,
  errorText as errorTextIn,
  formatNumber as formatNumberIn,
  hasTable,
  initialLanguage,
  isLanguageCode,
  loadTable,
  translate,
  type CatalogueKey,
  type LanguageCode,
  type MessageParams,
} from './catalogue';

/** The web view's local storage, or undefined where there is none or it may not be touched. */
function localStorageOrNone(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

/** The language the page should start in: the stored choice, else the web view's language. */
const startLanguage = initialLanguage(localStorageOrNone(), globalThis.navigator?.language);

/**
 * Reactive language state: `i18n.lang` is the current code. Change it with setLanguage. It is
 * English until the start language's table is present (prepareStartLanguage).
 */
export const i18n: { lang: LanguageCode } = $state({
  lang: hasTable(startLanguage) ? startLanguage : 'en',
});

/** The language asked for last: a switch whose table arrives after a later one's is dropped. */
let requested: LanguageCode = i18n.lang;

/** The text of a key in the current language, filled with the parameters. */
export function t(key: CatalogueKey, params?: MessageParams): string {
  return translate(i18n.lang, key, params);
}

/** The current language code. */
export function currentLanguage(): LanguageCode {
  return i18n.lang;
}

/**
 * Before the app mounts: loads the table of the start language when it is not present and makes
 * that language current. null when there is nothing to wait for (English users wait for nothing).
 * The promise always resolves: a table that cannot be loaded leaves the page in English, which
 * is better than no page.
 */
export function prepareStartLanguage(): Promise<void> | null {
  if (i18n.lang === startLanguage) return null;
  const code = startLanguage;
  requested = code;
  return loadTable(code).then(
    () => {
      if (requested === code) makeCurrent(code);
    },
    (error: unknown) => console.warn(`the ${code} texts could not be loaded, showing English:`, error),
  );
}

/**
 * Makes a language current, sets the page's lang attribute and stores the bare code under
 * "tovrelkit.lang", once the language's table is present: at once when it is (the promise is
 * then already settled), else after its chunk has loaded. When the chunk cannot be loaded the
 * promise rejects and the current language stays. Of two switches the later one wins, whichever
 * table arrives first. Storage errors are ignored: the choice then lasts for this run only.
 * Throws at once for a code that is not one of `languages`.
 */
export function setLanguage(code: LanguageCode): Promise<void> {
  if (!isLanguageCode(code)) throw new Error(`setLanguage: unknown language code "${code}"`);
  requested = code;
  if (hasTable(code)) {
    choose(code);
    return Promise.resolve();
  }
  return loadTable(code).then(() => {
    if (requested === code) choose(code);
  });
}

function choose(code: LanguageCode): void {
  makeCurrent(code);
  try {
    localStorageOrNone()?.setItem(LANGUAGE_STORAGE_KEY, code);
  } catch {
    // A full or forbidden storage only loses the choice for the next start.
  }
}

function makeCurrent(code: LanguageCode): void {
  i18n.lang = code;
  applyLanguageAttribute();
}

/** Sets the page's lang attribute to the current language (done once at start-up). */
export function applyLanguageAttribute(): void {
  if (typeof document !== 'undefined') document.documentElement.lang = i18n.lang;
}

/** A number formatted for the current language, for example sizes and durations. */
export function formatNumber(value: number, options?: Intl.NumberFormatOptions): string {
  return formatNumberIn(i18n.lang, value, options);
}

/**
 * The sentence for a back-end error in the current language: the message itself for the code
 * "sql" or no code, otherwise the text of "err." + code with the parameters and {message}.
 */
export function errorText(code: string | null | undefined, message: string, params?: MessageParams | null): string {
  return errorTextIn(i18n.lang, code, message, params);
}
