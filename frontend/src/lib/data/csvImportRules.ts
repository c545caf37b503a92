// The pure steps of the CSV import: a table name that no table has yet, the info string that
// names it, and the toast that reports the import.

/**
 * The proposed name when no taken name matches it, else name_2, name_3, … the first free one.
 * Names are compared without regard to case, as SQLite compares table names.
 */
export function freeTableName(proposed: string, taken: Iterable<string>): string {
  const lower = new Set([...taken].map((name) => name.toLowerCase()));
  if (!lower.has(proposed.toLowerCase())) return proposed;
  for (let n = 2; ; n += 1) {
    const candidate = `${proposed}_${n}`;
    if (!lower.has(candidate.toLowerCase())) return candidate;
  }
}

/**
 * The info string with its first table entry (the word that begins with "table=", up to the
 * next white space) replaced by table=name; an info without one gets it in front.
 */
export function infoWithTable(info: string, name: string): string {
  const entry = `table=${name}`;
  const match = /(^|\s)table=\S*/.exec(info);
  if (match) return info.slice(0, match.index) + match[1] + entry + info.slice(match.index + match[0].length);
  const rest = info.trim();
  return rest === '' ? entry : `${entry} ${rest}`;
}

/** Bodies longer than this many characters make the document noticeably bigger: the toast says so. */
export const bigBodyCharacters = 1_048_576;

/** What the import toast says beside the table and its rows. */
export interface ImportNotes {
  converted: boolean;
  big: boolean;
}

export function importNotes(converted: boolean, body: string): ImportNotes {
  return { converted, big: body.length > bigBodyCharacters };
}

/** Whether a failed prepare is the size limit (the service's text contains "csv_too_large"). */
export function isTooLarge(message: string): boolean {
  return message.includes('csv_too_large');
}
