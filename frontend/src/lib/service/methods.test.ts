import { describe, expect, it } from 'vitest';
import served from './methods.json';
import type { Bridge } from '../bridge';
import { methodNames, notYetServed } from './methods';

// methods.json is the service's own list of bound methods (the C++ tests hold it equal to what
// the method table binds); the page's map must name the same methods, apart from those it
// already calls ahead of the service.
describe('the service method map', () => {
  it('names exactly the methods the service binds, apart from those not served yet', () => {
    const mapped = methodNames.filter((name) => !notYetServed.includes(name));
    expect([...mapped].sort()).toEqual(served);
  });

  it('lists as not served only methods the service still lacks', () => {
    expect(notYetServed.filter((name) => (served as string[]).includes(name))).toEqual([]);
  });

  it('reads a sorted list without repeats from methods.json', () => {
    expect([...new Set(served)].sort()).toEqual(served);
  });
});

// Checked by the compiler (npm run check), never run: each line below must stay a type error.
export function callsTheCompilerRefuses(service: Bridge): void {
  // @ts-expect-error a method the service does not have
  void service.call('RunSql', 'd1', 'SELECT 1');
  // @ts-expect-error the session comes before the SQL text
  void service.call('RunSQL', 'SELECT 1');
  // @ts-expect-error a flag where the method takes a path
  void service.call('Load', true);
  // @ts-expect-error the answer of RunSQL is no text
  const text: Promise<string> = service.call('RunSQL', 'd1', 'SELECT 1');
  void text;
  // @ts-expect-error an event the service does not send
  service.on('open-request', () => {});
}
