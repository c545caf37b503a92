// The message catalogue of the front end: every visible text is looked up here by key.
//
//   import { t, i18n, setLanguage } from '../i18n';
//   t('sql.rows', { n: 3 })           // "3 rows" / "3 Zeilen"
//   errorText(code, message, params)  // back-end error codes as sentences

export {
  i18n,
  t,
  currentLanguage,
  setLanguage,
  prepareStartLanguage,
  applyLanguageAttribute,
  formatNumber,
  errorText,
} from './state.svelte';
export { languages, type CatalogueKey, type Language, type LanguageCode, type MessageParams } from './catalogue';
export type { MessageKey } from './en';
