import { describe, expect, it } from 'vitest';
import { exampleText } from './example';

interface ScannedCell {
  kind: 'text' | 'code';
  lang: string;
  info: string;
  body: string;
}

const cellLanguages = new Set(['sql', 'csv', 'html', 'css', 'js', 'go', 'php', 'tovrelkit-lib']);

// Reads the notebook the way the document parser does for plain, unindented backtick fences:
// a fence in a cell language makes a code cell, any other fenced block stays text.
function scanCells(text: string): ScannedCell[] {
  const lines = text.split('\n');
  const cells: ScannedCell[] = [];
  let pending: string[] = [];
  const flushText = () => {
    if (pending.some((line) => line.trim() !== '')) {
      cells.push({ kind: 'text', lang: '', info: '', body: pending.join('\n') });
    }
    pending = [];
  };
  for (let i = 0; i < lines.length; i++) {
    const opening = /^(`{3,})([^`]*)$/.exec(lines[i]);
    if (!opening) {
      pending.push(lines[i]);
      continue;
    }
    const run = opening[1];
    const [lang = '', ...rest] = opening[2].trim().split(' ');
    let end = i + 1;
    while (end < lines.length && !new RegExp(`^${run}\`*\\s*$`).test(lines[end])) end++;
    if (end >= lines.length) throw new Error(`fence on line ${i + 1} is never closed`);
    if (cellLanguages.has(lang)) {
      flushText();
      cells.push({ kind: 'code', lang, info: rest.join(' ').trim(), body: lines.slice(i + 1, end).join('\n') });
    } else {
      pending.push(...lines.slice(i, end + 1));
    }
    i = end;
  }
  flushText();
  return cells;
}

describe.each(['de', 'en'] as const)('the example notebook in %s', (language) => {
  const text = exampleText(language);
  const cells = scanCells(text);
  const code = cells.filter((cell) => cell.kind === 'code');

  it('tours the cell kinds in order', () => {
    expect(code.map((cell) => (cell.info === '' ? cell.lang : `${cell.lang} ${cell.info}`))).toEqual([
      'csv table=kunden',
      'sql',
      'sql',
      'html',
      'css',
      'js',
      'go',
      'go',
      'php',
      'php output=html',
    ]);
    expect(cells[0]).toMatchObject({ kind: 'text' });
    expect(cells[0].body).toMatch(/^# /);
  });

  it('creates the customers with an id column and the orders with a foreign key to them', () => {
    const [customers, orders, join] = code;
    expect(customers.body.split('\n')[0]).toBe('id,name,stadt');
    expect(orders.body).toMatch(/REFERENCES kunden\(id\)/);
    expect(join.body).toMatch(/JOIN bestellungen/);
  });

  it('queries the database from the page with placeholders and with a tagged template', () => {
    const script = code.find((cell) => cell.lang === 'js')!;
    expect(script.body).toMatch(/await sql\(\s*"[^"]*\?[^"]*",\s*\[/);
    expect(script.body).toMatch(/await sql`[^`]*\$\{grenze\}`/);
    // A template with substitutions as a call argument would warn about unsafe SQL.
    expect(script.body).not.toMatch(/sql\(\s*`[^`]*\$\{/);
  });

  it('uses the tovrel package in Go and PDO on the session file in PHP', () => {
    const go = code
      .filter((cell) => cell.lang === 'go')
      .map((cell) => cell.body)
      .join('\n');
    for (const name of ['tovrel.Query', 'tovrel.DB()', 'tovrel.Display']) expect(go).toContain(name);
    const php = code.filter((cell) => cell.lang === 'php');
    for (const cell of php) expect(cell.body).toContain("new PDO('sqlite:/work/tovrel.db')");
  });

  it('ends with a line end so that a saved copy round-trips', () => {
    expect(text.endsWith('\n')).toBe(true);
    expect(text).not.toContain('\r');
  });
});

describe('the two tours', () => {
  /** A cell's code without its comment lines, which follow the tour's language. */
  const withoutComments = (cell: ScannedCell) => cell.body.replace(/^\/\/.*$/gm, '');
  const german = scanCells(exampleText('de'));
  const english = scanCells(exampleText('en'));

  it('have the same cells in the same places, with the same code', () => {
    expect(english.map((cell) => [cell.kind, cell.lang, cell.info])).toEqual(
      german.map((cell) => [cell.kind, cell.lang, cell.info]),
    );
    const code = (cells: ScannedCell[]) => cells.filter((cell) => cell.kind === 'code').map(withoutComments);
    expect(code(english)).toEqual(code(german));
  });

  it('speak their own language in the text and the comments', () => {
    const prose = (cells: ScannedCell[]) =>
      cells
        .filter((cell) => cell.kind === 'text')
        .map((cell) => cell.body)
        .join('\n');
    expect(prose(german)).toMatch(/^# Willkommen bei TovrelKit/);
    expect(prose(english)).toMatch(/^# Welcome to TovrelKit/);
    for (const germanWord of ['Daten', 'Zelle', 'Bestellung', ' und ', ' die ', ' der '])
      expect(prose(english)).not.toContain(germanWord);
    const comments = (cells: ScannedCell[]) => cells.flatMap((cell) => cell.body.match(/^\/\/.*$/gm) ?? []);
    expect(comments(english)).toHaveLength(comments(german).length);
    expect(comments(english).join('\n')).not.toMatch(/[äöüß]|Städte|werden/);
  });
});
