import { beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../i18n', () => ({
  t: (key: string) => ({ 'app.untitled': 'Untitled', 'tab.example': 'Example' })[key] ?? key,
}));

import { docs } from './documents.svelte';
import type { DocumentRecord } from './types';

const notebook: DocumentRecord = {
  frontMatter: 'title: Demo\n',
  newline: '\r\n',
  cells: [
    { kind: 'text', body: '# Hello', raw: '# Hello\n' },
    { kind: 'code', lang: 'sql', info: 'collapsed', body: 'SELECT 1;', raw: '```sql collapsed\nSELECT 1;\n```\n' },
    { kind: 'code', lang: 'csv', info: 'table=kunden  collapsed pk=id', body: 'id\n1', raw: 'r3' },
    { kind: 'code', lang: 'go', info: 'nocollapsed', body: 'x := 1', raw: 'r4' },
    { kind: 'weird', lang: 'python', info: 'collapsed', body: 'print(1)', raw: 'r5' },
  ],
};

function closeAll(): void {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
}

function loaded(record: DocumentRecord = notebook, path = '/home/a/demo.tovrel') {
  const doc = docs.newDocument();
  docs.load(record, path, doc);
  return doc;
}

beforeEach(closeAll);

describe('untitled numbering', () => {
  it('numbers untitled tabs Untitled, Untitled 2, Untitled 3 and reuses freed numbers', () => {
    const first = docs.newDocument();
    const second = docs.newDocument();
    const third = docs.newDocument();
    expect([first, second, third].map((doc) => docs.tabName(doc))).toEqual(['Untitled', 'Untitled 2', 'Untitled 3']);

    docs.removeDocument(first.sid);
    expect(docs.tabName(docs.newDocument())).toBe('Untitled');
    docs.removeDocument(second.sid);
    expect(docs.tabName(docs.newDocument())).toBe('Untitled 2');
  });

  it('ignores the numbers of documents with a path and of the example', () => {
    const saved = docs.newDocument();
    saved.path = '/tmp/a.tovrel';
    const example = docs.newDocument();
    example.example = true;
    expect(saved.untitledNo).toBe(0);
    expect(example.untitledNo).toBe(0);
    expect(docs.tabName(example)).toBe('Example');
    expect(docs.newDocument().untitledNo).toBe(0);
  });

  it('gives session ids that are never reused', () => {
    const first = docs.newDocument();
    docs.removeDocument(first.sid);
    const second = docs.newDocument();
    expect(second.sid).toMatch(/^d\d+$/);
    expect(Number(second.sid.slice(1))).toBeGreaterThan(Number(first.sid.slice(1)));
  });
});

describe('names', () => {
  it.each([
    ['/home/a/notes.tovrel', '', 'notes.tovrel'],
    ['C:\\Users\\a\\notes.md', '', 'notes.md'],
    ['content://provider/doc/42', 'Shared.tovrel', 'Shared.tovrel'],
    ['', '', 'Untitled'],
  ])('path %j with display name %j reads %j', (path, displayName, name) => {
    const doc = docs.newDocument();
    doc.path = path;
    doc.displayName = displayName;
    expect(docs.tabName(doc)).toBe(name);
  });
});

describe('load', () => {
  it('splits "collapsed" out of the info of code cells only and keeps the rest', () => {
    const doc = loaded();
    expect(doc.cells.map((cell) => [cell.kind, cell.lang, cell.info, cell.collapsed])).toEqual([
      ['text', '', '', false],
      ['code', 'sql', '', true],
      ['code', 'csv', 'table=kunden pk=id', true],
      ['code', 'go', 'nocollapsed', false],
      ['text', 'python', '', false],
    ]);
    expect(doc.newline).toBe('\r\n');
    expect(doc.originalFrontMatter).toBe('title: Demo\n');
    expect(docs.isDirty(doc)).toBe(false);
    expect(new Set(doc.cells.map((cell) => cell.id)).size).toBe(doc.cells.length);
  });

  it('resets the per-document view state and forgets deleted cells', () => {
    const doc = loaded();
    doc.editingId = doc.cells[0].id;
    doc.dataState = doc.cells[1].id;
    doc.dataTable = 'kunden';
    doc.liveChanged = true;
    doc.displayName = 'x';
    docs.deleteCell(doc.cells[0].id);
    docs.load(notebook, '/b.tovrel', doc);
    expect([doc.editingId, doc.dataState, doc.dataTable, doc.liveChanged, doc.displayName, doc.structureChanged]).toEqual([
      '',
      '@live',
      '',
      false,
      '',
      false,
    ]);
    expect(docs.undoDelete()).toBe(false);
  });

  it('defaults the line ending to a line feed', () => {
    expect(loaded({ cells: [] }).newline).toBe('\n');
  });
});

describe('dirtiness', () => {
  it('follows edits of body, language, info and front matter, and reverting undoes them', () => {
    const doc = loaded();
    const cell = doc.cells[1];
    for (const edit of [() => (cell.body = 'SELECT 2;'), () => (cell.lang = 'php'), () => (cell.info = 'output=html')]) {
      edit();
      expect(docs.cellChanged(cell)).toBe(true);
      expect(docs.isDirty(doc)).toBe(true);
      docs.revertCell(cell.id);
      expect(docs.isDirty(doc)).toBe(false);
    }
    doc.frontMatter = 'title: Other\n';
    expect(docs.isDirty(doc)).toBe(true);
  });

  it('does not count folding as a change, but saves the folded state', () => {
    const doc = loaded();
    const cell = doc.cells[3];
    cell.collapsed = true;
    expect(docs.isDirty(doc)).toBe(false);
    const saved = docs.serialise(doc).cells[3];
    expect(saved.info).toBe('nocollapsed collapsed');
    expect(saved.dirty).toBe(true);
  });

  it('counts a structure change even when every cell is unchanged', () => {
    const doc = loaded();
    docs.moveCell(doc.cells[0].id, 1);
    expect(docs.isDirty(doc)).toBe(true);
  });
});

describe('dirtiness of a document that changes while it is dirty', () => {
  /** Saves doc the way the file flow does: the service re-reads what it was given. */
  function save(doc: ReturnType<typeof loaded>): void {
    const reread = docs.serialise(doc);
    docs.applySaved({ ...reread, cells: reread.cells.map((cell) => ({ ...cell, raw: cell.body })) }, doc.path, doc);
  }

  it.each([
    {
      name: 'the changed cell is deleted and the document saved',
      act: (doc: ReturnType<typeof loaded>) => {
        docs.deleteCell(doc.cells[1].id);
        save(doc);
      },
      dirty: false,
    },
    {
      name: 'the changed cell is moved and the document saved',
      act: (doc: ReturnType<typeof loaded>) => {
        docs.moveCell(doc.cells[1].id, 2);
        save(doc);
      },
      dirty: false,
    },
    {
      name: 'the changed cell is reverted while another cell stays changed',
      act: (doc: ReturnType<typeof loaded>) => {
        doc.cells[3].body = 'y := 2';
        docs.revertCell(doc.cells[1].id);
      },
      dirty: true,
    },
    {
      name: 'the changed cell is reverted and nothing else changed',
      act: (doc: ReturnType<typeof loaded>) => docs.revertCell(doc.cells[1].id),
      dirty: false,
    },
    {
      name: 'the document is loaded again',
      act: (doc: ReturnType<typeof loaded>) => docs.load(notebook, doc.path, doc),
      dirty: false,
    },
    {
      name: 'a changed cell is put back after a deletion was undone and saved',
      act: (doc: ReturnType<typeof loaded>) => {
        docs.deleteCell(doc.cells[1].id);
        docs.undoDelete();
        save(doc);
        doc.cells[4].body = 'print(2)';
      },
      dirty: true,
    },
  ])('answers $dirty once $name', ({ act, dirty }) => {
    const doc = loaded();
    doc.cells[1].body = 'SELECT 2;';
    expect(docs.isDirty(doc)).toBe(true);
    act(doc);
    expect(docs.isDirty(doc)).toBe(dirty);
  });

  it('reads only the known changed cell while it stays changed', () => {
    const record: DocumentRecord = {
      frontMatter: '',
      newline: '\n',
      cells: Array.from({ length: 50 }, (_, index) => ({
        kind: 'code',
        lang: 'sql',
        info: '',
        body: `SELECT ${index};`,
        raw: 'r',
      })),
    };
    const doc = loaded(record);
    doc.cells[30].body = 'SELECT 0;';
    expect(docs.isDirty(doc)).toBe(true);
    const read = new Set<number>();
    const watched = {
      ...doc,
      cells: doc.cells.map(
        (cell, index) =>
          new Proxy(cell, {
            get(target, key, receiver) {
              if (key === 'body') read.add(index);
              return Reflect.get(target, key, receiver);
            },
          }),
      ),
    };
    expect(docs.isDirty(watched)).toBe(true); // a new document object: one full reading
    read.clear();
    watched.cells[30].body = 'SELECT 1;';
    expect(docs.isDirty(watched)).toBe(true);
    expect([...read]).toEqual([30]);
  });
});

describe('pristine', () => {
  it('is true only for a pathless, unchanged document of blank text cells', () => {
    const doc = docs.newDocument();
    expect(docs.isPristine(doc)).toBe(true);
    const text = docs.insertCell(0, 'text', '', doc);
    text.original = { body: '', lang: '', info: '', collapsed: false };
    doc.structureChanged = false;
    text.body = '  \n';
    text.original.body = text.body;
    expect(docs.isPristine(doc)).toBe(true);

    text.body = 'hello';
    expect(docs.isPristine(doc)).toBe(false);
    text.body = text.original.body;
    doc.path = '/a.tovrel';
    expect(docs.isPristine(doc)).toBe(false);
    doc.path = '';
    const code = docs.insertCell(1, 'code', 'sql', doc);
    code.original = { body: '', lang: 'sql', info: '', collapsed: false };
    doc.structureChanged = false;
    expect(docs.isPristine(doc)).toBe(false);
  });
});

describe('serialise', () => {
  it('gives the service record with dirty flags and collapsed infos', () => {
    const doc = loaded();
    doc.cells[0].body = '# Changed';
    const record = docs.serialise(doc);
    expect(record.frontMatter).toBe('title: Demo\n');
    expect(record.newline).toBe('\r\n');
    expect(record.cells[0]).toEqual({ kind: 'text', lang: '', info: '', body: '# Changed', raw: '# Hello\n', dirty: true });
    expect(record.cells[1]).toEqual({
      kind: 'code',
      lang: 'sql',
      info: 'collapsed',
      body: 'SELECT 1;',
      raw: '```sql collapsed\nSELECT 1;\n```\n',
      dirty: false,
    });
    expect(record.cells[2].info).toBe('table=kunden pk=id collapsed');
    expect(JSON.parse(JSON.stringify(record))).toEqual(record);
  });

  it('marks new cells dirty', () => {
    const doc = loaded();
    docs.insertCell(0, 'code', 'js', doc);
    expect(docs.serialise(doc).cells[0].dirty).toBe(true);
  });
});

describe('applySaved', () => {
  it('keeps the cells and takes the new raw texts when the count matches', () => {
    const doc = loaded();
    const ids = doc.cells.map((cell) => cell.id);
    doc.cells[0].body = '# Edited';
    doc.cells[1].collapsed = false;
    doc.frontMatter = 'title: New\n';
    doc.structureChanged = true;
    const reread: DocumentRecord = {
      frontMatter: 'title: New\n',
      cells: doc.cells.map((cell, index) => ({ kind: cell.kind, body: cell.body, raw: `raw${index}` })),
    };
    docs.applySaved(reread, '/saved.tovrel', doc);
    expect(doc.cells.map((cell) => cell.id)).toEqual(ids);
    expect(doc.cells.map((cell) => cell.raw)).toEqual(['raw0', 'raw1', 'raw2', 'raw3', 'raw4']);
    expect(doc.cells[0].original?.body).toBe('# Edited');
    expect(doc.cells[1].original?.collapsed).toBe(false);
    expect(doc.path).toBe('/saved.tovrel');
    expect(docs.isDirty(doc)).toBe(false);
    expect(docs.serialise(doc).cells.some((cell) => cell.dirty)).toBe(false);
  });

  it('loads the whole document again when the cell count differs', () => {
    const doc = loaded();
    const reread: DocumentRecord = { frontMatter: '', cells: [{ kind: 'text', body: 'only', raw: 'only\n' }] };
    docs.applySaved(reread, '/other.tovrel', doc);
    expect(doc.cells.map((cell) => cell.body)).toEqual(['only']);
    expect(doc.path).toBe('/other.tovrel');
    expect(docs.isDirty(doc)).toBe(false);
  });
});

describe('cell operations', () => {
  it('inserts empty cells at a clamped index; csv cells get a default table', () => {
    const doc = loaded();
    const csv = docs.insertCell(99, 'code', 'csv', doc);
    expect(doc.cells.at(-1)).toBe(csv);
    expect(csv).toMatchObject({ body: '', raw: '', original: null, output: null, status: 'idle', info: 'table=neue_tabelle' });
    const text = docs.insertCell(-3, 'text', 'sql', doc);
    expect(doc.cells[0]).toBe(text);
    expect(text.lang).toBe('');
    expect(doc.structureChanged).toBe(true);
  });

  it('undoes deletions last first, at min(index, count)', () => {
    const doc = loaded();
    const [a, b, c, d, e] = doc.cells.map((cell) => cell.id);
    docs.deleteCell(e);
    docs.deleteCell(b);
    docs.deleteCell(c);
    docs.deleteCell(d);
    expect(doc.cells.map((cell) => cell.id)).toEqual([a]);
    expect(docs.undoDelete()).toBe(true);
    expect(doc.cells.map((cell) => cell.id)).toEqual([a, d]); // index 2 clamped to the end
    expect(docs.undoDelete()).toBe(true);
    expect(doc.cells.map((cell) => cell.id)).toEqual([a, c, d]);
    docs.undoDelete();
    docs.undoDelete();
    expect(doc.cells.map((cell) => cell.id)).toEqual([a, b, c, d, e]);
    expect(docs.undoDelete()).toBe(false);
  });

  it('keeps deleted cells per document: undo works on the active document only', () => {
    const first = loaded();
    const second = loaded();
    docs.deleteCell(first.cells[0].id);
    expect(docs.activeSid).toBe(second.sid);
    expect(docs.undoDelete()).toBe(false);
    docs.activeSid = first.sid;
    expect(docs.undoDelete()).toBe(true);
    expect(first.cells).toHaveLength(5);
  });

  it('moves cells within bounds only', () => {
    const doc = loaded();
    const ids = doc.cells.map((cell) => cell.id);
    docs.moveCell(ids[0], -1);
    docs.moveCell(ids[4], 1);
    expect(doc.cells.map((cell) => cell.id)).toEqual(ids);
    expect(doc.structureChanged).toBe(false);
    docs.moveCell(ids[0], 1);
    docs.moveCell(ids[4], -1);
    expect(doc.cells.map((cell) => cell.id)).toEqual([ids[1], ids[0], ids[2], ids[4], ids[3]]);
  });

  it('finds insert positions for data-panel states', () => {
    const doc = loaded();
    expect(docs.insertPosition('@empty', doc)).toBe(0);
    expect(docs.insertPosition('@live', doc)).toBe(5);
    expect(docs.insertPosition(doc.cells[1].id, doc)).toBe(2);
    expect(docs.insertPosition('c999999', doc)).toBe(5);
  });

  it('leaves a cell without original unchanged on revert', () => {
    const doc = loaded();
    const cell = docs.insertCell(0, 'code', 'sql', doc);
    cell.body = 'SELECT 3;';
    docs.revertCell(cell.id);
    expect(cell.body).toBe('SELECT 3;');
  });
});

describe('removeDocument', () => {
  it('activates the document at the same position, else the last, else none', () => {
    const [a, b, c] = [docs.newDocument(), docs.newDocument(), docs.newDocument()];
    docs.activeSid = b.sid;
    docs.removeDocument(b.sid);
    expect(docs.activeSid).toBe(c.sid);
    docs.removeDocument(c.sid);
    expect(docs.activeSid).toBe(a.sid);
    docs.removeDocument(a.sid);
    expect(docs.activeSid).toBe('');
    expect(docs.active.sid).toBe('');
    expect(docs.find('')).toBeUndefined();
  });

  it('keeps the active document when another one closes', () => {
    const [a, b] = [docs.newDocument(), docs.newDocument()];
    docs.removeDocument(a.sid);
    expect(docs.activeSid).toBe(b.sid);
  });
});
