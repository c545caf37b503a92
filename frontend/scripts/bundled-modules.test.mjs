import assert from 'node:assert/strict';
import { it } from 'node:test';
import { shippedModuleIds } from './bundled-modules.mjs';

it('keeps modules with rendered code and style sheets, drops modules shaken down to nothing', () => {
  const ids = shippedModuleIds({
    '/f/node_modules/a/index.js': { renderedLength: 120 },
    '/f/node_modules/b/unused.js': { renderedLength: 0 },
    '/f/node_modules/c/style.css': { renderedLength: 0 },
    '/f/src/App.svelte?svelte&type=style&lang.css': { renderedLength: 0 },
    '\0vite/preload-helper.js': { renderedLength: 300 },
  });
  assert.deepEqual(ids, [
    '/f/node_modules/a/index.js',
    '/f/node_modules/c/style.css',
    '/f/src/App.svelte?svelte&type=style&lang.css',
    '\0vite/preload-helper.js',
  ]);
});
