// Plain text edits, the shape in which the formatting commands of text cells answer: changes
// against the text as it was (like a CodeMirror change set) and the selection afterwards. Kept
// free of the editor so the commands can be tested on strings.

/** A selected range of character offsets, from <= to. An empty range is a cursor. */
export interface SelectionRange {
  readonly from: number;
  readonly to: number;
}

/** All ranges of a selection, sorted and not overlapping, and the index of the main one. */
export interface TextSelection {
  readonly ranges: readonly SelectionRange[];
  readonly main: number;
}

/** Replaces from..to of the original text (offsets before any change) by insert. */
export interface TextChange {
  readonly from: number;
  readonly to: number;
  readonly insert: string;
}

/** What a command does: changes against the original text, the selection in the new text. */
export interface TextEdit {
  readonly changes: readonly TextChange[];
  readonly selection: TextSelection;
}

export type TextCommand = (text: string, selection: TextSelection) => TextEdit;

export function cursor(at: number): TextSelection {
  return { ranges: [{ from: at, to: at }], main: 0 };
}

export function selected(from: number, to: number): TextSelection {
  return { ranges: [{ from, to }], main: 0 };
}

/** The text after an edit's changes. Changes must not overlap. */
export function applyChanges(text: string, changes: readonly TextChange[]): string {
  const sorted = [...changes].sort((a, b) => a.from - b.from);
  let result = '';
  let position = 0;
  for (const change of sorted) {
    if (change.from < position) throw new Error(`overlapping changes at ${change.from}`);
    result += text.slice(position, change.from) + change.insert;
    position = change.to;
  }
  return result + text.slice(position);
}

/** Runs a command on a text: the new text and the selection in it (for tests and callers without an editor). */
export function perform(
  command: TextCommand,
  text: string,
  selection: TextSelection,
): { text: string; selection: TextSelection } {
  const edit = command(text, selection);
  return { text: applyChanges(text, edit.changes), selection: edit.selection };
}

/**
 * Where an offset of the original text lands after sorted, non-overlapping changes. An offset
 * inside or at the edge of a replaced span goes to the end of its replacement, so a cursor at
 * the start of a line stays after a prefix put there.
 */
export function mapOffset(offset: number, sortedChanges: readonly TextChange[]): number {
  let shift = 0;
  for (const change of sortedChanges) {
    if (offset < change.from) break;
    if (offset <= change.to) return change.from + shift + change.insert.length;
    shift += change.insert.length - (change.to - change.from);
  }
  return offset + shift;
}

/** Offset of the start of the line that holds offset. */
export function lineStart(text: string, offset: number): number {
  return offset <= 0 ? 0 : text.lastIndexOf('\n', offset - 1) + 1;
}

/** Offset of the end of the line that holds offset (before its line break). */
export function lineEnd(text: string, offset: number): number {
  const end = text.indexOf('\n', offset);
  return end < 0 ? text.length : end;
}

/** The ranges with their original indices, in text order. */
export function inTextOrder(selection: TextSelection): { range: SelectionRange; index: number }[] {
  return selection.ranges.map((range, index) => ({ range, index })).sort((a, b) => a.range.from - b.range.from);
}
