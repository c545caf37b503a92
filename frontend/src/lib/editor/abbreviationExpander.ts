// The abbreviation expander (emmet) behind Tab in HTML and CSS cells. This module is loaded on
// demand (abbreviationKeys.ts), so the expander stays out of the start-up bundle.

import expand, { extract, resolveConfig } from 'emmet';
import {
  abbreviationField,
  abbreviationText,
  contextAllowsExpansion,
  expansionTemplate,
  markupAbbreviationAllowed,
  type AbbreviationSyntax,
} from './abbreviationRules';

/** The expander's own markup snippet names (a:link, inp, btn:s, …), aliases included. */
const markupSnippetNames: ReadonlySet<string> = new Set(Object.keys(resolveConfig({ type: 'markup', syntax: 'html' }).snippets));

/** An abbreviation found on a line: columns [from, to) and the snippet template replacing it. */
export interface LineExpansion {
  from: number;
  to: number;
  template: string;
}

/**
 * The expansion of the abbreviation that ends at `column` of `lineText`, or null when Tab should
 * indent instead: no abbreviation there, a context that does not allow one, a plain HTML word
 * that is neither an element nor a snippet name, or text the expander cannot read. HTML looks
 * ahead past the cursor (so "a[href|]" with its closing bracket counts); CSS does not.
 */
export function expandAbbreviation(lineText: string, column: number, syntax: AbbreviationSyntax): LineExpansion | null {
  const found = extract(lineText, column, { type: syntax, lookAhead: syntax === 'markup' });
  if (!found || found.abbreviation === '') return null;
  if (!contextAllowsExpansion(syntax, lineText.slice(0, found.start))) return null;
  if (syntax === 'markup' && !markupAbbreviationAllowed(found.abbreviation, markupSnippetNames)) return null;
  let expansion: string;
  try {
    expansion = expand(found.abbreviation, {
      type: syntax,
      syntax: syntax === 'markup' ? 'html' : 'css',
      options: { 'output.field': abbreviationField, 'output.text': abbreviationText },
    });
  } catch {
    return null;
  }
  if (expansion === '') return null;
  return { from: found.start, to: found.end, template: expansionTemplate(expansion) };
}
