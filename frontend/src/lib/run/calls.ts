// Service and page calls as a run makes them. A call that rejects becomes a `CallFailure` naming
// the operation, which the engine turns into the cell's "callError" output.

import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';
import type { MethodArgs, MethodName, MethodResult } from '../service/methods';
import type { CallErrorOutput } from './outputs';
import { pageManager, type ExecResult, type PageKind } from './pageRunner';

/** A rejected call during a run: which operation, and the text it rejected with. */
export class CallFailure extends Error {
  constructor(
    readonly method: string,
    message: string,
  ) {
    super(message);
    this.name = 'CallFailure';
  }

  /** The output a cell shows for this failure. */
  output(): CallErrorOutput {
    return { type: 'callError', method: this.method, message: this.message };
  }
}

/** Any exception as a CallFailure; one that is not yet gets the operation name given. */
export function asCallFailure(error: unknown, method: string): CallFailure {
  return error instanceof CallFailure ? error : new CallFailure(method, errorMessage(error));
}

/** Calls a service method; a rejection becomes a CallFailure carrying the method's name. */
export async function callService<M extends MethodName>(method: M, ...args: MethodArgs<M>): Promise<MethodResult<M>> {
  try {
    return await bridge().call(method, ...args);
  } catch (error) {
    throw new CallFailure(method, errorMessage(error));
  }
}

/**
 * Runs code on the document's page. The page manager answers the cell's own faults as
 * {error}; should it throw instead, that is reported like a rejected call of "exec".
 */
export async function execOnPage(sid: string, cellId: string, kind: PageKind, code: string): Promise<ExecResult> {
  try {
    return await pageManager().exec(sid, cellId, kind, code);
  } catch (error) {
    throw new CallFailure('exec', errorMessage(error));
  }
}

/** Reloads the document's page; a failure is reported like a rejected call of "reload". */
export async function reloadPage(sid: string, imports: Record<string, string> | null): Promise<void> {
  try {
    await pageManager().reload(sid, imports);
  } catch (error) {
    throw new CallFailure('reload', errorMessage(error));
  }
}
