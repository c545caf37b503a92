// The encoder of the frame bridge: turns any value a JavaScript cell logs or displays into a
// display value (short text, indented JSON, table, error or page markup).
//
// It runs inside the page frame: the page document carries its source text
// (`encodeDisplayValue.toString()`), so the function must stay self-contained: no imports, no
// names from this module, helpers declared inside. What it returns is posted to the application
// page, so it holds only data that a structured clone can carry (texts, numbers, booleans, null).

import type { DisplayValue, TableCellValue } from '../run/records';

/** Encodes one value; tables only when allowTables (display and console.table). Never throws. */
export function encodeDisplayValue(value: unknown, allowTables: boolean): DisplayValue {
  const nodeTextLimit = 2000;
  const tableRowLimit = 500;

  function functionText(fn: { name?: string }): string {
    return `ƒ ${fn.name || 'anonymous'}()`;
  }

  function plainText(v: unknown): string {
    try {
      return String(v);
    } catch {
      return Object.prototype.toString.call(v);
    }
  }

  function isRecord(v: unknown): v is Record<string, unknown> {
    return typeof v === 'object' && v !== null && !Array.isArray(v);
  }

  // A value in a table cell is a JSON scalar: objects as their JSON text, non-finite numbers
  // as null, and the few scalars a structured clone or JSON cannot carry as text.
  function cellValue(v: unknown): TableCellValue {
    if (v === undefined || v === null) return null;
    if (typeof v === 'number') return Number.isFinite(v) ? v : null;
    if (typeof v === 'string' || typeof v === 'boolean') return v;
    if (typeof v === 'bigint') return v.toString();
    if (typeof v === 'function') return functionText(v);
    if (typeof v === 'symbol') return v.toString();
    try {
      const text = JSON.stringify(v);
      return text === undefined ? plainText(v) : text;
    } catch {
      return plainText(v);
    }
  }

  function table(rows: Record<string, unknown>[]): DisplayValue {
    const shown = rows.slice(0, tableRowLimit);
    const columns: string[] = [];
    const seen = new Set<string>();
    for (const row of shown) {
      for (const key of Object.keys(row)) {
        if (!seen.has(key)) {
          seen.add(key);
          columns.push(key);
        }
      }
    }
    return { t: 'table', columns, rows: shown.map((row) => columns.map((column) => cellValue(row[column]))) };
  }

  function json(v: unknown): DisplayValue {
    const met = new Set<object>();
    const text = JSON.stringify(
      v,
      (_key, item: unknown) => {
        if (typeof item === 'bigint') return item.toString();
        if (typeof item === 'function') return functionText(item);
        if (typeof item !== 'object' || item === null) return item;
        if (met.has(item)) return '[Circular]';
        met.add(item);
        if (item instanceof Map) return Object.fromEntries(item);
        if (item instanceof Set) return Array.from(item);
        return item;
      },
      2,
    );
    return { t: 'json', text: text === undefined ? plainText(v) : text };
  }

  function isNode(v: unknown): v is Node {
    return typeof Node !== 'undefined' && v instanceof Node;
  }

  function nodeText(node: Node): string {
    const markup = (node as Partial<Element>).outerHTML;
    let text = typeof markup === 'string' ? markup : (node.textContent ?? plainText(node));
    if (text.length > nodeTextLimit) text = `${text.slice(0, nodeTextLimit)}…`;
    return text;
  }

  try {
    if (value === null) return { t: 'prim', v: 'null', kind: 'null' };
    if (value === undefined) return { t: 'prim', v: 'undefined', kind: 'undefined' };
    switch (typeof value) {
      case 'string':
        return { t: 'prim', v: value, kind: 'string' };
      case 'number':
      case 'boolean':
      case 'bigint':
        return { t: 'prim', v: String(value), kind: typeof value as 'number' | 'boolean' | 'bigint' };
      case 'symbol':
        return { t: 'prim', v: value.toString(), kind: 'symbol' };
      case 'function':
        return { t: 'prim', v: functionText(value), kind: 'function' };
    }
    if (value instanceof Error) {
      const error: DisplayValue = { t: 'error', message: `${value.name}: ${value.message}` };
      if (typeof value.stack === 'string') error.stack = value.stack;
      return error;
    }
    if (isNode(value)) return { t: 'node', text: nodeText(value) };
    if (allowTables && Array.isArray(value) && value.length > 0 && value.every(isRecord)) return table(value);
    return json(value);
  } catch {
    return { t: 'prim', v: plainText(value), kind: 'string' };
  }
}
