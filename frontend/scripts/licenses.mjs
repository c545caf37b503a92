// Writes the two component licence lists into dist/ after `vite build` (npm run build runs it):
//
//   dist/licenses-frontend.json  the npm packages whose code is in the bundle
//   dist/licenses-go.json        the back end: the C++ libraries tovrelkit links and the Go
//                                modules of tovrelkit-helper (helper/go.mod, when it exists)
//
// Each is a JSON array of {name, version, license, url?, text}, sorted by name, which the about
// dialog shows. Fails (exit status 1) when a list cannot be made completely: a build must not
// ship an incomplete list.
//
//   node scripts/licenses.mjs [OUTPUT_FOLDER]
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { bundledModulesPath } from './bundled-modules.mjs';
import { goEntries } from './lib/go-modules.mjs';
import { guessLicenceName, sortEntries } from './lib/licence-text.mjs';
import { nativeEntries } from './lib/native-components.mjs';
import { frontendEntries } from './lib/npm-packages.mjs';

const frontendRoot = dirname(dirname(fileURLToPath(import.meta.url)));
const repositoryRoot = dirname(frontendRoot);
// The output folder: dist/, or the folder given as the only argument (a build with --outDir).
const dist = process.argv[2] ? resolve(process.argv[2]) : join(frontendRoot, 'dist');

function main() {
  const modulesFile = join(frontendRoot, bundledModulesPath);
  if (!existsSync(join(dist, 'index.html')) || !existsSync(modulesFile)) {
    throw new Error('licences: run vite build first (npm run build does both)');
  }
  const moduleIds = JSON.parse(readFileSync(modulesFile, 'utf8'));
  const frontend = sortEntries(frontendEntries(moduleIds, frontendRoot, guessLicenceName));
  const backEnd = sortEntries([...nativeEntries(), ...goEntries(join(repositoryRoot, 'helper'), guessLicenceName)]);
  writeFileSync(join(dist, 'licenses-frontend.json'), JSON.stringify(frontend, null, 1) + '\n');
  writeFileSync(join(dist, 'licenses-go.json'), JSON.stringify(backEnd, null, 1) + '\n');
  const names = (/** @type {{name: string}[]} */ list) => list.map((entry) => entry.name).join(', ');
  console.log(`licences: ${frontend.length} front-end packages (${names(frontend)})`);
  console.log(`licences: ${backEnd.length} back-end components (${names(backEnd)})`);
}

try {
  main();
} catch (error) {
  console.error(error instanceof Error ? error.message : error);
  process.exit(1);
}
