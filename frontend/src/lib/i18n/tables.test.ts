import { describe, expect, it } from 'vitest';
import { en } from './en';
import { de } from './de';

// The structure of a text as callers see it: the parameters it reads, plain ("name") or as a
// plural ("name#one,other"), collected also inside plural cases. Parsed here independently of the
// fill code, and strict: unbalanced braces and malformed placeholders are reported.
function structure(text: string): string[] {
  const found = new Set<string>();
  collect(text, found);
  return [...found].sort();
}

function collect(text: string, found: Set<string>): void {
  let position = 0;
  while (position < text.length) {
    const open = text.indexOf('{', position);
    const strayClose = text.indexOf('}', position);
    if (strayClose >= 0 && (open < 0 || strayClose < open)) {
      throw new Error(`stray "}" at ${strayClose} in ${JSON.stringify(text)}`);
    }
    if (open < 0) return;
    const close = closingBrace(text, open);
    const inside = text.slice(open + 1, close);
    const plural = /^\s*(\w+)\s*,\s*plural\s*,([\s\S]*)$/.exec(inside);
    if (plural) {
      const cases = pluralCases(plural[2] as string, text);
      found.add(`${plural[1]}#${[...cases.keys()].sort().join(',')}`);
      for (const caseText of cases.values()) collect(caseText, found);
    } else {
      const plain = /^\s*(\w+)\s*$/.exec(inside);
      if (!plain) throw new Error(`malformed placeholder {${inside}} in ${JSON.stringify(text)}`);
      found.add(plain[1] as string);
    }
    position = close + 1;
  }
}

function closingBrace(text: string, open: number): number {
  let depth = 0;
  for (let index = open; index < text.length; index++) {
    if (text[index] === '{') depth++;
    if (text[index] === '}' && --depth === 0) return index;
  }
  throw new Error(`unbalanced "{" at ${open} in ${JSON.stringify(text)}`);
}

function pluralCases(body: string, whole: string): Map<string, string> {
  const cases = new Map<string, string>();
  let rest = body.trim();
  while (rest.length > 0) {
    const head = /^(\w+)\s*\{/.exec(rest);
    if (!head) throw new Error(`malformed plural cases in ${JSON.stringify(whole)}`);
    const open = head[0].length - 1;
    const close = closingBrace(rest, open);
    cases.set(head[1] as string, rest.slice(open + 1, close));
    rest = rest.slice(close + 1).trim();
  }
  if (!cases.has('other')) throw new Error(`plural without "other" in ${JSON.stringify(whole)}`);
  return cases;
}

// What callers fill, per key: plain parameters by name, plural parameters as "name#cases".
// Every key not listed takes no parameters.
const callerParameters: Record<string, string[]> = {
  'about.version': ['v'],
  'about.thirdParty': ['n'],
  'search.hits': ['n', 'n#one,other'],
  'search.manyHits': ['n'],
  'cell.lines': ['n#one,other'],
  'recent.gone': ['name'],
  'file.saveQuestion': ['name'],
  'file.replaceQuestion': ['name'],
  'file.error': ['message'],
  'export.saved': ['name'],
  'export.imageLeftOut': ['name'],
  'export.footer': ['date'],
  'backup.restored': ['n'],
  'sql.rows': ['n#one,other'],
  'sql.truncated': ['n'],
  'sql.created': ['name', 'object'],
  'sql.dropped': ['name', 'object'],
  'sql.altered': ['name', 'object'],
  'sql.inserted': ['n#one,other'],
  'sql.updated': ['n#one,other'],
  'sql.deleted': ['n#one,other'],
  'sql.done': ['verb'],
  'csv.loaded': ['cols#one,other', 'rows#one,other', 'table'],
  'csv.primaryKey': ['col'],
  'csv.imported': ['rows', 'table'],
  'csv.saved': ['name'],
  'err.timeout': ['message'],
  'err.csv_parse': ['message'],
  'err.csv_pk_unknown': ['column'],
  'err.pk_not_unique': ['column', 'n', 'value'],
  'err.pk_empty': ['column', 'n#one,other'],
  'pk.setCsv': ['column'],
  'pk.setSql': ['column'],
  'pk.comment': ['column', 'table'],
  'pk.commentRemove': ['table'],
  'go.timeout': ['time'],
  'php.download': ['size'],
  'php.downloading': ['done', 'total'],
  'php.installed': ['version'],
  'libs.add': ['name'],
  'libs.adding': ['name'],
  'libs.failed': ['message', 'spec'],
  'libs.size': ['size'],
  'libs.update': ['version'],
  'js.lineN': ['n'],
  'data.after': ['label', 'n'],
  'data.rows': ['n#one,other'],
  'data.fk': ['column', 'table'],
  'struct.tAddColumn': ['table'],
  'struct.tRenameColumn': ['column'],
  'struct.tRenameTable': ['table'],
  'struct.tRenameView': ['table'],
  'struct.tType': ['column'],
  'struct.tFk': ['column'],
  'struct.referenced': ['tables'],
  'struct.cNewTable': ['table'],
  'struct.cAddColumn': ['column', 'table'],
  'struct.cRenameColumn': ['column', 'name', 'table'],
  'struct.cDropColumn': ['column', 'table'],
  'struct.cRenameTable': ['name', 'table'],
  'struct.cDropTable': ['table'],
  'struct.cDropView': ['table'],
  'struct.cType': ['column', 'table', 'type'],
  'struct.cFk': ['column', 'refColumn', 'refTable', 'table'],
  'struct.cFkRemove': ['column', 'table'],
  'grid.noRowChanged': ['n#one,other'],
};

const areas = [
  'app',
  'tab',
  'menu',
  'about',
  'assoc',
  'search',
  'cell',
  'recent',
  'file',
  'export',
  'backup',
  'run',
  'empty',
  'md',
  'sql',
  'obj',
  'csv',
  'err',
  'pk',
  'snip',
  'go',
  'php',
  'libs',
  'js',
  'panel',
  'data',
  'er',
  'struct',
  'grid',
  'page',
  'key',
  'theme',
  'lang',
];

const tables = { en, de } as const;

describe('the message tables', () => {
  it('hold the same 403 keys in the same order', () => {
    expect(Object.keys(en)).toHaveLength(403);
    expect(Object.keys(de)).toEqual(Object.keys(en));
  });

  it('use only the known areas as key prefixes', () => {
    const unknown = Object.keys(en).filter((key) => !areas.includes(key.split('.')[0] as string));
    expect(unknown).toEqual([]);
  });

  it.each(Object.entries(tables))('has no empty or untrimmed text in %s', (_, table) => {
    const bad = Object.entries(table).filter(([, text]) => text === '' || text !== text.trim());
    expect(bad).toEqual([]);
  });

  it.each(Object.entries(tables))('has well-formed placeholders in every %s text', (_, table) => {
    for (const text of Object.values(table)) expect(() => structure(text)).not.toThrow();
  });

  it('gives every key the same parameters and plural cases in both languages', () => {
    const differing = Object.keys(en).filter(
      (key) => JSON.stringify(structure(en[key as keyof typeof en])) !== JSON.stringify(structure(de[key as keyof typeof de])),
    );
    expect(differing).toEqual([]);
  });

  it.each(Object.entries(tables))('fills exactly what the callers pass, in %s', (_, table) => {
    const mismatches: string[] = [];
    for (const [key, text] of Object.entries(table)) {
      const expected = [...(callerParameters[key] ?? [])].sort();
      const actual = structure(text);
      if (JSON.stringify(actual) !== JSON.stringify(expected)) {
        mismatches.push(`${key}: ${actual.join(' ')} ≠ ${expected.join(' ')}`);
      }
    }
    expect(mismatches).toEqual([]);
  });

  it('names every parameterised key of the caller list', () => {
    const unknownKeys = Object.keys(callerParameters).filter((key) => !(key in en));
    expect(unknownKeys).toEqual([]);
  });

  it('writes German with typographic quotes and the product words as they are', () => {
    const germanTexts = Object.values(de).join('\n');
    expect(germanTexts).not.toMatch(/”/);
    expect(Object.values(en).join('\n')).not.toMatch(/[„]/);
    for (const text of [...Object.values(en), ...Object.values(de)]) {
      expect(text).not.toMatch(/tovrelkit|Tovrelkit|TOVRELKIT/);
    }
  });
});
