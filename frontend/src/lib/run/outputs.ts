// The output records a run leaves on a cell (CellState.output; null when there is none). The run
// engine writes them, the cell views read them by `type`.

import type { CSVRun, DisplayValue, GoDiag, GoError, LogEntry, PhpError, SQLRun } from './records';

/** SQL cell: the RunSQL answer as it came (results of the statements that ran, then the error). */
export interface SqlOutput {
  type: 'sql';
  run: SQLRun;
}

/** CSV cell: the RunCSV answer as it came. */
export interface CsvOutput {
  type: 'csv';
  run: CSVRun;
}

/** Go cell: printed and displayed values, the error that stopped it, type-checker warnings. */
export interface GoOutput {
  type: 'go';
  logs: LogEntry[];
  error?: GoError;
  warnings: GoDiag[];
}

/** PHP cell. `html`: the cell's info asks for `output=html`, so the output went into the page. */
export interface PhpOutput {
  type: 'php';
  output: string;
  html: boolean;
  /** The PHP runtime is not installed; output and error are empty. */
  notInstalled: boolean;
  error?: PhpError;
}

/** HTML or CSS cell whose page step failed (a successful one has no output). */
export interface WebOutput {
  type: 'web';
  error: { message: string };
}

/** A warning of the JavaScript cell transform, e.g. code "js.unsafeSql" (a catalogue key). */
export interface JsWarning {
  code: string;
  line: number;
}

/** One console call or `display` of a script on the page. */
export interface JsLogEntry {
  level: string;
  args: DisplayValue[];
}

/**
 * JavaScript cell, and the console output of any script on the page that named this cell.
 * `missing`: packages the cell imports that the document does not pin (offer to add them).
 */
export interface JsOutput {
  type: 'js';
  logs: JsLogEntry[];
  warnings: JsWarning[];
  missing?: string[];
  error?: { message: string; line?: number };
}

/**
 * A service call that rejected while the cell ran (or while its state was kept or restored):
 * `method` is the service method's name, `message` the text it rejected with. The cell's status
 * is "error" and the run ended there.
 */
export interface CallErrorOutput {
  type: 'callError';
  method: string;
  message: string;
}

export type CellOutput = SqlOutput | CsvOutput | GoOutput | PhpOutput | WebOutput | JsOutput | CallErrorOutput;

/** The output of a cell read as a run output (CellState.output is typed unknown in the store). */
export function outputOf(cell: { output: unknown }): CellOutput | null {
  return (cell.output as CellOutput | null) ?? null;
}
