// The formatting commands of the text-cell toolbar, as pure functions of the text and the
// selection. Each answers a TextEdit; toolbarActions.ts applies them to the editor.

import {
  inTextOrder,
  lineEnd,
  lineStart,
  mapOffset,
  type SelectionRange,
  type TextChange,
  type TextCommand,
  type TextEdit,
  type TextSelection,
} from './textEdit';

/**
 * Wraps every selected range in marker m, or unwraps it: markers right around the range are
 * removed, then markers at both ends of the selected text; otherwise m goes before and after.
 * The selection keeps covering the text inside the markers.
 */
export function wrap(marker: string): TextCommand {
  if (marker === '') throw new Error('wrap needs a marker');
  const k = marker.length;
  return (text, selection) => {
    const changes: TextChange[] = [];
    const ranges: SelectionRange[] = [];
    let shift = 0;
    for (const { range, index } of inTextOrder(selection)) {
      const { from, to } = range;
      const inner = text.slice(from, to);
      if (from >= k && text.slice(from - k, from) === marker && text.slice(to, to + k) === marker) {
        changes.push({ from: from - k, to: from, insert: '' }, { from: to, to: to + k, insert: '' });
        ranges[index] = { from: from - k + shift, to: to - k + shift };
        shift -= 2 * k;
      } else if (inner.length >= 2 * k && inner.startsWith(marker) && inner.endsWith(marker)) {
        const unwrapped = inner.slice(k, inner.length - k);
        changes.push({ from, to, insert: unwrapped });
        ranges[index] = { from: from + shift, to: from + shift + unwrapped.length };
        shift -= 2 * k;
      } else {
        changes.push({ from, to: from, insert: marker }, { from: to, to, insert: marker });
        ranges[index] = { from: from + k + shift, to: to + k + shift };
        shift += 2 * k;
      }
    }
    return { changes, selection: { ranges, main: selection.main } };
  };
}

export type LinePrefixKind = 'h1' | 'h2' | 'h3' | 'ul' | 'ol' | 'task' | 'quote';

/** An existing line prefix: heading marks, list marker with task box, list marker, number, quote. */
const linePrefix = /^(\s*)(#{1,6}\s+|[-*+]\s+\[[ xX]\]\s+|[-*+]\s+|\d+[.)]\s+|> ?)?/;

const fixedPrefixes: Record<Exclude<LinePrefixKind, 'ol'>, string> = {
  h1: '# ',
  h2: '## ',
  h3: '### ',
  ul: '- ',
  task: '- [ ] ',
  quote: '> ',
};

/** The kind of an existing prefix, compared without its white space; null for none of ours. */
export function prefixKind(prefix: string): LinePrefixKind | null {
  const compact = prefix.replace(/\s+/g, '');
  if (compact === '#') return 'h1';
  if (compact === '##') return 'h2';
  if (compact === '###') return 'h3';
  if (/^[-*+]$/.test(compact)) return 'ul';
  if (/^\d+[.)]$/.test(compact)) return 'ol';
  if (/^[-*+]\[[xX]?\]$/.test(compact)) return 'task';
  if (compact === '>') return 'quote';
  return null;
}

/**
 * Starts of the lines touched by the selection, each once, in text order. A non-empty range
 * that ends at the very start of a line has selected only the line break before it, so that
 * line is not counted (a triple click selects a line up to the start of the next one).
 */
export function touchedLines(text: string, selection: TextSelection): number[] {
  const starts = new Set<number>();
  for (const { from, to } of selection.ranges) {
    const last = to > from && lineStart(text, to) === to ? to - 1 : to;
    for (let start = lineStart(text, from); start <= last; start = lineEnd(text, start) + 1) {
      starts.add(start);
      if (lineEnd(text, start) >= text.length) break;
    }
  }
  return [...starts].sort((a, b) => a - b);
}

/**
 * Toggles a line prefix on every touched line: when all of them already carry a prefix of this
 * kind, the prefixes go; otherwise each line's prefix is replaced by (or, without one, given)
 * this kind's. Numbered lists count 1., 2., … over the touched lines. Indentation stays.
 */
export function toggleLinePrefix(kind: LinePrefixKind): TextCommand {
  return (text, selection) => {
    const lines = touchedLines(text, selection).map((start) => {
      const match = linePrefix.exec(text.slice(start, lineEnd(text, start)))!;
      const indent = match[1];
      const prefix = match[2] ?? '';
      return { from: start + indent.length, prefix };
    });
    const remove = lines.every((line) => prefixKind(line.prefix) === kind);
    const changes: TextChange[] = [];
    lines.forEach((line, index) => {
      const insert = remove ? '' : kind === 'ol' ? `${index + 1}. ` : fixedPrefixes[kind];
      if (insert !== line.prefix) changes.push({ from: line.from, to: line.from + line.prefix.length, insert });
    });
    const ranges = selection.ranges.map(({ from, to }) => ({ from: mapOffset(from, changes), to: mapOffset(to, changes) }));
    return { changes, selection: { ranges, main: selection.main } };
  };
}

/** Where the block command selects inside its text; without one the cursor goes after it. */
export interface BlockSelection {
  readonly offset: number;
  readonly length: number;
}

/**
 * Inserts a block of text on lines of its own after the line that holds the end of the main
 * selection: a blank line first unless that line is blank, then the text and a line break.
 * Without a requested selection the cursor goes after the inserted line break, so what is typed
 * next starts a line of its own instead of running into the block (a "---" followed by text is
 * no longer a rule).
 * When the blank line directly follows a paragraph, one line break still goes first: a "---"
 * right under a paragraph line would turn that paragraph into a heading.
 */
export function insertBlock(block: string, select?: BlockSelection): TextCommand {
  return (text, selection) => {
    const end = selection.ranges[selection.main].to;
    const start = lineStart(text, end);
    const at = lineEnd(text, end);
    const lineIsBlank = text.slice(start, at).trim() === '';
    const previousIsText = start > 0 && text.slice(lineStart(text, start - 1), start - 1).trim() !== '';
    const before = !lineIsBlank ? '\n\n' : previousIsText ? '\n' : '';
    const blockStart = at + before.length;
    const after = blockStart + block.length + 1;
    const range = select
      ? { from: blockStart + select.offset, to: blockStart + select.offset + select.length }
      : { from: after, to: after };
    return { changes: [{ from: at, to: at, insert: before + block + '\n' }], selection: { ranges: [range], main: 0 } };
  };
}

const headerLabel = 'Spalte 1';

/** The table the toolbar inserts: two columns of 8 characters, a header row, one row of values. */
export const tableTemplate = ['| Spalte 1 | Spalte 2 |', '| -------- | -------- |', '| Wert     | Wert     |'].join('\n');

/** Inserts the table with its first header label selected, ready to be overwritten. */
export const insertTable: TextCommand = insertBlock(tableTemplate, { offset: 2, length: headerLabel.length });

/** Inserts a horizontal line. */
export const insertRule: TextCommand = insertBlock('---');

const linkTarget = 'https://';

/**
 * Turns each selected text (or "Link" where nothing is selected) into [text](https://) and
 * selects "https://", so typing the address replaces it.
 */
export const insertLink: TextCommand = (text, selection) => {
  const changes: TextChange[] = [];
  const ranges: SelectionRange[] = [];
  let shift = 0;
  for (const { range, index } of inTextOrder(selection)) {
    const label = range.from === range.to ? 'Link' : text.slice(range.from, range.to);
    const insert = `[${label}](${linkTarget})`;
    changes.push({ from: range.from, to: range.to, insert });
    const targetStart = range.from + shift + label.length + 3;
    ranges[index] = { from: targetStart, to: targetStart + linkTarget.length };
    shift += insert.length - (range.to - range.from);
  }
  return { changes, selection: { ranges, main: selection.main } };
};

/** Replaces the main selection by inserted and puts the cursor after it. */
export function insertText(inserted: string): TextCommand {
  return (_text, selection): TextEdit => {
    const { from, to } = selection.ranges[selection.main];
    const after = from + inserted.length;
    return { changes: [{ from, to, insert: inserted }], selection: { ranges: [{ from: after, to: after }], main: 0 } };
  };
}
