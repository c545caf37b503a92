// The words of a code cell's info string (what follows the language on the opening fence):
// white-space-separated words, each cut at its first "=" into a key and a value. A word without
// "=" is a key with an empty value; of several words with the same key the last one counts.
// Every reader and writer of info words goes through here, so they all agree on that rule.

/** The words of an info string, without empty ones. */
export function infoWords(info: string): string[] {
  return info.split(/\s+/).filter((word) => word !== '');
}

function keyOf(word: string): string {
  const cut = word.indexOf('=');
  return cut < 0 ? word : word.slice(0, cut);
}

/** The value of the last word with `key`; undefined when no word has that key. */
export function infoValue(info: string, key: string): string | undefined {
  let value: string | undefined;
  for (const word of infoWords(info)) {
    if (keyOf(word) !== key) continue;
    const cut = word.indexOf('=');
    value = cut < 0 ? '' : word.slice(cut + 1);
  }
  return value;
}

/**
 * The info string with every "key=…" word removed and, unless `value` is null, "key=value"
 * appended. The other words keep their order, joined by single blanks.
 */
export function withInfoValue(info: string, key: string, value: string | null): string {
  const prefix = key + '=';
  const kept = infoWords(info).filter((word) => !word.startsWith(prefix));
  if (value !== null) kept.push(prefix + value);
  return kept.join(' ');
}
