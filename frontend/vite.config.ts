import { svelte } from '@sveltejs/vite-plugin-svelte';
import { defineConfig } from 'vitest/config';
import { bundledModules } from './scripts/bundled-modules.mjs';

// One page, one entry script and one style sheet under assets/, with stable names so the
// executable embeds a fixed file set. Views that only some documents need are split into
// chunks loaded on demand, each with its own styles (loaded before the chunk runs), so that the
// style sheet the first screen waits for holds only what the start page and the shell need.
export default defineConfig({
  plugins: [svelte(), bundledModules()],
  base: './',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    cssCodeSplit: true,
    modulePreload: { polyfill: false },
    rollupOptions: {
      output: {
        entryFileNames: 'assets/app.js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: (asset) => (asset.names.includes('index.css') ? 'assets/style.css' : 'assets/[name]-[hash][extname]'),
      },
    },
  },
  test: {
    include: ['src/**/*.test.ts'],
    environment: 'node',
    // The other languages' tables are chunks loaded on demand; tests get them all up front.
    setupFiles: ['src/lib/i18n/testTables.ts'],
    // Some tests import modules afresh; on a busy 2-core machine that alone can take seconds.
    testTimeout: 30_000,
  },
});
