import { describe, expect, it } from 'vitest';

import type { Column } from '../data/records';
import { emptyEditSet, rowKey, type EditSet } from './editSet';
import { isSqliteKeyword, sqliteKeywordList } from './sqliteKeywords';
import {
  addColumnSql,
  createTableSql,
  dropColumnSql,
  dropTableSql,
  gridSql,
  quoteIdent,
  renameColumnSql,
  renameTableSql,
  rowCondition,
  sqlLiteral,
} from './sqlText';

function column(name: string, type: string, primaryKey = 0): Column {
  return { name, type, notNull: false, primaryKey };
}

const products: Column[] = [column('id', 'INTEGER', 1), column('name', 'TEXT'), column('price', 'REAL')];

describe('quoteIdent', () => {
  it.each([
    ['total_2', 'total_2'],
    ['_x', '_x'],
    ['Price', 'Price'],
    ['order', '"order"'],
    ['ORDER', '"ORDER"'],
    ['first name', '"first name"'],
    ['größe', '"größe"'],
    ['2nd', '"2nd"'],
    ['', '""'],
    ['say "hi"', '"say ""hi"""'],
    // Accepted bare by SQLite as column names, but read as the clock in an expression.
    ['current_date', '"current_date"'],
    ['Current_Time', '"Current_Time"'],
    ['current_timestamp', '"current_timestamp"'],
    // Keywords beyond the short list of the usual SQL words.
    ['rowid', 'rowid'],
    ['returning', '"returning"'],
    ['window', '"window"'],
    ['nothing', '"nothing"'],
  ])('%s → %s', (name, expected) => {
    expect(quoteIdent(name)).toBe(expected);
  });

  it('quotes every word of the keyword list in every case', () => {
    for (const word of sqliteKeywordList) {
      expect(quoteIdent(word)).toBe(`"${word}"`);
      expect(quoteIdent(word.toUpperCase())).toBe(`"${word.toUpperCase()}"`);
    }
  });

  it('has the keywords the short list of the data panel names', () => {
    const usual =
      'add all alter and as asc autoincrement between by case check collate column commit constraint create cross current default delete desc distinct drop else end escape except exists foreign from full glob group having if in index inner insert intersect into is join key left like limit match natural not null of offset on or order outer primary references replace right rollback row select set table then to transaction trigger union unique update using values view when where with';
    for (const word of usual.split(' ')) expect(isSqliteKeyword(word), word).toBe(true);
    expect(isSqliteKeyword('price')).toBe(false);
  });
});

describe('sqlLiteral', () => {
  it.each<[unknown, string, string]>([
    [null, 'TEXT', 'NULL'],
    [undefined, 'INTEGER', 'NULL'],
    [3, 'TEXT', '3'],
    [19.9, 'REAL', '19.9'],
    [-0.5, '', '-0.5'],
    [Number.NaN, 'REAL', 'NULL'],
    [Number.POSITIVE_INFINITY, 'REAL', 'NULL'],
    [true, 'INTEGER', '1'],
    [false, 'TEXT', '0'],
    ['19.90', 'REAL', '19.90'],
    ['19.90', 'TEXT', "'19.90'"],
    ['19.90', '', "'19.90'"],
    [' 42 ', 'INTEGER', '42'],
    ['-1.5e-3', 'DOUBLE PRECISION', '-1.5e-3'],
    ['2E+10', 'float', '2E+10'],
    ['7', 'NUMERIC', '7'],
    ['12.50', 'DECIMAL(10,2)', '12.50'],
    ['7', 'BIGINT', '7'],
    ['.5', 'REAL', "'.5'"],
    ['5.', 'REAL', "'5.'"],
    ['+5', 'INTEGER', "'+5'"],
    ['1,5', 'REAL', "'1,5'"],
    ['abc', 'INTEGER', "'abc'"],
    ['0x10', 'INTEGER', "'0x10'"],
    ["O'Brien", 'TEXT', "'O''Brien'"],
    ['1); DROP TABLE t; --', 'INTEGER', "'1); DROP TABLE t; --'"],
    ['NULL', 'TEXT', "'NULL'"],
    ['', 'TEXT', "''"],
    ['2024-01-02', 'DATE', "'2024-01-02'"],
  ])('%o as %s → %s', (value, type, expected) => {
    expect(sqlLiteral(value, type)).toBe(expected);
  });
});

describe('rowCondition', () => {
  it('names each key column, joined by AND, with literals by declared type', () => {
    expect(rowCondition({ id: 3 })).toBe('id = 3');
    expect(rowCondition({ region: 'North', year: 2024 }, { region: 'TEXT', year: 'INTEGER' })).toBe(
      "region = 'North' AND year = 2024",
    );
    expect(rowCondition({ code: '007' }, { code: 'TEXT' })).toBe("code = '007'");
    expect(rowCondition({ current_date: 'x', order: 1 })).toBe(`"current_date" = 'x' AND "order" = 1`);
    expect(rowCondition({ k: null })).toBe('k IS NULL');
  });
});

describe('structure statements', () => {
  it('builds the simple statements with quoted names', () => {
    expect(
      createTableSql('kunden', [
        { name: 'id', type: 'INTEGER', primaryKey: true, notNull: true },
        { name: 'first name', type: 'TEXT', notNull: true },
        { name: 'note', type: '', defaultValue: "it's" },
        { name: 'age', type: 'INTEGER', defaultValue: '18' },
      ]),
    ).toBe(
      `CREATE TABLE kunden (\n  id INTEGER PRIMARY KEY,\n  "first name" TEXT NOT NULL,\n  note DEFAULT 'it''s',\n  age INTEGER DEFAULT 18\n);`,
    );
    expect(addColumnSql('t', { name: 'k', type: 'TEXT', primaryKey: true, notNull: true, defaultValue: 'x' })).toBe(
      "ALTER TABLE t ADD COLUMN k TEXT NOT NULL DEFAULT 'x';",
    );
    expect(renameColumnSql('t', 'a', 'select')).toBe('ALTER TABLE t RENAME COLUMN a TO "select";');
    expect(renameTableSql('order', 'orders')).toBe('ALTER TABLE "order" RENAME TO orders;');
    expect(dropColumnSql('t', 'first name')).toBe('ALTER TABLE t DROP COLUMN "first name";');
    expect(dropTableSql('t')).toBe('DROP TABLE t;');
    expect(dropTableSql('v', true)).toBe('DROP VIEW v;');
  });
});

describe('gridSql', () => {
  function edits(partial: Partial<EditSet>): EditSet {
    return { ...emptyEditSet(), ...partial };
  }

  it('writes the price edit of row 3 as a REAL literal, the same text in TEXT in quotes', () => {
    const set = edits({ updates: { [rowKey({ id: 3 })]: { pk: { id: 3 }, values: { price: '19.90' } } } });
    expect(gridSql('products', products, set)).toBe('UPDATE products SET price = 19.90 WHERE id = 3;');
    const asText = edits({ updates: { [rowKey({ id: 3 })]: { pk: { id: 3 }, values: { name: '19.90' } } } });
    expect(gridSql('products', products, asText)).toBe("UPDATE products SET name = '19.90' WHERE id = 3;");
  });

  it('orders updates, inserts and deletes and joins them by line feeds', () => {
    const set = edits({
      deletes: { [rowKey({ id: 7 })]: { id: 7 } },
      inserts: [{ name: 'Tea', price: null }],
      updates: { [rowKey({ id: 1 })]: { pk: { id: 1 }, values: { name: null, price: '2' } } },
    });
    expect(gridSql('products', products, set)).toBe(
      [
        'UPDATE products SET name = NULL, price = 2 WHERE id = 1;',
        "INSERT INTO products (name, price) VALUES ('Tea', NULL);",
        'DELETE FROM products WHERE id = 7;',
      ].join('\n'),
    );
  });

  it('writes only the DELETE for a row that is both changed and marked for deletion', () => {
    const key = rowKey({ id: 2 });
    const set = edits({ updates: { [key]: { pk: { id: 2 }, values: { price: '5' } } }, deletes: { [key]: { id: 2 } } });
    expect(gridSql('products', products, set)).toBe('DELETE FROM products WHERE id = 2;');
  });

  it('inserts only the set columns in table order, and nothing for an empty new row', () => {
    const set = edits({ inserts: [{ price: '3', name: 'Pen' }, {}, { name: '' }] });
    expect(gridSql('products', products, set)).toBe("INSERT INTO products (name, price) VALUES ('Pen', 3);");
    expect(gridSql('products', products, edits({ inserts: [{}] }))).toBe('');
    expect(gridSql('products', products, emptyEditSet())).toBe('');
  });

  it('skips an update entry without values', () => {
    const set = edits({ updates: { [rowKey({ id: 1 })]: { pk: { id: 1 }, values: {} } } });
    expect(gridSql('products', products, set)).toBe('');
  });

  it('quotes keyword names in every statement so a key named current_date names its row', () => {
    const columns = [column('current_date', 'TEXT', 1), column('order', 'INTEGER')];
    const key = rowKey({ current_date: 'a' });
    const set = edits({
      updates: { [key]: { pk: { current_date: 'a' }, values: { order: '4' } } },
      inserts: [{ current_date: 'b' }],
      deletes: { [rowKey({ current_date: 'c' })]: { current_date: 'c' } },
    });
    expect(gridSql('select', columns, set)).toBe(
      [
        `UPDATE "select" SET "order" = 4 WHERE "current_date" = 'a';`,
        `INSERT INTO "select" ("current_date") VALUES ('b');`,
        `DELETE FROM "select" WHERE "current_date" = 'c';`,
      ].join('\n'),
    );
  });
});
