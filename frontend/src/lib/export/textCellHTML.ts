// Text cells for the exported page: the Markdown rendered and sanitised exactly as the app shows
// it, then loosened from every address, because the page must never fetch or follow anything.
//
// - A link becomes its text; where it pointed follows as plain text in brackets (unless that is
//   the text itself, or an anchor within the document), so a printed page still says it.
// - An image stays only when it is stored in the document as a data address; any other image is
//   replaced by a note with its alternative text.
// - Every other attribute that can hold an address (src, srcset, poster, xlink:href, …) is
//   removed, and so is a style attribute that could load something (url(), image-set(), escapes)
//   and any other attribute that refers to a resource by url() (SVG paint, filters, masks).
//
// Needs a DOM (the page's own document): the HTML is parsed into an inert template, so nothing
// in it loads while it is reworked.

import { t } from '../i18n';
import { renderMarkdown } from '../markdown/render';

const imageData = /^data:image\/[a-z0-9.+-]+[;,]/i;

/** Attributes whose value the browser may fetch, follow or submit to. */
const addressAttributes: ReadonlySet<string> = new Set([
  'action',
  'archive',
  'background',
  'cite',
  'classid',
  'codebase',
  'data',
  'dynsrc',
  'formaction',
  'href',
  'icon',
  'longdesc',
  'lowsrc',
  'manifest',
  'ping',
  'poster',
  'profile',
  'src',
  'srcset',
  'usemap',
  'xlink:href',
]);

/** Style text that could load something: url(), image-set(), imports, or escapes that might spell them. */
const loadingStyle = /url|image-set|import|\\/i;

/** The attributes an exported image keeps. */
const imageAttributes: ReadonlySet<string> = new Set(['src', 'alt', 'title', 'width', 'height']);

function linkToText(link: Element): void {
  const owner = link.ownerDocument;
  const text = owner.createElement('span');
  text.className = 'link';
  text.append(...Array.from(link.childNodes));
  link.replaceWith(text);
  const href = (link.getAttribute('href') ?? '').trim();
  if (href === '' || href.startsWith('#') || href === (text.textContent ?? '').trim()) return;
  const address = owner.createElement('span');
  address.className = 'address';
  address.textContent = ` (${href})`;
  text.after(address);
}

function keepOrReplaceImage(image: Element): void {
  const source = (image.getAttribute('src') ?? '').trim();
  if (imageData.test(source)) {
    for (const name of image.getAttributeNames()) if (!imageAttributes.has(name.toLowerCase())) image.removeAttribute(name);
    return;
  }
  const note = image.ownerDocument.createElement('span');
  note.className = 'image-left-out';
  note.textContent = t('export.imageLeftOut', { name: image.getAttribute('alt')?.trim() || source });
  image.replaceWith(note);
}

/** An attribute value that refers to a resource by url(), as SVG paint, filters and masks can. */
const resourceReference = /url\s*\(/i;

function removeAddressAttributes(element: Element): void {
  for (const name of element.getAttributeNames()) {
    const lower = name.toLowerCase();
    const value = element.getAttribute(name) ?? '';
    const loads = lower === 'style' ? loadingStyle.test(value) : resourceReference.test(value);
    if (addressAttributes.has(lower) || lower.startsWith('on') || loads) element.removeAttribute(name);
  }
}

/** Reworks rendered Markdown in place so that nothing in it holds an address other than a data image. */
export function detachAddresses(root: DocumentFragment | Element): void {
  for (const link of Array.from(root.querySelectorAll('a'))) linkToText(link);
  for (const image of Array.from(root.querySelectorAll('img'))) keepOrReplaceImage(image);
  for (const element of Array.from(root.querySelectorAll('*'))) {
    if (element.localName === 'img') continue;
    removeAddressAttributes(element);
  }
}

/** A text cell's Markdown as HTML for the exported page. */
export function exportTextHTML(markdown: string, owner: Document = document): string {
  const template = owner.createElement('template');
  template.innerHTML = renderMarkdown(markdown);
  detachAddresses(template.content);
  return template.innerHTML;
}
