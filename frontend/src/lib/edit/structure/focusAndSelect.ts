// Svelte attachment for the first field of a structure dialog: takes the focus once the dialog is
// on screen and selects the text, so typing replaces a prefilled name.

export function focusAndSelect(input: HTMLInputElement): void {
  queueMicrotask(() => {
    input.focus();
    input.select();
  });
}
