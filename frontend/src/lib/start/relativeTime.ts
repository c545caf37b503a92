// How long ago (or how far ahead) a point in time lies, in words of the current language:
// "just now", "3 hours ago", "yesterday", "in 2 weeks".

import { t } from '../i18n';

/** Each unit with the number of it that makes one of the next; the last one has no limit. */
const units: ReadonlyArray<readonly [Intl.RelativeTimeFormatUnit, number]> = [
  ['minute', 60],
  ['hour', 24],
  ['day', 7],
  ['week', 4.35],
  ['month', 12],
  ['year', Infinity],
];

const formatters = new Map<string, Intl.RelativeTimeFormat>();

function formatterFor(lang: string): Intl.RelativeTimeFormat {
  let formatter = formatters.get(lang);
  if (!formatter) {
    // numeric "auto" allows words such as "yesterday" and "last week" instead of "1 day ago".
    formatter = new Intl.RelativeTimeFormat(lang, { numeric: 'auto' });
    formatters.set(lang, formatter);
  }
  return formatter;
}

/**
 * The distance from now to time (an RFC 3339 text, or anything Date.parse reads) in the largest
 * unit in which it stays below that unit's limit, rounded to the nearest whole number with
 * halves going towards the future (Math.round): 90 minutes ago reads "1 hour ago". Less than a
 * minute either way reads `recent.now`; a time that does not parse gives "".
 */
export function relativeTime(time: string, now: number | Date, lang: string): string {
  const then = Date.parse(time);
  if (Number.isNaN(then)) return '';
  let value = (then - Number(now)) / 60_000;
  if (Math.abs(value) < 1) return t('recent.now');
  for (const [unit, limit] of units) {
    if (Math.abs(value) < limit) return formatterFor(lang).format(Math.round(value), unit);
    value /= limit;
  }
  return '';
}
