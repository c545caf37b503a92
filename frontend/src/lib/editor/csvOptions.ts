// The options menu of CSV cells: each option sets one key=value word of the cell's info string
// (the words that tell the CSV loader the table name, primary key and separator).

import { withInfoValue } from '../store/infoString';

/** One entry of the CSV cell's options menu; its label and description come from the catalogue. */
export interface CsvOption {
  id: 'csvPk' | 'csvNoPk' | 'csvSemicolon' | 'csvTab';
  key: string;
  value: string;
}

/** The options in menu order. "spalte" is a placeholder for the user's column name. */
export const csvOptions: readonly CsvOption[] = [
  { id: 'csvPk', key: 'pk', value: 'spalte' },
  { id: 'csvNoPk', key: 'pk', value: 'none' },
  { id: 'csvSemicolon', key: 'sep', value: ';' },
  { id: 'csvTab', key: 'sep', value: 'tab' },
];

/** The placeholder value that is selected after choosing it, ready to be typed over. */
const placeholderValue = 'spalte';

/**
 * The info string after choosing `option`: every word that starts with the option's key and "="
 * is removed, then key=value is appended; words are joined by single blanks. For the placeholder
 * value "spalte", `select` is its range in the new info (so the caller can select it in the info
 * input); otherwise it is absent.
 */
export function applyCsvOption(
  info: string,
  option: Pick<CsvOption, 'key' | 'value'>,
): { info: string; select?: { from: number; to: number } } {
  const next = withInfoValue(info, option.key, option.value);
  if (option.value !== placeholderValue) return { info: next };
  return { info: next, select: { from: next.length - placeholderValue.length, to: next.length } };
}
