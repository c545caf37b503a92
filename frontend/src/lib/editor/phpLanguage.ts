// The PHP editor language of PHP cells. A cell runs as PHP code from its first character unless
// it contains "<?" somewhere (the runner then adds no opening tag), so the editor reads it the
// same way: PHP's plain mode without "<?", PHP inside HTML with it, switching as the text gains
// or loses the tag.

import { php } from '@codemirror/lang-php';
import { language } from '@codemirror/language';
import { Prec, type EditorState, type Extension } from '@codemirror/state';

/** Whether the text holds "<?" anywhere, as the runner checks it. */
export function hasOpeningTag(state: EditorState): boolean {
  return state.sliceDoc().includes('<?');
}

export function phpCellLanguage(): Extension {
  const inHtml = php();
  const plain = php({ plain: true, baseLanguage: null });
  return [
    // The language facet takes its first value: this one, computed from the text, wins over
    // the template language that inHtml provides together with its language data and HTML
    // support. A changed value makes the editor parse the text anew.
    Prec.highest(language.compute(['doc'], (state) => (hasOpeningTag(state) ? inHtml.language : plain.language))),
    inHtml,
  ];
}
