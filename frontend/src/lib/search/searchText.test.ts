import { describe, expect, it } from 'vitest';
import { cellOfFileHit, markedParts, searchCells, snippetOf, titleOfCells } from './searchText';

describe('snippetOf', () => {
  it('returns a short line trimmed', () => {
    expect(snippetOf('   SELECT name FROM t;  \r', 3)).toBe('SELECT name FROM t;');
  });

  it('cuts a long line to 160 characters from 53 before the match, with ellipses on both sides', () => {
    const line = `${'a'.repeat(500)}MATCH${'b'.repeat(495)}`;
    const snippet = snippetOf(line, 500);
    expect(snippet).toBe(`…${line.slice(447, 607)}…`);
  });

  it('starts at the line start near the beginning and drops the leading blanks of a cut start', () => {
    const early = `MATCH ${'x'.repeat(300)}`;
    expect(snippetOf(early, 0)).toBe(`${early.slice(0, 160)}…`);
    const blanks = `${'y'.repeat(100)}${' '.repeat(20)}${'z'.repeat(40)}MATCH${'w'.repeat(200)}`;
    expect(snippetOf(blanks, 160).startsWith('…zzz')).toBe(true);
  });
});

describe('markedParts', () => {
  it.each([
    ['Select * FROM x where select', 'select', ['[Select]', ' * FROM x where ', '[select]']],
    ['no match here', 'zzz', ['no match here']],
    ['a.b.c', ' . ', ['a', '[.]', 'b', '[.]', 'c']],
    ['(x+)*y', 'x+)*', ['(', '[x+)*]', 'y']],
    ['<img src=x onerror=alert(1)>', 'img', ['<', '[img]', ' src=x onerror=alert(1)>']],
  ])('marks %j for %j as plain text pieces', (text, query, expected) => {
    const shown = markedParts(text, query).map((part) => (part.marked ? `[${part.text}]` : part.text));
    expect(shown).toEqual(expected);
  });
});

describe('titleOfCells', () => {
  it('takes the first heading of the first text cell that has one, ignoring code cells', () => {
    expect(
      titleOfCells([
        { kind: 'code', body: '# not a title' },
        { kind: 'text', body: 'plain\n#nospace' },
        { kind: 'text', body: 'x\n##   Chapter two  \n# later' },
      ]),
    ).toBe('Chapter two');
    expect(titleOfCells([{ kind: 'text', body: 'nothing' }])).toBe('');
  });
});

describe('searchCells', () => {
  it('gives one hit per matching line, skips library blocks, and stops at 50 with more', () => {
    const cells = [
      { id: 'c1', kind: 'code', lang: 'tovrelkit-lib', body: 'needle' },
      { id: 'c2', kind: 'text', lang: '', body: 'a needle\nnone\nNEEDLE twice needle' },
    ];
    expect(searchCells(cells, 'needle')).toEqual({
      hits: [
        { text: 'a needle', cellId: 'c2' },
        { text: 'NEEDLE twice needle', cellId: 'c2' },
      ],
      more: false,
    });
    const many = [{ id: 'c3', kind: 'code', lang: 'sql', body: Array.from({ length: 60 }, (_, i) => `x${i}`).join('\n') }];
    const found = searchCells(many, 'x');
    expect(found.hits).toHaveLength(50);
    expect(found.more).toBe(true);
  });

  it('treats the query as plain text, not as a pattern', () => {
    const cells = [{ id: 'c1', kind: 'code', lang: 'sql', body: 'SELECT a.b\nSELECT axb' }];
    expect(searchCells(cells, 'a.b').hits.map((hit) => hit.text)).toEqual(['SELECT a.b']);
  });
});

describe('cellOfFileHit', () => {
  const cells = [
    { id: 'c1', kind: 'code', lang: 'tovrelkit-lib', body: 'Kunden' },
    { id: 'c2', kind: 'text', lang: '', body: 'About kunden here' },
    { id: 'c3', kind: 'code', lang: 'sql', body: 'SELECT * FROM kunden WHERE id = 1' },
  ];

  it.each([
    ['finds the cell holding the snippet without its ellipses', '…FROM kunden WHERE…', 'kunden', 'c3'],
    ['falls back to the first non-library cell holding the query', 'changed since', 'KUNDEN', 'c2'],
    ['finds nothing when no cell matches any more', 'gone', 'orders', undefined],
  ])('%s', (_name, snippet, query, expected) => {
    expect(cellOfFileHit(cells, snippet, query)?.id).toBe(expected);
  });
});
