// The sanitiser needs a real DOM: these tests bundle the renderer and run it in headless
// chromium (the browser the end-to-end tests use), the way the page runs it.
import { chromium, type Browser, type Page } from 'playwright-core';
import { build, type Rolldown } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

// The front end's type set has no Node.js types; the test runs in Node.js all the same.
const environment = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env ?? {};
const chromiumPath = environment.TOVRELKIT_CHROMIUM || '/usr/bin/chromium';

let browser: Browser;
let page: Page;

async function bundleRenderer(): Promise<string> {
  const output = (await build({
    configFile: false,
    logLevel: 'silent',
    build: {
      write: false,
      minify: false,
      lib: {
        entry: decodeURIComponent(new URL('./render.ts', import.meta.url).pathname),
        formats: ['iife'],
        name: 'markdownRenderer',
      },
    },
  })) as Rolldown.RolldownOutput[];
  return output[0].output[0].code;
}

beforeAll(async () => {
  const code = await bundleRenderer();
  browser = await chromium
    .launch({ executablePath: chromiumPath, args: ['--no-sandbox', '--disable-gpu'] })
    .catch((error: unknown) => {
      throw new Error(`cannot start ${chromiumPath} (make deps installs chromium): ${String(error)}`);
    });
  page = await browser.newPage();
  await page.setContent('<!doctype html><html><body></body></html>');
  await page.addScriptTag({ content: code });
});

afterAll(async () => {
  await browser?.close();
});

function render(markdown: string): Promise<string> {
  return page.evaluate(
    (text) =>
      (window as unknown as { markdownRenderer: { renderMarkdown(t: string): string } }).markdownRenderer.renderMarkdown(text),
    markdown,
  );
}

describe('renderMarkdown in the browser', () => {
  it('keeps task-list check boxes checked and disabled', async () => {
    expect(await render('- [x] done\n- [ ] open')).toBe(
      '<ul>\n<li class="task"><input type="checkbox" disabled="" checked=""> done</li>\n' +
        '<li class="task"><input type="checkbox" disabled=""> open</li>\n</ul>\n',
    );
  });

  it.each([
    ['a script', 'a <script>alert(1)</script> b', '<p>a  b</p>\n'],
    ['an event attribute', '<img src="x.png" onerror="alert(1)">', '<img src="x.png">'],
    ['a frame', '<iframe src="https://example.org"></iframe>', ''],
    ['an embedded object', '<object data="x.swf"></object><embed src="y.swf">', '<p></p>\n'],
    ['a style sheet', '<div>a<style>p { display: none }</style></div>', '<div>a</div>'],
    ['a form, keeping its fields', '<form action="https://example.org"><input name="q"></form>', '<input name="q">'],
  ])('removes %s', async (_name, markdown, expected) => {
    expect(await render(markdown)).toBe(expected);
  });

  it.each([
    ['a raw link', '<a href="javascript:alert(1)">x</a>', '<p><a>x</a></p>\n'],
    ['a data link', '<a href="data:text/html;base64,PHNjcmlwdD4=">x</a>', '<p><a>x</a></p>\n'],
    ['a raw image', '<img src="javascript:alert(1)">', '<img>'],
  ])('drops the unsafe address of %s', async (_name, markdown, expected) => {
    expect(await render(markdown)).toBe(expected);
  });

  it.each(['png', 'svg+xml'])('shows a %s image stored as a data address', async (type) => {
    expect(await render(`![pic](data:image/${type};base64,AAAA)`)).toBe(
      `<p><img src="data:image/${type};base64,AAAA" alt="pic"></p>\n`,
    );
  });

  it('keeps harmless raw HTML, web links and code', async () => {
    expect(await render('<kbd>Ctrl</kbd> [site](https://example.org) `<b>`')).toBe(
      '<p><kbd>Ctrl</kbd> <a href="https://example.org">site</a> <code>&lt;b&gt;</code></p>\n',
    );
  });
});
