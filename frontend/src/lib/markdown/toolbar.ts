// The buttons of the text-cell toolbar, in four groups, and the editor keys that share their
// commands. Labels are symbols shown as they are; tooltips come from the catalogue.

import { insertLink, insertRule, insertTable, toggleLinePrefix, wrap } from './commands';
import type { TextCommand } from './textEdit';

export type ToolbarKey =
  | 'md.bold'
  | 'md.italic'
  | 'md.strike'
  | 'md.code'
  | 'md.h1'
  | 'md.h2'
  | 'md.h3'
  | 'md.ul'
  | 'md.ol'
  | 'md.task'
  | 'md.quote'
  | 'md.hr'
  | 'md.link'
  | 'md.image'
  | 'md.table';

export interface ToolbarButton {
  /** What the button shows. */
  readonly label: string;
  /** Catalogue key of its tooltip and accessible name. */
  readonly key: ToolbarKey;
  /** The edit it makes, or "image" for the file picker. */
  readonly command: TextCommand | 'image';
  /** Class for a label that needs its own type (bold B, italic I, …). */
  readonly look?: string;
  /**
   * A drawn icon shown instead of the label. The link and image labels are emoji, which many
   * Linux systems cannot draw (no colour emoji font); the drawn icons look the same everywhere.
   */
  readonly icon?: 'link' | 'image';
}

export const bold = wrap('**');
export const italic = wrap('*');

export const toolbarGroups: readonly (readonly ToolbarButton[])[] = [
  [
    { label: 'B', key: 'md.bold', command: bold, look: 'bold' },
    { label: 'I', key: 'md.italic', command: italic, look: 'italic' },
    { label: 'S', key: 'md.strike', command: wrap('~~'), look: 'strike' },
    { label: '</>', key: 'md.code', command: wrap('`'), look: 'mono' },
  ],
  [
    { label: 'H1', key: 'md.h1', command: toggleLinePrefix('h1') },
    { label: 'H2', key: 'md.h2', command: toggleLinePrefix('h2') },
    { label: 'H3', key: 'md.h3', command: toggleLinePrefix('h3') },
  ],
  [
    { label: '•', key: 'md.ul', command: toggleLinePrefix('ul'), look: 'large' },
    { label: '1.', key: 'md.ol', command: toggleLinePrefix('ol') },
    { label: '☐', key: 'md.task', command: toggleLinePrefix('task') },
    { label: '❝', key: 'md.quote', command: toggleLinePrefix('quote') },
    { label: '—', key: 'md.hr', command: insertRule },
  ],
  [
    { label: '🔗', key: 'md.link', command: insertLink, icon: 'link' },
    { label: '🖼', key: 'md.image', command: 'image', icon: 'image' },
    { label: '▦', key: 'md.table', command: insertTable },
  ],
];

/** Editor keys of text cells: Ctrl+B bold, Ctrl+I italic, Ctrl+K link (Cmd on a Mac). */
export const commandKeys: readonly { key: string; command: TextCommand }[] = [
  { key: 'Mod-b', command: bold },
  { key: 'Mod-i', command: italic },
  { key: 'Mod-k', command: insertLink },
];
