import { describe, expect, it } from 'vitest';
import {
  builtInCatalogue,
  errorText,
  fill,
  formatNumber,
  initialLanguage,
  languages,
  translate,
  type Catalogue,
  type LanguageStorage,
} from './catalogue';

describe('translate', () => {
  it.each([
    ['en', { n: 1 }, '1 row'],
    ['en', { n: 0 }, '0 rows'],
    ['en', { n: 1234 }, '1,234 rows'],
    ['de', { n: 1 }, '1 Zeile'],
    ['de', { n: 1234 }, '1.234 Zeilen'],
  ] as const)('fills sql.rows in %s with %o as %s', (lang, params, expected) => {
    expect(translate(lang, 'sql.rows', params)).toBe(expected);
  });

  it('fills several plural forms and a plain value in one text', () => {
    expect(translate('en', 'csv.loaded', { table: 'kunden', rows: 4, cols: 3 })).toBe('Table kunden: 4 rows, 3 columns');
    expect(translate('en', 'csv.loaded', { table: 'x', rows: 1, cols: 1 })).toBe('Table x: 1 row, 1 column');
    expect(translate('de', 'csv.loaded', { table: 'kunden', rows: 1, cols: 3 })).toBe('Tabelle kunden: 1 Zeile, 3 Spalten');
  });

  it('writes plain placeholders as they are, without group separators', () => {
    expect(translate('en', 'search.hits', { n: 1234 })).toBe('1234 hits');
    expect(translate('en', 'search.hits', { n: 1 })).toBe('1 hit');
    expect(translate('de', 'search.manyHits', { n: 5000 })).toBe('mehr als 5000 Treffer');
  });

  it('falls back to English for a key only English has, then to the key itself', () => {
    const catalogue: Catalogue = {
      en: { ...builtInCatalogue.en, 'only.english': 'Only in {place}' },
      de: builtInCatalogue.de,
    };
    expect(translate('de', 'only.english', { place: 'English' }, catalogue)).toBe('Only in English');
    expect(translate('de', 'app.untitled', {}, catalogue)).toBe('Unbenannt');
    expect(translate('de', 'no.such.key', {}, catalogue)).toBe('no.such.key');
    expect(translate('en', 'snip.nothing.label')).toBe('snip.nothing.label');
  });

  it('takes the quoted texts verbatim', () => {
    expect(translate('en', 'search.scope')).toBe('↑↓ choose · Enter opens · Esc closes');
    expect(translate('de', 'key.mod')).toBe('Strg');
    expect(translate('en', 'recent.gone', { name: 'a.tovrel' })).toBe(
      '“a.tovrel” no longer exists and was removed from the list.',
    );
    expect(translate('de', 'recent.gone', { name: 'a.tovrel' })).toBe(
      '„a.tovrel“ gibt es nicht mehr und wurde aus der Liste entfernt.',
    );
  });
});

describe('fill', () => {
  it('fills nested plural cases with their own placeholders and plurals', () => {
    const text = '{n, plural, one {# file in {place}} other {# files in {place}, {m, plural, one {{m} hit} other {{m} hits}}}}';
    expect(fill('en', text, { n: 1, place: 'Berlin', m: 2 })).toBe('1 file in Berlin');
    expect(fill('en', text, { n: 2500, place: 'Berlin', m: 1 })).toBe('2,500 files in Berlin, 1 hit');
  });

  it('replaces every "#" of the chosen case by the outer number, also in nested plurals', () => {
    const text = '{n, plural, other {# / {m, plural, one {# one} other {# more}}}}';
    expect(fill('en', text, { n: 2500, m: 1 })).toBe('2,500 / 2,500 one');
  });

  it('takes the last character as the match of an opening brace that has none', () => {
    expect(fill('en', 'Hello {name', { nam: 'Ada', name: 'wrong' })).toBe('Hello Ada');
    expect(fill('en', 'open {', {})).toBe('open ');
    expect(fill('en', 'a {x} b {', { x: 1 })).toBe('a 1 b ');
  });

  it('leaves a missing, null or inherited parameter empty', () => {
    expect(fill('en', 'Hi {name}!', {})).toBe('Hi !');
    expect(fill('en', 'Hi {name}!', { name: null })).toBe('Hi !');
    expect(fill('en', 'Hi {name}!', { name: undefined })).toBe('Hi !');
    expect(fill('en', '{toString}{constructor}', {})).toBe('');
  });

  it('falls back to "other", then to nothing, when no case fits', () => {
    expect(fill('en', '[{n, plural, other {# rows}}]', { n: 1 })).toBe('[1 rows]');
    expect(fill('en', '[{n, plural, one {# row}}]', { n: 2 })).toBe('[]');
    expect(fill('en', '[{n, plural, one {# row}}]', { n: 1 })).toBe('[1 row]');
    expect(fill('en', '[{n, plural, one {one} other {# many}}]', {})).toBe('[0 many]');
  });

  it('does not read placeholders inside parameter values', () => {
    expect(fill('en', 'Table {table}', { table: '{x}', x: 'injected' })).toBe('Table {x}');
    expect(fill('en', '{n, plural, other {# of {name}}}', { n: 2, name: '{n}#' })).toBe('2 of {n}#');
  });

  it('treats anything that is not "name, plural, cases" as a parameter name', () => {
    expect(fill('en', '{ a , b}', { a: 'A' })).toBe('A');
    expect(fill('en', '{n, select, x {y}}', { n: 7 })).toBe('7');
    expect(fill('en', '{n, plural}', { n: 7 })).toBe('7');
    expect(fill('en', '# stays # outside {n}', { n: 1 })).toBe('# stays # outside 1');
  });

  it('keeps line breaks and symbols as literal text', () => {
    expect(fill('de', 'Zeile 1\n„{v}“ – …', { v: 'x' })).toBe('Zeile 1\n„x“ – …');
  });
});

describe('errorText', () => {
  it('shows the message of an "sql" error or of an error without code unchanged', () => {
    expect(errorText('en', 'sql', 'no such table: {x}')).toBe('no such table: {x}');
    expect(errorText('de', '', 'near "SELEC": syntax error')).toBe('near "SELEC": syntax error');
    expect(errorText('de', undefined, 'plain')).toBe('plain');
  });

  it('fills the text of err.<code> with the parameters and the message', () => {
    expect(errorText('en', 'pk_not_unique', 'id', { column: 'id', value: 7, n: 2 })).toBe(
      'Column id cannot be the primary key: the value 7 occurs 2 times.',
    );
    expect(errorText('de', 'pk_not_unique', 'id', { column: 'id', value: 7, n: 2 })).toBe(
      'Spalte id kann kein Primärschlüssel sein: Der Wert 7 kommt 2× vor.',
    );
    expect(errorText('en', 'timeout', '10s')).toBe('Stopped after 10s');
    expect(errorText('en', 'csv_pk_unknown', 'nr', { column: 'nr' })).toBe('pk=nr: the CSV data has no column nr.');
  });

  it.each([
    ['en', 1, 'Column id cannot be the primary key: 1 row has no value.'],
    ['en', 1500, 'Column id cannot be the primary key: 1,500 rows have no value.'],
    ['de', 1, 'Spalte id kann kein Primärschlüssel sein: 1 Zeile hat keinen Wert.'],
    ['de', 3, 'Spalte id kann kein Primärschlüssel sein: 3 Zeilen haben keinen Wert.'],
  ] as const)('writes pk_empty in %s for %d rows', (lang, n, expected) => {
    expect(errorText(lang, 'pk_empty', 'id', { column: 'id', n })).toBe(expected);
  });

  it('lets the error message win over a parameter of the same name', () => {
    expect(errorText('en', 'csv_parse', 'line 3', { message: 'other' })).toBe('The CSV data could not be read: line 3');
  });
});

describe('formatNumber', () => {
  it('formats with the conventions of the language and the given options', () => {
    expect(formatNumber('en', 1234.5)).toBe('1,234.5');
    expect(formatNumber('de', 1234.5)).toBe('1.234,5');
    expect(formatNumber('de', 12.56, { maximumFractionDigits: 1 })).toBe('12,6');
    expect(formatNumber('en', 0.44, { minimumFractionDigits: 1, maximumFractionDigits: 1 })).toBe('0.4');
  });
});

describe('languages', () => {
  it('lists English and German by their own names, in menu order', () => {
    expect(languages).toEqual([
      { code: 'en', name: 'English' },
      { code: 'de', name: 'Deutsch' },
    ]);
  });
});

describe('initialLanguage', () => {
  const storing = (value: string | null): LanguageStorage => ({
    getItem: (key) => (key === 'tovrelkit.lang' ? value : null),
  });
  const throwing: LanguageStorage = {
    getItem: () => {
      throw new Error('SecurityError');
    },
  };

  it.each([
    ['a stored known language', storing('de'), 'en-US', 'de'],
    ['a stored English over a German web view', storing('en'), 'de-DE', 'en'],
    ['no stored language', storing(null), 'de-AT', 'de'],
    ['an unknown stored language', storing('fr'), 'de', 'de'],
    ['a JSON-quoted stored value', storing('"de"'), 'en-GB', 'en'],
    ['an unknown web view language', storing(null), 'fr-FR', 'en'],
    ['no web view language', storing(null), undefined, 'en'],
    ['a web view language of one letter', storing(null), 'd', 'en'],
    ['a storage that throws', throwing, 'de-CH', 'de'],
    ['no storage at all', undefined, 'DE-de', 'de'],
    ['no storage and no web view language', null, null, 'en'],
  ] as const)('picks the right language with %s', (_, storage, navigatorLanguage, expected) => {
    expect(initialLanguage(storage, navigatorLanguage)).toBe(expected);
  });
});
