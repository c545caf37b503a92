import { afterEach, describe, expect, it } from 'vitest';
import { encodeDisplayValue } from './displayEncoder';

function named(): void {}

describe('encodeDisplayValue', () => {
  it.each([
    { label: 'null', value: null, expected: { t: 'prim', v: 'null', kind: 'null' } },
    { label: 'undefined', value: undefined, expected: { t: 'prim', v: 'undefined', kind: 'undefined' } },
    { label: 'a string', value: 'hi [x]', expected: { t: 'prim', v: 'hi [x]', kind: 'string' } },
    { label: 'a number', value: 1.5, expected: { t: 'prim', v: '1.5', kind: 'number' } },
    { label: 'NaN', value: NaN, expected: { t: 'prim', v: 'NaN', kind: 'number' } },
    { label: 'a boolean', value: false, expected: { t: 'prim', v: 'false', kind: 'boolean' } },
    { label: 'a big integer', value: 10n, expected: { t: 'prim', v: '10', kind: 'bigint' } },
    { label: 'a symbol', value: Symbol('s'), expected: { t: 'prim', v: 'Symbol(s)', kind: 'symbol' } },
    { label: 'a named function', value: named, expected: { t: 'prim', v: 'ƒ named()', kind: 'function' } },
    {
      label: 'an anonymous function',
      value: (
        () => () =>
          1
      )(),
      expected: { t: 'prim', v: 'ƒ anonymous()', kind: 'function' },
    },
    { label: 'an empty array', value: [], expected: { t: 'json', text: '[]' } },
    { label: 'an object', value: { a: [1, 'x'] }, expected: { t: 'json', text: '{\n  "a": [\n    1,\n    "x"\n  ]\n}' } },
  ])('$label', ({ value, expected }) => {
    expect(encodeDisplayValue(value, true)).toEqual(expected);
  });

  it('encodes errors with name, message and stack', () => {
    const error = new RangeError('too far');
    expect(encodeDisplayValue(error, false)).toEqual({ t: 'error', message: 'RangeError: too far', stack: error.stack });
  });

  it('shows arrays of objects as tables only when tables are allowed, at most 500 rows', () => {
    const rows = Array.from({ length: 600 }, (_, i) => ({ i }));
    const shown = encodeDisplayValue(rows, true);
    expect(shown).toMatchObject({ t: 'table', columns: ['i'] });
    expect(shown.t === 'table' && shown.rows.length).toBe(500);
    expect(shown.t === 'table' && shown.rows[499]).toEqual([499]);
    expect(encodeDisplayValue(rows.slice(0, 2), false)).toEqual({
      t: 'json',
      text: '[\n  {\n    "i": 0\n  },\n  {\n    "i": 1\n  }\n]',
    });
  });

  it('takes columns in order of first appearance and converts cell values to JSON scalars', () => {
    const value = [
      { a: 1, b: { deep: true } },
      { b: undefined, c: null, d: [1], e: Infinity, f: 7n, g: named },
    ];
    expect(encodeDisplayValue(value, true)).toEqual({
      t: 'table',
      columns: ['a', 'b', 'c', 'd', 'e', 'f', 'g'],
      rows: [
        [1, '{"deep":true}', null, null, null, null, null],
        [null, null, null, '[1]', null, '7', 'ƒ named()'],
      ],
    });
  });

  it.each([
    { label: 'an array holding an array', value: [{ a: 1 }, [2]] },
    { label: 'an array holding null', value: [{ a: 1 }, null] },
    { label: 'an array of numbers', value: [1, 2] },
  ])('no table for $label', ({ value }) => {
    expect(encodeDisplayValue(value, true).t).toBe('json');
  });

  it('writes an object met twice as "[Circular]", also without a cycle', () => {
    const shared = { n: 1 };
    const looped: Record<string, unknown> = { name: 'me' };
    looped.self = looped;
    expect(JSON.parse((encodeDisplayValue({ one: shared, two: shared }, false) as { text: string }).text)).toEqual({
      one: { n: 1 },
      two: '[Circular]',
    });
    expect(JSON.parse((encodeDisplayValue(looped, false) as { text: string }).text)).toEqual({ name: 'me', self: '[Circular]' });
  });

  it('writes maps, sets, big integers and functions inside JSON', () => {
    const value = { m: new Map<string, unknown>([['k', 1n]]), s: new Set([1, 2]), f: named, when: new Date(0) };
    expect(JSON.parse((encodeDisplayValue(value, true) as { text: string }).text)).toEqual({
      m: { k: '1' },
      s: [1, 2],
      f: 'ƒ named()',
      when: '1970-01-01T00:00:00.000Z',
    });
  });

  it('falls back to the text form when JSON gives nothing or throws', () => {
    const unencodable = { toJSON: () => undefined, toString: () => 'odd' };
    expect(encodeDisplayValue(unencodable, false)).toEqual({ t: 'json', text: 'odd' });
    const throwing = {
      toJSON() {
        throw new Error('no');
      },
      toString: () => 'thrower',
    };
    expect(encodeDisplayValue(throwing, false)).toEqual({ t: 'prim', v: 'thrower', kind: 'string' });
    expect(encodeDisplayValue(Object.create(null), false)).toEqual({ t: 'json', text: '{}' });
  });

  describe('document nodes', () => {
    class FakeNode {
      constructor(
        readonly outerHTML: string | undefined,
        readonly textContent: string | null,
      ) {}
    }
    const original = (globalThis as { Node?: unknown }).Node;
    afterEach(() => {
      (globalThis as { Node?: unknown }).Node = original;
    });

    it.each([
      { label: 'an element', node: new FakeNode('<b>x</b>', 'x'), text: '<b>x</b>' },
      { label: 'a text node', node: new FakeNode(undefined, 'plain'), text: 'plain' },
      { label: 'a long element', node: new FakeNode(`<p>${'y'.repeat(2100)}</p>`, ''), text: `<p>${'y'.repeat(1997)}…` },
    ])('$label', ({ node, text }) => {
      (globalThis as { Node?: unknown }).Node = FakeNode;
      expect(encodeDisplayValue(node, true)).toEqual({ t: 'node', text });
    });
  });

  it('is self-contained, so its source text runs in the page frame', () => {
    const rebuilt = new Function(`return (${encodeDisplayValue.toString()})`)() as typeof encodeDisplayValue;
    expect(rebuilt([{ a: 1 }], true)).toEqual({ t: 'table', columns: ['a'], rows: [[1]] });
    expect(rebuilt(new Error('e'), false)).toMatchObject({ t: 'error', message: 'Error: e' });
  });
});
