import { syntaxTree } from '@codemirror/language';
import { EditorState } from '@codemirror/state';
import { describe, expect, it } from 'vitest';
import { phpCellLanguage } from './phpLanguage';

const topOf = (state: EditorState): string => syntaxTree(state).topNode.name;
const nodesOf = (state: EditorState): string[] => {
  const names: string[] = [];
  syntaxTree(state).iterate({ enter: (node) => void names.push(node.name) });
  return names;
};

describe('the PHP cell language', () => {
  it.each([
    ['echo 1;', 'Program', 'EchoStatement'],
    ["$x = 'a'; echo $x;", 'Program', 'VariableName'],
    ['<?php echo 1;', 'Template', 'EchoStatement'],
    ['<h1>Hi</h1>\n<?php echo 1; ?>', 'Template', 'EchoStatement'],
  ])('reads %j as %s', (doc, top, node) => {
    const state = EditorState.create({ doc, extensions: phpCellLanguage() });
    expect(topOf(state)).toBe(top);
    expect(nodesOf(state)).toContain(node);
  });

  it('switches as the text gains and loses the opening tag', () => {
    let state = EditorState.create({ doc: 'echo 1;', extensions: phpCellLanguage() });
    state = state.update({ changes: { from: 0, insert: '<?php ' } }).state;
    expect(topOf(state)).toBe('Template');
    state = state.update({ changes: { from: 0, to: 6 } }).state;
    expect(topOf(state)).toBe('Program');
    expect(nodesOf(state)).toContain('EchoStatement');
  });
});
