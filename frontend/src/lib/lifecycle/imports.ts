// The bare module specifiers that a document's JavaScript cells import: what Save hands to the
// service so that the bundles of those libraries are embedded in the file.
//
// This is a token scan, not a parse: it skips comments, string, template and regular-expression
// literals, and recognises the three forms that load a module by a string literal:
//   import x from 'a'   import { y } from 'a'   import * as z from 'a'   (static, any clause)
//   import 'a'                                                            (side effect only)
//   import('a')                                                           (dynamic)
// `import.meta`, `obj.import(...)` and dynamic imports of anything but a plain string literal
// are not imports of a library.

import type { DocumentState } from '../store/types';

type Token =
  | { kind: 'name'; text: string }
  | { kind: 'string'; value: string }
  | { kind: 'punct'; text: string }
  | { kind: 'other' };

/** Keywords after which a "/" starts a regular expression rather than a division. */
const regexAfterKeyword = new Set([
  'return', 'typeof', 'case', 'do', 'else', 'in', 'instanceof', 'new', 'delete', 'void', 'throw',
  'yield', 'await', 'of',
]);

const identifierStart = /[\p{L}\p{Nl}$_\\]/u;
const identifierPart = /[\p{L}\p{Nl}\p{Mn}\p{Mc}\p{Nd}\p{Pc}$\\\u200c\u200d]/u;

/** Splits JavaScript source into the tokens the import search needs. */
function tokenize(source: string): Token[] {
  const tokens: Token[] = [];
  // One entry per open "{": true when it is the "${" of a template literal.
  const braces: boolean[] = [];
  let index = 0;

  const previousAllowsRegex = (): boolean => {
    const previous = tokens[tokens.length - 1];
    if (!previous) return true;
    if (previous.kind === 'punct') return ![')', ']', '}'].includes(previous.text);
    if (previous.kind === 'name') return regexAfterKeyword.has(previous.text);
    return false;
  };

  const readQuoted = (quote: string): string => {
    let value = '';
    index++;
    while (index < source.length && source[index] !== quote && source[index] !== '\n') {
      if (source[index] === '\\' && index + 1 < source.length) {
        value += source[index + 1];
        index += 2;
      } else {
        value += source[index++];
      }
    }
    index++;
    return value;
  };

  // Reads template text from index up to its end or to a "${"; returns true when it stopped at "${".
  const readTemplateText = (): boolean => {
    while (index < source.length) {
      const char = source[index];
      if (char === '\\') index += 2;
      else if (char === '`') {
        index++;
        return false;
      } else if (char === '$' && source[index + 1] === '{') {
        index += 2;
        return true;
      } else index++;
    }
    return false;
  };

  const readRegex = (): void => {
    let inClass = false;
    index++;
    while (index < source.length && source[index] !== '\n') {
      const char = source[index];
      if (char === '\\') index += 2;
      else {
        index++;
        if (char === '[') inClass = true;
        else if (char === ']') inClass = false;
        else if (char === '/' && !inClass) break;
      }
    }
    while (index < source.length && identifierPart.test(source[index])) index++;
  };

  while (index < source.length) {
    const char = source[index];
    const next = source[index + 1];
    if (/\s/.test(char)) {
      index++;
    } else if (char === '/' && next === '/') {
      while (index < source.length && source[index] !== '\n') index++;
    } else if (char === '/' && next === '*') {
      const end = source.indexOf('*/', index + 2);
      index = end < 0 ? source.length : end + 2;
    } else if (char === '"' || char === "'") {
      tokens.push({ kind: 'string', value: readQuoted(char) });
    } else if (char === '`') {
      index++;
      if (readTemplateText()) braces.push(true);
      tokens.push({ kind: 'other' });
    } else if (char === '}' && braces.length > 0 && braces[braces.length - 1]) {
      braces.pop();
      if (readTemplateText()) braces.push(true);
      tokens.push({ kind: 'other' });
    } else if (char === '/' && previousAllowsRegex()) {
      readRegex();
      tokens.push({ kind: 'other' });
    } else if (identifierStart.test(char)) {
      const start = index;
      while (index < source.length && identifierPart.test(source[index])) index++;
      tokens.push({ kind: 'name', text: source.slice(start, index) });
    } else if (/[0-9]/.test(char)) {
      while (index < source.length && /[0-9A-Za-z_.]/.test(source[index])) index++;
      tokens.push({ kind: 'other' });
    } else {
      if (char === '{') braces.push(false);
      else if (char === '}') braces.pop();
      if (char === '?' && next === '.') {
        tokens.push({ kind: 'punct', text: '?.' });
        index += 2;
      } else {
        tokens.push({ kind: 'punct', text: char });
        index++;
      }
    }
  }
  return tokens;
}

const isPunct = (token: Token | undefined, text: string): boolean =>
  token?.kind === 'punct' && token.text === text;

/** The tokens a static import clause may hold between "import" and "from". */
function belongsToImportClause(token: Token): boolean {
  if (token.kind === 'name' || token.kind === 'string') return true;
  return token.kind === 'punct' && ['{', '}', ',', '*'].includes(token.text);
}

/** Every module specifier that source loads by a string literal, in order, repeats included. */
export function importedSpecifiers(source: string): string[] {
  const tokens = tokenize(source);
  const found: string[] = [];
  for (let i = 0; i < tokens.length; i++) {
    const token = tokens[i];
    if (token.kind !== 'name' || token.text !== 'import') continue;
    if (isPunct(tokens[i - 1], '.') || isPunct(tokens[i - 1], '?.')) continue;
    const next = tokens[i + 1];
    if (isPunct(next, '(')) {
      const argument = tokens[i + 2];
      if (argument?.kind === 'string' && (isPunct(tokens[i + 3], ')') || isPunct(tokens[i + 3], ','))) {
        found.push(argument.value);
      }
      continue;
    }
    if (next?.kind === 'string') {
      found.push(next.value);
      continue;
    }
    for (let j = i + 1; j < tokens.length && belongsToImportClause(tokens[j]); j++) {
      const candidate = tokens[j];
      const source = tokens[j + 1];
      if (candidate.kind === 'name' && candidate.text === 'from' && source?.kind === 'string') {
        found.push(source.value);
        i = j + 1;
        break;
      }
    }
  }
  return found;
}

/** Whether a specifier names a package (not a relative or absolute path, not a URL). */
export function isBareSpecifier(specifier: string): boolean {
  if (specifier === '') return false;
  if (specifier.startsWith('.') || specifier.startsWith('/')) return false;
  return !/^[A-Za-z][A-Za-z0-9+.-]*:/.test(specifier);
}

/** The bare specifiers imported by the document's JavaScript cells, each once, in first-seen order. */
export function collectImports(doc: Pick<DocumentState, 'cells'>): string[] {
  const seen = new Set<string>();
  for (const cell of doc.cells) {
    if (cell.kind !== 'code' || cell.lang !== 'js') continue;
    for (const specifier of importedSpecifiers(cell.body)) {
      if (isBareSpecifier(specifier)) seen.add(specifier);
    }
  }
  return [...seen];
}
