import { describe, expect, it } from 'vitest';
import type { CellOutput } from '../run/outputs';
import { byteRangeToChars, clampToText, errorRangeFor, lineRange } from './errorRanges';

const utf8 = new TextEncoder();
const bytesBefore = (text: string, part: string) => utf8.encode(text.slice(0, text.indexOf(part))).length;

describe('byteRangeToChars', () => {
  it.each([
    ['ASCII', 'SELECT 1; SELEKT 2;', 10, 9, 10, 19],
    ['2-byte letters before', 'ÄÖÜ; SELEKT', 8, 6, 5, 11],
    ['3-byte letters before', '€€; x', 8, 1, 4, 5],
    ['a 4-byte letter counts as two positions', '😀;x', 5, 1, 3, 4],
    ['an offset inside a 2-byte letter starts at the letter', 'aäb', 2, 1, 1, 2],
    ['an end inside a 3-byte letter ends after the letter', 'a€b', 0, 2, 0, 2],
    ['an end inside a 4-byte letter ends after both halves', 'a😀b', 1, 2, 1, 3],
    ['a range past the end stops at the end', 'abc', 1, 50, 1, 3],
    ['an offset past the end gives the end', 'abc', 9, 2, 3, 3],
    ['length 0', 'abc', 1, 0, 1, 1],
    ['empty text', '', 0, 4, 0, 0],
  ])('%s', (_name, text, offset, length, from, to) => {
    expect(byteRangeToChars(text, offset, length)).toEqual({ from, to });
  });

  it('finds the failing statement after non-ASCII text exactly', () => {
    const body = "INSERT INTO städte VALUES ('Köln', '東京', '🎉');\nSELEKT * FROM städte;";
    const statement = 'SELEKT * FROM städte;';
    const range = byteRangeToChars(body, bytesBefore(body, statement), utf8.encode(statement).length);
    expect(body.slice(range.from, range.to)).toBe(statement);
  });
});

describe('lineRange', () => {
  const text = 'eins\nzwei\r\n\ndrei';
  it.each([
    [1, 'eins'],
    [2, 'zwei'],
    [3, ''],
    [4, 'drei'],
    [9, 'drei'],
    [0, 'eins'],
  ])('line %i is %j', (line, content) => {
    const range = lineRange(text, line);
    expect(text.slice(range.from, range.to)).toBe(content);
  });

  it('does not count the empty line after a final line break', () => {
    const range = lineRange('a\nb\n', 7);
    expect('a\nb\n'.slice(range.from, range.to)).toBe('b');
  });
});

describe('clampToText', () => {
  it.each([
    [
      { from: 2, to: 2 },
      { from: 2, to: 3 },
    ],
    [
      { from: 5, to: 9 },
      { from: 4, to: 5 },
    ],
    [
      { from: -3, to: 1 },
      { from: 0, to: 1 },
    ],
    [
      { from: 3, to: 1 },
      { from: 3, to: 4 },
    ],
  ])('%j in a 5-character text is %j', (range, clamped) => {
    expect(clampToText('abcde', range)).toEqual(clamped);
  });

  it('marks nothing in an empty text', () => {
    expect(clampToText('', { from: 0, to: 0 })).toBeNull();
  });
});

describe('errorRangeFor', () => {
  const sqlError = (offset: number, length: number): CellOutput => ({
    type: 'sql',
    run: { results: [], error: { code: 'sql', message: 'near "SELEKT"', statement: '', offset, length } },
  });

  it.each<[string, string, CellOutput | null, string | null]>([
    ['an SQL error marks its statement', 'SELECT 1;\nSELEKT 2;', sqlError(10, 9), 'SELEKT 2;'],
    ['an SQL error of length 0 marks nothing', 'SELECT 1;', sqlError(0, 0), null],
    ['an SQL error past the end marks the last character', 'SELECT 1;', sqlError(40, 3), ';'],
    [
      'a Go error marks its line',
      'x := 1\ny := z\n',
      { type: 'go', logs: [], warnings: [], error: { kind: 'compile', message: 'undefined: z', line: 2 } },
      'y := z',
    ],
    [
      'a Go error without a line marks nothing',
      'x',
      { type: 'go', logs: [], warnings: [], error: { kind: 'timeout', message: '10s' } },
      null,
    ],
    [
      'a PHP error past the end marks the last line',
      'echo 1;\necho 2;',
      { type: 'php', output: '', html: false, notInstalled: false, error: { kind: 'php', message: 'x', line: 7 } },
      'echo 2;',
    ],
    [
      'a PHP error on an empty line marks one character',
      'a\n\nb',
      { type: 'php', output: '', html: false, notInstalled: false, error: { kind: 'php', message: 'x', line: 2 } },
      '\n',
    ],
    ['a JavaScript error marks nothing', 'x', { type: 'js', logs: [], warnings: [], error: { message: 'boom', line: 1 } }, null],
    ['no output marks nothing', 'x', null, null],
  ])('%s', (_name, body, output, marked) => {
    const range = errorRangeFor({ body, output });
    expect(range === null ? null : body.slice(range.from, range.to)).toBe(marked);
  });
});
