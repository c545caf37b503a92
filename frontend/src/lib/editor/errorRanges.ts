// Where a cell's error mark goes: the range of the cell text that the last run's error points at.
//
// Positions are editor positions, that is UTF-16 code units of the JavaScript string (an emoji
// counts as two). The service reports SQL errors in UTF-8 bytes of the body and Go and PHP errors
// by line number; both are turned into such positions here.

import { untrack } from 'svelte';
import { outputOf } from '../run/outputs';
import type { CellState } from '../store/types';

/** A range of the text in editor positions, `from` <= `to`. */
export interface CharRange {
  from: number;
  to: number;
}

/** Number of UTF-8 bytes of the code point `codePoint`. */
function utf8Length(codePoint: number): number {
  if (codePoint < 0x80) return 1;
  if (codePoint < 0x800) return 2;
  if (codePoint < 0x10000) return 3;
  return 4;
}

/**
 * Turns the UTF-8 byte range [offset, offset + length) of `text` into editor positions by walking
 * the text code point by code point. A byte offset inside a multi-byte character counts as that
 * character's start for `from` and its end for `to`, so the range always covers every character
 * it touches. Offsets past the end of the text give text.length; negative ones give 0.
 */
export function byteRangeToChars(text: string, offset: number, length: number): CharRange {
  const startByte = Math.max(0, offset);
  const endByte = Math.max(startByte, offset + Math.max(0, length));
  let from = -1;
  let to = -1;
  let byte = 0;
  let position = 0;
  while (position < text.length) {
    const codePoint = text.codePointAt(position) ?? 0;
    const nextByte = byte + utf8Length(codePoint);
    const nextPosition = position + (codePoint > 0xffff ? 2 : 1);
    if (from < 0 && startByte < nextByte) from = position;
    if (to < 0 && endByte <= byte) to = position;
    if (to >= 0) break;
    byte = nextByte;
    position = nextPosition;
  }
  if (from < 0) from = text.length;
  if (to < 0) to = text.length;
  return { from, to: Math.max(from, to) };
}

/**
 * The range of line `line` (1-based) of `text` without its line break. A line number past the end
 * gives the last line, one below 1 the first; a final line break does not start a line of its own
 * (as in the folded cell's line count), so "a\nb\n" has two lines.
 */
export function lineRange(text: string, line: number): CharRange {
  let from = 0;
  for (let current = 1; current < line; current++) {
    const breakAt = text.indexOf('\n', from);
    if (breakAt < 0 || breakAt === text.length - 1) break;
    from = breakAt + 1;
  }
  const breakAt = text.indexOf('\n', from);
  let to = breakAt < 0 ? text.length : breakAt;
  if (to > from && text[to - 1] === '\r') to -= 1;
  return { from, to };
}

/**
 * Clamps a range to `text` and widens an empty one to one character (the next one, or the one
 * before at the end of the text). Null for an empty text: nothing there can be marked.
 */
export function clampToText(text: string, range: CharRange): CharRange | null {
  if (text.length === 0) return null;
  let from = Math.min(Math.max(0, range.from), text.length);
  let to = Math.min(Math.max(from, range.to), text.length);
  if (to === from) {
    if (to < text.length) to += 1;
    else from -= 1;
  }
  return { from, to };
}

/**
 * The error mark of a code cell, from its output: for SQL the failing statement (byte offset and
 * length, only when the length is not 0), for Go and PHP the line of the error. Null when the
 * output names no place. Reads the body without tracking it, so a view that derives the mark from
 * a cell follows the output only and an edit of the body does not bring a cleared mark back.
 */
export function errorRangeFor(cell: Pick<CellState, 'output' | 'body'>): CharRange | null {
  const output = outputOf(cell);
  if (output === null) return null;
  const body = untrack(() => cell.body);
  switch (output.type) {
    case 'sql': {
      const error = output.run.error;
      if (!error || !error.length) return null;
      return clampToText(body, byteRangeToChars(body, error.offset, error.length));
    }
    case 'go':
    case 'php': {
      const line = output.error?.line;
      if (!line || line < 1) return null;
      return clampToText(body, lineRange(body, line));
    }
    default:
      return null;
  }
}
