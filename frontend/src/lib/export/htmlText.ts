// Escaping for the exported page: every text that comes from the document, its outputs or the
// catalogue goes through one of these before it becomes part of the page's markup.

const textEntities: Readonly<Record<string, string>> = {
  '&': '&amp;',
  '<': '&lt;',
  '>': '&gt;',
  '"': '&quot;',
  "'": '&#39;',
};

/**
 * Text as HTML that shows exactly that text, inside an element or a quoted attribute value.
 * Quotes are escaped too, so the same function serves both places.
 */
export function escapeHTML(text: string): string {
  return text.replace(/[&<>"']/g, (char) => textEntities[char]);
}

/** An element with escaped text content and a class; the tag and class are the builder's own. */
export function textElement(tag: string, className: string, text: string): string {
  return `<${tag} class="${className}">${escapeHTML(text)}</${tag}>`;
}
