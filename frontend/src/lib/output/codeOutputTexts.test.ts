import { afterEach, describe, expect, it } from 'vitest';
import { i18n, type LanguageCode } from '../i18n';
import type { GoError, PhpError } from '../run/records';
import {
  goErrorText,
  goErrorTitle,
  goWarningLine,
  jsErrorText,
  jsWarningLine,
  phpErrorText,
  phpErrorTitle,
} from './codeOutputTexts';

function inLanguage<T>(lang: LanguageCode, make: () => T): T {
  i18n.lang = lang;
  return make();
}

afterEach(() => {
  i18n.lang = 'en';
});

describe('warning lines', () => {
  it.each([
    ['en', '⚠ Line 2: SQL put together from pieces of text is open to SQL injection'],
    ['de', '⚠ Zeile 2: Aus Textstücken zusammengesetztes SQL ist anfällig für SQL-Injection'],
  ] as const)('in %s, reads a JavaScript warning through its code key', (lang, start) => {
    expect(inLanguage(lang, () => jsWarningLine({ code: 'js.unsafeSql', line: 2 }))).toMatch(new RegExp('^' + start));
  });

  it.each([
    ['en', true, '⚠ Line 3: declared and not used: x'],
    ['en', false, '⚠ Line 3: The interpreter ran this, but the Go compiler would refuse it: declared and not used: x'],
    ['de', true, '⚠ Zeile 3: declared and not used: x'],
  ] as const)('in %s, a Go diagnostic with soft %s reads %s', (lang, soft, text) => {
    const diagnostic = { line: 3, column: 2, message: 'declared and not used: x', soft };
    expect(inLanguage(lang, () => goWarningLine(diagnostic))).toBe(text);
  });
});

describe('Go errors', () => {
  it.each([
    [{ kind: 'compile', message: 'undefined: x', line: 2, column: 5 }, 'Go error · Line 2', 'undefined: x'],
    [{ kind: 'panic', message: 'boom' }, 'panic', 'boom'],
    [{ kind: 'timeout', message: '10s' }, 'Stopped', 'The cell ran longer than 10s and was stopped. An endless loop?'],
    [
      { kind: 'crash', message: 'stack overflow' },
      'The Go program crashed',
      'Stack overflow – probably a recursion that never ends. Does your function have a base case?',
    ],
    [{ kind: 'crash', message: 'panic: runtime error' }, 'The Go program crashed', 'panic: runtime error'],
  ] as [GoError, string, string][])('%j is titled %s and reads %s', (error, title, text) => {
    expect([goErrorTitle(error), goErrorText(error)]).toEqual([title, text]);
  });

  it('reads in German', () => {
    const error: GoError = { kind: 'timeout', message: '10s', line: 7 };
    expect(inLanguage('de', () => [goErrorTitle(error), goErrorText(error)])).toEqual([
      'Abgebrochen · Zeile 7',
      'Die Zelle lief länger als 10s und wurde abgebrochen. Eine Endlosschleife?',
    ]);
  });
});

describe('PHP errors', () => {
  it.each([
    [{ kind: 'php', message: 'Parse error: syntax error', line: 1 }, 'PHP error · Line 1', 'Parse error: syntax error'],
    [{ kind: 'timeout', message: '10s' }, 'Stopped', 'The cell ran longer than 10s and was stopped. An endless loop?'],
    [{ kind: 'runtime', message: 'exit_code(3)' }, 'PHP stopped', 'exit_code(3)'],
  ] as [PhpError, string, string][])('%j is titled %s and reads %s', (error, title, text) => {
    expect([phpErrorTitle(error), phpErrorText(error)]).toEqual([title, text]);
  });
});

describe('JavaScript errors', () => {
  it('add the line in parentheses when it is known', () => {
    expect(jsErrorText({ message: 'ReferenceError: x is not defined', line: 3 })).toBe('ReferenceError: x is not defined (3)');
    expect(jsErrorText({ message: 'TypeError: boom' })).toBe('TypeError: boom');
  });
});
