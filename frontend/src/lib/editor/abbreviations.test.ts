import { indentUnit } from '@codemirror/language';
import { EditorSelection, EditorState, type TransactionSpec } from '@codemirror/state';
import { beforeAll, describe, expect, it } from 'vitest';
import { expandAbbreviation } from './abbreviationExpander';
import { expandAbbreviationAtCursor, loadAbbreviationExpander } from './abbreviationKeys';
import { abbreviationField, expansionTemplate, htmlElementNames } from './abbreviationRules';
import type { SnippetTarget } from './snippets';

describe('which abbreviations Tab expands', () => {
  it.each([
    // HTML: the text before must be empty or end with ">"; plain words only as elements or snippet names
    ['ul>li*3', 'markup', '<ul>\n\t<li>#{1}</li>\n\t<li>#{2}</li>\n\t<li>#{3}</li>\n</ul>#{0}'],
    ['<div>ul>li', 'markup', '<ul>\n\t<li>#{1}</li>\n</ul>#{0}'],
    ['<section>  p.hinweis', 'markup', '<p class="hinweis">#{1}</p>#{0}'],
    ['search', 'markup', '<search>#{1}</search>#{0}'],
    ['template', 'markup', '<template>#{1}</template>#{0}'],
    ['inp', 'markup', '<input type="#{2:text}" name="#{4}" id="#{6}">#{0}'],
    ['my-box>span', 'markup', '<my-box><span>#{1}</span></my-box>#{0}'],
    ['Hallo welt', 'markup', null],
    ['foo', 'markup', null],
    ['x-widget', 'markup', null],
    ['Text davor p', 'markup', null],
    ['<a href="x" p', 'markup', null],
    // CSS: the text before must be empty or end with "{" or ";"
    ['m10', 'stylesheet', 'margin: 10px;'],
    ['body { m10', 'stylesheet', 'margin: 10px;'],
    ['color: red; p5', 'stylesheet', 'padding: 5px;'],
    ['c', 'stylesheet', 'color: #{1:#000};#{0}'],
    ['@m', 'stylesheet', '@media #{1:screen} \\{\n\t#{0}\n\\}'],
    ['a m10', 'stylesheet', null],
    ['', 'stylesheet', null],
  ] as const)('%j (%s) gives %j', (line, syntax, template) => {
    const found = expandAbbreviation(line, line.length, syntax);
    expect(found?.template ?? null).toBe(template);
  });

  it('looks past the cursor in HTML for the rest of the abbreviation (an auto-closed bracket)', () => {
    expect(expandAbbreviation('a[href]', 6, 'markup')).toEqual({ from: 0, to: 7, template: '<a href="#{1}">#{2}</a>#{0}' });
  });

  it('knows the element names from a to wbr, search, slot and template included', () => {
    for (const name of ['a', 'wbr', 'search', 'slot', 'template', 'h6', 'dialog']) expect(htmlElementNames.has(name)).toBe(true);
    expect(htmlElementNames.has('font')).toBe(false);
  });
});

describe('expansion templates', () => {
  it.each([
    [1, '', '#{1}'],
    [2, 'text', '#{2:text}'],
    [3, 'a{b}', '#{3:ab}'],
  ])('field %i with placeholder %j is %j', (index, placeholder, field) => {
    expect(abbreviationField(index, placeholder)).toBe(field);
  });

  it.each([
    ['<p>#{1}</p>', '<p>#{1}</p>#{0}'],
    ['margin: 10px;', 'margin: 10px;'],
    ['@media #{1:screen} \\{\n\t#{0}\n\\}', '@media #{1:screen} \\{\n\t#{0}\n\\}'],
  ])('%j becomes %j', (expansion, template) => {
    expect(expansionTemplate(expansion)).toBe(template);
  });
});

describe('Tab in an editor', () => {
  beforeAll(async () => {
    await loadAbbreviationExpander();
  });

  function editor(doc: string, selection: EditorSelection | number = doc.length): SnippetTarget {
    return {
      state: EditorState.create({
        doc,
        selection: typeof selection === 'number' ? EditorSelection.cursor(selection) : selection,
        extensions: indentUnit.of('  '),
      }),
      dispatch(...specs: TransactionSpec[]) {
        this.state = this.state.update(...specs).state;
      },
    };
  }

  it('replaces the abbreviation, indents the expansion like its line and selects the first field', () => {
    const target = editor('<main>\n  <div>ul>li*2');
    expect(expandAbbreviationAtCursor(target, 'markup')).toBe(true);
    expect(target.state.doc.toString()).toBe('<main>\n  <div><ul>\n    <li></li>\n    <li></li>\n  </ul>');
    expect(target.state.doc.lineAt(target.state.selection.main.head).text).toBe('    <li></li>');
  });

  it('leaves Tab alone while a snippet field is active, with a selection, or without an abbreviation', () => {
    const expanded = editor('ul>li*2');
    expandAbbreviationAtCursor(expanded, 'markup');
    const afterFirst = expanded.state.doc.toString();
    expanded.dispatch({ changes: { from: expanded.state.selection.main.head, insert: 'div' } });
    expect(expandAbbreviationAtCursor(expanded, 'markup')).toBe(false);
    expect(expanded.state.doc.toString()).toBe(afterFirst.replace('<li></li>', '<li>div</li>'));

    expect(expandAbbreviationAtCursor(editor('div', EditorSelection.single(0, 3)), 'markup')).toBe(false);
    expect(expandAbbreviationAtCursor(editor('Hallo welt'), 'markup')).toBe(false);
  });
});
