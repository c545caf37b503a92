// Snippets of code cells: which exist per language, and inserting one into an editor.

import { pickedCompletion, snippet, type Completion } from '@codemirror/autocomplete';
import { Transaction, type ChangeSpec, type EditorState, type TransactionSpec } from '@codemirror/state';
import { snippetIdsByLanguage, snippetTemplates, type SnippetId, type SnippetLanguage } from './snippetTemplates';

export { snippetTemplates, type SnippetId } from './snippetTemplates';

/** A ready-made example of the snippet menu. */
export interface Snippet {
  id: SnippetId;
  template: string;
}

/** The snippets of a cell language in menu order; empty for languages without any. */
export function snippetsFor(lang: string): Snippet[] {
  if (!Object.hasOwn(snippetIdsByLanguage, lang)) return [];
  return snippetIdsByLanguage[lang as SnippetLanguage].map((id) => ({ id, template: snippetTemplates[id] }));
}

/** Whether a code cell of this language shows the snippet menu (snippets, or CSV options). */
export function hasSnippetMenu(lang: string): boolean {
  return lang === 'csv' || snippetsFor(lang).length > 0;
}

/** What insertSnippet needs of an editor: an EditorView, or a stand-in in tests. */
export interface SnippetTarget {
  state: EditorState;
  dispatch(spec: TransactionSpec, ...more: TransactionSpec[]): void;
  focus?(): void;
}

// The snippet engine reads "${" as a field just like "#{". The templates' own "${" (JavaScript
// template literals) are hidden behind this invisible separator while the engine parses the
// template, and turned back into "$" in the same transaction.
const dollarStandIn = '\u2063';

/**
 * Inserts `template` (field syntax in snippetTemplates.ts) in place of [from, to), by default the
 * main selection, as one undoable change; the first field is selected and Tab moves on. Every
 * "${" of the template stays as written. `completion` is the completion being accepted, when the
 * snippet comes from the completion list. Focuses the editor when it can be focused.
 */
export function insertSnippet(
  target: SnippetTarget,
  template: string,
  from: number = target.state.selection.main.from,
  to: number = target.state.selection.main.to,
  completion?: Completion,
): void {
  const before = target.state;
  let inserted: Transaction | undefined;
  snippet(template.replaceAll('${', dollarStandIn + '{'))(
    { state: before, dispatch: (transaction) => (inserted = transaction) },
    null,
    from,
    to,
  );
  if (!inserted) return;

  // The snippet engine widens a range that ends at the selection's start to the selection's end.
  const { main } = before.selection;
  const replacedTo = to === main.from ? main.to : to;
  const insertedEnd = replacedTo + inserted.newDoc.length - before.doc.length;
  const insertedText = inserted.newDoc.sliceString(from, insertedEnd);
  const restoreDollars: ChangeSpec[] = [];
  for (let index = insertedText.indexOf(dollarStandIn); index >= 0; index = insertedText.indexOf(dollarStandIn, index + 1)) {
    restoreDollars.push({ from: from + index, to: from + index + 1, insert: '$' });
  }
  const userEvent = Transaction.userEvent.of('input.complete');
  target.dispatch(
    {
      changes: inserted.changes,
      selection: inserted.selection,
      effects: inserted.effects,
      scrollIntoView: inserted.scrollIntoView,
      annotations: completion ? [userEvent, pickedCompletion.of(completion)] : userEvent,
    },
    { changes: restoreDollars, sequential: true },
  );
  target.focus?.();
}
