// Moving the keyboard focus into a code cell's editor from outside the cell (Shift+Enter goes on
// to the next code cell). A code cell registers how to focus it while it is on the page; the
// editor may not exist yet (editors are made lazily), so the handle makes it first.

type FocusHandle = () => void;

const handles = new Map<string, FocusHandle>();

/** Registers how to focus the editor of cell id; returns the function that removes it. */
export function registerEditorFocus(id: string, focus: FocusHandle): () => void {
  handles.set(id, focus);
  return () => {
    if (handles.get(id) === focus) handles.delete(id);
  };
}

/** Focuses the editor of cell id; false when that cell is not on the page. */
export function focusCellEditor(id: string): boolean {
  const focus = handles.get(id);
  if (!focus) return false;
  focus();
  return true;
}
