// When Tab in an HTML or CSS cell expands an abbreviation (ul>li*3, m10, …) instead of indenting,
// and how the expander's output becomes a snippet template. Pure rules; the expander itself is
// loaded on demand (abbreviationExpander.ts).

/** The expander's two syntaxes: HTML cells use markup, CSS cells stylesheet. */
export type AbbreviationSyntax = 'markup' | 'stylesheet';

/** The element names of HTML, a to wbr. */
export const htmlElementNames: ReadonlySet<string> = new Set(
  (
    'a abbr address area article aside audio b base bdi bdo blockquote body br button canvas caption cite code ' +
    'col colgroup data datalist dd del details dfn dialog div dl dt em embed fieldset figcaption figure footer ' +
    'form h1 h2 h3 h4 h5 h6 head header hgroup hr html i iframe img input ins kbd label legend li link main map ' +
    'mark menu meta meter nav noscript object ol optgroup option output p picture pre progress q rp rt ruby s ' +
    'samp script search section select slot small source span strong style sub summary sup table tbody td ' +
    'template textarea tfoot th thead time title tr track u ul var video wbr'
  ).split(' '),
);

/**
 * Whether the text before the abbreviation on its line allows an expansion: in CSS it must be
 * empty or end with "{" or ";", in HTML empty or end with ">", white space after these allowed.
 * So Tab after prose, inside a tag or in the middle of a declaration indents instead.
 */
export function contextAllowsExpansion(syntax: AbbreviationSyntax, textBefore: string): boolean {
  return syntax === 'stylesheet' ? /(^|[{;])\s*$/.test(textBefore) : /(^|>)\s*$/.test(textBefore);
}

const plainWord = /^[A-Za-z][A-Za-z0-9_-]*$/;

/**
 * Whether an HTML abbreviation may expand: anything that is not a plain word (ul>li*3, p.note,
 * a:link), and of plain words only HTML element names and the expander's own snippet names, so
 * that Tab after an ordinary word ("Hallo") indents.
 */
export function markupAbbreviationAllowed(abbreviation: string, snippetNames: ReadonlySet<string>): boolean {
  return !plainWord.test(abbreviation) || htmlElementNames.has(abbreviation) || snippetNames.has(abbreviation);
}

/**
 * The snippet field for one of the expander's numbered fields: "#{n:placeholder}", or "#{n}"
 * without placeholder text. Braces cannot stand inside a field's placeholder, so they are dropped.
 */
export function abbreviationField(index: number, placeholder: string): string {
  const text = placeholder.replace(/[{}]/g, '');
  return text ? `#{${index}:${text}}` : `#{${index}}`;
}

/** Plain text of an expansion: braces escaped, so the snippet engine takes them literally. */
export function abbreviationText(text: string): string {
  return text.replace(/[{}]/g, (brace) => '\\' + brace);
}

/**
 * The snippet template of an expansion: when it holds a numbered field, a final field "#{0}" is
 * appended so the cursor ends after the expansion once the fields are done; an expansion that
 * already places field 0 itself (for example "@m", a media query) keeps its own.
 */
export function expansionTemplate(expansion: string): string {
  if (!/#\{\d+[:}]/.test(expansion) || /#\{0[:}]/.test(expansion)) return expansion;
  return expansion + '#{0}';
}
