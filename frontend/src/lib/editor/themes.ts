// The two looks of the editor: code cells are dark in both page themes; text cells follow the
// page's colours. Sizes and line heights are fixed here, so a language that arrives later only
// adds colours and nothing moves.

import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import type { Extension } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { tags } from '@lezer/highlight';

/** Palette of the code theme: readable on --code-bg (#1e1f24 light page, #141519 dark page). */
const palette = {
  text: 'var(--code-text)',
  gutter: '#5c6370',
  gutterActive: '#abb2bf',
  comment: '#7f848e',
  keyword: '#c678dd',
  string: '#98c379',
  number: '#d19a66',
  function: '#61afef',
  type: '#e5c07b',
  tag: '#e06c75',
  operator: '#56b6c2',
  punctuation: '#abb2bf',
  invalid: '#f97066',
  selection: '#3a4150',
  panel: '#1b1c21',
  border: '#33353d',
};

const codeEditorTheme = EditorView.theme(
  {
    '&': {
      color: palette.text,
      backgroundColor: 'var(--code-bg)',
      fontSize: '13.5px',
      maxHeight: '70vh',
    },
    '&.cm-focused': { outline: 'none' },
    '.cm-scroller': { fontFamily: 'var(--font-mono)', lineHeight: '1.55', overflow: 'auto' },
    '.cm-content': { caretColor: '#e6e7ea', padding: '10px 0' },
    '.cm-line': { padding: '0 14px 0 6px' },
    '.cm-cursor, .cm-dropCursor': { borderLeftColor: '#e6e7ea', borderLeftWidth: '2px' },
    '&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection':
      { backgroundColor: palette.selection },
    // The active line shows only in the focused editor, so a page of cells is not striped with first lines.
    '&.cm-focused .cm-activeLine': { backgroundColor: 'rgb(255 255 255 / 0.035)' },
    '.cm-activeLine': { backgroundColor: 'transparent' },
    '.cm-selectionMatch': { backgroundColor: 'rgb(97 175 239 / 0.16)' },
    '&.cm-focused .cm-matchingBracket': {
      backgroundColor: 'rgb(255 255 255 / 0.1)',
      outline: '1px solid rgb(255 255 255 / 0.22)',
    },
    '&.cm-focused .cm-nonmatchingBracket': { color: palette.invalid },
    '.cm-gutters': { backgroundColor: 'var(--code-bg)', color: palette.gutter, border: 'none' },
    '.cm-lineNumbers .cm-gutterElement': { padding: '0 4px 0 12px', minWidth: '30px' },
    '.cm-activeLineGutter': { backgroundColor: 'transparent' },
    '&.cm-focused .cm-activeLineGutter': { color: palette.gutterActive },
    '.cm-foldGutter .cm-gutterElement': { padding: '0 3px', color: palette.gutter, cursor: 'pointer' },
    '.cm-foldPlaceholder': {
      backgroundColor: 'rgb(255 255 255 / 0.08)',
      border: 'none',
      color: palette.gutterActive,
      padding: '0 5px',
    },
    '.cm-placeholder': { color: palette.gutter },
    '.cm-specialChar': { color: palette.invalid },
    '.cm-snippetField': { backgroundColor: 'rgb(255 255 255 / 0.09)', borderRadius: '2px' },
    '.cm-snippetFieldPosition': { borderLeft: `1.5px dotted ${palette.gutterActive}` },
    '.cm-searchMatch': { backgroundColor: 'rgb(229 192 123 / 0.22)', outline: '1px solid rgb(229 192 123 / 0.45)' },
    '.cm-searchMatch.cm-searchMatch-selected': { backgroundColor: 'rgb(229 192 123 / 0.42)' },
    '.cm-panels': { backgroundColor: palette.panel, color: palette.text },
    '.cm-panels.cm-panels-top': { borderBottom: `1px solid ${palette.border}` },
    '.cm-panels.cm-panels-bottom': { borderTop: `1px solid ${palette.border}` },
    '.cm-panel input, .cm-panel button': { color: palette.text },
    '.cm-textfield': { backgroundColor: 'var(--code-bg)', border: `1px solid ${palette.border}` },
    '.cm-tooltip': {
      backgroundColor: '#26272d',
      color: palette.text,
      border: `1px solid ${palette.border}`,
      borderRadius: '6px',
    },
    '.cm-tooltip-autocomplete > ul > li[aria-selected]': { backgroundColor: palette.selection, color: '#fff' },
    '.cm-completionDetail': { color: palette.comment, fontStyle: 'normal', marginLeft: '1em' },
    '.cm-completionMatchedText': { textDecoration: 'none', color: palette.function },
    '.cm-completionInfo': { maxWidth: '320px' },
  },
  { dark: true },
);

const codeHighlightStyle = HighlightStyle.define([
  {
    tag: [tags.keyword, tags.controlKeyword, tags.operatorKeyword, tags.definitionKeyword, tags.moduleKeyword, tags.modifier],
    color: palette.keyword,
  },
  { tag: [tags.string, tags.special(tags.string), tags.attributeValue, tags.inserted], color: palette.string },
  { tag: [tags.number, tags.bool, tags.null, tags.atom, tags.unit, tags.color, tags.changed], color: palette.number },
  {
    tag: [tags.function(tags.variableName), tags.function(tags.propertyName), tags.labelName, tags.standard(tags.name)],
    color: palette.function,
  },
  { tag: [tags.typeName, tags.className, tags.namespace, tags.self, tags.definition(tags.typeName)], color: palette.type },
  { tag: [tags.tagName, tags.propertyName, tags.macroName, tags.deleted, tags.heading], color: palette.tag },
  { tag: [tags.attributeName, tags.character], color: palette.number },
  {
    tag: [tags.operator, tags.regexp, tags.escape, tags.url, tags.link, tags.special(tags.variableName)],
    color: palette.operator,
  },
  { tag: [tags.punctuation, tags.bracket, tags.angleBracket, tags.separator], color: palette.punctuation },
  { tag: [tags.comment, tags.lineComment, tags.blockComment, tags.docComment], color: palette.comment, fontStyle: 'italic' },
  { tag: [tags.meta, tags.documentMeta, tags.processingInstruction], color: palette.comment },
  { tag: tags.invalid, color: palette.invalid },
  { tag: tags.strong, fontWeight: 'bold' },
  { tag: tags.emphasis, fontStyle: 'italic' },
  { tag: tags.strikethrough, textDecoration: 'line-through' },
]);

/** The look of code cells. */
export const codeTheme: Extension = [codeEditorTheme, syntaxHighlighting(codeHighlightStyle)];

const textEditorTheme = EditorView.theme({
  '&': {
    color: 'var(--text)',
    backgroundColor: 'var(--bg-2)',
    fontSize: '14.5px',
    maxHeight: '70vh',
  },
  '&.cm-focused': { outline: 'none' },
  '.cm-scroller': { fontFamily: 'var(--font-mono)', lineHeight: '1.6', overflow: 'auto' },
  '.cm-content': { caretColor: 'var(--text)', padding: '10px 0' },
  '.cm-line': { padding: '0 14px' },
  '.cm-cursor, .cm-dropCursor': { borderLeftColor: 'var(--text)', borderLeftWidth: '2px' },
  '&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection': {
    backgroundColor: 'var(--accent-soft)',
  },
  '.cm-selectionMatch': { backgroundColor: 'color-mix(in srgb, var(--accent) 14%, transparent)' },
  '&.cm-focused .cm-matchingBracket': { backgroundColor: 'color-mix(in srgb, var(--accent) 18%, transparent)' },
  '&.cm-focused .cm-nonmatchingBracket': { color: 'var(--danger)' },
  '.cm-placeholder': { color: 'var(--text-3)' },
  '.cm-specialChar': { color: 'var(--danger)' },
  '.cm-searchMatch': { backgroundColor: 'var(--warn-soft)', outline: '1px solid var(--warn)' },
  '.cm-searchMatch.cm-searchMatch-selected': { backgroundColor: 'color-mix(in srgb, var(--warn) 35%, transparent)' },
  '.cm-panels': { backgroundColor: 'var(--bg-3)', color: 'var(--text)' },
  '.cm-panels.cm-panels-top': { borderBottom: '1px solid var(--border)' },
  '.cm-panels.cm-panels-bottom': { borderTop: '1px solid var(--border)' },
  '.cm-textfield': { backgroundColor: 'var(--bg-2)', border: '1px solid var(--border)', color: 'var(--text)' },
  '.cm-panel button': { color: 'var(--text)' },
});

const textHighlightStyle = HighlightStyle.define([
  { tag: [tags.heading, tags.strong], fontWeight: 'bold' },
  { tag: tags.emphasis, fontStyle: 'italic' },
  { tag: tags.strikethrough, textDecoration: 'line-through' },
  { tag: [tags.link, tags.url], color: 'var(--accent)' },
  { tag: tags.monospace, color: 'var(--accent)' },
  { tag: tags.quote, color: 'var(--text-2)' },
  { tag: [tags.processingInstruction, tags.contentSeparator, tags.labelName, tags.meta], color: 'var(--text-3)' },
  { tag: [tags.tagName, tags.angleBracket, tags.attributeName, tags.attributeValue, tags.comment], color: 'var(--text-2)' },
]);

/** The look of text cells: page colours, wrapped lines, no active-line colour. */
export const textTheme: Extension = [textEditorTheme, syntaxHighlighting(textHighlightStyle), EditorView.lineWrapping];

/** The error mark, the same in both looks. */
export const errorMarkTheme: Extension = EditorView.baseTheme({
  '.cm-errorMark': {
    textDecoration: 'underline wavy #f97066',
    textDecorationSkipInk: 'none',
    textUnderlineOffset: '3px',
    backgroundColor: 'rgb(249 112 102 / 0.12)',
  },
  '.cm-errorLine': { backgroundColor: 'rgb(249 112 102 / 0.12)' },
  '.cm-completionIcon-snippet::after': { content: "'§'" },
  // The stock keyword icon is an emoji, which not every system has a font for.
  '.cm-completionIcon-keyword::after': { content: "'◆'" },
});
