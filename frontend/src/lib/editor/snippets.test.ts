import { nextSnippetField } from '@codemirror/autocomplete';
import { history, undo } from '@codemirror/commands';
import { indentUnit } from '@codemirror/language';
import { EditorSelection, EditorState, type Extension, type TransactionSpec } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { hasSnippetMenu, insertSnippet, snippetsFor, snippetTemplates, type SnippetTarget } from './snippets';
import { snippetIdsByLanguage } from './snippetTemplates';

/** An editor without a DOM: the state and a dispatch that applies transactions to it. */
function editor(doc: string, cursor = doc.length, extensions: Extension = []): SnippetTarget & { focused: boolean } {
  return {
    state: EditorState.create({ doc, selection: EditorSelection.cursor(cursor), extensions }),
    focused: false,
    dispatch(...specs: TransactionSpec[]) {
      this.state = this.state.update(...specs).state;
    },
    focus() {
      this.focused = true;
    },
  };
}

/** Runs a state command (Tab to the next field, undo) against the stand-in editor. */
function run(target: SnippetTarget, command: typeof nextSnippetField): boolean {
  return command({ state: target.state, dispatch: (transaction) => target.dispatch(transaction) });
}

function selectedText(target: SnippetTarget): string {
  const { from, to } = target.state.selection.main;
  return target.state.sliceDoc(from, to);
}

describe('insertSnippet', () => {
  it('keeps the "${" of a JavaScript template literal and leaves no invisible separator behind', () => {
    const target = editor('');
    insertSnippet(target, snippetTemplates.jsTagged);
    const text = target.state.doc.toString();
    expect(text).toContain('WHERE spalte = ${name}`');
    expect(text).not.toContain('\u2063');
    expect(target.focused).toBe(true);
  });

  it('makes "#{name}" fields, visits them in order, edits a repeated name in every place and ends at "#{}"', () => {
    const target = editor('', 0, EditorState.allowMultipleSelections.of(true));
    insertSnippet(target, 'const #{name} = 1;\nlog(${#{name}}, #{wert});#{}\n// Ende');
    expect(selectedText(target)).toBe('name');
    expect(target.state.selection.ranges).toHaveLength(2);
    target.dispatch(target.state.replaceSelection('kunde'));
    expect(target.state.doc.toString()).toBe('const kunde = 1;\nlog(${kunde}, wert);\n// Ende');
    expect(run(target, nextSnippetField)).toBe(true);
    expect(selectedText(target)).toBe('wert');
    expect(run(target, nextSnippetField)).toBe(true);
    const cursor = target.state.selection.main;
    expect(cursor.empty).toBe(true);
    expect(target.state.doc.lineAt(cursor.head).text.slice(0, cursor.head - target.state.doc.lineAt(cursor.head).from)).toBe(
      'log(${kunde}, wert);',
    );
  });

  it('turns leading tabs into the indent unit and indents following lines like the insertion line', () => {
    const target = editor('    ', 4, indentUnit.of('  '));
    insertSnippet(target, 'for (x) {\n\tbody();\n}#{}');
    expect(target.state.doc.toString()).toBe('    for (x) {\n      body();\n    }');
  });

  it('replaces the selection, and a single undo takes back the whole insertion', () => {
    const target = editor('SELECT 1; alt', 0, history());
    target.dispatch({ selection: EditorSelection.range(10, 13) });
    insertSnippet(target, "SELECT '${x}';#{}");
    expect(target.state.doc.toString()).toBe("SELECT 1; SELECT '${x}';");
    expect(run(target, undo)).toBe(true);
    expect(target.state.doc.toString()).toBe('SELECT 1; alt');
  });
});

describe('snippet templates', () => {
  const all = Object.entries(snippetTemplates);

  it.each(all)('%s puts its final cursor "#{}" after every named field', (_id, template) => {
    const lastNamedField = Math.max(...[...template.matchAll(/#\{[^{}]+\}/g)].map((match) => match.index));
    const finalCursor = template.indexOf('#{}');
    expect(finalCursor).toBeGreaterThanOrEqual(0);
    expect(template.indexOf('#{}', finalCursor + 1)).toBe(-1);
    expect(finalCursor).toBeGreaterThan(lastNamedField);
  });

  it.each(all)('%s inserts into an empty editor without leaving field markers', (_id, template) => {
    const target = editor('');
    insertSnippet(target, template);
    const text = target.state.doc.toString();
    expect(text).not.toMatch(/#\{|\u2063/);
    expect(text.length).toBeGreaterThan(0);
  });

  it('follows the outline of the teaching examples', () => {
    expect(snippetTemplates.jsQuery).toContain('sql("SELECT * FROM #{tabelle} WHERE #{spalte} = ?", [#{wert}])');
    expect(snippetTemplates.jsQuery).toContain('display(');
    expect(snippetTemplates.jsInsert).toContain('lastInsertId');
    expect(snippetTemplates.jsUpdate).toContain('changes');
    expect(snippetTemplates.sqlCreate).toMatch(/INTEGER PRIMARY KEY[\s\S]*NOT NULL[\s\S]*REFERENCES/);
    expect(snippetTemplates.sqlSchema).toContain('sqlite_schema');
    expect(snippetTemplates.sqlColumns).toContain('pragma_table_info');
    expect(snippetTemplates.sqlForeign).toContain('pragma_foreign_key_list');
    expect(snippetTemplates.sqlTransaction).toBe('BEGIN;\n#{}\nCOMMIT;');
    expect(snippetTemplates.phpConnect).toContain("new PDO('sqlite:/work/tovrel.db')");
    expect(snippetTemplates.phpConnect).toContain('PDO::ERRMODE_EXCEPTION');
    for (const id of snippetIdsByLanguage.go.slice(1)) expect(snippetTemplates[id]).toContain('tovrel.');
  });
});

describe('snippet menus per language', () => {
  it.each([
    ['js', 8, true],
    ['sql', 7, true],
    ['html', 5, true],
    ['css', 2, true],
    ['go', 7, true],
    ['php', 4, true],
    ['csv', 0, true],
    ['tovrelkit-lib', 0, false],
    ['toString', 0, false],
  ])('%s has %i snippets; menu shown: %s', (lang, count, menu) => {
    expect(snippetsFor(lang)).toHaveLength(count);
    expect(hasSnippetMenu(lang)).toBe(menu);
  });

  it('lists the snippets in menu order', () => {
    expect(snippetsFor('css').map((entry) => entry.id)).toEqual(['cssTable', 'cssDark']);
  });
});
