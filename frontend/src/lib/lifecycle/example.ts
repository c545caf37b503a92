// The built-in example notebook ("Open example"): a tour of every cell kind that works on one
// small shop database, in the interface language. German has the original tour; English has the
// same tour translated, with the same cells (exampleCells.ts) and therefore the same outputs.

import type { LanguageCode } from '../i18n';
import { exampleCells as cells } from './exampleCells';
import { englishProse, germanProse, type ExampleProse } from './exampleProse';

const proseOf: Readonly<Record<LanguageCode, ExampleProse>> = { de: germanProse, en: englishProse };

/** The example notebook as file text, for the given interface language. */
export function exampleText(language: LanguageCode): string {
  const prose = proseOf[language];
  return [
    prose.intro,
    cells.customers,
    prose.ordersText,
    cells.orders,
    prose.joinText,
    cells.join,
    prose.pageText,
    cells.html,
    cells.css,
    cells.script(prose.scriptComments),
    prose.goText,
    cells.goQuery,
    prose.goDbText,
    cells.goDb,
    prose.phpText,
    cells.phpInsert,
    prose.phpHtmlText,
    cells.phpHtml,
    prose.outro,
  ].join('');
}
