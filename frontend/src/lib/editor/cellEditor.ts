// One cell's editor: the CodeMirror view set up for a code or text cell, and the few ways the
// cell view changes it afterwards (text from outside, language, placeholder, error mark).
//
// Set-up per kind:
//   both: undo history, drawn selection, visible special characters, auto-indent on typing,
//         bracket matching and closing, other occurrences of the selection, multiple selections;
//         keys: the cell keys, then the caller's extra keys, then closing brackets, the standard
//         editing keys, search, history, completion and Tab/Shift+Tab indent
//   code: line numbers, fold gutter, active line, rectangular selection with Alt, completion
//         pop-up with the language's snippets, the dark code look, Tab expansion in HTML and CSS
//   text: Markdown, the page-coloured text look with wrapped lines

import { autocompletion, closeBrackets, closeBracketsKeymap, completionKeymap } from '@codemirror/autocomplete';
import { defaultKeymap, history, historyKeymap, indentWithTab } from '@codemirror/commands';
import { bracketMatching, foldGutter, indentOnInput } from '@codemirror/language';
import { highlightSelectionMatches, searchKeymap, searchPanelOpen } from '@codemirror/search';
import { Annotation, Compartment, EditorSelection, EditorState, type Extension } from '@codemirror/state';
import {
  crosshairCursor,
  drawSelection,
  EditorView,
  highlightActiveLine,
  highlightActiveLineGutter,
  highlightSpecialChars,
  keymap,
  lineNumbers,
  placeholder as placeholderText,
  rectangularSelection,
  type KeyBinding,
  type ViewUpdate,
} from '@codemirror/view';
import { t } from '../i18n';
import { languageLabels } from '../store/types';
import { abbreviationTab } from './abbreviationKeys';
import { errorMarks, setErrorMark } from './errorMark';
import type { CharRange } from './errorRanges';
import { hasEditorLanguage, loadedLanguage, loadLanguage } from './languages';
import { snippetCompletion } from './snippetCompletion';
import { codeTheme, textTheme } from './themes';

export type EditorKind = 'code' | 'text';

/** What the cell keys do. Each is looked up when the key is pressed, so it may change. */
export interface EditorActions {
  /** Ctrl+Enter in a code cell. */
  run(): void;
  /** Shift+Enter in a code cell. */
  runNext(): void;
  /** Escape: runs the escape action and returns true, or returns false when there is none. */
  escape(): boolean;
}

export interface CellEditorOptions {
  parent: HTMLElement;
  text: string;
  kind: EditorKind;
  /** The cell language; "markdown" (or "") for text cells. */
  lang: string;
  /** Focus the editor with the cursor at the end of the text. */
  autofocus: boolean;
  placeholder: string;
  /** The accessible name of the text area (see editorLabel). */
  label: string;
  /** Keys ahead of the standard ones (the text toolbar's shortcuts); read once. */
  extraKeys: readonly KeyBinding[];
  errorRange: CharRange | null;
  actions: EditorActions;
  /** Called with the whole text after every change made in the editor (not for setText). */
  onChange(text: string): void;
}

/** Marks the transactions of setText, so they are not reported back as edits. */
const outsideChange = Annotation.define<boolean>();

// Extension groups shared by every editor (the values are stateless; each editor state keeps its own).
const bothKinds: Extension = [
  history(),
  drawSelection(),
  highlightSpecialChars(),
  indentOnInput(),
  bracketMatching(),
  closeBrackets(),
  highlightSelectionMatches(),
  EditorState.allowMultipleSelections.of(true),
  errorMarks,
];
const codeOnly: Extension = [
  lineNumbers(),
  foldGutter(),
  highlightActiveLine(),
  highlightActiveLineGutter(),
  rectangularSelection(),
  crosshairCursor(),
  autocompletion(),
  codeTheme,
];
const standardKeys: readonly KeyBinding[] = [
  ...closeBracketsKeymap,
  ...defaultKeymap,
  ...searchKeymap,
  ...historyKeymap,
  ...completionKeymap,
  indentWithTab,
];

/**
 * The keys every cell editor takes before the standard ones: Ctrl+Enter runs a code cell (a text
 * cell takes the key and does nothing); Shift+Enter runs a code cell and goes on (a text cell
 * leaves it to Enter); Escape only when there is an escape action and no search panel to close.
 */
export function cellKeys(kind: EditorKind, actions: EditorActions): KeyBinding[] {
  const keys: KeyBinding[] = [
    {
      key: 'Mod-Enter',
      run: () => {
        if (kind === 'code') actions.run();
        return true;
      },
    },
  ];
  if (kind === 'code') {
    keys.push({
      key: 'Shift-Enter',
      run: () => {
        actions.runNext();
        return true;
      },
    });
  }
  keys.push({ key: 'Escape', run: (view) => !searchPanelOpen(view.state) && actions.escape() });
  return keys;
}

/** The editor language of a cell ("" for none). */
function editorLanguageOf(kind: EditorKind, lang: string): string {
  return kind === 'text' ? lang || 'markdown' : lang;
}

/** What depends on the language: the language itself once loaded, snippets, abbreviation Tab. */
function languageExtensions(kind: EditorKind, lang: string): Extension {
  const language = loadedLanguage(editorLanguageOf(kind, lang)) ?? [];
  if (kind === 'text') return language;
  const abbreviations = lang === 'html' ? abbreviationTab('markup') : lang === 'css' ? abbreviationTab('stylesheet') : [];
  return [language, snippetCompletion(lang), abbreviations];
}

function placeholderExtension(text: string): Extension {
  return text ? placeholderText(text) : [];
}

function labelExtension(text: string): Extension {
  return EditorView.contentAttributes.of({ 'aria-label': text });
}

/** The accessible name of a cell's editor: the language's label, or "Text" for text cells. */
export function editorLabel(kind: EditorKind, lang: string): string {
  return kind === 'text' ? t('cell.text') : (languageLabels[lang] ?? lang);
}

export class CellEditor {
  readonly view: EditorView;
  readonly #kind: EditorKind;
  readonly #onChange: (text: string) => void;
  readonly #language = new Compartment();
  readonly #placeholder = new Compartment();
  readonly #label = new Compartment();
  #lang: string;
  #placeholderText: string;
  #labelText: string;
  #errorRange: CharRange | null = null;
  /** The text last reported through onChange or set through setText. */
  #lastText: string;
  #destroyed = false;

  constructor(options: CellEditorOptions) {
    this.#kind = options.kind;
    this.#lang = options.lang;
    this.#lastText = options.text;
    this.#placeholderText = options.placeholder;
    this.#labelText = options.label;
    this.#onChange = options.onChange;
    const state = EditorState.create({
      doc: options.text,
      selection: options.autofocus ? EditorSelection.cursor(options.text.length) : undefined,
      extensions: [
        keymap.of([...cellKeys(options.kind, options.actions), ...options.extraKeys, ...standardKeys]),
        bothKinds,
        options.kind === 'code' ? codeOnly : textTheme,
        this.#language.of(languageExtensions(options.kind, options.lang)),
        this.#placeholder.of(placeholderExtension(options.placeholder)),
        this.#label.of(labelExtension(options.label)),
        EditorView.updateListener.of((update) => this.#reportEdits(update)),
      ],
    });
    this.view = new EditorView({ state, parent: options.parent });
    if (options.errorRange) this.setErrorRange(options.errorRange);
    if (options.autofocus) {
      this.view.focus();
      this.view.dispatch({ effects: EditorView.scrollIntoView(options.text.length) });
    }
    this.#loadLanguage();
  }

  /** Replaces the whole text when `text` differs from it (a change from outside the editor). */
  setText(text: string): void {
    if (this.#destroyed || text === this.#lastText) return;
    this.#lastText = text;
    const doc = this.view.state.doc;
    if (doc.length === text.length && doc.toString() === text) return;
    this.view.dispatch({
      changes: { from: 0, to: doc.length, insert: text },
      annotations: outsideChange.of(true),
    });
  }

  /** Switches to another cell language (its editor language loads if needed). */
  setLanguage(lang: string): void {
    if (this.#destroyed || lang === this.#lang) return;
    this.#lang = lang;
    this.view.dispatch({ effects: this.#language.reconfigure(languageExtensions(this.#kind, lang)) });
    this.#loadLanguage();
  }

  setPlaceholder(text: string): void {
    if (this.#destroyed || text === this.#placeholderText) return;
    this.#placeholderText = text;
    this.view.dispatch({ effects: this.#placeholder.reconfigure(placeholderExtension(text)) });
  }

  setLabel(text: string): void {
    if (this.#destroyed || text === this.#labelText) return;
    this.#labelText = text;
    this.view.dispatch({ effects: this.#label.reconfigure(labelExtension(text)) });
  }

  /**
   * Shows the error mark on `range` (null removes it); the next change of the text removes it.
   * Setting the same range object again does nothing, so a mark removed by typing stays away until
   * a new range (a new run's error) arrives.
   */
  setErrorRange(range: CharRange | null): void {
    if (this.#destroyed || range === this.#errorRange) return;
    this.#errorRange = range;
    this.view.dispatch({ effects: setErrorMark.of(range) });
  }

  destroy(): void {
    this.#destroyed = true;
    this.view.destroy();
  }

  #reportEdits(update: ViewUpdate): void {
    if (!update.docChanged) return;
    if (update.transactions.every((transaction) => !transaction.docChanged || transaction.annotation(outsideChange))) {
      return;
    }
    this.#lastText = update.state.doc.toString();
    this.#onChange(this.#lastText);
  }

  /** Fetches the editor language when it is not loaded yet, and puts it in once it arrives. */
  #loadLanguage(): void {
    const lang = this.#lang;
    const name = editorLanguageOf(this.#kind, lang);
    if (!hasEditorLanguage(name) || loadedLanguage(name) !== undefined) return;
    loadLanguage(name).then(
      () => {
        if (this.#destroyed || this.#lang !== lang) return;
        this.view.dispatch({ effects: this.#language.reconfigure(languageExtensions(this.#kind, lang)) });
      },
      () => {
        // The language's chunk could not be fetched: the editor stays plain text.
      },
    );
  }
}
