// The exported web page of a document: one self-contained HTML file with the text cells as
// rendered Markdown, each code cell's source with its language and run marks, and its outputs as
// they stand. The page carries its own style sheet and nothing else: no script, no event
// attribute, no address to fetch or follow; its content-security policy forbids loading anything
// but data images and the inline styles, should anything have slipped through all the same.
//
// Pure apart from the text-cell renderer it is given (which needs a DOM), so it is tested as is.

import { currentLanguage, t } from '../i18n';
import { isCellVisible } from '../cells/visibility';
import { outputOf } from '../run/outputs';
import { languageLabels, type CellState } from '../store/types';
import { exportStyles } from './exportStyles';
import { escapeHTML, textElement } from './htmlText';
import { outputHTML } from './outputHTML';

/** What the page is built from. */
export interface ExportSource {
  /** The document's name as its tab shows it. */
  name: string;
  /** When the export was made, already written out for the page's foot. */
  exportedAt: string;
  /** Whether the document ran at all in this session. */
  hasRun: boolean;
  cells: readonly CellState[];
  /** A text cell's Markdown as HTML that is safe to embed and holds no address. */
  renderText: (markdown: string) => string;
}

/** The languages whose cells build the live page. */
const pageLanguages: ReadonlySet<string> = new Set(['html', 'css', 'js']);

/** The policy of the exported page: nothing loads but its own styles and data images. */
export const exportPolicy = "default-src 'none'; img-src data:; style-src 'unsafe-inline'; base-uri 'none'; form-action 'none'";

/** How a cell's last run is marked on the page. */
export type RunMark = 'stale' | 'notRun' | 'skipped' | null;

/**
 * Stale cells are marked, and so are cells that have not run: skipped after a failure above, or
 * never run (no output and no finished run). Cells that ran show their outputs unmarked.
 */
export function runMark(cell: Pick<CellState, 'status' | 'output'>): RunMark {
  switch (cell.status) {
    case 'stale':
      return 'stale';
    case 'skipped':
      return 'skipped';
    case 'ok':
    case 'error':
      return null;
    default:
      return cell.output == null ? 'notRun' : null;
  }
}

const markTexts: Record<Exclude<RunMark, null>, { badge: string; note: string; className: string }> = {
  stale: { badge: 'run.stale', note: 'export.staleNote', className: 'stale' },
  notRun: { badge: 'run.notRun', note: 'export.notRunNote', className: 'not-run' },
  skipped: { badge: 'run.notRun', note: 'export.skippedNote', className: 'not-run' },
};

function codeCellHTML(cell: CellState): string {
  const language = languageLabels[cell.lang] ?? cell.lang;
  const mark = runMark(cell);
  const head = [
    cell.execNo !== 0 ? textElement('span', 'exec-no', `[${cell.execNo}]`) : '',
    textElement('span', 'lang', language),
    cell.info !== '' ? textElement('span', 'info', cell.info) : '',
    mark ? textElement('span', `marker ${markTexts[mark].className}`, t(markTexts[mark].badge)) : '',
  ].join('');
  const parts = [
    `<div class="cell-head">${head}</div>`,
    mark ? textElement('div', 'cell-note', t(markTexts[mark].note)) : '',
    `<pre class="source"><code>${escapeHTML(cell.body)}</code></pre>`,
    pageLanguages.has(cell.lang) ? textElement('div', 'cell-note page-note', t('export.pageNote')) : '',
    outputHTML(outputOf(cell)),
  ];
  const classes = `code-cell lang-${escapeHTML(cell.lang)} status-${escapeHTML(cell.status)}`;
  return `<section class="${classes}" data-lang="${escapeHTML(cell.lang)}">\n${parts.filter(Boolean).join('\n')}\n</section>`;
}

function textCellHTML(cell: CellState, renderText: (markdown: string) => string): string {
  return `<section class="text-cell">\n${renderText(cell.body)}\n</section>`;
}

/** The whole page as one HTML text, in the current language. */
export function buildExportPage(source: ExportSource): string {
  const cells = source.cells
    .filter((cell) => isCellVisible(cell, '') && !(cell.kind === 'text' && cell.body.trim() === ''))
    .map((cell) => (cell.kind === 'code' ? codeCellHTML(cell) : textCellHTML(cell, source.renderText)));
  const notRun = source.hasRun ? '' : `<p>${escapeHTML(t('run.notYet'))}</p>`;
  return `<!DOCTYPE html>
<html lang="${currentLanguage()}">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="${exportPolicy}">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="generator" content="TovrelKit">
<title>${escapeHTML(source.name)}</title>
<style>${exportStyles}</style>
</head>
<body>
<header class="page-head">
<div class="document">${escapeHTML(source.name)}</div>
<p>${escapeHTML(t('export.snapshot'))}</p>
${notRun}
</header>
<main class="cells">
${cells.join('\n')}
</main>
<footer class="page-foot">${escapeHTML(t('export.footer', { date: source.exportedAt }))}</footer>
</body>
</html>
`;
}
