// Small readings of a code cell's text and info string for its head and its folded bar.

import { infoValue, withInfoValue } from '../store/infoString';

/** Number of lines of a body; a final line break ends the last line and starts none. "" has none. */
export function lineCount(body: string): number {
  if (body === '') return 0;
  let count = 1;
  for (let at = body.indexOf('\n'); at >= 0; at = body.indexOf('\n', at + 1)) count++;
  return body.endsWith('\n') ? count - 1 : count;
}

/** The first line that holds more than white space, trimmed; "" when there is none. */
export function firstNonBlankLine(body: string): string {
  for (const line of body.split('\n')) {
    const trimmed = line.trim();
    if (trimmed !== '') return trimmed;
  }
  return '';
}

/** Whether a PHP cell's info sends its output to the page as HTML: its `output` word says "html". */
export function phpOutputOnPage(info: string): boolean {
  return infoValue(info, 'output') === 'html';
}

/**
 * A PHP cell's info with its output choice changed: every "output=…" word goes, and for the page
 * "output=html" is appended. The other words keep their order, joined by single blanks.
 */
export function withPhpOutput(info: string, onPage: boolean): string {
  return withInfoValue(info, 'output', onPage ? 'html' : null);
}
