// The front end's licence list: the npm packages whose code the bundle contains, found from the
// module ids that the build recorded (scripts/bundled-modules.mjs).
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { manifestLicence, manifestUrl, pickLicenceFile } from './licence-text.mjs';

/** @typedef {import('./licence-text.mjs').LicenceEntry} LicenceEntry */

// Helper code that the bundler itself writes into the output, under virtual ids ("\0" first):
// the package whose licence covers it.
const virtualModulePackages = [
  { prefix: '\0vite/', name: 'vite' },
  { prefix: '\0rolldown/', name: 'rolldown' },
];

/**
 * The npm package a module id belongs to: its name and, for files under node_modules, the
 * package's folder (the innermost node_modules wins, so a nested copy is its own package).
 * Undefined for the application's own modules and for virtual modules of unknown origin.
 * @param {string} id a module id: an absolute path, maybe with a "?query", or a virtual id
 * @returns {{name: string, dir?: string} | undefined}
 */
export function packageOfModule(id) {
  const virtual = virtualModulePackages.find((known) => id.startsWith(known.prefix));
  if (virtual) return { name: virtual.name };
  if (id.startsWith('\0')) return undefined;
  const path = id.split('?')[0].replaceAll('\\', '/');
  const marker = '/node_modules/';
  const at = path.lastIndexOf(marker);
  if (at < 0) return undefined;
  const parts = path.slice(at + marker.length).split('/');
  const nameParts = parts[0].startsWith('@') ? parts.slice(0, 2) : parts.slice(0, 1);
  if (nameParts.length === 0 || nameParts.some((part) => part === '' || part === '.' || part === '..')) return undefined;
  const name = nameParts.join('/');
  return { name, dir: path.slice(0, at + marker.length) + name };
}

/**
 * Reads one package's licence entry from its folder: name and version from package.json, the
 * licence name from its "license" field (else recognised from the text), the text from its
 * LICENSE/LICENCE/COPYING file, or the licence name itself when the package has no such file.
 * @param {string} dir the package's folder
 * @param {(text: string) => string} guessName names a licence from its text
 * @returns {LicenceEntry}
 */
export function readPackageEntry(dir, guessName) {
  const manifestPath = join(dir, 'package.json');
  if (!existsSync(manifestPath)) throw new Error(`licences: ${dir} has no package.json`);
  const manifest = JSON.parse(readFileSync(manifestPath, 'utf8'));
  const file = pickLicenceFile(readdirSync(dir));
  const text = file ? readFileSync(join(dir, file), 'utf8').trim() : '';
  const license = manifestLicence(manifest) || guessName(text) || 'UNKNOWN';
  /** @type {LicenceEntry} */
  const entry = { name: String(manifest.name), version: String(manifest.version), license, text: text || license };
  const url = manifestUrl(manifest);
  if (url) entry.url = url;
  return entry;
}

// Packages whose published files carry other packages' code inside them, copied in by their
// own build (so no module of the inner package appears in the bundle): dagre's ES module holds
// graphlib. The inner packages ship whenever the outer one does.
const carriedInside = new Map([['@dagrejs/dagre', ['@dagrejs/graphlib']]]);

/**
 * The folder of a package that the package in dir depends on: its own nested copy, else the
 * one in the front end's node_modules.
 * @param {string} dir the depending package's folder
 * @param {string} name the dependency's name
 * @param {string} root the front end's folder
 */
function dependencyFolder(dir, name, root) {
  const nested = join(dir, 'node_modules', name);
  return existsSync(nested) ? nested : join(root, 'node_modules', name);
}

/**
 * The licence entries of the packages behind the given module ids, one per package release.
 * @param {string[]} moduleIds the shipped module ids
 * @param {string} root the front end's folder (virtual modules' packages are looked up in its
 *   node_modules)
 * @param {(text: string) => string} guessName
 * @returns {LicenceEntry[]}
 */
export function frontendEntries(moduleIds, root, guessName) {
  const folders = new Set();
  for (const id of moduleIds) {
    const found = packageOfModule(id);
    if (!found) continue;
    const dir = found.dir ?? join(root, 'node_modules', found.name);
    folders.add(dir);
    for (const inner of carriedInside.get(found.name) ?? []) folders.add(dependencyFolder(dir, inner, root));
  }
  // Two folders holding the same release (a nested copy) give one entry: the first one met.
  const byRelease = new Map();
  for (const dir of folders) {
    const entry = readPackageEntry(dir, guessName);
    const release = `${entry.name}@${entry.version}`;
    if (!byRelease.has(release)) byRelease.set(release, entry);
  }
  return [...byRelease.values()];
}
