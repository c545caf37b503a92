// The search across documents: the open documents first, in tab order, with their unsaved text;
// then the recently opened files that are neither missing nor open, searched by the service.

import { bridge } from '../bridge';
import { recent } from '../start/recent.svelte';
import { docs } from '../store/documents.svelte';
import { searchCells, searchTextOf, titleOfCells } from './searchText';

/** One listed hit: a cell of an open document, or a line of a file. */
export interface SearchResultHit {
  text: string;
  /** The cell that holds the hit (open documents only). */
  cellId?: string;
  /** 1-based line in the file (files only). */
  line?: number;
}

/** A document with hits. */
export interface SearchResult {
  /** "tab:" + session id for an open document, "file:" + path for a file. */
  key: string;
  name: string;
  title: string;
  path: string;
  /** Session id of an open document; "" for a file. */
  sid: string;
  hits: SearchResultHit[];
  more: boolean;
}

/** Searches the open documents for query. */
function searchOpenDocuments(searchText: string): SearchResult[] {
  const results: SearchResult[] = [];
  for (const doc of docs.items) {
    const { hits, more } = searchCells(doc.cells, searchText);
    if (hits.length === 0) continue;
    results.push({
      key: `tab:${doc.sid}`,
      name: docs.tabName(doc),
      title: titleOfCells(doc.cells),
      path: doc.path,
      sid: doc.sid,
      hits,
      more,
    });
  }
  return results;
}

/**
 * Searches the open documents, then the recent files that are present and not open (compared
 * case-insensitively). A failing file search leaves only the open documents' results.
 */
export async function searchDocuments(query: string): Promise<SearchResult[]> {
  const searchText = searchTextOf(query);
  if (searchText === '') return [];
  const results = searchOpenDocuments(searchText);
  const openPaths = new Set(docs.items.filter((doc) => doc.path !== '').map((doc) => doc.path.toLowerCase()));
  await recent.refresh();
  const paths = recent.items.filter((file) => !file.missing && !openPaths.has(file.path.toLowerCase())).map((file) => file.path);
  if (paths.length === 0) return results;
  let files;
  try {
    files = (await bridge().call('SearchFiles', paths, query)) ?? [];
  } catch {
    return results;
  }
  for (const file of files) {
    results.push({
      key: `file:${file.path}`,
      name: file.name,
      title: file.title,
      path: file.path,
      sid: '',
      hits: file.hits.map((hit) => ({ text: hit.text, line: hit.line })),
      more: file.more,
    });
  }
  return results;
}
