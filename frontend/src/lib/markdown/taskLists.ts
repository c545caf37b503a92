// Task lists for markdown-it: a list item whose paragraph text begins with "[ ]", "[x]" or "[X]"
// and white space shows a disabled check box instead of that prefix, and the item gets the
// class "task" (the style sheet drops its bullet).

import type { MarkdownIt, StateCore, Token } from 'markdown-it';

const taskPrefix = /^\[([ xX])\]\s+/;

/** The HTML put before a task item's text: a check box that the reader cannot toggle. */
export function checkBoxHTML(checked: boolean): string {
  return `<input type="checkbox" disabled${checked ? ' checked' : ''}> `;
}

/** True when the inline token at index is the first content of a list item's paragraph. */
function opensListItem(tokens: Token[], index: number): boolean {
  return index >= 2 && tokens[index - 1].type === 'paragraph_open' && tokens[index - 2].type === 'list_item_open';
}

function markTaskItems(state: StateCore): void {
  const tokens = state.tokens;
  for (let index = 0; index < tokens.length; index++) {
    const inline = tokens[index];
    if (inline.type !== 'inline' || !opensListItem(tokens, index)) continue;
    const first = inline.children?.[0];
    if (!first || first.type !== 'text') continue;
    const match = taskPrefix.exec(first.content);
    if (!match) continue;
    first.content = first.content.slice(match[0].length);
    const box = new state.Token('html_inline', '', 0);
    box.content = checkBoxHTML(match[1] !== ' ');
    inline.children!.unshift(box);
    tokens[index - 2].attrJoin('class', 'task');
  }
}

/** Installs the task-list rule; it runs after inline parsing, when the text tokens exist. */
export function taskLists(md: MarkdownIt): void {
  md.core.ruler.after('inline', 'task_lists', markTaskItems);
}
