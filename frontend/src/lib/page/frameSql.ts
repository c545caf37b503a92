// The two halves of `sql` inside the page frame that are plain data work: turning a call into
// a request, and turning a query result into what the promise gives. Like the encoder, both
// run in the frame from their source text, so each must stay self-contained.

import type { Result } from '../run/records';

/** A database request of `sql`: the query text and its parameter values. */
export interface SqlRequest {
  query: string;
  args: unknown[];
}

/**
 * The request of one `sql` call. As a tagged template (sql`… ${v} …`) the query is the literal
 * parts joined with "?" and the substituted values are the parameters; as a function
 * (sql(query, [values]) or sql(query, ...values)) the query is the first argument as text.
 * Dates go as ISO 8601 text, booleans as 1 or 0.
 */
export function sqlRequestOf(callArgs: unknown[]): SqlRequest {
  const first = callArgs[0];
  let query: string;
  let values: unknown[];
  if (Array.isArray(first) && Array.isArray((first as unknown as { raw?: unknown }).raw)) {
    query = first.join('?');
    values = callArgs.slice(1);
  } else {
    query = String(first);
    values = Array.isArray(callArgs[1]) ? callArgs[1] : callArgs.slice(1);
  }
  const args = values.map((value) => {
    if (value instanceof Date) return value.toISOString();
    if (typeof value === 'boolean') return value ? 1 : 0;
    return value;
  });
  return { query, args };
}

/** What a fulfilled `sql` gives: one object per row (column name -> value), else the changes. */
export function sqlAnswerOf(result: Partial<Result>): Record<string, unknown>[] | { changes: number; lastInsertId: number } {
  if (result.hasRows) {
    const columns = result.columns ?? [];
    return (result.rows ?? []).map((row) => {
      const record: Record<string, unknown> = {};
      columns.forEach((column, index) => {
        record[column] = row[index];
      });
      return record;
    });
  }
  return { changes: result.changes ?? 0, lastInsertId: result.lastInsertId ?? 0 };
}
