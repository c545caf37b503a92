// What a click on a link in a rendered text cell does. The page never follows a link itself:
// web addresses open in the system browser, everything else (relative paths, anchors, mail
// addresses, other schemes) does nothing.

const webAddress = /^https?:\/\//i;

/** The address to open in the system browser for a link's href attribute, or null for none. */
export function externalAddress(href: string | null): string | null {
  if (href === null) return null;
  return webAddress.test(href) ? href : null;
}

/** The part of a click event this module reads (a mouse event in the page). */
export interface LinkClick {
  readonly target: EventTarget | null;
  preventDefault(): void;
}

/**
 * Handles a click inside rendered Markdown. Returns true when the click was on a link: its
 * default action is then cancelled and, for a web address, open(address) was called.
 */
export function handleLinkClick(event: LinkClick, open: (address: string) => void): boolean {
  const target = event.target as Partial<Element> | null;
  if (typeof target?.closest !== 'function') return false;
  const link = target.closest('a');
  if (!link) return false;
  event.preventDefault();
  const address = externalAddress(link.getAttribute('href'));
  if (address !== null) open(address);
  return true;
}
