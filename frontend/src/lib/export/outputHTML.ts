// A code cell's outputs as HTML for the exported page: what the cell views under a cell show,
// drawn with the same texts (the catalogue's, in the current language) but as static markup.
// Every value from the document or a run is escaped; no control of the app survives (no CSV
// menus, no links into the data panel, no paging: a result table shows all its rows).

import { t } from '../i18n';
import {
  goErrorText,
  goErrorTitle,
  goWarningLine,
  jsErrorText,
  jsWarningLine,
  phpErrorText,
  phpErrorTitle,
} from '../output/codeOutputTexts';
import { primClass, readLogEntry } from '../output/displayValues';
import { showsSomething } from '../output/outputShown';
import { csvLoadedLine, doneLine, errorDetail, rowsMetaLine } from '../output/resultTexts';
import { showCell } from '../output/tableModel';
import type { CellOutput, CsvOutput, GoOutput, JsOutput, PhpOutput, SqlOutput } from '../run/outputs';
import type { DisplayValue } from '../run/records';
import { escapeHTML, textElement } from './htmlText';

const list = <T>(items: readonly T[] | null | undefined): readonly T[] => items ?? [];

/** A table of rows: the header, then every row; cells styled by kind (NULL, number, text, blob). */
export function tableHTML(columns: readonly string[], rows: readonly (readonly unknown[])[]): string {
  const head = columns.map((column) => textElement('th', 'column', column)).join('');
  const body = rows.map((row) => `<tr>${columns.map((_, index) => cellHTML(row[index])).join('')}</tr>`).join('\n');
  return `<div class="table-box"><table><thead><tr>${head}</tr></thead><tbody>\n${body}\n</tbody></table></div>`;
}

function cellHTML(value: unknown): string {
  const shown = showCell(value);
  return textElement('td', shown.kind, shown.text);
}

/** An error under a cell: title, detail and the failing statement, all text. */
export function errorBoxHTML(title: string, detail: string, statement = ''): string {
  const parts = [
    title ? textElement('div', 'error-title', title) : '',
    detail ? textElement('div', 'error-detail', detail) : '',
    statement ? textElement('pre', 'error-statement', statement) : '',
  ];
  return `<div class="error-box">${parts.join('')}</div>`;
}

function warningsHTML(lines: readonly string[]): string {
  return lines.map((line) => textElement('div', 'warning', line)).join('');
}

function displayValueHTML(value: DisplayValue): string {
  switch (value.t) {
    case 'prim':
      return textElement('span', `value prim ${primClass(value.kind)}`, value.v);
    case 'json':
    case 'node':
      return textElement('pre', 'value block', value.text);
    case 'table':
      return tableHTML(value.columns, value.rows);
    case 'error':
      return textElement('span', 'value error', value.message);
  }
}

/** Printed and displayed values, one block per entry, styled by its level. */
export function logEntriesHTML(entries: readonly unknown[]): string {
  if (entries.length === 0) return '';
  const blocks = entries.map((raw) => {
    const entry = readLogEntry(raw);
    const ruled = entry.level === 'display' || entry.level === 'table' ? '' : ' ruled';
    return `<div class="entry level-${entry.level}${ruled}">${entry.args.map(displayValueHTML).join(' ')}</div>`;
  });
  return `<div class="logs">${blocks.join('\n')}</div>`;
}

function sqlHTML(output: SqlOutput): string {
  const parts = list(output.run.results).map((result) => {
    if (!result.hasRows) return textElement('div', 'done', doneLine(result));
    return tableHTML(result.columns ?? [], result.rows ?? []) + textElement('div', 'meta', rowsMetaLine(result));
  });
  const error = output.run.error;
  if (error) parts.push(errorBoxHTML(t('err.sql'), errorDetail(error), error.statement));
  return parts.join('\n');
}

function csvHTML(output: CsvOutput): string {
  const parts: string[] = [];
  if (output.run.result) parts.push(textElement('div', 'done', csvLoadedLine(output.run.result)));
  if (output.run.error) parts.push(errorBoxHTML('', errorDetail(output.run.error)));
  return parts.join('\n');
}

function goHTML(output: GoOutput): string {
  const parts = [warningsHTML(list(output.warnings).map(goWarningLine)), logEntriesHTML(list(output.logs))];
  if (output.error) parts.push(errorBoxHTML(goErrorTitle(output.error), goErrorText(output.error)));
  return parts.join('\n');
}

function phpHTML(output: PhpOutput): string {
  if (output.notInstalled) return textElement('div', 'note', t('php.needed'));
  const parts: string[] = [];
  if (output.output !== '') {
    // Output meant for the page is markup: it is shown as its text, never as part of this page.
    if (output.html) parts.push(textElement('div', 'note', t('export.phpToPage')));
    parts.push(textElement('pre', 'printed', output.output));
  }
  if (output.error) parts.push(errorBoxHTML(phpErrorTitle(output.error), phpErrorText(output.error)));
  return parts.join('\n');
}

function jsHTML(output: JsOutput): string {
  const parts = [warningsHTML(list(output.warnings).map(jsWarningLine)), logEntriesHTML(list(output.logs))];
  const missing = list(output.missing);
  if (missing.length > 0) parts.push(errorBoxHTML(t('libs.missing'), missing.join(', ')));
  else if (output.error) parts.push(errorBoxHTML(t('err.js'), jsErrorText(output.error)));
  return parts.join('\n');
}

function outputBody(output: CellOutput): string {
  switch (output.type) {
    case 'sql':
      return sqlHTML(output);
    case 'csv':
      return csvHTML(output);
    case 'go':
      return goHTML(output);
    case 'php':
      return phpHTML(output);
    case 'js':
      return jsHTML(output);
    case 'web':
      return errorBoxHTML('', output.error.message);
    case 'callError':
      return errorBoxHTML(output.method, output.message);
  }
}

/** The output area of a cell, or "" when its output has nothing to show. */
export function outputHTML(output: CellOutput | null): string {
  if (!showsSomething(output)) return '';
  return `<div class="output" data-output="${escapeHTML(output.type)}">\n${outputBody(output)}\n</div>`;
}
