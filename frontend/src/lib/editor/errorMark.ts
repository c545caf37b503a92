// The error mark inside the editor: one range underlined with a red wavy line until the next
// change of the text.

import { StateEffect, StateField, type EditorState, type Extension } from '@codemirror/state';
import { Decoration, EditorView, type DecorationSet } from '@codemirror/view';
import type { CharRange } from './errorRanges';
import { errorMarkTheme } from './themes';

/** Sets (or with null removes) the error mark. */
export const setErrorMark = StateEffect.define<CharRange | null>();

const mark = Decoration.mark({ class: 'cm-errorMark' });
const wholeLine = Decoration.line({ class: 'cm-errorLine' });

/**
 * The decorations of a mark, clamped to the current text (at least one character). A mark that
 * covers no visible character (an empty line) shades its line instead, or it could not be seen.
 */
function decorationsFor(state: EditorState, range: CharRange | null): DecorationSet {
  const length = state.doc.length;
  if (range === null || length === 0) return Decoration.none;
  let from = Math.min(Math.max(0, range.from), length);
  let to = Math.min(Math.max(from, range.to), length);
  if (to === from) {
    if (to < length) to += 1;
    else from -= 1;
  }
  if (/[^\r\n]/.test(state.sliceDoc(from, to))) return Decoration.set([mark.range(from, to)]);
  return Decoration.set([wholeLine.range(state.doc.lineAt(from).from)]);
}

const errorMarkField = StateField.define<DecorationSet>({
  create: () => Decoration.none,
  update(marks, transaction) {
    for (const effect of transaction.effects) {
      if (effect.is(setErrorMark)) return decorationsFor(transaction.state, effect.value);
    }
    return transaction.docChanged ? Decoration.none : marks;
  },
  provide: (field) => EditorView.decorations.from(field),
});

/** The error mark's state and look, for every editor. */
export const errorMarks: Extension = [errorMarkField, errorMarkTheme];
