// Snippets in the completion list: while typing a word (letters, digits, "_" and ".") or on
// request, a code cell offers its language's snippets below the language's own completions.

import type { CompletionContext, CompletionResult, CompletionSection, CompletionSource } from '@codemirror/autocomplete';
import { EditorState, type Extension } from '@codemirror/state';
import { t } from '../i18n';
import { insertSnippet, snippetsFor } from './snippets';

const word = /[\p{L}\p{N}_.]+/u;
const wordOrNothing = /^[\p{L}\p{N}_.]*$/u;

/** The group of snippets in the completion list, headed by the snippet menu's name. */
const snippetSection: CompletionSection = {
  name: 'snippets',
  header: () => {
    const header = document.createElement('completion-section');
    header.textContent = t('snip.button');
    return header;
  },
};

/** The completion source of a language's snippets, or null when it has none. */
export function snippetCompletionSource(lang: string): CompletionSource | null {
  const snippets = snippetsFor(lang);
  if (snippets.length === 0) return null;
  return (context: CompletionContext): CompletionResult | null => {
    const typed = context.matchBefore(word);
    if (!typed && !context.explicit) return null;
    return {
      from: typed?.from ?? context.pos,
      validFor: wordOrNothing,
      options: snippets.map(({ id, template }) => ({
        label: t(`snip.${id}.label`),
        info: t(`snip.${id}.desc`),
        detail: 'TovrelKit',
        type: 'snippet',
        // Below everything the language itself offers: options of a section always follow those
        // without one, however well they match the typed word (a boost could not promise that).
        section: snippetSection,
        apply: (view, completion, from, to) => insertSnippet(view, template, from, to, completion),
      })),
    };
  };
}

/** The language's snippets as completions, alongside the language's own sources. */
export function snippetCompletion(lang: string): Extension {
  const source = snippetCompletionSource(lang);
  return source ? EditorState.languageData.of(() => [{ autocomplete: source }]) : [];
}
