// Whether a cell's output record has anything to show. A JavaScript cell that ran without a
// warning, a log line or an error leaves an output record that shows nothing; the cell then
// draws no output area at all.

import type { CellOutput } from '../run/outputs';

const some = (list: readonly unknown[] | null | undefined): boolean => (list?.length ?? 0) > 0;

export function showsSomething(output: CellOutput | null): output is CellOutput {
  if (!output) return false;
  switch (output.type) {
    case 'js':
      return some(output.warnings) || some(output.logs) || some(output.missing) || !!output.error;
    case 'go':
      return some(output.warnings) || some(output.logs) || !!output.error;
    case 'php':
      return output.notInstalled || output.output !== '' || !!output.error;
    case 'sql':
      return some(output.run.results) || !!output.run.error;
    default:
      return true;
  }
}
