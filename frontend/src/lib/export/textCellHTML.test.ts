// Text cells of the exported page need a real DOM: these tests bundle the export modules and run
// them in headless chromium (the browser the end-to-end tests use), the way the page runs them.
import { svelte } from '@sveltejs/vite-plugin-svelte';
import { chromium, type Browser, type Page } from 'playwright-core';
import { build, type Rolldown } from 'vite';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

// The front end's type set has no Node.js types; the test runs in Node.js all the same.
const environment = (globalThis as { process?: { env: Record<string, string | undefined> } }).process?.env ?? {};
const chromiumPath = environment.TOVRELKIT_CHROMIUM || '/usr/bin/chromium';

let browser: Browser;
let page: Page;

async function bundle(file: string, name: string): Promise<string> {
  const output = (await build({
    configFile: false,
    logLevel: 'silent',
    plugins: [svelte()],
    build: {
      write: false,
      minify: false,
      lib: { entry: decodeURIComponent(new URL(file, import.meta.url).pathname), formats: ['iife'], name },
    },
  })) as Rolldown.RolldownOutput[];
  return output[0].output[0].code;
}

interface Exports {
  textCell: { exportTextHTML(markdown: string): string };
  exportPage: {
    buildExportPage(source: {
      name: string;
      exportedAt: string;
      hasRun: boolean;
      cells: unknown[];
      renderText: (markdown: string) => string;
    }): string;
  };
}

beforeAll(async () => {
  const [textCell, exportPage] = await Promise.all([
    bundle('./textCellHTML.ts', 'textCell'),
    bundle('./exportPage.ts', 'exportPage'),
  ]);
  browser = await chromium
    .launch({ executablePath: chromiumPath, args: ['--no-sandbox', '--disable-gpu'] })
    .catch((error: unknown) => {
      throw new Error(`cannot start ${chromiumPath} (make deps installs chromium): ${String(error)}`);
    });
  page = await browser.newPage();
  await page.setContent('<!doctype html><html lang="en"><body></body></html>');
  await page.addScriptTag({ content: textCell });
  await page.addScriptTag({ content: exportPage });
});

afterAll(async () => {
  await browser?.close();
});

function render(markdown: string): Promise<string> {
  return page.evaluate((text) => (window as unknown as Exports).textCell.exportTextHTML(text), markdown);
}

/**
 * Every place in html that could make a browser fetch or follow something: attributes that hold
 * an address (other than a data image on an image), event attributes, styles with url().
 * Runs in the browser, on an inert parse of html.
 */
function addressesIn(html: string): Promise<string[]> {
  return page.evaluate((text) => {
    const parsed = new DOMParser().parseFromString(text, 'text/html');
    const found: string[] = [];
    for (const element of Array.from(parsed.querySelectorAll('*'))) {
      for (const name of element.getAttributeNames()) {
        const value = element.getAttribute(name) ?? '';
        const dataImage = element.localName === 'img' && name === 'src' && /^data:image\//.test(value);
        const address = /^(href|src|srcset|poster|background|action|formaction|data|cite|ping|xlink:href)$/i.test(name);
        if ((address && !dataImage) || /^on/i.test(name) || /url\(|(https?:)?\/\//i.test(value)) {
          if (!(element.localName === 'meta' && name === 'content' && !/https?:|\/\//.test(value)))
            found.push(`${element.localName} ${name}=${value}`);
        }
      }
    }
    for (const style of Array.from(parsed.querySelectorAll('style')))
      if (/url\(|@import/i.test(style.textContent ?? '')) found.push('style sheet');
    for (const script of Array.from(parsed.querySelectorAll('script'))) found.push(`script ${script.outerHTML}`);
    return found;
  }, html);
}

const hostileMarkdown = [
  '# Links and pictures',
  '',
  'See [the docs](https://example.org/docs), <https://example.org/bare>, [top](#top), [rel](other.tovrel) and [proto](//cdn.example/x).',
  '',
  '![kept](data:image/png;base64,iVBORw0KGgo=) ![remote](https://example.org/a.png) ![](http://example.org/b.png)',
  '',
  '<img src="https://example.org/c.png" srcset="https://example.org/c2.png 2x" onerror="steal()">',
  '<video src="https://example.org/v.mp4" poster="https://example.org/p.png"><source src="//cdn.example/v.webm"></video>',
  '<svg><image href="https://example.org/s.png"></image><a href="https://example.org/svg">svg link</a>' +
    '<rect width="9" height="9" fill="url(https://example.org/paint.svg#p)" filter="url(https://example.org/f.svg#f)"></rect></svg>',
  '<span style="background: url(https://example.org/bg.png)">styled</span> <span style="color: green">green</span>',
  '<span style="background: u\\72l(https://example.org/escaped.png)">escaped</span>',
  '<blockquote cite="https://example.org/quote">quoted</blockquote>',
  '<map name="m"><area href="https://example.org/area" alt="area"></map>',
  '<form action="https://example.org/post"><button formaction="https://example.org/b">Send</button></form>',
  '<script>fetch("https://example.org/x")</script><iframe src="https://example.org/frame"></iframe>',
].join('\n');

describe('text cells on the exported page', () => {
  it('turns links into text, with the address written out where it differs from the text', async () => {
    expect(await render('[the docs](https://example.org/docs) and <https://example.org/bare>')).toBe(
      '<p><span class="link">the docs</span><span class="address"> (https://example.org/docs)</span> and <span class="link">https://example.org/bare</span></p>\n',
    );
    expect(await render('[top](#top) [mail](mailto:a@example.org)')).toBe(
      '<p><span class="link">top</span> <span class="link">mail</span><span class="address"> (mailto:a@example.org)</span></p>\n',
    );
  });

  it('keeps images stored as data addresses and replaces any other image by a note', async () => {
    expect(await render('![kept](data:image/png;base64,AAAA) ![remote](https://example.org/a.png)')).toBe(
      '<p><img src="data:image/png;base64,AAAA" alt="kept"> <span class="image-left-out">Image not included: remote</span></p>\n',
    );
    expect(await render('![](http://example.org/b.png)')).toBe(
      '<p><span class="image-left-out">Image not included: http://example.org/b.png</span></p>\n',
    );
  });

  it('leaves no address, event attribute, loading style or script in any markup a text cell may hold', async () => {
    const html = await render(hostileMarkdown);
    expect(await addressesIn(html)).toEqual([]);
    expect(html).toContain('<span style="color: green">green</span>');
    expect(html).toContain('<span>styled</span>');
    expect(html).toContain('svg link');
    expect(html).not.toMatch(/<script|<iframe|<form/i);
  });

  it('gives a whole page that loads nothing at all when a browser shows it', async () => {
    const cells = [
      {
        id: 'c1',
        kind: 'text',
        lang: '',
        info: '',
        body: hostileMarkdown,
        raw: 'x',
        original: null,
        output: null,
        status: 'idle',
        collapsed: false,
        execNo: 0,
      },
      {
        id: 'c2',
        kind: 'code',
        lang: 'html',
        info: '',
        body: '<img src="https://example.org/cell.png"><script src="//cdn.example/x.js"></script>',
        raw: 'x',
        original: null,
        output: {
          type: 'js',
          logs: [{ level: 'log', args: [{ t: 'node', text: '<img src="https://example.org/log.png">' }] }],
          warnings: [],
        },
        status: 'ok',
        collapsed: false,
        execNo: 1,
      },
    ];
    const html = await page.evaluate(
      (source) => {
        const exports = window as unknown as Exports;
        return exports.exportPage.buildExportPage({
          ...source,
          renderText: (markdown) => exports.textCell.exportTextHTML(markdown),
        });
      },
      { name: 'Links', exportedAt: 'today', hasRun: true, cells },
    );
    expect(await addressesIn(html)).toEqual([]);

    const viewer = await browser.newPage();
    const requests: string[] = [];
    viewer.on('request', (request) => requests.push(request.url()));
    await viewer.setContent(html, { waitUntil: 'load' });
    expect(await viewer.locator('img').count()).toBe(1);
    expect(await viewer.locator('pre.source').textContent()).toContain('<script src="//cdn.example/x.js"></script>');
    expect(requests.filter((url) => !url.startsWith('data:'))).toEqual([]);
    await viewer.close();
  });
});
