import { CompletionContext, type Completion } from '@codemirror/autocomplete';
import { EditorSelection, EditorState, type TransactionSpec } from '@codemirror/state';
import type { EditorView } from '@codemirror/view';
import { describe, expect, it } from 'vitest';
import { snippetCompletionSource } from './snippetCompletion';
import { snippetTemplates } from './snippets';

function contextAt(doc: string, explicit: boolean): CompletionContext {
  return new CompletionContext(EditorState.create({ doc }), doc.length, explicit);
}

describe('snippet completion', () => {
  const source = snippetCompletionSource('sql');
  if (!source) throw new Error('SQL has snippets');

  it('offers every snippet of the language for the word being typed, below the language’s own', async () => {
    const result = await source(contextAt('SELECT 1;\nta.b_1', false));
    expect(result?.from).toBe(10);
    expect(result?.options.map((option) => option.label)).toEqual([
      'Create a table',
      'Insert rows',
      'Join two tables',
      'List tables',
      'Show columns',
      'Show foreign keys',
      'Transaction',
    ]);
    const [first] = result?.options ?? [];
    expect(first).toMatchObject({ info: 'INTEGER PRIMARY KEY, NOT NULL and REFERENCES', detail: 'TovrelKit' });
    // A section puts them after every option without one (the language's own).
    expect(first.section).toBeTruthy();
  });

  it('stays quiet without a word unless asked', async () => {
    expect(await source(contextAt('SELECT ', false))).toBeNull();
    expect((await source(contextAt('SELECT ', true)))?.from).toBe(7);
  });

  it('inserts the template in place of the typed word', async () => {
    const result = await source(contextAt('-- neu\ntrans', false));
    const option = result?.options.find((entry) => entry.label === 'Transaction') as Completion;
    const target = {
      state: EditorState.create({ doc: '-- neu\ntrans', selection: EditorSelection.cursor(12) }),
      dispatch(...specs: TransactionSpec[]) {
        this.state = this.state.update(...specs).state;
      },
    };
    if (typeof option.apply !== 'function') throw new Error('a snippet applies itself');
    option.apply(target as unknown as EditorView, option, 7, 12);
    expect(target.state.doc.toString()).toBe('-- neu\n' + snippetTemplates.sqlTransaction.replace('#{}', ''));
    expect(target.state.selection.main.head).toBe('-- neu\nBEGIN;\n'.length);
  });

  it('has nothing for languages without snippets', () => {
    expect(snippetCompletionSource('csv')).toBeNull();
  });
});
