import { describe, expect, it } from 'vitest';
import {
  insertBlock,
  insertLink,
  insertRule,
  insertTable,
  insertText,
  tableTemplate,
  toggleLinePrefix,
  touchedLines,
  wrap,
} from './commands';
import { cursor, perform, selected, type TextSelection } from './textEdit';

/** Writes a selection into the text as "[" and "]" (a cursor as "|"), so cases read at a glance. */
function show(result: { text: string; selection: TextSelection }): string {
  const marks = result.selection.ranges
    .flatMap((range) =>
      range.from === range.to
        ? [{ at: range.from, mark: '|' }]
        : [
            { at: range.from, mark: '[' },
            { at: range.to, mark: ']' },
          ],
    )
    .sort((a, b) => b.at - a.at);
  let text = result.text;
  for (const { at, mark } of marks) text = text.slice(0, at) + mark + text.slice(at);
  return text;
}

/** Reads a text with "[" "]" or "|" marks (one range) back into text and selection. */
function parse(marked: string): { text: string; selection: TextSelection } {
  const caret = marked.indexOf('|');
  if (caret >= 0) return { text: marked.replace('|', ''), selection: cursor(caret) };
  const from = marked.indexOf('[');
  const to = marked.indexOf(']') - 1;
  return { text: marked.replace('[', '').replace(']', ''), selection: selected(from, to) };
}

function run(command: Parameters<typeof perform>[0], marked: string): string {
  const { text, selection } = parse(marked);
  return show(perform(command, text, selection));
}

describe('wrap', () => {
  it.each([
    ['wraps a selection and keeps it on the text', '**', 'a [word] b', 'a **[word]** b'],
    ['puts the markers around a cursor', '**', 'a | b', 'a **|** b'],
    ['removes markers right around the selection', '**', 'a **[word]** b', 'a [word] b'],
    ['removes markers at both ends of the selected text', '**', 'a [**word**] b', 'a [word] b'],
    ['removes empty markers around a cursor', '~~', 'x~~|~~y', 'x|y'],
    ['wraps with one backtick', '`', 'run [ls] now', 'run `[ls]` now'],
    ['does not unwrap a selection shorter than both markers', '**', '[***]', '**[***]**'],
    ['takes one star of a bold word for italic', '*', '**[word]**', '*[word]*'],
  ])('%s', (_name, marker, before, after) => {
    expect(run(wrap(marker), before)).toBe(after);
  });

  it('wraps every range of a multiple selection and keeps the main one', () => {
    const result = perform(wrap('**'), 'one two three', {
      ranges: [
        { from: 0, to: 3 },
        { from: 8, to: 13 },
      ],
      main: 1,
    });
    expect(result.text).toBe('**one** two **three**');
    expect(result.selection).toEqual({
      ranges: [
        { from: 2, to: 5 },
        { from: 14, to: 19 },
      ],
      main: 1,
    });
  });

  it('unwraps one range and wraps another in the same edit', () => {
    const result = perform(wrap('*'), '*a* b', {
      ranges: [
        { from: 1, to: 2 },
        { from: 4, to: 5 },
      ],
      main: 0,
    });
    expect(result.text).toBe('a *b*');
    expect(result.selection.ranges).toEqual([
      { from: 0, to: 1 },
      { from: 3, to: 4 },
    ]);
  });
});

describe('toggleLinePrefix', () => {
  it.each([
    ['adds a heading and moves the cursor after it', 'h1', 'Ti|tle', '# Ti|tle'],
    ['removes the same heading again', 'h1', '# Ti|tle', 'Ti|tle'],
    ['turns a first-level heading into a second-level one', 'h2', '# Ti|tle', '## Ti|tle'],
    ['turns a list item into a third-level heading', 'h3', '- it|em', '### it|em'],
    ['keeps the indentation', 'ul', '    ne|sted', '    - ne|sted'],
    ['removes a list marker of another symbol', 'ul', '  * it|em', '  it|em'],
    ['makes a task from a list item', 'task', '- it|em', '- [ ] it|em'],
    ['removes a checked task box', 'task', '- [x] do|ne', 'do|ne'],
    ['quotes and unquotes without a blank', 'quote', '>quo|te', 'quo|te'],
    ['replaces a quote by a list marker', 'ul', '> quo|te', '- quo|te'],
    ['puts the cursor at a line start after the new prefix', 'ul', '|item', '- |item'],
    ['treats four hashes as no kind of ours', 'h1', '#### dee|p', '# dee|p'],
    ['needs white space after the hash', 'h1', '#tag|', '# #tag|'],
  ])('%s', (_name, kind, before, after) => {
    expect(run(toggleLinePrefix(kind as Parameters<typeof toggleLinePrefix>[0]), before)).toBe(after);
  });

  it('prefixes every line of a multi-line selection and keeps it over the text', () => {
    expect(run(toggleLinePrefix('ul'), 'a[a\nbb\ncc]c\ndd')).toBe('- a[a\n- bb\n- cc]c\ndd');
  });

  it('removes the prefixes only when every touched line has this kind', () => {
    expect(run(toggleLinePrefix('ul'), '[- a\nb]')).toBe('[- a\n- b]');
    expect(run(toggleLinePrefix('ul'), '[- a\n+ b]')).toBe('[a\nb]');
  });

  it('numbers the touched lines 1., 2., 3. and removes the numbers again', () => {
    const numbered = perform(toggleLinePrefix('ol'), 'one\ntwo\nthree', selected(0, 13));
    expect(numbered.text).toBe('1. one\n2. two\n3. three');
    expect(perform(toggleLinePrefix('ol'), numbered.text, numbered.selection).text).toBe('one\ntwo\nthree');
  });

  it('numbers from 1 when some touched lines have no number yet', () => {
    expect(perform(toggleLinePrefix('ol'), '3. a\nb\n7) c', selected(0, 11)).text).toBe('1. a\n2. b\n3. c');
  });

  it('removes numbers of any value and either style when every line has one', () => {
    expect(perform(toggleLinePrefix('ol'), '3. a\n7) c', selected(0, 9)).text).toBe('a\nc');
  });

  it('counts every touched line once across several ranges', () => {
    const text = 'a\nb\nc\nd';
    const selection: TextSelection = {
      ranges: [
        { from: 0, to: 2 },
        { from: 3, to: 3 },
        { from: 6, to: 7 },
      ],
      main: 0,
    };
    expect(touchedLines(text, selection)).toEqual([0, 2, 6]);
    expect(perform(toggleLinePrefix('ol'), text, selection).text).toBe('1. a\n2. b\nc\n3. d');
  });

  it('leaves out a line whose start only ends the selection (a triple-clicked line)', () => {
    expect(perform(toggleLinePrefix('quote'), 'one\ntwo', selected(0, 4)).text).toBe('> one\ntwo');
  });

  it('handles a cursor on an empty last line', () => {
    expect(run(toggleLinePrefix('ul'), 'a\n|')).toBe('a\n- |');
  });
});

describe('insertBlock', () => {
  it('puts a blank line, the block and a line break after a line of text', () => {
    expect(run(insertRule, 'para|graph\nnext')).toBe('paragraph\n\n---\n|\nnext');
  });

  it('uses a blank line as it is', () => {
    expect(run(insertRule, 'a\n\n|\n\nb')).toBe('a\n\n---\n|\n\nb');
  });

  it('keeps a line break after a paragraph so a rule cannot make it a heading', () => {
    expect(run(insertRule, 'para\n|')).toBe('para\n\n---\n|');
  });

  it('inserts into an empty text on the first line', () => {
    expect(run(insertRule, '|')).toBe('---\n|');
  });

  it('goes after the line that holds the end of the selection', () => {
    expect(run(insertRule, '[a\nb]b\nc')).toBe('a\nbb\n\n---\n|\nc');
  });

  it('selects the first header label of a table', () => {
    const result = perform(insertTable, 'Text', cursor(4));
    expect(result.text).toBe(`Text\n\n${tableTemplate}\n`);
    expect(result.text.slice(result.selection.ranges[0].from, result.selection.ranges[0].to)).toBe('Spalte 1');
  });

  it('lays the table out in columns of eight characters', () => {
    const rows = tableTemplate.split('\n');
    expect(rows).toEqual(['| Spalte 1 | Spalte 2 |', '| -------- | -------- |', '| Wert     | Wert     |']);
  });

  it('selects a requested part of any block', () => {
    expect(run(insertBlock('abcdef', { offset: 1, length: 3 }), '|')).toBe('a[bcd]ef\n');
  });
});

describe('insertLink', () => {
  /** The link text and what is selected in it (the marks of show() would clash with the brackets). */
  function link(text: string, selection: TextSelection): [string, string] {
    const result = perform(insertLink, text, selection);
    const { from, to } = result.selection.ranges[0];
    return [result.text, result.text.slice(from, to)];
  }

  it('makes the selected text the label and selects the address', () => {
    expect(link('see the docs here', selected(4, 12))).toEqual(['see [the docs](https://) here', 'https://']);
  });

  it('writes "Link" without a selection', () => {
    expect(link('go ', cursor(3))).toEqual(['go [Link](https://)', 'https://']);
  });

  it('links every range and selects each address', () => {
    const result = perform(insertLink, 'a b', {
      ranges: [
        { from: 0, to: 1 },
        { from: 2, to: 3 },
      ],
      main: 0,
    });
    expect(result.text).toBe('[a](https://) [b](https://)');
    expect(result.selection.ranges.map(({ from, to }) => result.text.slice(from, to))).toEqual(['https://', 'https://']);
  });
});

describe('insertText', () => {
  it('replaces the main selection and puts the cursor after the text', () => {
    expect(run(insertText('![pic](data:image/png;base64,AA==)'), 'a [old] b')).toBe('a ![pic](data:image/png;base64,AA==)| b');
  });
});
