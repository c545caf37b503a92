// The application's answer to a page's database request ("sql"): the query runs through the
// service method `Query` on the live database of the page's own document session, never on
// another one. A query outside a run that changed rows marks the document's live database as
// changed, so the data panel knows to refresh.

import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';
import type { QueryRun } from '../run/records';
import { docs } from '../store/documents.svelte';

/** The "sqlResult" message for the frame: the query result, or the error text. */
export type SqlAnswer =
  { type: 'sqlResult'; reqId: number; result: unknown } | { type: 'sqlResult'; reqId: number; error: string };

/** Runs one request of the page of session sid; never rejects. */
export async function answerSqlRequest(sid: string, reqId: number, query: string, args: unknown[]): Promise<SqlAnswer> {
  let run: QueryRun;
  try {
    run = await bridge().call('Query', sid, query, args);
  } catch (error) {
    return { type: 'sqlResult', reqId, error: errorMessage(error) };
  }
  if (run.error) return { type: 'sqlResult', reqId, error: run.error.message || run.error.code };
  const doc = docs.items.find((candidate) => candidate.sid === sid);
  if (doc && !doc.running && (run.result?.changes ?? 0) > 0) doc.liveChanged = true;
  return { type: 'sqlResult', reqId, result: run.result };
}
