// Markdown of text cells to HTML. Two steps, kept apart so the first can be tested without a
// DOM: markdownToHTML (markdown-it with raw HTML, bare URLs as links, no typographic
// replacements, task lists) and sanitise (DOMPurify's default policy, plus the check box
// attributes, minus elements that have no place in a note). Only renderMarkdown's result may be
// put into the page as HTML.

import DOMPurify, { type Config } from 'dompurify';
import markdownIt, { type MarkdownIt } from 'markdown-it';
import { taskLists } from './taskLists';

const unsafeScheme = /^(vbscript|javascript|file|data):/;
const imageData = /^data:image\/[a-z0-9.+-]+[;,]/;

/**
 * markdown-it's own link check lets only GIF, PNG, JPEG and WebP data addresses through, so an
 * SVG or AVIF picked for a cell would show as its source text. Any image type is let through
 * here; the sanitiser still allows data addresses only on images and media, never on links.
 */
function validateLink(url: string): boolean {
  const address = url.trim().toLowerCase();
  return unsafeScheme.test(address) ? imageData.test(address) : true;
}

function createParser(): MarkdownIt {
  const md = new markdownIt({ html: true, linkify: true, typographer: false });
  md.validateLink = validateLink;
  md.use(taskLists);
  return md;
}

let parser: MarkdownIt | null = null;

/** Renders Markdown to HTML that is NOT yet safe to show (raw HTML passes through). */
export function markdownToHTML(text: string): string {
  parser ??= createParser();
  return parser.render(text);
}

/** The sanitiser settings of rendered text cells. */
export const sanitiseOptions: Readonly<Config> = Object.freeze({
  ADD_ATTR: ['checked', 'disabled'],
  FORBID_TAGS: ['style', 'form', 'iframe', 'object', 'embed'],
});

/** Removes scripts, event attributes, unsafe addresses and the forbidden elements. Needs a DOM. */
export function sanitise(html: string): string {
  if (!DOMPurify.isSupported) throw new Error('sanitise needs a DOM: DOMPurify is not supported here');
  return DOMPurify.sanitize(html, sanitiseOptions);
}

/** Markdown to HTML that may be inserted into the page. */
export function renderMarkdown(text: string): string {
  return sanitise(markdownToHTML(text));
}
