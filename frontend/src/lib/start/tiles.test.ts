import { beforeEach, describe, expect, it, vi } from 'vitest';
import { docs } from '../store/documents.svelte';
import { addFirstCell, type TileKind } from './tiles';

vi.mock('../i18n', () => ({ t: (key: string) => key }));

beforeEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
});

describe('addFirstCell', () => {
  it('makes the new document first, then adds the cell to it, then reports the id', async () => {
    const events: string[] = [];
    const earlier = docs.newDocument();
    const id = await addFirstCell(
      'sql',
      {
        newDocument: async () => {
          await Promise.resolve();
          events.push(`new ${docs.newDocument().sid}`);
        },
        cellAdded: (added) => events.push(`added ${added} to ${docs.active.sid}`),
      },
      docs,
    );
    const made = docs.active;
    expect(made.sid).not.toBe(earlier.sid);
    expect(events).toEqual([`new ${made.sid}`, `added ${id} to ${made.sid}`]);
    expect(earlier.cells).toEqual([]);
    expect(made.cells.map((cell) => [cell.id, cell.kind, cell.lang])).toEqual([[id, 'code', 'sql']]);
    expect(made.focus).toBe(id);
    expect(made.editingId).toBe('');
  });

  it('adds at the top of the active document when there is no new-document action', async () => {
    const doc = docs.newDocument();
    docs.insertCell(0, 'text', '', doc);
    const id = await addFirstCell('go', {}, docs);
    expect(doc.cells.map((cell) => cell.id)[0]).toBe(id);
    expect(doc.cells).toHaveLength(2);
  });

  it.each<[TileKind, string, string]>([
    ['text', 'text', ''],
    ['csv', 'code', 'csv'],
    ['php', 'code', 'php'],
  ])('a %s tile makes a %s cell with language %j', async (kind, cellKind, lang) => {
    const doc = docs.newDocument();
    const id = await addFirstCell(kind, {}, docs);
    expect([doc.cells[0].kind, doc.cells[0].lang]).toEqual([cellKind, lang]);
    expect(doc.editingId).toBe(kind === 'text' ? id : '');
  });

  it('refuses to add to the placeholder when no document is open', async () => {
    await expect(addFirstCell('sql', {}, docs)).rejects.toThrow('no open document');
    expect(docs.active.cells).toEqual([]);
  });
});
