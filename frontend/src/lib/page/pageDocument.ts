// The document a page frame is loaded with at every reset: base style, the import map of the
// document's libraries, the frame bridge, and an empty body for the cells to fill.

import { encodeDisplayValue } from './displayEncoder';
import { installFrameBridge } from './frameBridge';
import { sqlAnswerOf, sqlRequestOf } from './frameSql';

// Light on purpose: the page is the learner's web page, not part of the application's theme.
const baseStyle =
  ':root{color-scheme:light}' +
  'body{margin:16px;font-family:system-ui,-apple-system,"Segoe UI",Roboto,Ubuntu,Cantarell,sans-serif;' +
  'color:#1d1e22;background:#fff;line-height:1.5}';

/** The bridge as the text of an inline script: the bridge function called with its helpers. */
export function bridgeScript(): string {
  const tools = `{encode: ${encodeDisplayValue.toString()}, sqlRequestOf: ${sqlRequestOf.toString()}, sqlAnswerOf: ${sqlAnswerOf.toString()}}`;
  return `(${installFrameBridge.toString()})(${tools});`;
}

/**
 * The policy the page document carries itself: what the server gives the frame's boot file (a
 * page may do what a web page does: inline and data: scripts, styles, images, requests from
 * anywhere), so that a page loaded without that answer (a native page view on the desktop) is
 * held to the same. Addresses of other schemes (file:, the application's own) stay out.
 */
export const pagePolicy = "default-src * data: blob: 'unsafe-inline' 'unsafe-eval'";

/**
 * The page document. `imports` maps bare specifiers to module addresses; in the import map's
 * JSON every "</" is written "<\/" so that no text in it can close the script element.
 */
export function pageDocument(imports: Record<string, string>): string {
  const importMap = JSON.stringify({ imports }).replaceAll('</', '<\\/');
  return (
    '<!DOCTYPE html>\n<html>\n<head>\n<meta charset="utf-8">\n' +
    `<meta http-equiv="Content-Security-Policy" content="${pagePolicy}">\n` +
    `<style>${baseStyle}</style>\n` +
    `<script type="importmap">${importMap}</script>\n` +
    `<script>${bridgeScript()}</script>\n` +
    '</head>\n<body></body>\n</html>\n'
  );
}
