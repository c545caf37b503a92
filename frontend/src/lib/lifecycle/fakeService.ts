// A stand-in for the service in tests: answers calls from a table of handlers, records every
// call in order and lets a test emit events. A method without a handler rejects, as an unknown
// method would.

import type { Bridge, EventHandler, EventName } from '../bridge';
import type { MethodArgs, MethodName, MethodResult } from '../service/methods';

export type Handler = (...args: unknown[]) => unknown;

export class FakeService implements Bridge {
  readonly kind = 'serve' as const;
  readonly calls: { method: string; args: unknown[] }[] = [];
  title = '';
  private listeners = new Map<string, EventHandler[]>();

  constructor(public handlers: Record<string, Handler> = {}) {}

  async call<M extends MethodName>(method: M, ...args: MethodArgs<M>): Promise<MethodResult<M>> {
    this.calls.push({ method, args });
    const handler = this.handlers[method];
    if (!handler) throw new Error(`no handler for ${method}`);
    return (await handler(...args)) as MethodResult<M>;
  }

  on(event: EventName, handler: EventHandler): () => void {
    const list = this.listeners.get(event) ?? [];
    list.push(handler);
    this.listeners.set(event, list);
    return () =>
      this.listeners.set(
        event,
        (this.listeners.get(event) ?? []).filter((h) => h !== handler),
      );
  }

  emit(event: EventName, payload: unknown = null): void {
    for (const handler of this.listeners.get(event) ?? []) handler(payload);
  }

  setTitle(text: string): void {
    this.title = text;
  }

  openURL(): void {}

  /** The names of the calls made so far, in order. */
  methods(): string[] {
    return this.calls.map((call) => call.method);
  }

  /** The arguments of every call of one method, in order. */
  argsOf(method: string): unknown[][] {
    return this.calls.filter((call) => call.method === method).map((call) => call.args);
  }
}

/** A promise with its resolve function exposed, for holding a fake call open. */
export function deferred<T = void>(): { promise: Promise<T>; resolve: (value: T) => void } {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}
