import { describe, expect, it } from 'vitest';
import { collectImports, importedSpecifiers, isBareSpecifier, packageName, parseCell } from './imports';
import { makeDoc } from './testing';

describe('importedSpecifiers', () => {
  it.each([
    ['default import', "import confetti from 'canvas-confetti';", ['canvas-confetti']],
    ['named and namespace imports', "import { a } from 'x'; import * as y from 'y'", ['x', 'y']],
    ['side-effect import', "import 'water.css'", ['water.css']],
    ['dynamic import with a literal, nested in a function', "async function f() { return import('dayjs') }", ['dayjs']],
    ['dynamic import with options', "await import('j', { with: { type: 'json' } })", ['j']],
    ['re-export of names', "export { a, b as c } from 'lib-a'", ['lib-a']],
    ['re-export of everything', "export * from 'lib-b'; export * as ns from 'lib-c'", ['lib-b', 'lib-c']],
    ['top-level await', "const m = await import('m'); console.log(m)", ['m']],
    ['repeats in source order', "import a from 'a'; import b from 'b'\nimport('a')", ['a', 'b', 'a']],
  ])('finds a %s', (_name, source, expected) => {
    expect(importedSpecifiers(source)).toEqual(expected);
  });

  it.each([
    ['a local export', 'export const a = 1; export { a as b }'],
    ['a computed dynamic import', "await import(name); await import('a' + b); await import(`t`)"],
    ['text that only looks like imports', "// import a from 'no'\nconst s = \"import('no')\"; loader.import('no')"],
    ['a cell that does not parse', "import a from 'a'; let = ;"],
  ])('finds nothing in %s', (_name, source) => {
    expect(importedSpecifiers(source)).toEqual([]);
  });
});

describe('parseCell', () => {
  it('gives the message without its position, and the 1-based line', () => {
    expect(parseCell('const a = 1;\nconst b = ;')).toEqual({ failure: { message: 'Unexpected token', line: 2, column: 10 } });
  });
});

describe('collectImports', () => {
  it('keeps the bare specifiers of JavaScript cells, each once, in first-seen order; unparsable cells are skipped', () => {
    const doc = makeDoc([
      ['text', "import nope from 'text-cell'"],
      ['html', "<script type=module>import x from 'html-cell'</script>"],
      ['js', "import b from 'beta';\nimport l from './local.js';\nexport * from 'alpha';"],
      ['js', "import broken from 'broken'; let = ;"],
      ['js', "const m = await import('alpha'); import g from '@scope/gamma/sub'; import u from 'https://x/y.js'; import '/abs.js'"],
      ['js', "import 'beta'; import n from 'node:fs'"],
    ]);
    expect(collectImports(doc)).toEqual(['beta', 'alpha', '@scope/gamma/sub']);
  });
});

describe('isBareSpecifier', () => {
  it.each([
    ['lodash', true],
    ['@scope/pkg/sub.js', true],
    ['water.css', true],
    ['./local.js', false],
    ['../up.js', false],
    ['/abs.js', false],
    ['https://esm.sh/x', false],
    ['my_scheme://x', false],
    ['data:text/javascript,export default 1', false],
    ['', false],
  ])('%s → %s', (specifier, expected) => {
    expect(isBareSpecifier(specifier)).toBe(expected);
  });
});

describe('packageName', () => {
  it.each([
    ['d3', 'd3'],
    ['lodash-es/fp', 'lodash-es'],
    ['chart.js/auto/extra', 'chart.js'],
    ['@scope/name', '@scope/name'],
    ['@scope/name/sub/path', '@scope/name'],
    ['@scope', '@scope'],
  ])('%s → %s', (specifier, expected) => {
    expect(packageName(specifier)).toBe(expected);
  });
});
