// The cell editor and its helpers.
//
//   <CodeEditor value onChange kind lang autofocus? onRun? onRunNext? onEscape? extraKeys?
//               placeholder? errorRange? onView? />
//   <SnippetMenu lang getView? onInsert? onCsvOption? />
//   insertSnippet(view, template)             a snippet at the selection, "${" kept
//   applyCsvOption(info, option)              the info string after a CSV option
//   errorRangeFor(cell)                       the error mark of a cell's last output
//   byteRangeToChars(text, offset, length), lineRange(text, line)

export { default as CodeEditor } from './CodeEditor.svelte';
export { default as SnippetMenu } from './SnippetMenu.svelte';
export { insertSnippet, hasSnippetMenu, snippetsFor, type Snippet, type SnippetTarget } from './snippets';
export { applyCsvOption, csvOptions, type CsvOption } from './csvOptions';
export { byteRangeToChars, clampToText, errorRangeFor, lineRange, type CharRange } from './errorRanges';
export type { EditorKind } from './cellEditor';
