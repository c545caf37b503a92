// Tab in HTML and CSS cells: expand the abbreviation before the cursor (ul>li*3, m10, …) as a
// snippet; when there is none, the key falls through to the ordinary Tab (indent).

import { hasNextSnippetField, hasPrevSnippetField } from '@codemirror/autocomplete';
import { Prec, type Extension } from '@codemirror/state';
import { keymap } from '@codemirror/view';
import type { AbbreviationSyntax } from './abbreviationRules';
import { insertSnippet, type SnippetTarget } from './snippets';

type Expander = typeof import('./abbreviationExpander');

let expander: Expander | undefined;
let loading: Promise<Expander> | undefined;

/**
 * Loads the expander once; every HTML and CSS editor starts this when it is made, so the module
 * is there by the time anyone presses Tab. A failed load is forgotten, so the next editor retries.
 */
export function loadAbbreviationExpander(): Promise<Expander> {
  loading ??= import('./abbreviationExpander').then(
    (module) => (expander = module),
    (error: unknown) => {
      loading = undefined;
      throw error;
    },
  );
  return loading;
}

/**
 * Expands the abbreviation that ends at the cursor, when no snippet field is active, there is
 * one empty cursor and the expander is loaded. Returns whether it did (false leaves Tab to the
 * next key binding).
 */
export function expandAbbreviationAtCursor(target: SnippetTarget, syntax: AbbreviationSyntax): boolean {
  const { state } = target;
  if (!expander || hasNextSnippetField(state) || hasPrevSnippetField(state)) return false;
  if (state.selection.ranges.length !== 1 || !state.selection.main.empty) return false;
  const cursor = state.selection.main.head;
  const line = state.doc.lineAt(cursor);
  const expansion = expander.expandAbbreviation(line.text, cursor - line.from, syntax);
  if (!expansion) return false;
  insertSnippet(target, expansion.template, line.from + expansion.from, line.from + expansion.to);
  return true;
}

/** The Tab binding of an HTML ("markup") or CSS ("stylesheet") cell, ahead of the indent keys. */
export function abbreviationTab(syntax: AbbreviationSyntax): Extension {
  loadAbbreviationExpander().catch(() => {
    // Without the expander Tab just indents; the next HTML or CSS editor tries again.
  });
  return Prec.high(keymap.of([{ key: 'Tab', run: (view) => expandAbbreviationAtCursor(view, syntax) }]));
}
