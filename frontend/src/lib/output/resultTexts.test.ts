import { afterEach, describe, expect, it } from 'vitest';
import { i18n, type LanguageCode } from '../i18n';
import type { CSVResult, Result } from '../run/records';
import { csvLoadedLine, doneLine, errorDetail, formatMillis, rowsMetaLine } from './resultTexts';

function result(fields: Partial<Result>): Result {
  return { statement: '', offset: 0, verb: 'SELECT', hasRows: false, changes: 0, millis: 1, ...fields };
}

const rows = (n: number) => Array.from({ length: n }, (_, index) => [index]);

function inLanguage<T>(lang: LanguageCode, make: () => T): T {
  i18n.lang = lang;
  return make();
}

afterEach(() => {
  i18n.lang = 'en';
});

describe('run times', () => {
  it.each([
    ['en', 0.44, '0.4 ms'],
    ['en', 9.94, '9.9 ms'],
    ['en', 12.7, '13 ms'],
    ['en', 1234.4, '1,234 ms'],
    ['de', 0.44, '0,4 ms'],
    ['de', 12.7, '13 ms'],
  ] as const)('in %s, %d ms reads %s', (lang, millis, text) => {
    expect(inLanguage(lang, () => formatMillis(millis))).toBe(text);
  });
});

describe('meta line of a result with rows', () => {
  it.each([
    ['en', 1, false, '1 row · 2.0 ms'],
    ['en', 3, false, '3 rows · 2.0 ms'],
    ['en', 0, false, '0 rows · 2.0 ms'],
    ['en', 10000, true, '10,000 rows · showing the first 10,000 · 2.0 ms'],
    ['de', 1, false, '1 Zeile · 2,0 ms'],
    ['de', 3, false, '3 Zeilen · 2,0 ms'],
    ['de', 10000, true, '10.000 Zeilen · nur die ersten 10.000 angezeigt · 2,0 ms'],
  ] as const)('in %s, %d rows (truncated %s) read %s', (lang, n, truncated, text) => {
    const shown = result({ hasRows: true, columns: ['n'], rows: rows(n), truncated: truncated || undefined, millis: 2 });
    expect(inLanguage(lang, () => rowsMetaLine(shown))).toBe(text);
  });
});

describe('check-mark line of a statement without rows', () => {
  it.each([
    ['en', { verb: 'CREATE', object: 'TABLE', name: 't' }, '✓ Table t created · 0.4 ms'],
    ['en', { verb: 'DROP', object: 'TABLE', name: 't' }, '✓ Table t dropped · 0.4 ms'],
    ['en', { verb: 'ALTER', object: 'TABLE', name: 'kunden' }, '✓ Table kunden altered · 0.4 ms'],
    ['en', { verb: 'CREATE', object: 'INDEX', name: 'i' }, '✓ Index i created · 0.4 ms'],
    ['en', { verb: 'INSERT', changes: 3 }, '✓ 3 rows inserted · 0.4 ms'],
    ['en', { verb: 'REPLACE', changes: 1 }, '✓ 1 row inserted · 0.4 ms'],
    ['en', { verb: 'UPDATE', changes: 1 }, '✓ 1 row updated · 0.4 ms'],
    ['en', { verb: 'DELETE', changes: 0 }, '✓ 0 rows deleted · 0.4 ms'],
    ['en', { verb: 'PRAGMA' }, '✓ PRAGMA done · 0.4 ms'],
    ['de', { verb: 'CREATE', object: 'VIEW', name: 'v' }, '✓ Sicht v angelegt · 0,4 ms'],
    ['de', { verb: 'DROP', object: 'TABLE', name: 't' }, '✓ Tabelle t gelöscht · 0,4 ms'],
    ['de', { verb: 'INSERT', changes: 1 }, '✓ 1 Zeile eingefügt · 0,4 ms'],
    ['de', { verb: 'DELETE', changes: 2 }, '✓ 2 Zeilen gelöscht · 0,4 ms'],
    ['de', { verb: 'BEGIN' }, '✓ BEGIN ausgeführt · 0,4 ms'],
  ] as const)('in %s, %j reads %s', (lang, fields, text) => {
    expect(inLanguage(lang, () => doneLine(result({ millis: 0.44, ...fields })))).toBe(text);
  });

  it('shows an object kind without a text of its own as it came', () => {
    expect(doneLine(result({ verb: 'CREATE', object: 'SCHEMA', name: 's', millis: 12 }))).toBe('✓ SCHEMA s created · 12 ms');
  });
});

describe('error details', () => {
  const error = (code: string, message: string, params?: Record<string, unknown>) => ({
    code,
    message,
    params,
    statement: '',
    offset: 0,
    length: 0,
  });

  it.each([
    ['en', error('sql', 'near "SELEC": syntax error'), 'near "SELEC": syntax error'],
    ['en', error('', 'no such table: t'), 'no such table: t'],
    ['en', error('timeout', '10s'), 'Stopped after 10s'],
    ['de', error('timeout', '10s'), 'Nach 10s abgebrochen'],
    ['en', error('attach_forbidden', ''), 'ATTACH is not allowed: every document has exactly one database.'],
    ['en', error('csv_pk_unknown', '', { column: 'idd' }), 'pk=idd: the CSV data has no column idd.'],
  ] as const)('in %s, %j reads %s', (lang, shown, text) => {
    expect(inLanguage(lang, () => errorDetail(shown))).toBe(text);
  });
});

describe('line of a loaded CSV table', () => {
  const loaded = (fields: Partial<CSVResult>): CSVResult => ({
    table: 'kunden',
    columns: ['id', 'name', 'ort'],
    types: ['INTEGER', 'TEXT', 'TEXT'],
    rows: 4,
    createSql: '',
    ...fields,
  });

  it.each([
    ['en', loaded({}), '✓ Table kunden: 4 rows, 3 columns'],
    ['en', loaded({ rows: 1, columns: ['id'], primaryKey: 'id' }), '✓ Table kunden: 1 row, 1 column · primary key: id'],
    ['de', loaded({ rows: 1234 }), '✓ Tabelle kunden: 1.234 Zeilen, 3 Spalten'],
    ['de', loaded({ rows: 1, columns: ['id'], primaryKey: 'id' }), '✓ Tabelle kunden: 1 Zeile, 1 Spalte · Primärschlüssel: id'],
  ] as const)('in %s reads %s', (lang, shown, text) => {
    expect(inLanguage(lang, () => csvLoadedLine(shown))).toBe(text);
  });
});
