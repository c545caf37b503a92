// The Go cell's Format button: the service formats the body the way gofmt does.

import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';

/** What `FormatGo` answers: the formatted code, or the code unchanged and the formatter's error. */
export interface FormatResult {
  code: string;
  error: string;
}

/**
 * Formats a Go cell's body through `FormatGo` and writes the answer's code into the cell. Returns
 * the error to show at the cell's warning marker: the formatter's error, or the text of a call
 * that failed; "" on success. The body stays unchanged on any error, and also when it was edited
 * while the call was under way (the answer belongs to the old text; writing it would throw the
 * new typing away).
 */
export async function formatGoCell(cell: { body: string }): Promise<string> {
  const body = cell.body;
  let answer: FormatResult;
  try {
    answer = await bridge().call('FormatGo', body);
  } catch (error) {
    return errorMessage(error);
  }
  if (answer.error !== '') return answer.error;
  if (cell.body === body) cell.body = answer.code;
  return '';
}
