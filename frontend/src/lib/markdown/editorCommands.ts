// Runs the pure text commands on a CodeMirror view: one transaction with the command's
// changes and selection (one undo step), then the focus goes back to the editor.

import { EditorSelection } from '@codemirror/state';
import type { EditorView, KeyBinding } from '@codemirror/view';
import { commandKeys } from './toolbar';
import type { TextCommand } from './textEdit';

export function runOnView(view: EditorView, command: TextCommand): void {
  const state = view.state;
  const edit = command(state.doc.toString(), {
    ranges: state.selection.ranges.map((range) => ({ from: range.from, to: range.to })),
    main: state.selection.mainIndex,
  });
  const ranges = edit.selection.ranges.map((range) => EditorSelection.range(range.from, range.to));
  view.dispatch({
    changes: [...edit.changes],
    selection: EditorSelection.create(ranges, edit.selection.main),
    scrollIntoView: true,
    userEvent: 'input',
  });
  view.focus();
}

/** The key bindings of text cells' editors (handed to the editor as extra keys). */
export const textCellKeys: KeyBinding[] = commandKeys.map(({ key, command }) => ({
  key,
  preventDefault: true,
  run: (view) => {
    runOnView(view, command);
    return true;
  },
}));
