import { describe, expect, it, vi } from 'vitest';
import { externalAddress, handleLinkClick } from './links';

describe('externalAddress', () => {
  it.each([
    ['https://example.org/page', 'https://example.org/page'],
    ['http://localhost:8080/', 'http://localhost:8080/'],
    ['HTTPS://EXAMPLE.ORG', 'HTTPS://EXAMPLE.ORG'],
    ['notes/other.tovrel', null],
    ['#heading', null],
    ['mailto:someone@example.org', null],
    ['javascript:alert(1)', null],
    ['//example.org/protocol-relative', null],
    ['ftp://example.org/file', null],
    [' https://leading-blank.org', null],
    [null, null],
  ])('%j opens %j', (href, expected) => {
    expect(externalAddress(href)).toBe(expected);
  });
});

/** A click whose target sits inside a link with href (or in no link when href is undefined). */
function click(href: string | null | undefined) {
  const link = href === undefined ? null : { getAttribute: (name: string) => (name === 'href' ? href : null) };
  return {
    target: { closest: (selector: string) => (selector === 'a' ? link : null) } as unknown as EventTarget,
    preventDefault: vi.fn(),
  };
}

describe('handleLinkClick', () => {
  it('opens a web address in the system browser and keeps the page where it is', () => {
    const open = vi.fn();
    const event = click('https://example.org');
    expect(handleLinkClick(event, open)).toBe(true);
    expect(open).toHaveBeenCalledWith('https://example.org');
    expect(event.preventDefault).toHaveBeenCalled();
  });

  it.each(['other.md', '#top', null])('does nothing for the link %j but still stops it', (href) => {
    const open = vi.fn();
    const event = click(href);
    expect(handleLinkClick(event, open)).toBe(true);
    expect(open).not.toHaveBeenCalled();
    expect(event.preventDefault).toHaveBeenCalled();
  });

  it('leaves a click outside any link alone', () => {
    const open = vi.fn();
    const event = click(undefined);
    expect(handleLinkClick(event, open)).toBe(false);
    expect(event.preventDefault).not.toHaveBeenCalled();
    expect(handleLinkClick({ target: null, preventDefault: event.preventDefault }, open)).toBe(false);
  });
});
