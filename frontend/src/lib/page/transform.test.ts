import { beforeAll, describe, expect, it } from 'vitest';
import { loadJavaScriptParser } from '../run/imports';
import { TransformError, transformCell } from './transform';

beforeAll(() => loadJavaScriptParser());

/** The var line and the rewritten body of a script (the part between the wrapper's lines). */
function parts(source: string): { head: string; exposed: string; body: string } {
  const { script } = transformCell(source, 'c1');
  const match = /^(var [^\n]*;\n)?__tk\.run\("c1", async \(console, display\) => \{(.*)\n([\s\S]*)\n\}\);$/.exec(script);
  if (!match) throw new Error(`unexpected script shape:\n${script}`);
  return { head: match[1] ?? '', exposed: match[2], body: match[3] };
}

describe('transformCell', () => {
  it('wraps the body in __tk.run with the cell id as JSON and the var line first', () => {
    expect(transformCell('const a = 1;\nfunction f() { return a; }', 'cell "7"').script).toBe(
      'var a, f;\n__tk.run("cell \\"7\\"", async (console, display) => {globalThis.f = f;\n(a = 1);\nfunction f() { return a; }\n});',
    );
    // Nothing declared: no var line, nothing exposed.
    expect(transformCell('console.log(1)', 'x').script).toBe('__tk.run("x", async (console, display) => {\nconsole.log(1)\n});');
  });

  it.each([
    { source: 'let a;', head: 'var a;\n', body: '(a = undefined);' },
    { source: 'var a = 1, b = a + 1;', head: 'var a, b;\n', body: '(a = 1); (b = a + 1);' },
    { source: 'const { a, b: { c = 2 }, ...rest } = o;', head: 'var a, c, rest;\n', body: '({ a, b: { c = 2 }, ...rest } = o);' },
    { source: 'const [x, , [y = 1], ...zs] = list;', head: 'var x, y, zs;\n', body: '([x, , [y = 1], ...zs] = list);' },
    { source: 'class Point { x = 1 }', head: 'var Point;\n', body: 'Point = class Point { x = 1 };' },
    { source: 'export const k = 3;', head: 'var k;\n', body: '(k = 3);' },
    { source: 'export class K {}', head: 'var K;\n', body: 'K = class K {};' },
    { source: 'let k = 1;\nexport { k };\nexport * from "m";', head: 'var k;\n', body: '(k = 1);\n\n' },
    { source: 'export default 5;', head: '', body: '' },
    { source: 'if (x) { const inner = 1; }', head: '', body: 'if (x) { const inner = 1; }' },
  ])('declarations: $source', ({ source, head, body }) => {
    const result = parts(source);
    expect(result.head).toBe(head);
    expect(result.body).toBe(body);
  });

  it('keeps function declarations in place and exposes them on globalThis', () => {
    const result = parts('export function f() {}\nasync function* g() {}\nf(g);');
    expect(result.head).toBe('var f, g;\n');
    expect(result.exposed).toBe('globalThis.f = f; globalThis.g = g;');
    expect(result.body).toBe('function f() {}\nasync function* g() {}\nf(g);');
  });

  it('turns imports into awaited dynamic imports, counting module variables per cell', () => {
    const source = [
      "import d, { a, b as c, 'x-y' as xy } from 'lib';",
      "import * as ns from '@s/p/sub';",
      "import './local.js';",
      "import again from 'lib';",
    ].join('\n');
    const result = transformCell(source, 'c1');
    expect(parts(source).head).toBe('var d, a, c, xy, ns, again;\n');
    expect(parts(source).body).toBe(
      [
        'const __tk_m0 = await import("lib"); d = __tk_m0.default; a = __tk_m0["a"]; c = __tk_m0["b"]; xy = __tk_m0["x-y"];',
        'const __tk_m1 = await import("@s/p/sub"); ns = __tk_m1;',
        'const __tk_m2 = await import("./local.js");',
        'const __tk_m3 = await import("lib"); again = __tk_m3.default;',
      ].join('\n'),
    );
    expect(result.imports).toEqual(['lib', '@s/p/sub']);
  });

  it('runs as a script: a declared constant and function reach the global object, awaits work', async () => {
    const { script } = transformCell('const n = await Promise.resolve(41);\nfunction next() { return n + 1; }', 'c');
    const scope: Record<string, unknown> = {};
    let body: ((console: unknown, display: unknown) => Promise<void>) | undefined;
    const tk = { run: (_id: string, fn: typeof body) => (body = fn) };
    // The var line declares on the global object of the page; here a with-scope stands in for it.
    new Function('scope', '__tk', 'globalThis', `with (scope) { ${script.replace(/^var [^\n]*\n/, '')} }`)(
      new Proxy(scope, { has: (_t, key) => key !== '__tk' && key !== 'globalThis' && key !== 'Promise' }),
      tk,
      scope,
    );
    await body?.(console, () => {});
    expect(scope.n).toBe(41);
    expect((scope.next as () => number)()).toBe(42);
  });

  it.each([
    { source: 'sql(`SELECT ${x}`)', lines: [1] },
    { source: 'sql("SELECT " + x)', lines: [1] },
    { source: 'const r = 1;\nawait sql(\n  "a" + `b` + x, [1])', lines: [3] },
    { source: 'f(() => sql(`x ${1}`)); g(sql(`${a}`))', lines: [1, 1] },
    { source: 'sql`SELECT ${x}`', lines: [] },
    { source: 'sql("SELECT " + "1" + `2`)', lines: [] },
    { source: 'sql(`SELECT 1`, x)', lines: [] },
    { source: 'sql(query)', lines: [] },
    { source: 'sql()', lines: [] },
    { source: 'db.sql(`x ${y}`)', lines: [] },
    { source: 'sql("a" - x)', lines: [] },
  ])('unsafe sql warning for $source', ({ source, lines }) => {
    expect(transformCell(source, 'c').warnings).toEqual(lines.map((line) => ({ code: 'js.unsafeSql', line })));
  });

  it('throws the parser message without its position, with line and column', () => {
    let caught: unknown;
    try {
      transformCell('const a = 1;\nconst = 2;', 'c');
    } catch (error) {
      caught = error;
    }
    expect(caught).toBeInstanceOf(TransformError);
    expect(caught).toMatchObject({ message: 'Unexpected token', line: 2, column: 6 });
  });
});
