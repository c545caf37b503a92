import { beforeAll, describe, expect, it } from 'vitest';
import type { ExecResult, PageManager } from '../run/pageRunner';
import { loadJavaScriptParser } from '../run/imports';
import { OnDemandPageManager } from './onDemand';

beforeAll(() => loadJavaScriptParser());

/** A page manager that notes each call; reload and exec answer when the test lets them. */
function recordingRunner() {
  const calls: string[] = [];
  const runner: PageManager = {
    reload: async (sid, imports) => void calls.push(`reload ${sid} ${JSON.stringify(imports)}`),
    restart: async (sid) => void calls.push(`restart ${sid}`),
    exec: async (sid, cellId, kind, code): Promise<ExecResult> => {
      calls.push(`exec ${sid} ${cellId} ${kind} ${code}`);
      return {};
    },
    drop: (sid) => void calls.push(`drop ${sid}`),
    transform: () => {
      throw new Error('the stand-in answers transform itself');
    },
  };
  return { runner, calls };
}

/** A load the test ends: resolve with a runner or reject. */
function pendingLoad() {
  let loads = 0;
  let finish!: { resolve: (runner: PageManager) => void; reject: (error: Error) => void };
  const load = () => {
    loads++;
    return new Promise<PageManager>((resolve, reject) => (finish = { resolve, reject }));
  };
  return { load, loads: () => loads, finish: () => finish };
}

describe('the page runner on demand', () => {
  it('loads the runner with the first page call, once, and passes the calls on in their order', async () => {
    const { runner, calls } = recordingRunner();
    const loading = pendingLoad();
    const pages = new OnDemandPageManager(loading.load);

    const reloaded = pages.reload('d1', null);
    const ran = pages.exec('d1', 'c1', 'html', '<p>');
    pages.drop('d2');
    const restarted = pages.restart('d1');
    expect(loading.loads()).toBe(1);
    expect(calls).toEqual([]);

    loading.finish().resolve(runner);
    await Promise.all([reloaded, ran, restarted]);
    expect(await ran).toEqual({});
    expect(calls).toEqual(['reload d1 null', 'exec d1 c1 html <p>', 'drop d2', 'restart d1']);

    // Once loaded, calls go straight through: a drop is done when the call returns.
    pages.drop('d1');
    expect(calls.at(-1)).toBe('drop d1');
    await pages.reload('d3', { lodash: '/libs/lodash.js' });
    expect(calls.at(-1)).toBe('reload d3 {"lodash":"/libs/lodash.js"}');
    expect(loading.loads()).toBe(1);
  });

  it('does not load the runner for a drop while no page can exist, nor for reading a cell', () => {
    const loading = pendingLoad();
    const pages = new OnDemandPageManager(loading.load);

    pages.drop('d1');
    expect(pages.transform('let x = ;', 'c1')).toMatchObject({ syntaxError: { line: 1 } });
    expect(pages.transform('console.log(1)', 'c1')).toMatchObject({ imports: [] });

    expect(loading.loads()).toBe(0);
  });

  it('fails the waiting calls when the runner cannot be loaded, and tries again with the next one', async () => {
    const { runner, calls } = recordingRunner();
    const loading = pendingLoad();
    const pages = new OnDemandPageManager(loading.load);

    const reloaded = pages.reload('d1', null);
    const ran = pages.exec('d1', 'c1', 'css', 'p {}');
    pages.drop('d1');
    loading.finish().reject(new Error('Failed to fetch dynamically imported module'));
    await expect(reloaded).rejects.toThrow('Failed to fetch');
    await expect(ran).rejects.toThrow('Failed to fetch');

    const again = pages.reload('d1', null);
    expect(loading.loads()).toBe(2);
    loading.finish().resolve(runner);
    await again;
    expect(calls).toEqual(['reload d1 null']);
  });

  it('rejects a call whose runner method throws without holding up the calls after it', async () => {
    const { runner, calls } = recordingRunner();
    runner.restart = () => {
      throw new Error('no page');
    };
    const loading = pendingLoad();
    const pages = new OnDemandPageManager(loading.load);

    const restarted = pages.restart('d1');
    const reloaded = pages.reload('d1', null);
    loading.finish().resolve(runner);

    await expect(restarted).rejects.toThrow('no page');
    await reloaded;
    expect(calls).toEqual(['reload d1 null']);
  });
});
