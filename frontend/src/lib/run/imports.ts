// What the run engine and Save need to know about the module specifiers of JavaScript cells: the
// bare specifiers a cell loads, the package a specifier belongs to, and the parse error of a
// cell that does not parse.
//
// Cells are parsed with acorn as modules of the latest language version with `await` allowed at
// top level, the way the page runs them. A specifier counts when it is a string literal in
//   import x from 'a'   import { y } from 'a'   import * as z from 'a'   import 'a'   (static)
//   import('a')                                                                       (dynamic)
//   export { y } from 'a'   export * from 'a'   export * as z from 'a'                (re-export)
// anywhere in the cell; dynamic imports of anything else (a variable, a concatenation) are not.

import type { Node, Options } from 'acorn';
import type { DocumentState } from '../store/types';

// The parser is a chunk of its own (about a third of the script the start page would otherwise
// load): start-up never looks inside cells, running and saving do, and they load it first.
let acorn: typeof import('acorn') | null = null;
let loading: Promise<void> | null = null;

/**
 * Loads the JavaScript parser that everything below needs; resolves at once when it is there.
 * The run engine and saving await it before they look at cells; a failed load can be retried.
 */
export function loadJavaScriptParser(): Promise<void> {
  loading ??= import('acorn').then(
    (module) => {
      acorn = module;
    },
    (error: unknown) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}

const parseOptions: Options = {
  ecmaVersion: 'latest',
  sourceType: 'module',
  allowAwaitOutsideFunction: true,
  locations: true,
};

/** Why a cell does not parse: the parser's message without its "(line:column)" tail, 1-based line. */
export interface ParseFailure {
  message: string;
  line: number;
  column: number;
}

export type ParsedCell = { program: Node } | { failure: ParseFailure };

/** Parses a JavaScript cell as the page runs it. REQUIRES: loadJavaScriptParser() has resolved. */
export function parseCell(source: string): ParsedCell {
  if (!acorn) throw new Error('parseCell: the JavaScript parser is not loaded (await loadJavaScriptParser() first)');
  try {
    return { program: acorn.parse(source, parseOptions) };
  } catch (error) {
    const located = error as { message?: unknown; loc?: { line?: number; column?: number } };
    const message = String(located.message ?? error).replace(/\s*\(\d+:\d+\)$/, '');
    return { failure: { message, line: located.loc?.line ?? 0, column: located.loc?.column ?? 0 } };
  }
}

/** Calls visit for every node of the tree, parents before children, in source order. */
function walk(node: Node, visit: (node: Node) => void): void {
  visit(node);
  for (const value of Object.values(node)) {
    if (Array.isArray(value)) {
      for (const item of value) if (isNode(item)) walk(item, visit);
    } else if (isNode(value)) {
      walk(value, visit);
    }
  }
}

function isNode(value: unknown): value is Node {
  return typeof value === 'object' && value !== null && typeof (value as Node).type === 'string';
}

/** The string value of a Literal node, or undefined for anything else. */
function stringLiteral(node: unknown): string | undefined {
  if (!isNode(node) || node.type !== 'Literal') return undefined;
  const value = (node as Node & { value?: unknown }).value;
  return typeof value === 'string' ? value : undefined;
}

/** The specifier a node loads, when it is one of the module-loading forms above. */
function loadedSpecifier(node: Node): string | undefined {
  const fields = node as Node & { source?: unknown };
  switch (node.type) {
    case 'ImportDeclaration':
    case 'ExportAllDeclaration':
    case 'ImportExpression':
      return stringLiteral(fields.source);
    case 'ExportNamedDeclaration':
      return fields.source ? stringLiteral(fields.source) : undefined;
    default:
      return undefined;
  }
}

/** Every specifier a parsed program loads by a string literal, in source order, repeats included. */
export function specifiersOf(program: Node): string[] {
  const found: string[] = [];
  walk(program, (node) => {
    const specifier = loadedSpecifier(node);
    if (specifier !== undefined) found.push(specifier);
  });
  return found;
}

/** Every specifier source loads by a string literal, in order, repeats included; [] when it does not parse. */
export function importedSpecifiers(source: string): string[] {
  const parsed = parseCell(source);
  return 'program' in parsed ? specifiersOf(parsed.program) : [];
}

/**
 * Whether a specifier names a package: not empty, not a relative or absolute path, not an
 * address. Anything that starts like a URL scheme ("https:", "data:", "node:") is an address the
 * page resolves itself, not a package the library service could build.
 */
export function isBareSpecifier(specifier: string): boolean {
  if (specifier === '') return false;
  if (specifier.startsWith('.') || specifier.startsWith('/')) return false;
  if (specifier.includes('://')) return false;
  return !/^[A-Za-z][A-Za-z0-9+.-]*:/.test(specifier);
}

/** The bare specifiers one cell's source imports, each once, in first-seen order. */
export function bareImportsOf(source: string): string[] {
  return [...new Set(importedSpecifiers(source).filter(isBareSpecifier))];
}

/**
 * The bare specifiers imported by the document's JavaScript cells, each once, in first-seen
 * order; cells that do not parse are skipped. Used for running (library resolution) and saving
 * (the bundles embedded in the file).
 */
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

/**
 * The package a bare specifier belongs to: for a scoped specifier ("@scope/name/sub") its first
 * two "/"-separated segments, else its first segment.
 */
export function packageName(specifier: string): string {
  const segments = specifier.split('/');
  if (specifier.startsWith('@')) return segments.slice(0, 2).join('/');
  return segments[0];
}
