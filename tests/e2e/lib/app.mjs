// The fixture of every browser test: a temporary configuration folder, `tovrelkit --serve` on a
// free port with a fixed token, a headless chromium with a fresh profile, and the pages opened on
// the served address. Every console error and uncaught exception of those pages is recorded,
// and a test passes only when there was none.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { startServer } from './server.mjs';

/** @typedef {import('playwright-core').Page} Page */
/**
 * How the server is started, computed once the test's files folder exists (so that a test can
 * write a document there first).
 * @typedef {object} StartOptions
 * @property {(filesDir: string) => string[]} [args] extra command-line arguments (a document path)
 * @property {(filesDir: string) => string} [cwd] the working folder (default: the repository)
 * @property {Record<string, string>} [env] environment variables the server gets in addition
 *   (kept across restarts)
 */

// How chromium reports a request to a server that is no longer there.
const serverGone = /net::ERR_(CONNECTION_REFUSED|CONNECTION_RESET|EMPTY_RESPONSE|CONNECTION_CLOSED)/;

export class App {
  /** @type {string} TOVRELKIT_CONFIG of the server (kept across restarts) */
  configDir;
  /** @type {string} a folder for the test's documents, and the server's HOME (where the file chooser starts) */
  filesDir;
  /** @type {import('./server.mjs').Server} */
  server;
  /** @type {import('./browser.mjs').Browser} */
  browser;
  /** @type {string[]} console errors, uncaught exceptions and failed requests of the watched pages */
  consoleErrors = [];
  /** @type {Map<Page, () => void>} the pages being watched, with what stops watching each */
  #watched = new Map();
  #token = randomBytes(16).toString('hex');
  /** @type {Record<string, string>} */
  #env = {};
  #serverEnding = false;

  /**
   * @param {StartOptions} [options]
   */
  static async start(options = {}) {
    const app = new App();
    app.configDir = mkdtempSync(join(tmpdir(), 'tovrelkit-e2e-config-'));
    app.filesDir = mkdtempSync(join(tmpdir(), 'tovrelkit-e2e-files-'));
    try {
      const args = options.args?.(app.filesDir) ?? [];
      const cwd = options.cwd?.(app.filesDir);
      app.#env = options.env ?? {};
      app.server = await startServer({ configDir: app.configDir, token: app.#token, home: app.filesDir, args, cwd, env: app.#env });
      app.browser = await launchBrowser();
    } catch (error) {
      await app.close();
      throw error;
    }
    return app;
  }

  /**
   * Opens a new page on the server's address (with the token fragment) and watches it.
   * @returns {Promise<Page>}
   */
  async openPage() {
    const page = await this.browser.context.newPage();
    this.watch(page);
    await page.goto(this.server.url, { waitUntil: 'domcontentloaded' });
    return page;
  }

  /** Records the console errors, uncaught exceptions and failed requests (4xx, 5xx) of page. @param {Page} page */
  watch(page) {
    const onConsole = (/** @type {import('playwright-core').ConsoleMessage} */ message) => {
      if (message.type() !== 'error') return;
      if (this.#serverEnding && serverGone.test(message.text())) return;
      const source = message.location().url;
      this.consoleErrors.push(`console: ${message.text()}${source ? ` (${source})` : ''}`);
    };
    const onError = (/** @type {Error} */ error) => this.consoleErrors.push(`exception: ${error.message}`);
    // The console says only "Failed to load resource"; this names the request and the answer.
    const onResponse = async (/** @type {import('playwright-core').Response} */ response) => {
      if (response.status() < 400) return;
      const request = response.request();
      const body = await response.text().catch(() => '');
      this.consoleErrors.push(`answer: ${response.status()} to ${request.method()} ${new URL(response.url()).pathname} ${request.postData() ?? ''} → ${body}`.trim());
    };
    page.on('console', onConsole);
    page.on('pageerror', onError);
    page.on('response', onResponse);
    this.#watched.set(page, () => {
      page.off('console', onConsole);
      page.off('pageerror', onError);
      page.off('response', onResponse);
    });
  }

  /**
   * Announces that the server is about to end by itself (the quit flow): from now on the pages'
   * failing connections to it are expected and not recorded; every other error still is.
   */
  expectServerEnd() {
    this.#serverEnding = true;
  }

  /**
   * Ends the server with SIGKILL, as a crash would, and closes the pages it served (their
   * failing reconnects after the kill are expected and not recorded). The configuration folder
   * stays, with whatever the server had written.
   */
  async crashServer() {
    for (const stopWatching of this.#watched.values()) stopWatching();
    const pages = [...this.#watched.keys()];
    this.#watched.clear();
    await this.server.kill();
    for (const page of pages) await page.close().catch(() => {});
  }

  /** Starts the server again (after crashServer or by itself), with the same configuration folder and token. */
  async restartServer() {
    await this.server.stop();
    this.server = await startServer({ configDir: this.configDir, token: this.#token, home: this.filesDir, env: this.#env });
  }

  assertNoConsoleErrors() {
    assert.deepEqual(this.consoleErrors, [], 'the pages logged errors');
  }

  async close() {
    for (const stopWatching of this.#watched.values()) stopWatching();
    this.#watched.clear();
    await this.browser?.close();
    await this.server?.stop();
    rmSync(this.configDir, { recursive: true, force: true });
    rmSync(this.filesDir, { recursive: true, force: true });
  }
}

/**
 * Declares a browser test: starts the fixture, runs body, then checks that no page logged an
 * error, and always cleans up. On failure the server's standard error is added to the message.
 * @param {string} name
 * @param {StartOptions & {timeout?: number}} options
 * @param {(app: App) => Promise<void>} body
 */
export function appTest(name, options, body) {
  test(name, { timeout: options.timeout ?? 60_000 }, () => withApp(options, body));
}

/**
 * Starts the fixture, runs body, checks that no page logged an error, and always cleans up; on
 * failure the server's standard error is added to the message. For a test that starts the
 * application more than once (another machine opening the saved file).
 * @template T
 * @param {StartOptions} options
 * @param {(app: App) => Promise<T>} body
 * @returns {Promise<T>} what body gave
 */
export async function withApp(options, body) {
  const app = await App.start(options);
  try {
    const result = await body(app);
    app.assertNoConsoleErrors();
    return result;
  } catch (error) {
    const output = app.server?.output().trim();
    if (output && error instanceof Error) error.message += `\n--- tovrelkit stderr ---\n${output}`;
    throw error;
  } finally {
    await app.close();
  }
}
