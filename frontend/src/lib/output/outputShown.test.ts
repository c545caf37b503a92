import { describe, expect, it } from 'vitest';
import type { CellOutput } from '../run/outputs';
import { showsSomething } from './outputShown';

const prim = { t: 'prim', v: 'hi', kind: 'string' } as const;

describe('whether an output shows anything', () => {
  it.each<[string, CellOutput | null, boolean]>([
    ['no output', null, false],
    ['a quiet JavaScript cell', { type: 'js', logs: [], warnings: [] }, false],
    ['a JavaScript cell that logged', { type: 'js', logs: [{ level: 'log', args: [prim] }], warnings: [] }, true],
    ['a JavaScript cell with a warning', { type: 'js', logs: [], warnings: [{ code: 'js.unsafeSql', line: 1 }] }, true],
    ['a JavaScript cell missing a library', { type: 'js', logs: [], warnings: [], missing: ['lodash'] }, true],
    ['a failed JavaScript cell', { type: 'js', logs: [], warnings: [], error: { message: 'x' } }, true],
    ['a quiet Go cell', { type: 'go', logs: [], warnings: [] }, false],
    ['a Go cell that printed', { type: 'go', logs: [{ level: 'log', args: [prim] }], warnings: [] }, true],
    ['a PHP cell that printed nothing', { type: 'php', output: '', html: false, notInstalled: false }, false],
    ['a PHP cell without PHP', { type: 'php', output: '', html: false, notInstalled: true }, true],
    ['a PHP cell writing to the page', { type: 'php', output: '<b>x</b>', html: true, notInstalled: false }, true],
    ['an empty SQL cell', { type: 'sql', run: { results: [], error: null } }, false],
    ['an SQL cell whose results are null', { type: 'sql', run: { results: null, error: null } }, false],
    ['a CSV cell', { type: 'csv', run: { result: null, error: null } }, true],
    ['a failed web cell', { type: 'web', error: { message: 'page not available' } }, true],
    ['a rejected call', { type: 'callError', method: 'RunSQL', message: 'no session' }, true],
  ])('%s: %s', (_, output, shown) => {
    expect(showsSomething(output)).toBe(shown);
  });
});
