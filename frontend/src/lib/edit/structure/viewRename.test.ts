import { describe, expect, it } from 'vitest';
import { renameViewSql, viewDefinition } from './viewRename';

describe('reading a view definition', () => {
  it.each([
    { sql: 'CREATE VIEW v AS SELECT * FROM t', columns: '', select: 'SELECT * FROM t' },
    {
      sql: 'create view if not exists main."big view" (a, "b)") as\n  select 1, 2;',
      columns: '(a, "b)")',
      select: 'select 1, 2',
    },
    { sql: 'CREATE VIEW [as] /* the AS here is a name */ AS SELECT x AS y FROM t', columns: '', select: 'SELECT x AS y FROM t' },
    {
      sql: 'CREATE VIEW v -- note\n(x) AS WITH c AS (SELECT 1) SELECT * FROM c',
      columns: '(x)',
      select: 'WITH c AS (SELECT 1) SELECT * FROM c',
    },
  ])('$sql', ({ sql, columns, select }) => {
    expect(viewDefinition(sql)).toEqual({ columns, select });
  });

  it.each(['CREATE TEMP VIEW v AS SELECT 1', 'CREATE TABLE v (a)', 'CREATE VIEW v (a AS SELECT 1', 'CREATE VIEW v AS', ''])(
    'cannot read %j',
    (sql) => {
      expect(viewDefinition(sql)).toBeNull();
    },
  );
});

describe('renaming a view', () => {
  it('drops the view and creates it again under the new name', () => {
    expect(renameViewSql('v', 'CREATE VIEW v(a) AS SELECT id FROM t', 'order')).toBe(
      'DROP VIEW v;\nCREATE VIEW "order" (a) AS SELECT id FROM t;',
    );
  });

  it('gives nothing for a definition it cannot read', () => {
    expect(renameViewSql('v', 'CREATE TEMP VIEW v AS SELECT 1', 'w')).toBeNull();
  });
});
