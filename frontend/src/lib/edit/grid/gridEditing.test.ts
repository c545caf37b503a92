import { describe, expect, it } from 'vitest';

import type { Column } from '../../data/records';
import { editAvailability } from '../../data/editAvailability';
import { gridEditing, keyColumnsOf } from './gridEditing.svelte';

function column(name: string, primaryKey = 0): Column {
  return { name, type: 'TEXT', notNull: false, primaryKey };
}

describe('the edit button', () => {
  it.each<[string, 'table' | 'view', Column[], boolean, string]>([
    ['a table with a key', 'table', [column('id', 1), column('x')], true, 'grid.editHint'],
    ['a table without a key', 'table', [column('x')], false, 'grid.noPk'],
    ['a view', 'view', [column('id', 1)], false, 'grid.noView'],
  ])('%s', (_name, kind, columns, enabled, tooltip) => {
    expect(editAvailability({ kind, columns })).toEqual({ enabled, tooltip });
  });

  it('lists compound key columns in key order', () => {
    expect(keyColumnsOf([column('b', 2), column('x'), column('a', 1)])).toEqual(['a', 'b']);
  });
});

describe('edit mode', () => {
  const live = { sid: 'd1', state: '@live' };

  it('belongs to one table of one state of one document; any other selection leaves it', () => {
    gridEditing.toggle(live, 'products');
    expect(gridEditing.isEditing(live, 'products')).toBe(true);
    expect(gridEditing.isEditing({ sid: 'd2', state: '@live' }, 'products')).toBe(false);
    gridEditing.edits.inserts.push({ name: 'Tea' });

    gridEditing.keepOnly(live, 'products');
    expect(gridEditing.edits.inserts).toHaveLength(1);
    gridEditing.keepOnly({ sid: 'd1', state: 'c4' }, 'products');
    expect(gridEditing.isEditing(live, 'products')).toBe(false);
    expect(gridEditing.edits.inserts).toHaveLength(0);

    gridEditing.toggle(live, 'products');
    gridEditing.edits.deletes['k'] = { id: 1 };
    gridEditing.toggle(live, 'products');
    expect(gridEditing.isEditing(live, 'products')).toBe(false);
    gridEditing.toggle(live, 'products');
    expect(gridEditing.edits.deletes).toEqual({});
  });
});
