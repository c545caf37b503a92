import { beforeEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../i18n';
import type { CellOutput } from '../run/outputs';
import type { Result } from '../run/records';
import type { CellState, CellStatus } from '../store/types';
import { buildExportPage, runMark } from './exportPage';
import { escapeHTML } from './htmlText';

// These tests give the builder a text renderer that only escapes: the Markdown side, which needs
// a DOM, is tested in the browser (textCellHTML.test.ts).

let nextId = 0;

function cell(fields: Partial<CellState> & Pick<CellState, 'kind'>): CellState {
  return {
    id: `c${++nextId}`,
    lang: '',
    info: '',
    body: '',
    raw: 'raw',
    original: null,
    output: null,
    status: 'idle',
    collapsed: false,
    execNo: 0,
    ...fields,
  };
}

function code(lang: string, body: string, output: CellOutput | null = null, status: CellStatus = 'ok', execNo = 1): CellState {
  return cell({ kind: 'code', lang, body, output, status, execNo });
}

function page(cells: CellState[], options: { name?: string; hasRun?: boolean } = {}): string {
  return buildExportPage({
    name: options.name ?? 'Lesson.tovrel',
    exportedAt: '16 December 2026 at 23:40',
    hasRun: options.hasRun ?? true,
    cells,
    renderText: (markdown) => `<p>${escapeHTML(markdown)}</p>`,
  });
}

function result(fields: Partial<Result>): Result {
  return { statement: '', offset: 0, verb: 'SELECT', hasRows: false, changes: 0, millis: 1.5, ...fields };
}

/** The tags of the page (text never holds "<": everything that is text is escaped). */
function tags(html: string): string[] {
  return html.match(/<[^>]*>/g) ?? [];
}

/** Tags carrying an event attribute or any address other than a data image. */
function unsafeTags(html: string): string[] {
  return tags(html).filter(
    (tag) => /\son[a-z]+\s*=/i.test(tag) || /(https?:)?\/\//i.test(tag) || /\s(src|href|srcset|action)\s*=/i.test(tag),
  );
}

const hostile =
  '<script>alert(1)</script><img src="https://evil.example/x.png" onerror="steal()"> & "quoted" \'single\' //cdn.example/x.js';

beforeEach(() => setLanguage('en'));

describe('the exported page', () => {
  it('escapes every text from the document and its outputs, so no markup of theirs gets through', () => {
    const sql: CellOutput = {
      type: 'sql',
      run: {
        results: [result({ hasRows: true, columns: [hostile, 'n', 'none', 'bytes'], rows: [[hostile, 3, null, { blob: 12 }]] })],
        error: { code: 'sql', message: hostile, statement: hostile, offset: 0, length: 5 },
      },
    };
    const go: CellOutput = {
      type: 'go',
      logs: [
        { level: 'log', args: [{ t: 'prim', v: hostile, kind: 'string' }] },
        { level: 'display', args: [{ t: 'table', columns: [hostile], rows: [[hostile]] }] },
        { level: 'log', args: [{ t: 'json', text: hostile }] },
      ],
      error: { kind: 'panic', message: hostile, line: 2 },
      warnings: [{ line: 1, column: 1, message: hostile, soft: true }],
    };
    const js: CellOutput = {
      type: 'js',
      logs: [
        {
          level: 'error',
          args: [
            { t: 'node', text: hostile },
            { t: 'error', message: hostile },
          ],
        },
      ],
      warnings: [],
      error: { message: hostile },
    };
    const php: CellOutput = {
      type: 'php',
      output: hostile,
      html: true,
      notInstalled: false,
      error: { kind: 'php', message: hostile },
    };
    const html = page(
      [
        cell({ kind: 'text', body: hostile }),
        code('sql', hostile, sql, 'error'),
        { ...code('csv', hostile), info: hostile },
        code('go', hostile, go, 'error'),
        code('js', hostile, js, 'error'),
        code('php', hostile, php, 'error'),
        code('html', hostile, { type: 'web', error: { message: hostile } }, 'error'),
        code('sql', hostile, { type: 'callError', method: hostile, message: hostile }, 'error'),
      ],
      { name: hostile },
    );
    expect(html).not.toMatch(/<script/i);
    expect(unsafeTags(html)).toEqual([]);
    const escaped = escapeHTML(hostile);
    // The name (title and head), every cell's source and info, and each output's texts.
    expect(html.split(escaped).length - 1).toBeGreaterThanOrEqual(20);
    expect(html).toContain('<td class="null">NULL</td>');
    expect(html).toContain('<td class="blob">BLOB (12 B)</td>');
  });

  it('keeps its own markup free of scripts, event attributes and addresses, and forbids loading anything', () => {
    const html = page([
      code('sql', 'SELECT 1', {
        type: 'sql',
        run: { results: [result({ hasRows: true, columns: ['1'], rows: [[1]] })], error: null },
      }),
    ]);
    expect(html.startsWith('<!DOCTYPE html>\n<html lang="en">')).toBe(true);
    expect(html).toContain(`<meta http-equiv="Content-Security-Policy" content="default-src 'none'; img-src data:;`);
    expect(html).not.toMatch(/<script|<link|<iframe|@import|url\(/i);
    expect(unsafeTags(html)).toEqual([]);
    expect(html).not.toMatch(/https?:|\/\//i);
  });

  it.each<[string, Partial<CellState>, string | null, string | null]>([
    ['a cell that ran', { status: 'ok', output: { type: 'csv', run: { result: null, error: null } } }, null, null],
    ['a cell that failed', { status: 'error', output: { type: 'web', error: { message: 'x' } } }, null, null],
    ['an outdated cell', { status: 'stale' }, 'outdated', 'Outdated: a cell above ran again after this one'],
    ['a cell skipped after a failure', { status: 'skipped' }, 'not run', 'Not run: a cell above failed.'],
    ['a cell never run', { status: 'idle' }, 'not run', 'This cell has not run: there is no result yet.'],
    ['a web cell that ran (it has no output)', { status: 'ok', lang: 'css' }, null, null],
  ])('marks %s accordingly', (_name, fields, badge, note) => {
    const html = page([cell({ kind: 'code', lang: 'sql', body: 'SELECT 1', ...fields })]);
    const marker = /<span class="marker [^"]*">([^<]*)<\/span>/.exec(html)?.[1] ?? null;
    const shownNote = /<div class="cell-note">([^<]*)<\/div>/.exec(html)?.[1] ?? null;
    expect(marker).toBe(badge);
    if (note === null) expect(shownNote).toBeNull();
    else expect(shownNote).toContain(note);
  });

  it('reads a cell with an older output and no finished run as run: its output is what the page showed', () => {
    expect(runMark({ status: 'idle', output: { type: 'csv', run: { result: null, error: null } } })).toBeNull();
    expect(runMark({ status: 'pending', output: null })).toBe('notRun');
  });

  it('shows result tables with all their rows and meta line, statement lines, loaded CSV tables and SQL errors', () => {
    const rows = Array.from({ length: 150 }, (_, index) => [index + 1, `name ${index + 1}`]);
    const html = page([
      code('csv', 'id,name\n1,Ann', {
        type: 'csv',
        run: {
          result: { table: 'kunden', columns: ['id', 'name'], types: null, primaryKey: 'id', rows: 1, createSql: '' },
          error: null,
        },
      }),
      code('sql', 'CREATE TABLE t(x); SELECT …; SELEC', {
        type: 'sql',
        run: {
          results: [
            result({ verb: 'CREATE', object: 'TABLE', name: 't', millis: 0.4 }),
            result({ hasRows: true, columns: ['id', 'name'], rows, truncated: true, millis: 12 }),
          ],
          error: { code: 'sql', message: 'near "SELEC": syntax error', statement: 'SELEC', offset: 30, length: 5 },
        },
      }),
    ]);
    expect(html).toContain('<div class="done">✓ Table kunden: 1 row, 2 columns · primary key: id</div>');
    expect(html).toContain('<div class="done">✓ Table t created · 0.4 ms</div>');
    expect(html).toContain('<th class="column">id</th><th class="column">name</th>');
    expect(html.match(/<tr><td class="number">/g)).toHaveLength(150);
    expect(html).toContain('<tr><td class="number">150</td><td class="text">name 150</td></tr>');
    expect(html).toContain('<div class="meta">150 rows · showing the first 150 · 12 ms</div>');
    expect(html).toContain(
      '<div class="error-title">SQL error</div><div class="error-detail">near &quot;SELEC&quot;: syntax error</div><pre class="error-statement">SELEC</pre>',
    );
  });

  it('shows Go and PHP output, JavaScript logs, and says that the live page of web cells is not included', () => {
    const html = page([
      code('go', 'fmt.Println("hi")', {
        type: 'go',
        logs: [{ level: 'log', args: [{ t: 'prim', v: 'hi', kind: 'string' }] }],
        warnings: [],
      }),
      code('php', 'echo 1;', { type: 'php', output: 'one\ntwo', html: false, notInstalled: false }),
      code('php', 'echo 1;', { type: 'php', output: '', html: false, notInstalled: true }, 'error'),
      code('js', 'console.warn(2)', {
        type: 'js',
        logs: [{ level: 'warn', args: [{ t: 'prim', v: '2', kind: 'number' }] }],
        warnings: [],
      }),
      code('html', '<h1>Hi</h1>'),
    ]);
    expect(html).toContain('<div class="entry level-log ruled"><span class="value prim plain">hi</span></div>');
    expect(html).toContain('<pre class="printed">one\ntwo</pre>');
    expect(html).toContain('PHP cells need the PHP runtime');
    expect(html).toContain('<div class="entry level-warn ruled"><span class="value prim number">2</span></div>');
    expect(html).toContain('<pre class="source"><code>&lt;h1&gt;Hi&lt;/h1&gt;</code></pre>');
    expect(html.match(/class="cell-note page-note"/g)).toHaveLength(2);
    expect(html).toContain('The live page of HTML, CSS and JavaScript cells is not part of it.');
  });

  it('leaves out library blocks and blank text cells, and says when the document has not run', () => {
    const html = page(
      [
        cell({ kind: 'text', body: '\n\n', raw: '\n\n' }),
        code('tovrelkit-lib', 'H4sIA…'),
        cell({ kind: 'text', body: 'Intro' }),
        code('sql', 'SELECT 1', null, 'idle', 0),
      ],
      { hasRun: false },
    );
    expect(html).not.toContain('H4sIA');
    expect(html.match(/<section /g)).toHaveLength(2);
    expect(html.match(/<section class="text-cell">/g)).toHaveLength(1);
    expect(html).toContain('<p>The cells of this document have not run yet.</p>');
    expect(html).not.toContain('<span class="exec-no"');
  });

  it('speaks German when the app does', () => {
    setLanguage('de');
    const html = page([
      code('sql', 'SELECT 1', {
        type: 'sql',
        run: { results: [result({ hasRows: true, columns: ['a'], rows: [[1], [2]], millis: 3 })], error: null },
      }),
      code('sql', 'SELECT 2', null, 'stale'),
      code('js', 'x'),
    ]);
    expect(html.startsWith('<!DOCTYPE html>\n<html lang="de">')).toBe(true);
    expect(html).toContain('<div class="meta">2 Zeilen · 3,0 ms</div>');
    expect(html).toContain('>veraltet</span>');
    expect(html).toContain('Veraltet: Eine Zelle darüber wurde danach erneut ausgeführt');
    expect(html).toContain('die Seite selbst lässt sich nicht exportieren');
    expect(html).toContain('Aus TovrelKit exportiert am 16 December 2026 at 23:40');
  });
});
