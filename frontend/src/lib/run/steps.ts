// The step that runs one cell by its language: which service method or page operation it calls,
// and how the answer becomes the cell's output. Each step returns whether the cell succeeded; a
// call that rejects throws a CallFailure (./calls.ts) and leaves the reporting to the engine.

import { phpOutputOnPage } from '../cells/cellText';
import { t } from '../i18n';
import type { CellState, DocumentState } from '../store/types';
import { callService, execOnPage } from './calls';
import { bareImportsOf, packageName } from './imports';
import { libraryState } from './libraryState';
import type { CsvOutput, GoOutput, JsOutput, PhpOutput, SqlOutput, WebOutput } from './outputs';
import { pageManager } from './pageRunner';

async function runSql(doc: DocumentState, cell: CellState): Promise<boolean> {
  const run = await callService('RunSQL', doc.sid, cell.body);
  const output: SqlOutput = { type: 'sql', run };
  cell.output = output;
  return !run.error;
}

async function runCsv(doc: DocumentState, cell: CellState): Promise<boolean> {
  const run = await callService('RunCSV', doc.sid, cell.info, cell.body);
  const output: CsvOutput = { type: 'csv', run };
  cell.output = output;
  return !run.error;
}

async function runGo(doc: DocumentState, cell: CellState): Promise<boolean> {
  const run = await callService('RunGo', doc.sid, cell.id, cell.body);
  const output: GoOutput = { type: 'go', logs: run.logs ?? [], warnings: run.warnings ?? [] };
  if (run.error) output.error = run.error;
  cell.output = output;
  return !run.error;
}

async function runPhp(doc: DocumentState, cell: CellState): Promise<boolean> {
  const run = await callService('RunPHP', doc.sid, cell.body);
  const html = phpOutputOnPage(cell.info);
  const output: PhpOutput = { type: 'php', output: run.output ?? '', html, notInstalled: run.notInstalled === true };
  if (run.error) output.error = run.error;
  cell.output = output;
  if (output.notInstalled) return false;
  // The page shows what the script printed; whether the markup ran cleanly does not decide the cell.
  if (html && output.output !== '') await execOnPage(doc.sid, cell.id, 'html', output.output);
  return !run.error;
}

async function runWeb(doc: DocumentState, cell: CellState, kind: 'html' | 'css'): Promise<boolean> {
  const result = await execOnPage(doc.sid, cell.id, kind, cell.body);
  if (result.error) {
    const output: WebOutput = { type: 'web', error: { message: result.error.message } };
    cell.output = output;
    return false;
  }
  cell.output = null;
  return true;
}

/**
 * A JavaScript cell: parse it, refuse it when a library it imports is missing or failed to load,
 * else run its script on the page. The imports are read from the cell with the same parse that
 * gathered them for the document's preparation, so "missing" and "failed" are decided for
 * exactly the specifiers that were resolved.
 */
async function runJs(doc: DocumentState, cell: CellState): Promise<boolean> {
  const transformed = pageManager().transform(cell.body, cell.id);
  if ('syntaxError' in transformed) {
    const { message, line } = transformed.syntaxError;
    const output: JsOutput = { type: 'js', logs: [], warnings: [], error: { message: `SyntaxError: ${message}`, line } };
    cell.output = output;
    return false;
  }
  const { warnings, script } = transformed;
  const imports = bareImportsOf(cell.body);
  const libs = libraryState(doc.sid);

  const packages = [...new Set(imports.map(packageName))];
  const missing = packages.filter((name) => libs.missing.includes(name));
  if (missing.length > 0) {
    const output: JsOutput = { type: 'js', logs: [], warnings, missing, error: { message: t('libs.missing') } };
    cell.output = output;
    return false;
  }
  const failed = imports.find((specifier) => Object.hasOwn(libs.libErrors, specifier));
  if (failed !== undefined) {
    const message = t('libs.failed', { spec: failed, message: libs.libErrors[failed] });
    const output: JsOutput = { type: 'js', logs: [], warnings, error: { message } };
    cell.output = output;
    return false;
  }

  const output: JsOutput = { type: 'js', logs: [], warnings };
  cell.output = output;
  const result = await execOnPage(doc.sid, cell.id, 'js', script);
  if (!result.error) return true;
  // Read back through the cell: the store holds its own (reactive) copy of the output, and a
  // log of the page may have replaced it meanwhile.
  const current = cell.output as { type?: string } | null;
  if (current?.type === 'js') (current as JsOutput).error = { ...result.error };
  return false;
}

/** Runs one cell by its language; resolves to whether it succeeded. */
export function runStep(doc: DocumentState, cell: CellState): Promise<boolean> {
  switch (cell.lang) {
    case 'sql':
      return runSql(doc, cell);
    case 'csv':
      return runCsv(doc, cell);
    case 'go':
      return runGo(doc, cell);
    case 'php':
      return runPhp(doc, cell);
    case 'html':
    case 'css':
      return runWeb(doc, cell, cell.lang);
    case 'js':
      return runJs(doc, cell);
    default:
      return Promise.resolve(false);
  }
}
