import { describe, expect, it } from 'vitest';
import { applyCsvOption, csvOptions } from './csvOptions';

const option = (id: string) => {
  const found = csvOptions.find((entry) => entry.id === id);
  if (!found) throw new Error(`no CSV option ${id}`);
  return found;
};

describe('applyCsvOption', () => {
  it('replaces the primary key with the placeholder column and selects it', () => {
    const result = applyCsvOption('table=kunden pk=id', option('csvPk'));
    expect(result.info).toBe('table=kunden pk=spalte');
    expect(result.select && result.info.slice(result.select.from, result.select.to)).toBe('spalte');
  });

  it.each([
    ['table=kunden', 'csvNoPk', 'table=kunden pk=none'],
    ['table=kunden sep=tab pk=id', 'csvSemicolon', 'table=kunden pk=id sep=;'],
    ['sep=; table=t  sep=,', 'csvTab', 'table=t sep=tab'],
    ['', 'csvNoPk', 'pk=none'],
    ['  table=a\tpk=x  ', 'csvNoPk', 'table=a pk=none'],
    ['table=a pkx=1 apk=2', 'csvNoPk', 'table=a pkx=1 apk=2 pk=none'],
  ])('%j with %s gives %j and selects nothing', (info, id, expected) => {
    expect(applyCsvOption(info, option(id))).toEqual({ info: expected });
  });
});
