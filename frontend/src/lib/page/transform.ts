// The cell transform: rewrites a JavaScript cell into the classic script the frame bridge runs.
//
// The cell's body runs inside `__tk.run(id, async (console, display) => { … })`, so it may await
// at top level and sees the cell's own console and display. Its top-level declarations become
// global variables of the page (one `var` line before the call, assignments inside it), so later
// cells see them and running a cell again redeclares nothing. Imports become dynamic imports,
// which the page's import map resolves. The shape of the script:
//
//   var a, b, f;
//   __tk.run("<cell id>", async (console, display) => {globalThis.f = f;
//   <rewritten body>
//   });

import type { Node } from 'acorn';
import type { JsWarning } from '../run/outputs';
import type { TransformResult } from '../run/pageRunner';
import { isBareSpecifier, parseCell } from '../run/imports';

export interface Transformed {
  script: string;
  warnings: JsWarning[];
  /** Bare specifiers of the cell's import declarations, each once, in order of first appearance. */
  imports: string[];
}

/** A cell that does not parse: the parser's message (without its position), 1-based line, column. */
export class TransformError extends Error {
  constructor(
    message: string,
    readonly line: number,
    readonly column: number,
  ) {
    super(message);
    this.name = 'TransformError';
  }
}

// The fields of the acorn nodes read here (acorn's own types are a union too wide to narrow
// cheaply; every access below is guarded by the node's `type`).
type AnyNode = Node & Record<string, any>;

interface Replacement {
  start: number;
  end: number;
  text: string;
}

/** transformCell for the page managers: a cell that does not parse gives its syntax error. */
export function transformForPage(source: string, cellId: string): TransformResult {
  try {
    return transformCell(source, cellId);
  } catch (error) {
    if (error instanceof TransformError) return { syntaxError: { message: error.message, line: error.line } };
    throw error;
  }
}

/** Parses and rewrites one JavaScript cell; throws TransformError when it does not parse. */
export function transformCell(source: string, cellId: string): Transformed {
  const parsed = parseCell(source);
  if ('failure' in parsed) throw new TransformError(parsed.failure.message, parsed.failure.line, parsed.failure.column);
  const program = parsed.program as AnyNode;

  const rewrite = new Rewrite(source);
  for (const statement of program.body as AnyNode[]) rewrite.statement(statement);

  const body = rewrite.apply();
  const head = rewrite.names.size > 0 ? `var ${[...rewrite.names].join(', ')};\n` : '';
  const exposed = rewrite.functions.map((name) => `globalThis.${name} = ${name};`).join(' ');
  const script = `${head}__tk.run(${JSON.stringify(cellId)}, async (console, display) => {${exposed}\n${body}\n});`;
  return { script, warnings: unsafeSqlWarnings(program), imports: rewrite.imports };
}

/** The rewriting of top-level statements: replacements, declared names, functions, imports. */
class Rewrite {
  readonly names = new Set<string>();
  readonly functions: string[] = [];
  readonly imports: string[] = [];
  private readonly replacements: Replacement[] = [];
  private moduleCount = 0;

  constructor(private readonly source: string) {}

  statement(node: AnyNode): void {
    switch (node.type) {
      case 'ExportNamedDeclaration':
      case 'ExportDefaultDeclaration':
        this.exported(node);
        break;
      case 'ExportAllDeclaration':
        this.replace(node, '');
        break;
      case 'VariableDeclaration':
        this.replace(node, this.variables(node));
        break;
      case 'FunctionDeclaration':
        this.addFunction(node);
        break;
      case 'ClassDeclaration':
        this.replace(node, this.classAssignment(node));
        break;
      case 'ImportDeclaration':
        this.replace(node, this.importStatement(node));
        break;
    }
  }

  /** The rewritten source: replacements applied from the end backwards. */
  apply(): string {
    let text = this.source;
    for (const { start, end, text: replacement } of [...this.replacements].sort((a, b) => b.start - a.start)) {
      text = text.slice(0, start) + replacement + text.slice(end);
    }
    return text;
  }

  private replace(node: AnyNode, text: string): void {
    this.replacements.push({ start: node.start, end: node.end, text });
  }

  private text(node: AnyNode): string {
    return this.source.slice(node.start, node.end);
  }

  /**
   * `export <declaration>` is that declaration without the keyword. Everything else (`export
   * { a }`, `export default <expression>`, an anonymous default function or class) declares
   * nothing and goes.
   */
  private exported(node: AnyNode): void {
    const declaration = node.declaration as AnyNode | null;
    const named = declaration && (declaration.type === 'VariableDeclaration' || declaration.id);
    if (!declaration || !named) {
      this.replace(node, '');
      return;
    }
    switch (declaration.type) {
      case 'VariableDeclaration':
        this.replace(node, this.variables(declaration));
        break;
      case 'FunctionDeclaration':
        this.replace(node, this.text(declaration));
        this.addFunction(declaration);
        break;
      case 'ClassDeclaration':
        this.replace(node, this.classAssignment(declaration));
        break;
      default:
        this.replace(node, '');
    }
  }

  private variables(node: AnyNode): string {
    const parts = (node.declarations as AnyNode[]).map((declarator) => {
      boundNames(declarator.id, this.names);
      const value = declarator.init ? this.text(declarator.init) : 'undefined';
      return `(${this.text(declarator.id)} = ${value})`;
    });
    return `${parts.join('; ')};`;
  }

  private addFunction(node: AnyNode): void {
    const name = node.id?.name as string | undefined;
    if (!name) return;
    this.names.add(name);
    if (!this.functions.includes(name)) this.functions.push(name);
  }

  private classAssignment(node: AnyNode): string {
    const name = node.id.name as string;
    this.names.add(name);
    return `${name} = ${this.text(node)};`;
  }

  private importStatement(node: AnyNode): string {
    const source = node.source.value as string;
    if (isBareSpecifier(source) && !this.imports.includes(source)) this.imports.push(source);
    const variable = `__tk_m${this.moduleCount++}`;
    const parts = [`const ${variable} = await import(${JSON.stringify(source)});`];
    for (const specifier of node.specifiers as AnyNode[]) {
      const local = specifier.local.name as string;
      this.names.add(local);
      if (specifier.type === 'ImportDefaultSpecifier') parts.push(`${local} = ${variable}.default;`);
      else if (specifier.type === 'ImportNamespaceSpecifier') parts.push(`${local} = ${variable};`);
      else {
        const imported = (specifier.imported.name ?? specifier.imported.value) as string;
        parts.push(`${local} = ${variable}[${JSON.stringify(imported)}];`);
      }
    }
    return parts.join(' ');
  }
}

/** Adds every name a binding target binds (patterns, defaults and rest elements included). */
function boundNames(target: AnyNode | null, into: Set<string>): void {
  if (!target) return;
  switch (target.type) {
    case 'Identifier':
      into.add(target.name);
      break;
    case 'ObjectPattern':
      for (const property of target.properties as AnyNode[]) {
        boundNames(property.type === 'RestElement' ? property : property.value, into);
      }
      break;
    case 'ArrayPattern':
      for (const element of target.elements as (AnyNode | null)[]) boundNames(element, into);
      break;
    case 'AssignmentPattern':
      boundNames(target.left, into);
      break;
    case 'RestElement':
      boundNames(target.argument, into);
      break;
  }
}

/**
 * Calls of a function named `sql` whose first argument builds the query from values: a template
 * literal with substitutions, or a "+" that is not made of constants only. The tagged form
 * (sql`…`) is not a call and passes the values as parameters, so it never warns.
 */
function unsafeSqlWarnings(program: AnyNode): JsWarning[] {
  const warnings: JsWarning[] = [];
  visit(program, (node) => {
    if (node.type !== 'CallExpression' || node.callee.type !== 'Identifier' || node.callee.name !== 'sql') return;
    const first = node.arguments[0] as AnyNode | undefined;
    if (!first) return;
    const unsafe =
      (first.type === 'TemplateLiteral' && first.expressions.length > 0) ||
      (first.type === 'BinaryExpression' && first.operator === '+' && !isConstant(first));
    if (unsafe) warnings.push({ code: 'js.unsafeSql', line: first.loc?.start.line ?? 0 });
  });
  return warnings;
}

/** Literals, templates without substitutions, and "+" of such. */
function isConstant(node: AnyNode): boolean {
  if (node.type === 'Literal') return true;
  if (node.type === 'TemplateLiteral') return node.expressions.length === 0;
  if (node.type === 'BinaryExpression' && node.operator === '+') return isConstant(node.left) && isConstant(node.right);
  return false;
}

/** Calls each for every node of the tree, parents first, in source order. */
function visit(node: AnyNode, each: (node: AnyNode) => void): void {
  each(node);
  for (const [key, value] of Object.entries(node)) {
    if (key === 'loc') continue;
    if (Array.isArray(value)) {
      for (const item of value) if (isNode(item)) visit(item, each);
    } else if (isNode(value)) {
      visit(value, each);
    }
  }
}

function isNode(value: unknown): value is AnyNode {
  return typeof value === 'object' && value !== null && typeof (value as { type?: unknown }).type === 'string';
}
