// A Vite build plugin that records which modules ended up in the script bundle and the style
// sheet, so that scripts/licenses.mjs can list exactly the npm packages whose code ships.
//
// The list is written to node_modules/.cache/tovrelkit/bundled-modules.json (a JSON array of
// module ids, sorted) at the end of every build; the old list is removed when a build starts,
// so a failed build never leaves a stale list behind for the licence step.
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

/** Where the list lives, relative to the front end's root folder. */
export const bundledModulesPath = join('node_modules', '.cache', 'tovrelkit', 'bundled-modules.json');

// Style modules render to an empty script stub (their text goes to the style sheet), so they
// count as shipped whenever the graph contains them.
const styleModule = /\.(css|scss|sass|less|styl)(\?|$)/;

/**
 * The ids of the modules a rendered chunk really contains: modules that tree shaking reduced to
 * nothing stay in `modules` with a rendered length of 0 and are left out.
 * @param {Record<string, {renderedLength: number}>} modules
 * @returns {string[]}
 */
export function shippedModuleIds(modules) {
  return Object.entries(modules)
    .filter(([id, rendered]) => rendered.renderedLength > 0 || styleModule.test(id))
    .map(([id]) => id);
}

/** @returns {import('vite').Plugin} */
export function bundledModules() {
  let file = '';
  return {
    name: 'tovrelkit-bundled-modules',
    apply: 'build',
    configResolved(config) {
      file = join(config.root, bundledModulesPath);
    },
    buildStart() {
      rmSync(file, { force: true });
    },
    generateBundle(_options, bundle) {
      const ids = new Set();
      for (const output of Object.values(bundle)) {
        if (output.type === 'chunk') for (const id of shippedModuleIds(output.modules)) ids.add(id);
      }
      mkdirSync(dirname(file), { recursive: true });
      writeFileSync(file, JSON.stringify([...ids].sort(), null, 1) + '\n');
    },
  };
}
