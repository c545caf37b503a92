import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setBridge } from '../bridge';
import { deferred, FakeService } from '../lifecycle/fakeService';
import { recent } from '../start/recent.svelte';
import { docs } from '../store/documents.svelte';
import { searchDialog, searchDelayMillis } from './searchDialog.svelte';
import { searchDocuments } from './searchDocuments';

function recentFile(path: string, missing = false) {
  const name = path.split('/').pop() ?? '';
  return { path, name, dir: '/notes', title: '', opened: '2024-05-15T10:00:00Z', missing };
}

let service: FakeService;

beforeEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
  recent.items = [];
  service = new FakeService({
    Recent: () => [recentFile('/notes/Open.tovrel'), recentFile('/notes/gone.tovrel', true), recentFile('/notes/b.tovrel')],
    SearchFiles: () => [
      { path: '/notes/b.tovrel', name: 'b.tovrel', title: 'B', hits: [{ line: 3, text: 'kunden' }], more: false },
    ],
  });
  setBridge(service);
  searchDialog.close();
  searchDialog.setQuery('');
});

afterEach(() => {
  vi.useRealTimers();
});

describe('searchDocuments', () => {
  it('lists the open documents first with their unsaved text, then the files the service searched', async () => {
    const doc = docs.newDocument();
    docs.load({ cells: [{ kind: 'text', body: '# Shop\nAll Kunden' }] }, '/notes/open.tovrel', doc);
    doc.cells[0].body += '\nnew kunden line';

    const results = await searchDocuments('  Kunden ');

    expect(results.map((result) => [result.key, result.name, result.title, result.hits.map((hit) => hit.text)])).toEqual([
      [`tab:${doc.sid}`, 'open.tovrel', 'Shop', ['All Kunden', 'new kunden line']],
      ['file:/notes/b.tovrel', 'b.tovrel', 'B', ['kunden']],
    ]);
    // The open file (other case) and the missing one are not searched on disk; the query goes as typed.
    expect(service.argsOf('SearchFiles')).toEqual([[['/notes/b.tovrel'], '  Kunden ']]);
  });

  it('keeps the open documents’ results when the file search fails, and searches nothing for a blank query', async () => {
    const doc = docs.newDocument();
    docs.load({ cells: [{ kind: 'code', lang: 'sql', body: 'SELECT 1' }] }, '', doc);
    service.handlers.SearchFiles = () => {
      throw new Error('boom');
    };
    expect((await searchDocuments('select')).map((result) => result.name)).toEqual(['Untitled']);
    service.calls.length = 0;
    expect(await searchDocuments('   ')).toEqual([]);
    expect(service.methods()).toEqual([]);
  });
});

describe('the search dialog state', () => {
  it('waits for a pause in typing, and shows only the answer of the latest search', async () => {
    vi.useFakeTimers();
    const slow = deferred<unknown>();
    let answers = 0;
    service.handlers.SearchFiles = (_paths, query) => {
      answers += 1;
      if (query === 'first') return slow.promise;
      return [{ path: '/notes/b.tovrel', name: 'b.tovrel', title: '', hits: [{ line: 1, text: String(query) }], more: false }];
    };
    searchDialog.show();
    searchDialog.setQuery('fir');
    searchDialog.setQuery('first');
    await vi.advanceTimersByTimeAsync(searchDelayMillis);
    expect(answers).toBe(1);
    expect(searchDialog.searching).toBe(true);

    searchDialog.setQuery('second');
    await vi.advanceTimersByTimeAsync(searchDelayMillis);
    expect(searchDialog.results.map((result) => result.hits[0].text)).toEqual(['second']);
    slow.resolve([{ path: '/notes/b.tovrel', name: 'b.tovrel', title: '', hits: [{ line: 1, text: 'first' }], more: false }]);
    await vi.advanceTimersByTimeAsync(0);
    expect(searchDialog.results.map((result) => result.hits[0].text)).toEqual(['second']);
    expect(searchDialog.searching).toBe(false);

    searchDialog.setQuery('  ');
    expect(searchDialog.results).toEqual([]);
    expect(searchDialog.searched).toBe(false);
  });

  it('moves the selection through all hits cyclically', async () => {
    service.handlers.SearchFiles = () => [
      {
        path: '/notes/b.tovrel',
        name: 'b.tovrel',
        title: '',
        hits: [
          { line: 1, text: 'x' },
          { line: 2, text: 'x' },
        ],
        more: false,
      },
      { path: '/notes/c.tovrel', name: 'c.tovrel', title: '', hits: [{ line: 9, text: 'x' }], more: false },
    ];
    searchDialog.setQuery('x');
    await searchDialog.search();
    expect(searchDialog.listedHits.map((entry) => entry.hit.line)).toEqual([1, 2, 9]);
    searchDialog.move(-1);
    expect(searchDialog.selected).toBe(2);
    searchDialog.move(1);
    expect(searchDialog.selected).toBe(0);
  });
});
