import { beforeAll, describe, expect, it } from 'vitest';
import { collectImports, importedSpecifiers, isBareSpecifier, loadJavaScriptParser, packageName, parseCell } from './imports';
import type { CellState } from '../store/types';
import { makeDoc } from './testing';

beforeAll(() => loadJavaScriptParser());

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
      [
        'js',
        "const m = await import('alpha'); import g from '@scope/gamma/sub'; import u from 'https://x/y.js'; import '/abs.js'",
      ],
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

// Import forms and documents as Save collects them.
function cell(lang: string, body: string, kind: 'code' | 'text' = 'code'): CellState {
  return {
    id: 'c0',
    kind,
    lang,
    info: '',
    body,
    raw: '',
    original: null,
    output: null,
    status: 'idle',
    collapsed: false,
    execNo: 0,
  };
}

describe('importedSpecifiers', () => {
  it.each([
    ['default import', "import confetti from 'canvas-confetti';", ['canvas-confetti']],
    ['named imports over lines', 'import {\n  a,\n  b as c,\n} from "lodash-es"', ['lodash-es']],
    ['namespace import', "import * as d3 from 'd3'", ['d3']],
    ['default and namespace', "import x, * as y from 'pkg'", ['pkg']],
    ['a binding called from', "import { from } from 'rxjs'", ['rxjs']],
    ['side-effect import', "import 'water.css'", ['water.css']],
    ['dynamic import', "const m = await import('dayjs');", ['dayjs']],
    ['dynamic import with options', "await import('x', { with: { type: 'json' } })", ['x']],
    ['several in order with repeats', "import a from 'a'; import b from 'b'\nimport('a')", ['a', 'b', 'a']],
    ['escaped quote in a specifier', "import q from 'it\\'s'", ["it's"]],
  ])('finds a %s', (_name, source, expected) => {
    expect(importedSpecifiers(source)).toEqual(expected);
  });

  it.each([
    ['comments', "// import a from 'no'\n/* import('no') */ let x = 1;"],
    ['strings', 'const s = "import a from \'no\'"; const t = \'import("no")\';'],
    ['templates', "const s = `import a from 'no' ${1 + 2} import('no')`;"],
    ['regular expressions', "const r = /import('no')/g; const q = x / 2 / 3;"],
    ['import.meta', 'console.log(import.meta.url)'],
    ['a method called import', "loader.import('no'); loader?.import('no')"],
    ['a computed dynamic import', "await import(name); await import('a' + b)"],
  ])('ignores imports inside %s', (_name, source) => {
    expect(importedSpecifiers(source)).toEqual([]);
  });

  it('reads on after a template with nested braces', () => {
    const source = "const s = `a ${ {k: `b${1}`}.k } c`;\nimport z from 'after';";
    expect(importedSpecifiers(source)).toEqual(['after']);
  });
});

describe('isBareSpecifier', () => {
  it.each([
    ['lodash', true],
    ['@scope/pkg/sub.js', true],
    ['./local.js', false],
    ['../up.js', false],
    ['/abs.js', false],
    ['https://esm.sh/x', false],
    ['data:text/javascript,export default 1', false],
    ['', false],
  ])('%s → %s', (specifier, expected) => {
    expect(isBareSpecifier(specifier)).toBe(expected);
  });
});

describe('collectImports', () => {
  it('keeps the bare specifiers of JavaScript cells only, each once, in first-seen order', () => {
    const doc = {
      cells: [
        cell('', "import nope from 'text-cell'", 'text'),
        cell('html', "<script type=module>import x from 'html-cell'</script>"),
        cell('js', "import b from 'beta';\nimport l from './local.js';\nimport a from 'alpha';"),
        cell('js', "const m = await import('alpha'); import g from 'gamma'; import u from 'https://x/y.js'"),
      ],
    };
    expect(collectImports(doc)).toEqual(['beta', 'alpha', 'gamma']);
  });
});
