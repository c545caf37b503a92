import { describe, expect, it } from 'vitest';
import {
  addColumnProblem,
  blockedSilently,
  changeTypeProblem,
  foreignKeyProblem,
  newTableProblem,
  renameColumnProblem,
  renameTableProblem,
  type NewColumnRow,
} from './dialogProblems';
import { typeChoices } from './requests';
import { column, shop, table } from './testTables';

const taken = 'This name is already taken.';
const empty = 'Enter a name.';

function row(name: string): NewColumnRow {
  return { name, type: 'TEXT', key: false, required: false };
}

describe('new table', () => {
  const { tables } = shop();
  it.each([
    { name: '', rows: [row('id')], problem: empty },
    { name: '   ', rows: [row('id')], problem: empty },
    { name: 'Orders', rows: [row('id')], problem: taken },
    { name: 'people', rows: [row(''), row('  ')], problem: 'A table needs at least one column.' },
    { name: 'people', rows: [row('Name'), row(' name ')], problem: 'Two columns have the same name.' },
    { name: 'people', rows: [row('id'), row(''), row('name')], problem: '' },
  ])('"$name" with $rows.length rows: "$problem"', ({ name, rows, problem }) => {
    expect(newTableProblem(name, rows, tables)).toBe(problem);
  });
});

describe('add column', () => {
  const { orders } = shop();
  const empty0 = table('t', [column('a')], { rows: 0 });
  const uncounted = table('t', [column('a')], { rows: -1 });
  it.each([
    { what: 'an empty name', name: ' ', required: false, defaultValue: '', on: orders, problem: empty },
    { what: 'a column name in another case', name: 'TOTAL', required: false, defaultValue: '', on: orders, problem: taken },
    {
      what: 'required without default on a table with rows',
      name: 'note',
      required: true,
      defaultValue: '',
      on: orders,
      problem: 'The table has rows, so a required column needs a default value.',
    },
    {
      what: 'required without default where rows could not be counted',
      name: 'note',
      required: true,
      defaultValue: '',
      on: uncounted,
      problem: 'The table has rows, so a required column needs a default value.',
    },
    { what: 'required with a default', name: 'note', required: true, defaultValue: 'x', on: orders, problem: '' },
    { what: 'required on an empty table', name: 'note', required: true, defaultValue: '', on: empty0, problem: '' },
  ])('$what', ({ name, required, defaultValue, on, problem }) => {
    expect(addColumnProblem(name, required, defaultValue, on)).toBe(problem);
  });
});

describe('rename', () => {
  const { orders, tables } = shop();
  it.each([
    { what: 'unchanged blocks without a word', name: 'total', problem: blockedSilently },
    { what: 'a change of case only is taken', name: 'Total', problem: taken },
    { what: 'another column is taken', name: 'ID', problem: taken },
    { what: 'empty', name: '', problem: empty },
    { what: 'a free name', name: 'sum', problem: '' },
  ])('column: $what', ({ name, problem }) => {
    expect(renameColumnProblem(name, 'total', orders)).toBe(problem);
  });

  it.each([
    { what: 'unchanged blocks without a word', name: 'orders', problem: blockedSilently },
    { what: 'a change of case only is taken', name: 'Orders', problem: taken },
    { what: 'another table is taken', name: 'CUSTOMERS', problem: taken },
    { what: 'a free name', name: 'purchases', problem: '' },
  ])('table: $what', ({ name, problem }) => {
    expect(renameTableProblem(name, orders, tables)).toBe(problem);
  });
});

describe('change type and foreign key', () => {
  it('blocks silently until something changed or was chosen', () => {
    expect(changeTypeProblem('TEXT', 'TEXT')).toBe(blockedSilently);
    expect(changeTypeProblem('REAL', 'TEXT')).toBe('');
    expect(foreignKeyProblem('', '')).toBe(blockedSilently);
    expect(foreignKeyProblem('customers', '')).toBe(blockedSilently);
    expect(foreignKeyProblem('customers', 'id')).toBe('');
  });

  it('lists the current type first when it is not one of the six', () => {
    expect(typeChoices('TEXT')).toEqual(['INTEGER', 'REAL', 'TEXT', 'NUMERIC', 'DATE', 'BLOB']);
    expect(typeChoices('varchar(20)')).toEqual(['varchar(20)', 'INTEGER', 'REAL', 'TEXT', 'NUMERIC', 'DATE', 'BLOB']);
  });
});
