// Table and column names compared as SQLite compares them: ASCII letters without regard to case,
// every other character exactly (SQLite folds only A–Z, so "É" and "é" stay two names).

function foldAscii(name: string): string {
  return name.replace(/[A-Z]/g, (letter) => letter.toLowerCase());
}

/** Whether SQLite takes a and b for the same table or column name. */
export function sameName(a: string, b: string): boolean {
  return a.length === b.length && foldAscii(a) === foldAscii(b);
}

/** Whether names holds a name SQLite takes for name. */
export function hasName(names: Iterable<string>, name: string): boolean {
  for (const candidate of names) if (sameName(candidate, name)) return true;
  return false;
}
