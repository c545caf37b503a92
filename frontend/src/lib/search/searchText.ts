// The text rules of the search across documents: what counts as a match, the snippet shown for
// a matching line, a document's title, and the marked parts of a snippet. Matching is a plain
// case-insensitive substring test: the query is never turned into a pattern.

/** Longest snippet, in characters, before it is cut around the match. */
const snippetLength = 160;
/** How many characters of a cut snippet come before the match. */
const snippetLead = 53;
/** Hits listed per document; one more match marks the document as having more. */
export const hitsPerDocument = 50;

/** The search text of a query: trimmed and lower-cased; "" means no search. */
export function searchTextOf(query: string): string {
  return query.trim().toLowerCase();
}

/**
 * The snippet of a line whose match starts at position: the trimmed line when it is short, else
 * 160 characters from 53 before the match, with "…" where the line goes on.
 */
export function snippetOf(line: string, position: number): string {
  const text = line.trimEnd();
  if (text.length <= snippetLength) return text.trim();
  const start = Math.max(0, position - snippetLead);
  const end = Math.min(text.length, start + snippetLength);
  let snippet = text.slice(start, end).trimStart();
  if (start > 0) snippet = `…${snippet}`;
  if (end < text.length) snippet = `${snippet}…`;
  return snippet;
}

/** Where the search text occurs in line, ignoring case; -1 when it does not. */
export function matchPosition(line: string, searchText: string): number {
  return line.toLowerCase().indexOf(searchText);
}

/** A part of a snippet: matched text is marked. */
export interface SnippetPart {
  text: string;
  marked: boolean;
}

/**
 * Splits text into its parts, marking every case-insensitive occurrence of the trimmed query.
 * Compared piece by piece, so a character whose lower case has another length cannot shift
 * the marks.
 */
export function markedParts(text: string, query: string): SnippetPart[] {
  const wanted = searchTextOf(query);
  if (wanted === '') return text === '' ? [] : [{ text, marked: false }];
  const parts: SnippetPart[] = [];
  let plainStart = 0;
  let index = 0;
  while (index + wanted.length <= text.length) {
    if (text.slice(index, index + wanted.length).toLowerCase() === wanted) {
      if (index > plainStart) parts.push({ text: text.slice(plainStart, index), marked: false });
      parts.push({ text: text.slice(index, index + wanted.length), marked: true });
      index += wanted.length;
      plainStart = index;
    } else {
      index += 1;
    }
  }
  if (plainStart < text.length) parts.push({ text: text.slice(plainStart), marked: false });
  return parts;
}

/** The text of the first heading line ("#"s, white space, text) of a cell body; "" when none. */
function headingOf(body: string): string {
  for (const line of body.split('\n')) {
    const heading = /^#+\s+(.*)$/.exec(line.replace(/\r$/, ''));
    if (heading && heading[1].trim() !== '') return heading[1].trim();
  }
  return '';
}

/** The title of an open document: the first heading of the first text cell that has one. */
export function titleOfCells(cells: readonly { kind: string; body: string }[]): string {
  for (const cell of cells) {
    if (cell.kind !== 'text') continue;
    const heading = headingOf(cell.body);
    if (heading !== '') return heading;
  }
  return '';
}

/** A matching line of an open document's cell. */
export interface CellHit {
  text: string;
  cellId: string;
}

/**
 * The hits in cells (library blocks left out): one per matching line, at most 50; `more` when
 * a 51st line matches.
 */
export function searchCells(
  cells: readonly { id: string; kind: string; lang: string; body: string }[],
  searchText: string,
): { hits: CellHit[]; more: boolean } {
  const hits: CellHit[] = [];
  for (const cell of cells) {
    if (cell.kind === 'code' && cell.lang === 'tovrelkit-lib') continue;
    for (const line of cell.body.split('\n')) {
      const position = matchPosition(line, searchText);
      if (position < 0) continue;
      if (hits.length === hitsPerDocument) return { hits, more: true };
      hits.push({ text: snippetOf(line, position), cellId: cell.id });
    }
  }
  return { hits, more: false };
}

/** A snippet without the ellipses its cutting added, trimmed. */
function withoutEllipses(snippet: string): string {
  return snippet.replace(/^…/, '').replace(/…$/, '').trim();
}

/**
 * The cell of a file's hit once the file is open: the first cell whose body holds the snippet,
 * else the first cell outside library blocks that contains the query; undefined when none.
 */
export function cellOfFileHit<Cell extends { id: string; kind: string; lang: string; body: string }>(
  cells: readonly Cell[],
  snippet: string,
  query: string,
): Cell | undefined {
  const piece = withoutEllipses(snippet);
  if (piece !== '') {
    const holding = cells.find((cell) => cell.body.includes(piece));
    if (holding) return holding;
  }
  const wanted = searchTextOf(query);
  if (wanted === '') return undefined;
  return cells.find(
    (cell) => !(cell.kind === 'code' && cell.lang === 'tovrelkit-lib') && cell.body.toLowerCase().includes(wanted),
  );
}
