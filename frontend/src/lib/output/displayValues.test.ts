import { describe, expect, it } from 'vitest';
import type { PrimKind } from '../run/records';
import { isShownValue, primClass, readDisplayValue, readLogEntry } from './displayValues';

describe('reading display values', () => {
  it.each([
    [
      { t: 'prim', v: '42', kind: 'number' },
      { t: 'prim', v: '42', kind: 'number' },
    ],
    [
      { t: 'prim', v: 'x', kind: 'made-up' },
      { t: 'prim', v: 'x', kind: 'string' },
    ],
    [
      { t: 'json', text: '[\n  1\n]' },
      { t: 'json', text: '[\n  1\n]' },
    ],
    [
      { t: 'node', text: '<b onclick="x()">hi</b>' },
      { t: 'node', text: '<b onclick="x()">hi</b>' },
    ],
    [
      { t: 'error', message: 'TypeError: x is undefined', stack: 'at …' },
      { t: 'error', message: 'TypeError: x is undefined' },
    ],
  ])('keeps the known form %j', (value, read) => {
    expect(readDisplayValue(value)).toEqual(read);
  });

  it('fills short table rows with null and writes objects in cells as JSON', () => {
    const value = { t: 'table', columns: ['a', 'b', 'c'], rows: [[1, { x: 1 }], 'not a row', [true, 'y', null, 'extra']] };
    expect(readDisplayValue(value)).toEqual({
      t: 'table',
      columns: ['a', 'b', 'c'],
      rows: [
        [1, '{"x":1}', null],
        [null, null, null],
        [true, 'y', null],
      ],
    });
  });

  it('turns non-finite numbers in table cells into null', () => {
    const value = { t: 'table', columns: ['n'], rows: [[Infinity], [NaN], [2]] };
    expect(readDisplayValue(value)).toMatchObject({ rows: [[null], [null], [2]] });
  });

  it.each([
    [{ t: 'prim', v: 5 }, '{"t":"prim","v":5}'],
    [{ t: 'json' }, '{"t":"json"}'],
    [{ t: 'html', text: '<script>alert(1)</script>' }, '{"t":"html","text":"<script>alert(1)</script>"}'],
    [{ t: 'table', columns: 'a' }, '{"t":"table","columns":"a"}'],
    ['plain text', 'plain text'],
    [7, '7'],
    [null, 'null'],
  ])('writes the unknown shape %j out as prim text', (value, text) => {
    expect(readDisplayValue(value)).toEqual({ t: 'prim', v: text, kind: 'string' });
  });
});

describe('reading log entries', () => {
  it('keeps known levels and reads every argument', () => {
    expect(readLogEntry({ level: 'warn', args: [{ t: 'prim', v: 'careful', kind: 'string' }, 3] })).toEqual({
      level: 'warn',
      args: [
        { t: 'prim', v: 'careful', kind: 'string' },
        { t: 'prim', v: '3', kind: 'string' },
      ],
    });
  });

  it('draws an unknown level as log and a missing argument list as empty', () => {
    expect(readLogEntry({ level: 'shout" class="x' })).toEqual({ level: 'log', args: [] });
    expect(readLogEntry(undefined)).toEqual({ level: 'log', args: [] });
  });
});

describe('styles of values', () => {
  it.each([
    ['number', 'number'],
    ['bigint', 'number'],
    ['boolean', 'literal'],
    ['null', 'literal'],
    ['undefined', 'literal'],
    ['function', 'function'],
    ['string', 'plain'],
    ['symbol', 'plain'],
  ] as [PrimKind, string][])('a %s value is drawn %s', (kind, style) => {
    expect(primClass(kind)).toBe(style);
  });

  it('draws display and table entries without the rule, printed ones with it', () => {
    expect(['display', 'table', 'log', 'warn', 'error'].map(isShownValue)).toEqual([true, true, false, false, false]);
  });
});
