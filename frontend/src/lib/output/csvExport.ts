// CSV export of rows and tables: what the export menu calls once the user picked a flavour.
//
// On the desktop and in serve mode the service shows the save dialog itself (ExportRowsCSV,
// ExportTableCSV) and answers the chosen path, or "" when the dialog gave none. The alternative
// host has no such dialog: the page asks the service for the CSV text (RowsCSV, TableCSV) and
// hands it to the host's create call, which lets the user place the file.

import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';
import { t } from '../i18n';
import { filesHost, hostCreate } from '../lifecycle/alternativeHost';
import { ui } from '../store/ui.svelte';

/** "comma": comma, no byte-order mark, LF; "excel": semicolon, byte-order mark, CR LF, decimal comma. */
export type CsvFlavour = 'comma' | 'excel';

export const csvFlavours: readonly CsvFlavour[] = ['comma', 'excel'];

/** Something the export menu can write as CSV: rows of a result, or a table of a database state. */
export interface CsvExportSource {
  /** The file name proposed to the user, without ".csv". */
  readonly name: string;
  /** Saves through the service's own save dialog: the chosen path, or "" when none was chosen. */
  saveWithDialog(flavour: CsvFlavour): Promise<string>;
  /** The CSV text, for a host that places the file itself. */
  text(flavour: CsvFlavour): Promise<string>;
}

/** Rows of a result (SQL output, display tables): written by the service from the given values. */
export function rowsSource(columns: readonly string[], rows: readonly (readonly unknown[])[], name: string): CsvExportSource {
  return {
    name,
    saveWithDialog: (flavour) => bridge().call('ExportRowsCSV', columns, rows, name, flavour),
    text: (flavour) => bridge().call('RowsCSV', columns, rows, flavour),
  };
}

/** A whole table of a database state ("@live", "@empty" or a cell id) of a session. */
export function tableSource(sid: string, state: string, table: string): CsvExportSource {
  return {
    name: table,
    saveWithDialog: (flavour) => bridge().call('ExportTableCSV', sid, state, table, flavour),
    text: (flavour) => bridge().call('TableCSV', sid, state, table, flavour),
  };
}

/** The last component of a path or host name, across both kinds of separator. */
export function lastPathComponent(path: string): string {
  return (
    path
      .split(/[/\\]/)
      .filter((part) => part !== '')
      .pop() ?? path
  );
}

/**
 * Writes the source as a CSV file of the flavour. Gives the saved path or host name, or "" when
 * the user chose no place. Rejects with the service's or host's error text.
 */
export async function saveCsv(source: CsvExportSource, flavour: CsvFlavour): Promise<string> {
  if (!filesHost()) return (await source.saveWithDialog(flavour)) ?? '';
  const text = await source.text(flavour);
  const created = await hostCreate(source.name + '.csv', text);
  if (created.error) throw new Error(created.error);
  if (created.cancelled) return '';
  return created.name || created.uri || '';
}

/**
 * The export menu's action: saves and tells the user how it went, by the toast "Saved as …"
 * for a saved file and the file-error toast for a failure. A cancelled dialog says nothing.
 */
export async function exportCsv(source: CsvExportSource, flavour: CsvFlavour): Promise<void> {
  try {
    const saved = await saveCsv(source, flavour);
    if (saved !== '') ui.showToast(t('csv.saved', { name: lastPathComponent(saved) }));
  } catch (error) {
    ui.showToast(t('file.error', { message: errorMessage(error) }));
  }
}
