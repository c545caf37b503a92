// File → "Export as web page…": builds the active document's page and lets the user place the
// file. On the desktop and in serve mode the service shows its save chooser and writes the file
// itself (ExportHTML), so the page never names a path to write; the alternative host places the
// file through its own create call, as the CSV export does there.

import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';
import { currentLanguage, t } from '../i18n';
import { filesHost, hostCreate } from '../lifecycle/alternativeHost';
import { lastPathComponent } from '../output/csvExport';
import { docs } from '../store/documents.svelte';
import type { DocumentState } from '../store/types';
import { ui } from '../store/ui.svelte';
import { buildExportPage } from './exportPage';
import { exportTextHTML } from './textCellHTML';

/** The file name proposed for the page, without ".html": the document's name without its extension. */
export function exportFileStem(tabName: string): string {
  const stem = tabName.replace(/\.(tovrel|md|markdown)$/i, '').trim();
  return stem === '' ? 'TovrelKit' : stem;
}

/** The page of a document as it stands now, in the current language. */
export function documentPage(doc: DocumentState, now: Date = new Date()): string {
  const exportedAt = new Intl.DateTimeFormat(currentLanguage(), { dateStyle: 'long', timeStyle: 'short' }).format(now);
  return buildExportPage({
    name: docs.tabName(doc),
    exportedAt,
    hasRun: doc.hasRun,
    cells: doc.cells,
    renderText: (markdown) => exportTextHTML(markdown),
  });
}

/** Writes the page where the user chooses: the saved path or host name, or "" when none was chosen. */
async function savePage(stem: string, html: string): Promise<string> {
  if (!filesHost()) return (await bridge().call('ExportHTML', stem, html)) ?? '';
  const created = await hostCreate(`${stem}.html`, html);
  if (created.error) throw new Error(created.error);
  if (created.cancelled) return '';
  return created.name || created.uri || '';
}

/** The menu's action: exports the document and says how it went (a cancelled chooser says nothing). */
export async function exportAsWebPage(doc: DocumentState = docs.active): Promise<void> {
  try {
    const saved = await savePage(exportFileStem(docs.tabName(doc)), documentPage(doc));
    if (saved !== '') ui.showToast(t('export.saved', { name: lastPathComponent(saved) }));
  } catch (error) {
    ui.showToast(t('file.error', { message: errorMessage(error) }));
  }
}
