import { describe, expect, it } from 'vitest';
import {
  baseNameLength,
  crumbsOf,
  doneDialogId,
  initialFilterIndex,
  finalSavePath,
  joinPath,
  matchesFilter,
  parseDialogRequest,
  sizeText,
  visibleEntries,
  withoutEllipsis,
  type DialogFilter,
} from './chooserLogic';

const notebooks: DialogFilter = { displayName: 'TovrelKit / Markdown', pattern: '*.tovrel;*.md;*.markdown' };
const everything: DialogFilter = { displayName: '*', pattern: '*.*' };

describe('matchesFilter', () => {
  it.each<[string, DialogFilter | null, boolean]>([
    ['notes.tovrel', notebooks, true],
    ['NOTES.TOVREL', notebooks, true],
    ['readme.Md', notebooks, true],
    ['a.markdown', notebooks, true],
    ['data.csv', notebooks, false],
    ['tovrel', notebooks, false],
    ['notes.tovrel.bak', notebooks, false],
    ['xmd', { displayName: 'Markdown', pattern: '*.md' }, false],
    ['Makefile', everything, true],
    ['Makefile', { displayName: 'all', pattern: '*' }, true],
    ['data.csv', { displayName: 'CSV', pattern: ' *.csv ; *.txt ' }, true],
    ['a+b (1).csv', { displayName: 'CSV', pattern: '*.csv' }, true],
    ['report-2024.csv', { displayName: 'reports', pattern: 'report-????.csv' }, true],
    ['report-24.csv', { displayName: 'reports', pattern: 'report-????.csv' }, false],
    ['anything', null, true],
  ])('%j under %j: %s', (name, filter, expected) => {
    expect(matchesFilter(name, filter)).toBe(expected);
  });

  it('shows every folder and only the matching files', () => {
    const entries = [
      { name: 'docs', dir: true, size: 0 },
      { name: 'old.csv', dir: true, size: 0 },
      { name: 'a.tovrel', dir: false, size: 10 },
      { name: 'b.csv', dir: false, size: 10 },
    ];
    expect(visibleEntries(entries, notebooks).map((entry) => entry.name)).toEqual(['docs', 'old.csv', 'a.tovrel']);
  });
});

describe('initialFilterIndex', () => {
  const saveFilters = [
    { displayName: 'TovrelKit', pattern: '*.tovrel' },
    { displayName: 'Markdown', pattern: '*.md;*.markdown' },
  ];
  it.each([
    ['notes.md', 1],
    ['notes.tovrel', 0],
    ['notes.txt', 0],
    ['', 0],
  ])('picks the filter that shows the preset name %j', (name, index) => {
    expect(initialFilterIndex(saveFilters, name)).toBe(index);
  });
});

describe('joinPath', () => {
  it.each([
    ['/home/ann', 'a.tovrel', '/home/ann/a.tovrel'],
    ['/', 'a.tovrel', '/a.tovrel'],
    ['/home/ann/', 'a.tovrel', '/home/ann/a.tovrel'],
    ['/home/ann', 'sub/a.tovrel', '/home/ann/sub/a.tovrel'],
    ['/home/ann', '/tmp/b.tovrel', '/tmp/b.tovrel'],
  ])('%j + %j = %j', (folder, name, path) => {
    expect(joinPath(folder, name)).toBe(path);
  });
});

describe('finalSavePath', () => {
  const notebook = [
    { displayName: 'TovrelKit', pattern: '*.tovrel' },
    { displayName: 'Markdown', pattern: '*.md;*.markdown' },
  ];
  it.each([
    ['/d/b', notebook, '/d/b.tovrel'],
    ['/d/b.txt', notebook, '/d/b.txt'],
    ['/d/b.', notebook, '/d/b.'],
    ['/d.x/b', notebook, '/d.x/b.tovrel'],
    ['/d/rows', [{ displayName: 'CSV', pattern: '*.csv' }], '/d/rows.csv'],
    ['/d/any', [{ displayName: '*', pattern: '*.*' }], '/d/any'],
    ['/d/none', [], '/d/none'],
  ])('%s becomes what the service writes', (path, filters, expected) => {
    expect(finalSavePath(path, filters)).toBe(expected);
  });
});

describe('parseDialogRequest', () => {
  it('reads the event the service sends', () => {
    const request = parseDialogRequest({
      id: 7,
      kind: 'save',
      title: 'TovrelKit',
      filters: [{ displayName: 'TovrelKit', pattern: '*.tovrel' }],
      canCreateDirectories: true,
      defaultDirectory: '/home/ann',
      defaultFilename: 'a.tovrel',
    });
    expect(request).toEqual({
      id: 7,
      kind: 'save',
      title: 'TovrelKit',
      filters: [{ displayName: 'TovrelKit', pattern: '*.tovrel' }],
      canCreateDirectories: true,
      defaultDirectory: '/home/ann',
      defaultFilename: 'a.tovrel',
    });
  });

  it('fills what is missing with empty values and drops filters without a pattern', () => {
    expect(parseDialogRequest({ id: 1, kind: 'open', filters: [null, { displayName: 'x' }, { pattern: '*.csv' }] })).toEqual({
      id: 1,
      kind: 'open',
      title: '',
      filters: [{ displayName: '', pattern: '*.csv' }],
      canCreateDirectories: false,
      defaultDirectory: '',
      defaultFilename: '',
    });
  });

  it.each([null, 'x', {}, { id: '1', kind: 'open' }, { id: 1, kind: 'folder' }])('refuses %j', (payload) => {
    expect(parseDialogRequest(payload)).toBeNull();
  });

  it.each([
    [{ id: 3 }, 3],
    [{ id: '3' }, null],
    [null, null],
  ])('reads the id of dialog-done %j', (payload, id) => {
    expect(doneDialogId(payload)).toBe(id);
  });
});

describe('sizes and names', () => {
  const format = (value: number, options?: Intl.NumberFormatOptions) => new Intl.NumberFormat('de', options).format(value);
  it.each([
    [0, '0 B'],
    [1023, '1.023 B'],
    [1536, '2 KB'],
    [1_572_864, '1,5 MB'],
    [3 * 1_073_741_824, '3 GB'],
  ])('%d bytes read %j in German', (bytes, text) => {
    expect(sizeText(bytes, format)).toBe(text);
  });

  it.each([
    ['notes.tovrel', 5],
    ['archive.tar.gz', 11],
    ['.profile', 8],
    ['Makefile', 8],
  ])('preselects the base name of %j', (name, length) => {
    expect(baseNameLength(name)).toBe(length);
  });
});

describe('path bar', () => {
  it.each([
    ['/', [['/', '/']]],
    [
      '/home/ann',
      [
        ['/', '/'],
        ['home', '/home'],
        ['ann', '/home/ann'],
      ],
    ],
    [
      '/srv//data/',
      [
        ['/', '/'],
        ['srv', '/srv'],
        ['data', '/srv/data'],
      ],
    ],
  ])('splits %j into its folders', (path, crumbs) => {
    expect(crumbsOf(path).map((crumb) => [crumb.name, crumb.path])).toEqual(crumbs);
  });

  it.each([
    ['Open…', 'Open'],
    ['Speichern unter…', 'Speichern unter'],
    ['Save', 'Save'],
    ['…', ''],
  ])('reads %j inside its dialog as %j', (text, inside) => {
    expect(withoutEllipsis(text)).toBe(inside);
  });
});
