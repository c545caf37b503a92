// The texts under Go, PHP and JavaScript cells: warning lines, error titles and error texts, in
// the current language.

import { t } from '../i18n';
import type { GoDiag, GoError, PhpError } from '../run/records';
import type { JsWarning } from '../run/outputs';

function lineText(line: number): string {
  return t('js.lineN', { n: line });
}

/** A warning of the JavaScript transform: "⚠ Line 3: " + the text of its code's catalogue key. */
export function jsWarningLine(warning: JsWarning): string {
  return `⚠ ${lineText(warning.line)}: ${t(warning.code)}`;
}

/**
 * A diagnostic of the Go type checker on a cell that ran: soft ones as the checker wrote them,
 * hard ones introduced by the note that the compiler would refuse the code.
 */
export function goWarningLine(diagnostic: GoDiag): string {
  const note = diagnostic.soft ? '' : t('go.notGo') + ' ';
  return `⚠ ${lineText(diagnostic.line)}: ${note}${diagnostic.message}`;
}

/** The title of a Go or PHP error box: the kind's text, then " · Line n" when the line is known. */
function errorTitle(prefix: 'go.error.' | 'php.error.', kind: string, line: number | undefined): string {
  const title = t(prefix + kind);
  return line ? `${title} · ${lineText(line)}` : title;
}

export function goErrorTitle(error: GoError): string {
  return errorTitle('go.error.', error.kind, error.line);
}

/** A stack overflow and a timeout are explained; other errors show their message. */
export function goErrorText(error: GoError): string {
  if (error.kind === 'crash' && error.message === 'stack overflow') return t('go.stackOverflow');
  if (error.kind === 'timeout') return t('go.timeout', { time: error.message });
  return error.message;
}

export function phpErrorTitle(error: PhpError): string {
  return errorTitle('php.error.', error.kind, error.line);
}

export function phpErrorText(error: PhpError): string {
  return error.kind === 'timeout' ? t('go.timeout', { time: error.message }) : error.message;
}

/** A JavaScript error's message, followed by "(line)" when the line is known. */
export function jsErrorText(error: { message: string; line?: number }): string {
  return error.line ? `${error.message} (${error.line})` : error.message;
}
