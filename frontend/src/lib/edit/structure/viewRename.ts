// Renaming a view. SQLite's ALTER TABLE refuses views ("view v may not be altered"), so a view is
// renamed by dropping it and creating it again under the new name from its own definition: the
// statement SQLite keeps for it, CREATE VIEW name [(columns)] AS select. Views and triggers that
// name the old view are not rewritten (SQLite does that only for tables).

import { quoteIdent } from '../sqlText';

/** A token of the statement's head: its text and where it ends. */
interface Token {
  text: string;
  end: number;
}

/** Skips blanks and comments from index on; the index of the next token's start. */
function skipSpace(sql: string, index: number): number {
  for (;;) {
    while (index < sql.length && /\s/.test(sql[index])) index += 1;
    if (sql.startsWith('--', index)) {
      const end = sql.indexOf('\n', index);
      index = end < 0 ? sql.length : end + 1;
    } else if (sql.startsWith('/*', index)) {
      const end = sql.indexOf('*/', index + 2);
      index = end < 0 ? sql.length : end + 2;
    } else {
      return index;
    }
  }
}

const closers: Record<string, string> = { '"': '"', '`': '`', "'": "'", '[': ']' };

/** The token at index: a quoted name (with doubled quotes inside), a word, or one character. */
function tokenAt(sql: string, index: number): Token | null {
  if (index >= sql.length) return null;
  const first = sql[index];
  const closer = closers[first];
  if (closer) {
    let at = index + 1;
    for (;;) {
      const end = sql.indexOf(closer, at);
      if (end < 0) return null;
      if (closer !== ']' && sql[end + 1] === closer) {
        at = end + 2;
        continue;
      }
      return { text: sql.slice(index, end + 1), end: end + 1 };
    }
  }
  const word = /^[A-Za-z0-9_\u0080-\uffff$]+/.exec(sql.slice(index));
  if (word) return { text: word[0], end: index + word[0].length };
  return { text: first, end: index + 1 };
}

/** The end of a parenthesised list starting at index (quotes inside respected), or -1. */
function endOfList(sql: string, index: number): number {
  let depth = 0;
  let at = index;
  while (at < sql.length) {
    at = skipSpace(sql, at);
    const token = tokenAt(sql, at);
    if (!token) return -1;
    if (token.text === '(') depth += 1;
    if (token.text === ')') depth -= 1;
    at = token.end;
    if (depth === 0) return at;
  }
  return -1;
}

/**
 * The parts of a CREATE VIEW statement after its name: the column list as written ("" for none)
 * and the SELECT. Null for anything else, a TEMP view or a statement it cannot read.
 */
export function viewDefinition(sql: string): { columns: string; select: string } | null {
  let at = 0;
  const next = (): Token | null => {
    const token = tokenAt(sql, skipSpace(sql, at));
    if (token) at = token.end;
    return token;
  };
  const isWord = (token: Token | null, word: string) => token !== null && token.text.toUpperCase() === word;
  if (!isWord(next(), 'CREATE')) return null;
  let token = next();
  if (!isWord(token, 'VIEW')) return null;
  const afterView = at;
  token = next();
  if (isWord(token, 'IF')) {
    if (!isWord(next(), 'NOT') || !isWord(next(), 'EXISTS')) return null;
  } else {
    at = afterView;
  }
  if (!next()) return null;
  const afterName = at;
  if (next()?.text === '.') {
    if (!next()) return null;
  } else {
    at = afterName;
  }
  let columns = '';
  const listStart = skipSpace(sql, at);
  if (sql[listStart] === '(') {
    const listEnd = endOfList(sql, listStart);
    if (listEnd < 0) return null;
    columns = sql.slice(listStart, listEnd);
    at = listEnd;
  }
  if (!isWord(next(), 'AS')) return null;
  const select = sql.slice(at).trim().replace(/;\s*$/, '');
  return select === '' ? null : { columns, select };
}

/**
 * The statements that rename a view: DROP VIEW and CREATE VIEW under the new name from the
 * view's definition. Null when the definition cannot be read (then only ALTER TABLE is left,
 * which SQLite refuses with its own message).
 */
export function renameViewSql(view: string, definition: string, newName: string): string | null {
  const parts = viewDefinition(definition);
  if (!parts) return null;
  const columns = parts.columns === '' ? '' : ` ${parts.columns}`;
  return `DROP VIEW ${quoteIdent(view)};\nCREATE VIEW ${quoteIdent(newName)}${columns} AS ${parts.select};`;
}
