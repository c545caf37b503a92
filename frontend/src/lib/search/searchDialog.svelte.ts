// The state of the search dialog: whether it is open, the query (kept for the whole run of the
// page, so the dialog reopens with it), the results of the latest search and the selected hit.
//
// Typing waits 180 ms for the next change; a blank query clears the results at once. Every
// search takes a sequence number and only the latest one's answer is shown, so a slow earlier
// search cannot overwrite a newer one.

import { searchDocuments, type SearchResult, type SearchResultHit } from './searchDocuments';

/** Quiet time after a change of the query before the search starts. */
export const searchDelayMillis = 180;

/** A hit with the document it belongs to, in the order the dialog lists them. */
export interface ListedHit {
  result: SearchResult;
  hit: SearchResultHit;
}

class SearchDialogState {
  open = $state(false);
  query = $state('');
  results = $state<SearchResult[]>([]);
  /** The latest search is under way. */
  searching = $state(false);
  /** The results belong to a finished search of the present query. */
  searched = $state(false);
  /** Position of the selected hit among all listed hits. */
  selected = $state(0);

  private sequence = 0;
  private timer: ReturnType<typeof setTimeout> | undefined;

  /** Every listed hit, document by document. */
  get listedHits(): ListedHit[] {
    return this.results.flatMap((result) => result.hits.map((hit) => ({ result, hit })));
  }

  /** Opens the dialog with the last query; a non-blank one is searched again at once. */
  show(): void {
    this.open = true;
    this.results = [];
    this.searched = false;
    if (this.query.trim() !== '') void this.search();
  }

  /** Closes the dialog; a search under way is dropped. The query stays. */
  close(): void {
    this.open = false;
    this.cancelPending();
  }

  /** Takes a new query: blank clears at once, anything else is searched after a short pause. */
  setQuery(query: string): void {
    this.query = query;
    this.cancelPending();
    if (query.trim() === '') {
      this.results = [];
      this.searched = false;
      return;
    }
    this.timer = setTimeout(() => void this.search(), searchDelayMillis);
  }

  /** Moves the selection by delta through all hits, cyclically. */
  move(delta: 1 | -1): void {
    const count = this.listedHits.length;
    if (count === 0) return;
    this.selected = (((this.selected + delta) % count) + count) % count;
  }

  /** Runs the search of the present query; only the latest search's answer is kept. */
  async search(): Promise<void> {
    const mine = ++this.sequence;
    this.searching = true;
    let results: SearchResult[];
    try {
      results = await searchDocuments(this.query);
    } catch {
      results = [];
    }
    if (mine !== this.sequence) return;
    this.results = results;
    this.selected = 0;
    this.searching = false;
    this.searched = true;
  }

  private cancelPending(): void {
    if (this.timer !== undefined) clearTimeout(this.timer);
    this.timer = undefined;
    this.sequence += 1;
    this.searching = false;
  }
}

export type { SearchDialogState };

/** The page's one search dialog. */
export const searchDialog = new SearchDialogState();
