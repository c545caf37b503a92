import { describe, expect, it, vi } from 'vitest';
import { relativeTime } from './relativeTime';

vi.mock('../i18n', () => ({ t: (key: string) => `«${key}»` }));

const now = Date.parse('2024-05-15T12:00:00+02:00');
const minute = 60_000;
const hour = 60 * minute;
const day = 24 * hour;

/** The time that lies offset milliseconds from now, as the service writes it. */
function at(offset: number): string {
  return new Date(now + offset).toISOString();
}

describe('relativeTime', () => {
  it.each([
    ['30 seconds ago', -30_000, 'en', '«recent.now»'],
    ['59 seconds ahead', 59_000, 'en', '«recent.now»'],
    ['exactly one minute ago', -minute, 'en', '1 minute ago'],
    ['3 hours ago', -3 * hour, 'en', '3 hours ago'],
    ['90 minutes ago: −1.5 rounds up to −1', -90 * minute, 'en', '1 hour ago'],
    ['90 minutes ahead: 1.5 rounds up to 2', 90 * minute, 'en', 'in 2 hours'],
    ['59.5 minutes ago stays in minutes', -59.5 * minute, 'en', '59 minutes ago'],
    ['a day ago reads as a word', -day, 'en', 'yesterday'],
    ['6.6 days ago rounds within days', -6.6 * day, 'en', '7 days ago'],
    ['10 days ago is last week', -10 * day, 'en', 'last week'],
    ['3 weeks ago', -21 * day, 'en', '3 weeks ago'],
    ['45 days ago passes 4.35 weeks', -45 * day, 'en', 'last month'],
    ['200 days ago', -200 * day, 'en', '7 months ago'],
    ['800 days ago', -800 * day, 'en', '2 years ago'],
    ['3 hours ago in German', -3 * hour, 'de', 'vor 3 Stunden'],
    ['yesterday in German', -day, 'de', 'gestern'],
    ['2 days ahead in German', 2 * day, 'de', 'übermorgen'],
  ])('%s', (_case, offset, lang, expected) => {
    expect(relativeTime(at(offset), now, lang)).toBe(expected);
  });

  it('reads RFC 3339 text with a zone offset and fractions of a second', () => {
    expect(relativeTime('2024-05-15T09:00:00.123456+02:00', now, 'en')).toBe('3 hours ago');
  });

  it.each(['', 'yesterday', '2024-13-45T99:00:00Z'])('gives empty text for the unparsable time %j', (text) => {
    expect(relativeTime(text, now, 'en')).toBe('');
  });

  it('takes now as a Date as well', () => {
    expect(relativeTime(at(-2 * hour), new Date(now), 'en')).toBe('2 hours ago');
  });
});
