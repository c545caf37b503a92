// Headless Debian chromium driven by playwright-core (no browser download): one fresh profile
// per launch, so local storage and caches never leak from one test into the next.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { repositoryRoot } from './server.mjs';

// playwright-core is a dependency of the front end: load it from frontend/node_modules.
const require = createRequire(join(repositoryRoot, 'frontend', 'package.json'));
/** @type {typeof import('playwright-core')} */
export const playwright = require('playwright-core');

export const chromiumPath = process.env.TOVRELKIT_CHROMIUM || '/usr/bin/chromium';

export const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/**
 * A browser with a fresh profile.
 * @typedef {object} Browser
 * @property {import('playwright-core').BrowserContext} context
 * @property {() => Promise<void>} close closes the browser and removes the profile
 */

/** @returns {Promise<Browser>} */
export async function launchBrowser() {
  if (!existsSync(chromiumPath)) throw new Error(`${chromiumPath} is missing: make deps installs chromium`);
  const profile = mkdtempSync(join(tmpdir(), 'tovrelkit-e2e-profile-'));
  try {
    const context = await playwright.chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath,
      headless: true,
      args: chromiumArgs,
      viewport: { width: 1280, height: 800 },
      locale: 'en-US',
      timeout: 30_000,
    });
    return {
      context,
      async close() {
        await context.close().catch(() => {});
        rmSync(profile, { recursive: true, force: true });
      },
    };
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
}
