// The current interface language as reactive state, and the catalogue operations bound to it.
// Views call t() inside their templates; because t() reads i18n.lang, every text re-renders when
// the language changes.

import {
  LANGUAGE_STORAGE_KEY,
  errorText as errorTextIn,
  formatNumber as formatNumberIn,
  initialLanguage,
  isLanguageCode,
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

/** Reactive language state: `i18n.lang` is the current code. Change it with setLanguage. */
export const i18n: { lang: LanguageCode } = $state({
  lang: initialLanguage(localStorageOrNone(), globalThis.navigator?.language),
});

/** The text of a key in the current language, filled with the parameters. */
export function t(key: CatalogueKey, params?: MessageParams): string {
  return translate(i18n.lang, key, params);
}

/** The current language code. */
export function currentLanguage(): LanguageCode {
  return i18n.lang;
}

/**
 * Makes a language current, sets the page's lang attribute and stores the bare code under
 * "tovrelkit.lang". Storage errors are ignored: the choice then lasts for this run only.
 * Throws for a code that is not one of `languages`.
 */
export function setLanguage(code: LanguageCode): void {
  if (!isLanguageCode(code)) throw new Error(`setLanguage: unknown language code "${code}"`);
  i18n.lang = code;
  applyLanguageAttribute();
  try {
    localStorageOrNone()?.setItem(LANGUAGE_STORAGE_KEY, code);
  } catch {
    // A full or forbidden storage only loses the choice for the next start.
  }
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
