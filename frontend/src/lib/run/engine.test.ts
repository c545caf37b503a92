import { afterEach, describe, expect, it } from 'vitest';
import { deferred } from '../lifecycle/fakeService';
import { t } from '../i18n';
import type { DocumentState } from '../store/types';
import { runAll, runCell } from './engine';
import { libraryState } from './libraryState';
import type { CellOutput } from './outputs';
import { setPageManager, type ExecResult } from './pageRunner';
import { closeSession, resetSession } from './session';
import { stopRun } from './stop';
import { callLines, installFakes, makeDoc } from './testing';

afterEach(() => setPageManager(null));

const statuses = (doc: DocumentState) => doc.cells.map((cell) => cell.status);
const numbers = (doc: DocumentState) => doc.cells.map((cell) => cell.execNo);
const ids = (doc: DocumentState) => doc.cells.map((cell) => cell.id);

describe('run all', () => {
  it('prepares, runs each cell with a checkpoint, stops at a failure and skips the rest', async () => {
    const { service } = installFakes();
    const doc = makeDoc([
      ['sql', 'A'],
      ['text', 'prose'],
      ['sql', 'FAIL'],
      ['sql', 'C'],
      ['tovrelkit-lib', 'x'],
    ]);
    const [a, , b, c] = ids(doc);
    await runAll(doc);

    expect(callLines(service)).toEqual([
      `Reset(${doc.sid})`,
      `page.reload(${doc.sid}, {})`,
      `RunSQL(${doc.sid}, A)`,
      `Checkpoint(${doc.sid}, ${a})`,
      `RunSQL(${doc.sid}, FAIL)`,
      `Checkpoint(${doc.sid}, ${b})`,
    ]);
    expect(statuses(doc)).toEqual(['ok', 'idle', 'error', 'skipped', 'idle']);
    expect(numbers(doc)).toEqual([1, 0, 2, 0, 0]);
    expect(doc.cells[3].id).toBe(c);
    expect((doc.cells[2].output as CellOutput).type).toBe('sql');
    expect(doc).toMatchObject({ running: false, hasRun: true, runCounter: 1, execCounter: 2, loadingLibs: false });
  });

  it('clears earlier outputs and numbers and counts from 1 again', async () => {
    installFakes();
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
    ]);
    await runAll(doc);
    doc.liveChanged = true;
    await runAll(doc);
    expect(numbers(doc)).toEqual([1, 2]);
    expect(doc).toMatchObject({ liveChanged: false, runCounter: 2 });
  });
});

describe('run cell', () => {
  it('runs the third cell of a fresh document after preparing and running the two above', async () => {
    const { service } = installFakes();
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
      ['sql', 'C'],
    ]);
    const [a, b, c] = ids(doc);
    await runCell(c, doc);

    expect(callLines(service)).toEqual([
      `Reset(${doc.sid})`,
      `page.reload(${doc.sid}, {})`,
      `RunSQL(${doc.sid}, A)`,
      `Checkpoint(${doc.sid}, ${a})`,
      `RunSQL(${doc.sid}, B)`,
      `Checkpoint(${doc.sid}, ${b})`,
      `RestoreState(${doc.sid}, ${b})`,
      `RunSQL(${doc.sid}, C)`,
      `Checkpoint(${doc.sid}, ${c})`,
    ]);
    expect(numbers(doc)).toEqual([1, 2, 3]);
    expect(statuses(doc)).toEqual(['ok', 'ok', 'ok']);
    expect(doc).toMatchObject({ running: false, hasRun: true, runCounter: 1 });
  });

  it('re-running the first cell restores "@empty", marks the others stale and takes the next number', async () => {
    const { service } = installFakes();
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'FAIL'],
      ['text', ''],
      ['sql', 'C'],
    ]);
    const [a] = ids(doc);
    await runCell(doc.cells[3].id, doc);
    expect(statuses(doc)).toEqual(['ok', 'error', 'idle', 'skipped']);
    doc.cells[1].body = 'B';
    await runCell(doc.cells[1].id, doc);
    await runCell(doc.cells[3].id, doc);
    expect(numbers(doc)).toEqual([1, 2 + 1, 0, 4]);
    service.calls.length = 0;

    await runCell(a, doc);
    expect(callLines(service)).toEqual([
      `RestoreState(${doc.sid}, @empty)`,
      `RunSQL(${doc.sid}, A)`,
      `Checkpoint(${doc.sid}, ${a})`,
    ]);
    expect(statuses(doc)).toEqual(['ok', 'stale', 'idle', 'stale']);
    expect(numbers(doc)).toEqual([5, 3, 0, 4]);
  });

  it('restores to the nearest run cell above, which may be a failed or stale one', async () => {
    const { service } = installFakes();
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
      ['sql', 'C'],
    ]);
    const [a, b, c] = ids(doc);
    await runAll(doc);
    await runCell(a, doc);
    service.calls.length = 0;
    await runCell(c, doc);
    // B is stale: it counts as run, so it is not run again and its checkpoint is the base.
    expect(callLines(service)).toEqual([
      `RestoreState(${doc.sid}, ${b})`,
      `RunSQL(${doc.sid}, C)`,
      `Checkpoint(${doc.sid}, ${c})`,
    ]);
  });

  it('leaves the requested cell "skipped" when a cell above fails, without restoring', async () => {
    const { service } = installFakes();
    const doc = makeDoc([
      ['sql', 'FAIL'],
      ['sql', 'B'],
    ]);
    await runCell(doc.cells[1].id, doc);
    expect(statuses(doc)).toEqual(['error', 'skipped']);
    expect(service.methods()).not.toContain('RestoreState');
    expect(doc.running).toBe(false);
  });

  it('is ignored while the document runs, and ignores cells that do not run', async () => {
    const { service } = installFakes();
    const doc = makeDoc([
      ['sql', 'A'],
      ['text', 'prose'],
      ['tovrelkit-lib', 'x'],
    ]);
    doc.running = true;
    await runCell(doc.cells[0].id, doc);
    expect(service.calls).toEqual([]);
    doc.running = false;
    doc.hasRun = true;
    for (const cell of doc.cells.slice(1)) await runCell(cell.id, doc);
    await runCell('no-such-cell', doc);
    expect(service.calls).toEqual([]);
    expect(doc).toMatchObject({ running: false, runCounter: 3 });
  });

  it('running one cell resolves after its run and leaves the cells below alone', async () => {
    installFakes();
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
    ]);
    await runCell(doc.cells[0].id, doc);
    expect(statuses(doc)).toEqual(['ok', 'idle']);
    expect(doc.running).toBe(false);
  });
});

describe('superseded runs', () => {
  it('a started cell finishes its call, checkpoint, status and number; the old run stops there', async () => {
    const held = deferred<unknown>();
    const { service } = installFakes();
    const healthy = service.handlers.RunSQL;
    service.handlers.RunSQL = (sid, body) => (body === 'B' ? held.promise : healthy(sid, body));
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
      ['sql', 'C'],
    ]);
    const [, b] = ids(doc);

    const first = runAll(doc);
    await until(() => service.methods().filter((method) => method === 'RunSQL').length === 2);
    expect(doc.cells[1].status).toBe('running');
    await resetSession(doc);
    const countAfterReset = doc.runCounter;
    held.resolve({ results: [], error: null });
    await first;

    expect(callLines(service).at(-1)).toBe(`Checkpoint(${doc.sid}, ${b})`);
    expect(doc.cells[1]).toMatchObject({ status: 'ok', execNo: 1 });
    expect(doc.cells[2].status).toBe('idle');
    expect(service.calls.filter((call) => call.args[1] === 'C')).toEqual([]);
    expect(doc).toMatchObject({ running: false, runCounter: countAfterReset });
  });

  it('a reset during preparation leaves the document "not run"', async () => {
    const held = deferred<unknown>();
    const { service } = installFakes({ Reset: () => held.promise });
    const doc = makeDoc([['sql', 'A']]);
    const run = runAll(doc);
    await until(() => service.methods().includes('Reset'));
    service.handlers.Reset = () => null;
    const reset = resetSession(doc);
    held.resolve(null);
    await Promise.all([run, reset]);
    expect(doc).toMatchObject({ hasRun: false, running: false });
    expect(service.methods()).not.toContain('RunSQL');
  });

  it('closing the tab while a cell runs: the cell finishes, but no checkpoint reopens the session', async () => {
    const held = deferred<unknown>();
    const { service } = installFakes({ RunSQL: () => held.promise });
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
    ]);
    const run = runAll(doc);
    await until(() => doc.cells[0].status === 'running');
    await closeSession(doc);
    held.resolve({ results: [], error: null });
    await run;
    expect(service.methods()).toEqual(['Reset', 'page.reload', 'RunSQL', 'page.drop', 'CloseSession']);
    expect(doc.cells.map((cell) => cell.status)).toEqual(['ok', 'pending']);
    expect(doc.running).toBe(false);
  });

  it('a new run all takes over: the old run does not run its remaining cells or end the new one', async () => {
    const held = deferred<unknown>();
    const { service } = installFakes();
    const healthy = service.handlers.RunSQL;
    let holdB = true;
    service.handlers.RunSQL = (sid, body) => (body === 'B' && holdB ? ((holdB = false), held.promise) : healthy(sid, body));
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
      ['sql', 'C'],
    ]);

    const first = runAll(doc);
    await until(() => doc.cells[1].status === 'running');
    const second = runAll(doc);
    await second;
    expect(doc).toMatchObject({ running: false, runCounter: 1 });
    held.resolve({ results: [], error: null });
    await first;

    const runsOfC = service.calls.filter((call) => call.method === 'RunSQL' && call.args[1] === 'C');
    expect(runsOfC).toHaveLength(1);
    expect(doc.runCounter).toBe(1);
    expect(statuses(doc)).toEqual(['ok', 'ok', 'ok']);
  });
});

describe('stop', () => {
  it('ends a cell that never returns as "aborted", skips the rest, and the document runs again', async () => {
    const { service, page } = installFakes();
    const never = new Promise<ExecResult>(() => {});
    const doc = makeDoc([
      ['sql', 'A'],
      ['js', 'while (true) {}'],
      ['sql', 'B'],
    ]);
    const [a, spinning, b] = ids(doc);
    page.answer = (cellId) => (cellId === spinning ? never : {});

    const run = runAll(doc);
    await until(() => doc.cells[1].status === 'running');
    await stopRun(doc);
    expect(doc).toMatchObject({ running: false, hasRun: false });
    await run;
    expect(statuses(doc)).toEqual(['ok', 'error', 'skipped']);
    expect(doc.cells[1].output).toMatchObject({ type: 'js', error: { message: 'aborted' } });
    expect(callLines(service).slice(-3)).toEqual([
      `page.exec(${doc.sid}, ${spinning}, js, script of ${spinning})`,
      `page.restart(${doc.sid})`,
      `Checkpoint(${doc.sid}, ${spinning})`,
    ]);

    page.answer = () => ({});
    service.calls.length = 0;
    await runAll(doc);
    expect(statuses(doc)).toEqual(['ok', 'ok', 'ok']);
    expect(numbers(doc)).toEqual([1, 2, 3]);
    expect(callLines(service)[0]).toBe(`Reset(${doc.sid})`);
    expect(service.calls.filter((call) => call.method === 'Checkpoint').map((call) => call.args[1])).toEqual([a, spinning, b]);
    expect(doc).toMatchObject({ running: false, hasRun: true });
  });

  it('restarts the page of an idle document, keeps its outputs and prepares again before the next cell runs', async () => {
    const { service } = installFakes();
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
    ]);
    await runAll(doc);
    const counter = doc.runCounter;
    await stopRun(doc);
    expect(statuses(doc)).toEqual(['ok', 'ok']);
    expect(doc).toMatchObject({ running: false, hasRun: false, runCounter: counter });
    service.calls.length = 0;
    await runCell(doc.cells[1].id, doc);
    expect(service.methods().slice(0, 2)).toEqual(['Reset', 'page.reload']);
    expect(statuses(doc)).toEqual(['ok', 'ok']);
  });

  it('a run stopped while it waits for a service call leaves the straggling answer on its cell only', async () => {
    const held = deferred<unknown>();
    const { service } = installFakes({ RunSQL: () => held.promise });
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
    ]);
    const run = runAll(doc);
    await until(() => doc.cells[0].status === 'running');
    await stopRun(doc);
    held.resolve({ results: [], error: null });
    await run;
    expect(statuses(doc)).toEqual(['ok', 'skipped']);
    expect(service.calls.filter((call) => call.method === 'RunSQL')).toHaveLength(1);
    expect(doc.running).toBe(false);
  });
});

describe('JavaScript cells and libraries', () => {
  const module = btoa('export default 1;');

  it('resolves the imports of all JavaScript cells once, before the reset, into the import map', async () => {
    const { service } = installFakes({
      ResolveLibs: () => ({ modules: { d3: module }, missing: [], errors: {} }),
    });
    const doc = makeDoc(
      [
        ['js', "import * as d3 from 'd3'"],
        ['js', "const x = await import('d3'); import './local.js'"],
      ],
      'libs: {}',
    );
    await runAll(doc);
    expect(callLines(service).slice(0, 3)).toEqual([
      `ResolveLibs(libs: {}, ["d3"])`,
      `Reset(${doc.sid})`,
      `page.reload(${doc.sid}, {"d3":"data:text/javascript;base64,${module}"})`,
    ]);
    expect([...libraryState(doc.sid).imports]).toEqual(['d3']);
    expect(doc.loadingLibs).toBe(false);
  });

  it('shows "loading libraries" while they resolve, also when a newer run took over meanwhile', async () => {
    const first = deferred<unknown>();
    const second = deferred<unknown>();
    const answers = [first, second];
    const { service } = installFakes({ ResolveLibs: () => answers.shift()!.promise });
    const doc = makeDoc([['js', "import x from 'pkg'"]]);
    const older = runAll(doc);
    await until(() => service.methods().length === 1);
    expect(doc.loadingLibs).toBe(true);
    const newer = runAll(doc);
    first.resolve({ modules: {}, missing: [], errors: {} });
    await older;
    expect(doc.loadingLibs).toBe(true);
    second.resolve({ modules: { pkg: 'QQ==' }, missing: [], errors: {} });
    await newer;
    expect(doc).toMatchObject({ loadingLibs: false, running: false, runCounter: 1 });
    expect(service.methods().filter((method) => method === 'Reset')).toHaveLength(1);
  });

  it('a cell that gains an import and runs alone runs the whole document', async () => {
    const { service } = installFakes({ ResolveLibs: () => ({ modules: { d3: module }, missing: [], errors: {} }) });
    const doc = makeDoc([
      ['sql', 'A'],
      ['js', 'console.log(1)'],
    ]);
    const js = doc.cells[1];
    await runAll(doc);
    expect(service.methods()).not.toContain('ResolveLibs');

    service.calls.length = 0;
    await runCell(js.id, doc);
    expect(service.methods()).toEqual(['RestoreState', 'page.exec', 'Checkpoint']);

    js.body = "import * as d3 from 'd3';\nconsole.log(d3)";
    service.calls.length = 0;
    await runCell(js.id, doc);
    expect(service.methods()).toEqual(['ResolveLibs', 'Reset', 'page.reload', 'RunSQL', 'Checkpoint', 'page.exec', 'Checkpoint']);
    expect(numbers(doc)).toEqual([1, 2]);
    expect(doc).toMatchObject({ running: false });

    // Known now: running the cell alone again does not prepare again.
    service.calls.length = 0;
    await runCell(js.id, doc);
    expect(service.methods()).toEqual(['RestoreState', 'page.exec', 'Checkpoint']);
  });

  it.each([
    {
      name: 'a syntax error',
      body: 'const a = 1;\nlet x = ;',
      output: { type: 'js', logs: [], warnings: [], error: { message: 'SyntaxError: Unexpected token', line: 2 } },
      execs: 0,
    },
    {
      name: 'a missing package (by its package name)',
      body: "import fp from 'lodash-es/fp'",
      output: { type: 'js', logs: [], warnings: [], missing: ['lodash-es'], error: { message: t('libs.missing') } },
      execs: 0,
    },
    {
      name: 'a library that failed to load',
      body: "import Chart from 'chart.js/auto'",
      output: {
        type: 'js',
        logs: [],
        warnings: [],
        error: { message: t('libs.failed', { spec: 'chart.js/auto', message: 'registry: 404' }) },
      },
      execs: 0,
    },
    {
      name: 'an error reported by the page',
      body: "import * as d3 from 'd3'; throw new Error('x')",
      pageError: { message: 'Error: x', line: 1 },
      output: { type: 'js', logs: [], warnings: [], error: { message: 'Error: x', line: 1 } },
      execs: 1,
    },
  ])('a cell with $name fails with its output', async ({ body, output, execs, pageError }) => {
    const { service, page } = installFakes({
      ResolveLibs: () => ({
        modules: { d3: module },
        missing: ['lodash-es'],
        errors: { 'chart.js/auto': 'registry: 404' },
      }),
    });
    page.answer = () => (pageError ? { error: pageError } : {});
    const doc = makeDoc([
      ['js', body],
      ['sql', 'after'],
    ]);
    await runAll(doc);
    expect(doc.cells[0].output).toEqual(output);
    expect(statuses(doc)).toEqual(['error', 'skipped']);
    expect(service.methods().filter((method) => method === 'page.exec')).toHaveLength(execs);
    expect(service.methods()).toContain('Checkpoint');
  });

  it('runs a cell whose libraries resolved: its transformed script on the page, an empty output', async () => {
    const { service } = installFakes({ ResolveLibs: () => ({ modules: { d3: module }, missing: [], errors: {} }) });
    const doc = makeDoc([['js', "import * as d3 from 'd3'"]]);
    await runAll(doc);
    expect(service.argsOf('page.exec')).toEqual([[doc.sid, doc.cells[0].id, 'js', `script of ${doc.cells[0].id}`]]);
    expect(doc.cells[0]).toMatchObject({ status: 'ok', output: { type: 'js', logs: [], warnings: [] } });
  });

  it('a page error is not written over an output that is no longer a JavaScript one', async () => {
    const { page } = installFakes();
    const doc = makeDoc([['js', '1']]);
    page.answer = () => {
      doc.cells[0].output = null;
      return { error: { message: 'late' } };
    };
    await runAll(doc);
    expect(doc.cells[0]).toMatchObject({ status: 'error', output: null });
  });
});

describe('per-kind steps', () => {
  it.each([
    {
      cell: ['csv', 'a\n1', 'table=t pk=none'] as [string, string, string],
      call: (sid: string) => ['RunCSV', sid, 'table=t pk=none', 'a\n1'],
      type: 'csv',
    },
    {
      cell: ['go', 'x := 1', ''] as [string, string, string],
      call: (sid: string, id: string) => ['RunGo', sid, id, 'x := 1'],
      type: 'go',
    },
    { cell: ['php', 'echo 1;', ''] as [string, string, string], call: (sid: string) => ['RunPHP', sid, 'echo 1;'], type: 'php' },
    {
      cell: ['html', '<p>hi</p>', ''] as [string, string, string],
      call: (sid: string, id: string) => ['page.exec', sid, id, 'html', '<p>hi</p>'],
      type: null,
    },
    {
      cell: ['css', 'p{}', ''] as [string, string, string],
      call: (sid: string, id: string) => ['page.exec', sid, id, 'css', 'p{}'],
      type: null,
    },
  ])('$cell.0 calls $type', async ({ cell, call, type }) => {
    const { service } = installFakes();
    const doc = makeDoc([cell]);
    await runAll(doc);
    const [method, ...args] = call(doc.sid, doc.cells[0].id);
    expect(service.calls[2]).toEqual({ method, args });
    expect((doc.cells[0].output as CellOutput | null)?.type ?? null).toBe(type);
    expect(doc.cells[0].status).toBe('ok');
  });

  it('Go: lists default to empty, the error fails the cell', async () => {
    installFakes({
      RunGo: () => ({ logs: null, error: { kind: 'panic', message: 'boom', line: 2 }, warnings: null }),
    });
    const doc = makeDoc([['go', 'panic("boom")']]);
    await runAll(doc);
    expect(doc.cells[0]).toMatchObject({
      status: 'error',
      output: { type: 'go', logs: [], warnings: [], error: { kind: 'panic', message: 'boom', line: 2 } },
    });
  });

  it('HTML and CSS: a page error becomes a web output and fails the cell', async () => {
    const { page } = installFakes();
    page.answer = () => ({ error: { message: 'aborted' } });
    const doc = makeDoc([
      ['html', '<p>'],
      ['css', 'p{}'],
    ]);
    await runAll(doc);
    expect(doc.cells[0].output).toEqual({ type: 'web', error: { message: 'aborted' } });
    expect(statuses(doc)).toEqual(['error', 'skipped']);
  });

  it('without a page runner, a web cell fails with the failed page call', async () => {
    installFakes();
    setPageManager(null);
    const doc = makeDoc([['css', 'p{}']]);
    await runCell(doc.cells[0].id, doc);
    expect(doc.cells[0]).toMatchObject({
      status: 'error',
      output: { type: 'callError', method: 'reload', message: 'no page runner is installed' },
    });
  });

  it.each([
    { info: 'output=html', output: '<b>1</b>', html: true, pageExec: true },
    { info: 'collapsed output=html', output: '<b>1</b>', html: true, pageExec: true },
    { info: 'output=html', output: '', html: true, pageExec: false },
    { info: 'output=html output=text', output: '<b>1</b>', html: false, pageExec: false },
    { info: '', output: '<b>1</b>', html: false, pageExec: false },
  ])(
    'PHP with info "$info" and output "$output": html $html, on the page $pageExec',
    async ({ info, output, html, pageExec }) => {
      const { service, page } = installFakes({ RunPHP: () => ({ output, error: null, notInstalled: false }) });
      page.answer = () => ({ error: { message: 'ignored' } });
      const doc = makeDoc([['php', 'echo 1;', info]]);
      await runAll(doc);
      expect(doc.cells[0]).toMatchObject({ status: 'ok', output: { type: 'php', output, html, notInstalled: false } });
      expect(service.argsOf('page.exec')).toEqual(pageExec ? [[doc.sid, doc.cells[0].id, 'html', output]] : []);
    },
  );

  it.each([
    { answer: { output: '', error: null, notInstalled: true }, status: 'error' },
    { answer: { output: 'x', error: { kind: 'php', message: 'oops', line: 3 }, notInstalled: false }, status: 'error' },
  ])('PHP fails when not installed or with an error ($status)', async ({ answer, status }) => {
    installFakes({ RunPHP: () => answer });
    const doc = makeDoc([['php', 'echo 1;']]);
    await runAll(doc);
    expect(doc.cells[0].status).toBe(status);
    expect(doc.cells[0].output).toMatchObject({ type: 'php', notInstalled: answer.notInstalled });
  });
});

describe('rejected calls', () => {
  it.each([
    { method: 'RunSQL', reportedOn: 1, statuses: ['ok', 'error', 'skipped'], numbers: [1, 2, 0] },
    { method: 'Checkpoint', reportedOn: 0, statuses: ['error', 'skipped', 'skipped'], numbers: [1, 0, 0] },
    { method: 'Reset', reportedOn: 0, statuses: ['error', 'idle', 'idle'], numbers: [0, 0, 0] },
  ])(
    'a rejected $method ends the run with a callError output',
    async ({ method, reportedOn, statuses: expected, numbers: nos }) => {
      const { service } = installFakes();
      const healthy = service.handlers[method];
      service.handlers[method] = (...args) => {
        if (method !== 'RunSQL' || args[1] === 'B') throw new Error('session gone');
        return healthy(...args);
      };
      const doc = makeDoc([
        ['sql', 'A'],
        ['sql', 'B'],
        ['sql', 'C'],
      ]);
      await runAll(doc);
      expect(doc.cells[reportedOn].output).toEqual({ type: 'callError', method, message: 'session gone' });
      expect(statuses(doc)).toEqual(expected);
      expect(numbers(doc)).toEqual(nos);
      expect(doc.running).toBe(false);
      expect(doc.hasRun).toBe(method !== 'Reset');
    },
  );

  it('a failing step still checkpoints the cell', async () => {
    const { service } = installFakes({
      RunGo: () => {
        throw new Error('no session');
      },
    });
    const doc = makeDoc([['go', 'x']]);
    await runAll(doc);
    expect(service.methods()).toEqual(['Reset', 'page.reload', 'RunGo', 'Checkpoint']);
    expect(doc.cells[0].output).toEqual({ type: 'callError', method: 'RunGo', message: 'no session' });
  });

  it('a rejected RestoreState is shown on the requested cell', async () => {
    installFakes({
      RestoreState: () => {
        throw new Error('state_unknown');
      },
    });
    const doc = makeDoc([
      ['sql', 'A'],
      ['sql', 'B'],
    ]);
    await runCell(doc.cells[1].id, doc);
    expect(doc.cells[1]).toMatchObject({
      status: 'error',
      execNo: 0,
      output: { type: 'callError', method: 'RestoreState', message: 'state_unknown' },
    });
    expect(doc.running).toBe(false);
  });

  it('library resolution is asked only for documents that import something', async () => {
    const { service } = installFakes(); // no ResolveLibs: the service rejects it
    const plain = makeDoc([
      ['js', "import x from './local.js'; console.log(1)"],
      ['sql', 'A'],
    ]);
    await runAll(plain);
    expect(statuses(plain)).toEqual(['ok', 'ok']);
    expect(service.methods()).not.toContain('ResolveLibs');

    const importing = makeDoc([
      ['sql', 'A'],
      ['js', "import x from 'pkg'"],
    ]);
    await runCell(importing.cells[1].id, importing);
    expect(importing.cells[1]).toMatchObject({
      status: 'error',
      output: { type: 'callError', method: 'ResolveLibs', message: 'no handler for ResolveLibs' },
    });
    expect(importing.cells[0].status).toBe('idle');
    expect(importing).toMatchObject({ running: false, hasRun: false, loadingLibs: false });
    expect(service.calls.filter((call) => call.args[0] === importing.sid)).toEqual([]);
  });
});

describe('reset and close', () => {
  it('reset empties outputs, the database and the library state and reloads the page without imports', async () => {
    const { service } = installFakes({ ResolveLibs: () => ({ modules: {}, missing: ['pkg'], errors: {} }) });
    const doc = makeDoc([['js', "import x from 'pkg'"]]);
    await runAll(doc);
    service.calls.length = 0;
    const before = doc.runId;
    await resetSession(doc);
    expect(callLines(service)).toEqual([`Reset(${doc.sid})`, `page.reload(${doc.sid}, null)`]);
    expect(doc.cells[0]).toMatchObject({ status: 'idle', output: null, execNo: 0 });
    expect(doc).toMatchObject({ hasRun: false, execCounter: 0, running: false, runId: before + 1 });
    expect(libraryState(doc.sid).missing).toEqual([]);
  });

  it('close drops the page, releases the session and forgets the library state', async () => {
    const { service } = installFakes({ ResolveLibs: () => ({ modules: {}, missing: ['pkg'], errors: {} }) });
    const doc = makeDoc([['js', "import x from 'pkg'"]]);
    await runAll(doc);
    service.calls.length = 0;
    await closeSession(doc);
    expect(callLines(service)).toEqual([`page.drop(${doc.sid})`, `CloseSession(${doc.sid})`]);
    expect(libraryState(doc.sid)).toEqual({ missing: [], libErrors: {}, imports: new Set() });
  });
});

/** Waits until a condition holds, giving the pending promises turns. */
async function until(condition: () => boolean): Promise<void> {
  for (let turn = 0; turn < 1000 && !condition(); turn++) await new Promise((resolve) => setTimeout(resolve, 0));
  expect(condition()).toBe(true);
}
