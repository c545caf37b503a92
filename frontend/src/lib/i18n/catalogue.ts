// The message catalogue without any reactive state: lookup with fallbacks, filling of
// placeholders and plural forms, error texts, number formatting and the choice of the first
// language. Every function takes the language explicitly; index.ts binds them to the current one.
// English is built in; the other languages' tables are chunks of their own, loaded when a page
// needs them (loadTable), so that a page in English does not carry them.

import { en, type MessageKey } from './en';

/** Codes of the interface languages. */
export type LanguageCode = 'en' | 'de';

/** An interface language as the Settings menu lists it: by its own name. */
export interface Language {
  readonly code: LanguageCode;
  readonly name: string;
}

/** The interface languages in menu order. */
export const languages: readonly Language[] = [
  { code: 'en', name: 'English' },
  { code: 'de', name: 'Deutsch' },
];

/**
 * A catalogue key. Known keys are checked and completed by the compiler; composed keys
 * ("snip." + id + ".label", "err." + code) are accepted as any text and show themselves when the
 * catalogue lacks them.
 */
export type CatalogueKey = MessageKey | (string & {});

/** Named values for the placeholders of a text. null and undefined count as absent. */
export type MessageParams = Readonly<Record<string, unknown>>;

/** A table key -> text of one language. */
export type MessageTable = Readonly<Record<string, string>>;

/** The tables by language; English is the reference and the fallback. A missing table falls back to it. */
export type Catalogue = Readonly<Partial<Record<LanguageCode, MessageTable>>>;

/** The tables this page holds: English from the start, the others once loadTable has loaded them. */
const presentTables: Partial<Record<LanguageCode, MessageTable>> = { en };

export const builtInCatalogue: Catalogue = presentTables;

/** The chunks of the languages other than English. */
const tableLoaders: Record<Exclude<LanguageCode, 'en'>, () => Promise<MessageTable>> = {
  de: () => import('./de').then((module) => module.de),
};

/** Whether the table of a language is present, so that it can be made current at once. */
export function hasTable(lang: LanguageCode): boolean {
  return presentTables[lang] !== undefined;
}

/**
 * Loads the table of a language into the built-in catalogue unless it is present. Rejects when
 * its chunk cannot be loaded; the catalogue is unchanged then and a later call tries again.
 */
export async function loadTable(lang: LanguageCode): Promise<void> {
  if (lang === 'en' || hasTable(lang)) return;
  presentTables[lang] = await tableLoaders[lang]();
}

/** Local-storage key of the chosen language (the bare code, no JSON quotes). */
export const LANGUAGE_STORAGE_KEY = 'tovrelkit.lang';

const FALLBACK_LANGUAGE: LanguageCode = 'en';

export function isLanguageCode(value: unknown): value is LanguageCode {
  return languages.some((language) => language.code === value);
}

/**
 * The unfilled text of a key: from the language's table, else from the English one, else the
 * key itself.
 */
export function messageText(lang: LanguageCode, key: CatalogueKey, catalogue: Catalogue = builtInCatalogue): string {
  return ownText(catalogue[lang], key) ?? ownText(catalogue[FALLBACK_LANGUAGE], key) ?? key;
}

/** The text of a key in the given language, filled with the parameters. */
export function translate(
  lang: LanguageCode,
  key: CatalogueKey,
  params: MessageParams = {},
  catalogue: Catalogue = builtInCatalogue,
): string {
  return fill(lang, messageText(lang, key, catalogue), params);
}

/**
 * The sentence for an error of the back end: the message itself for the code "sql" or no code,
 * otherwise the text of "err." + code filled with the error's parameters and its message.
 */
export function errorText(
  lang: LanguageCode,
  code: string | null | undefined,
  message: string,
  params?: MessageParams | null,
  catalogue: Catalogue = builtInCatalogue,
): string {
  if (!code || code === 'sql') return message;
  return translate(lang, 'err.' + code, { ...params, message }, catalogue);
}

/** A number written by the platform's number formatter for the language. */
export function formatNumber(lang: LanguageCode, value: number, options?: Intl.NumberFormatOptions): string {
  if (!options) return defaultNumberFormat(lang).format(value);
  return new Intl.NumberFormat(lang, options).format(value);
}

/** The part of local storage that the language choice reads. */
export interface LanguageStorage {
  getItem(key: string): string | null;
}

/**
 * The language to start with: the stored choice when it names a known language, else the
 * first two letters of the web view's language when they name one, else English. A storage
 * that is missing or throws counts as holding no choice.
 */
export function initialLanguage(
  storage: LanguageStorage | null | undefined,
  navigatorLanguage: string | null | undefined,
): LanguageCode {
  const stored = readStoredLanguage(storage);
  if (isLanguageCode(stored)) return stored;
  const prefix = (navigatorLanguage ?? '').slice(0, 2).toLowerCase();
  if (isLanguageCode(prefix)) return prefix;
  return FALLBACK_LANGUAGE;
}

function readStoredLanguage(storage: LanguageStorage | null | undefined): string | null {
  try {
    return storage?.getItem(LANGUAGE_STORAGE_KEY) ?? null;
  } catch {
    return null;
  }
}

function ownText(table: MessageTable | undefined, key: string): string | undefined {
  return table && Object.hasOwn(table, key) ? table[key] : undefined;
}

// ---------------------------------------------------------------------------------------------
// Filling. A text is copied left to right; each "{" up to its matching "}" is replaced by the
// value it names. Braces nest and cannot be escaped. An opening brace without a match takes the
// last character of the text as its match, so a broken text still shows its start.

/** Fills the placeholders and plural forms of a text. */
export function fill(lang: LanguageCode, text: string, params: MessageParams): string {
  let result = '';
  let position = 0;
  while (position < text.length) {
    const open = text.indexOf('{', position);
    if (open < 0) {
      result += text.slice(position);
      break;
    }
    result += text.slice(position, open);
    const close = matchingBrace(text, open);
    result += evaluate(lang, text.slice(open + 1, close), params);
    position = close + 1;
  }
  return result;
}

/** Index of the "}" that closes the "{" at `open`, or the last index when none does. */
function matchingBrace(text: string, open: number): number {
  let depth = 0;
  for (let index = open; index < text.length; index++) {
    const char = text[index];
    if (char === '{') depth++;
    else if (char === '}' && --depth === 0) return index;
  }
  return text.length - 1;
}

/**
 * The value of one placeholder's inside: "name" or "name, plural, cases". Anything with fewer
 * than two commas, or whose second part is not "plural", names a parameter.
 */
function evaluate(lang: LanguageCode, inside: string, params: MessageParams): string {
  const firstComma = inside.indexOf(',');
  const secondComma = firstComma < 0 ? -1 : inside.indexOf(',', firstComma + 1);
  const isPlural = secondComma >= 0 && inside.slice(firstComma + 1, secondComma).trim() === 'plural';
  if (!isPlural) {
    const name = (firstComma < 0 ? inside : inside.slice(0, firstComma)).trim();
    return parameterText(params, name);
  }
  const name = inside.slice(0, firstComma).trim();
  const raw = ownParameter(params, name);
  const count = raw === undefined ? 0 : Number(raw);
  const cases = pluralCases(inside.slice(secondComma + 1));
  const chosen = cases.get(pluralRules(lang).select(count)) ?? cases.get('other') ?? '';
  const withNumber = chosen.replaceAll('#', defaultNumberFormat(lang).format(count));
  return fill(lang, withNumber, params);
}

/** The cases of a plural form: each a word, optional white space and a braced text. */
function pluralCases(text: string): Map<string, string> {
  const cases = new Map<string, string>();
  const opening = /(\w+)\s*\{/g;
  let match: RegExpExecArray | null;
  while ((match = opening.exec(text)) !== null) {
    const open = match.index + match[0].length - 1;
    const close = matchingBrace(text, open);
    const category = match[1] as string;
    if (!cases.has(category)) cases.set(category, text.slice(open + 1, close));
    opening.lastIndex = close + 1;
  }
  return cases;
}

function parameterText(params: MessageParams, name: string): string {
  const value = ownParameter(params, name);
  return value === undefined ? '' : String(value);
}

/** A parameter's value; undefined when absent, null or inherited (never Object.prototype's). */
function ownParameter(params: MessageParams, name: string): unknown {
  if (!Object.hasOwn(params, name)) return undefined;
  const value = params[name];
  return value === null ? undefined : value;
}

const pluralRulesCache = new Map<LanguageCode, Intl.PluralRules>();
const numberFormatCache = new Map<LanguageCode, Intl.NumberFormat>();

function pluralRules(lang: LanguageCode): Intl.PluralRules {
  let rules = pluralRulesCache.get(lang);
  if (!rules) {
    rules = new Intl.PluralRules(lang);
    pluralRulesCache.set(lang, rules);
  }
  return rules;
}

function defaultNumberFormat(lang: LanguageCode): Intl.NumberFormat {
  let format = numberFormatCache.get(lang);
  if (!format) {
    format = new Intl.NumberFormat(lang);
    numberFormatCache.set(lang, format);
  }
  return format;
}
