// The Markdown step of rendering (no DOM needed); the sanitiser runs in a browser in sanitise.test.ts.
import { describe, expect, it } from 'vitest';
import { markdownToHTML } from './render';

describe('markdownToHTML', () => {
  it('renders a checked task item with a disabled check box and the class "task"', () => {
    expect(markdownToHTML('- [x] done')).toBe(
      '<ul>\n<li class="task"><input type="checkbox" disabled checked> done</li>\n</ul>\n',
    );
  });

  it.each([
    ['- [ ] open', '<li class="task"><input type="checkbox" disabled> open</li>'],
    ['- [X] upper case', '<li class="task"><input type="checkbox" disabled checked> upper case</li>'],
    ['1. [ ] numbered', '<li class="task"><input type="checkbox" disabled> numbered</li>'],
    ['- [x] **bold** rest', '<li class="task"><input type="checkbox" disabled checked> <strong>bold</strong> rest</li>'],
  ])('makes a task item of %j', (source, item) => {
    expect(markdownToHTML(source)).toContain(item);
  });

  it.each([
    ['a box without white space after it', '- [x]done'],
    ['a box alone on its line', '- [x]'],
    ['a box that is not at the start', '- see [x] there'],
    ['a box outside a list', '[x] paragraph'],
    ['a box in the second paragraph of an item', '- first\n\n  [x] second'],
  ])('leaves %s as text', (_name, source) => {
    const html = markdownToHTML(source);
    expect(html).not.toContain('checkbox');
    expect(html).not.toContain('task');
  });

  it('marks a task item in a loose list, whose text sits in a paragraph', () => {
    expect(markdownToHTML('- [ ] one\n\n- [x] two')).toContain(
      '<li class="task">\n<p><input type="checkbox" disabled checked> two</p>',
    );
  });

  it('passes raw HTML through for the sanitiser', () => {
    expect(markdownToHTML('<kbd>Ctrl</kbd> and <b onclick="x()">b</b>')).toContain('<kbd>Ctrl</kbd> and <b onclick="x()">b</b>');
  });

  it('turns bare addresses into links', () => {
    expect(markdownToHTML('see https://example.org/a now')).toContain(
      '<a href="https://example.org/a">https://example.org/a</a>',
    );
  });

  it('keeps quotes and dashes as typed', () => {
    expect(markdownToHTML('"quoted" -- (c) ...')).toBe('<p>&quot;quoted&quot; -- (c) ...</p>\n');
  });

  it.each(['png', 'svg+xml', 'avif'])('shows a data address of image type %s as an image', (type) => {
    expect(markdownToHTML(`![pic](data:image/${type};base64,AAAA)`)).toBe(
      `<p><img src="data:image/${type};base64,AAAA" alt="pic"></p>\n`,
    );
  });

  it.each(['javascript:alert(1)', 'data:text/html;base64,AAAA', 'vbscript:x', 'file:///etc/passwd'])(
    'does not link %s',
    (address) => {
      expect(markdownToHTML(`[x](${address})`)).not.toContain('href');
    },
  );
});
