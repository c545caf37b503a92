// The Go modules compiled into tovrelkit-helper, for the back end's licence list. Nothing when
// the repository has no helper/go.mod.
import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pickLicenceFile } from './licence-text.mjs';

/** @typedef {import('./licence-text.mjs').LicenceEntry} LicenceEntry */
/**
 * The fields of `go list -json` that matter here.
 * @typedef {{Path: string, Version?: string, Dir?: string, Main?: boolean, Replace?: GoModule}} GoModule
 */

/**
 * Splits the output of `go list -json`, a sequence of JSON objects one after the other, into
 * the objects.
 * @param {string} text
 * @returns {unknown[]}
 */
export function parseJsonSequence(text) {
  const values = [];
  let depth = 0;
  let start = -1;
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      if (c === '\\') i++;
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
    } else if (c === '{') {
      if (depth++ === 0) start = i;
    } else if (c === '}') {
      if (--depth === 0) values.push(JSON.parse(text.slice(start, i + 1)));
    }
  }
  if (depth !== 0 || inString) throw new Error('licences: go list printed incomplete JSON');
  return values;
}

/**
 * The modules other than the main one that the packages of a `go list -deps -json=Module`
 * listing come from, once each, with replacements applied (a replaced module's files and
 * version are the replacement's).
 * @param {unknown[]} packages
 * @returns {{path: string, version: string, dir: string}[]}
 */
export function dependencyModules(packages) {
  /** @type {Map<string, {path: string, version: string, dir: string}>} */
  const modules = new Map();
  for (const listed of packages) {
    const module = /** @type {{Module?: GoModule}} */ (listed).Module;
    if (!module || module.Main || modules.has(module.Path)) continue;
    const source = module.Replace ?? module;
    modules.set(module.Path, { path: module.Path, version: source.Version ?? module.Version ?? '', dir: source.Dir ?? '' });
  }
  return [...modules.values()];
}

/**
 * The Go distribution's own entry: its runtime and standard library are compiled into the helper.
 * @param {(text: string) => string} guessName
 * @returns {LicenceEntry}
 */
function goToolchainEntry(guessName) {
  let root;
  let version;
  try {
    root = execFileSync('go', ['env', 'GOROOT'], { encoding: 'utf8' }).trim();
    version = execFileSync('go', ['env', 'GOVERSION'], { encoding: 'utf8' }).trim().replace(/^go/, '');
  } catch (error) {
    throw new Error(`licences: go env failed (the helper is built with Go): ${error}`);
  }
  const file = existsSync(root) ? pickLicenceFile(readdirSync(root)) : undefined;
  if (!file) throw new Error(`licences: the Go distribution at ${root} has no licence file`);
  const text = readFileSync(join(root, file), 'utf8').trim();
  return {
    name: 'Go (runtime and standard library)',
    version,
    license: guessName(text) || 'see text',
    url: 'https://go.dev/',
    text,
  };
}

/**
 * The licence entries of the helper's Go code: the Go runtime and standard library, and the Go
 * modules that the helper's packages import.
 * @param {string} helperDir the folder of the helper's go.mod
 * @param {(text: string) => string} guessName names a licence from its text
 * @returns {LicenceEntry[]}
 */
export function goEntries(helperDir, guessName) {
  if (!existsSync(join(helperDir, 'go.mod'))) return [];
  let listing;
  try {
    listing = execFileSync('go', ['list', '-deps', '-json=Module', './...'], { cwd: helperDir, encoding: 'utf8' });
  } catch (error) {
    throw new Error(`licences: go list failed in ${helperDir} (make deps downloads the modules): ${error}`);
  }
  const modules = dependencyModules(parseJsonSequence(listing)).map((module) => {
    const file = module.dir && existsSync(module.dir) ? pickLicenceFile(readdirSync(module.dir)) : undefined;
    if (!file) throw new Error(`licences: the Go module ${module.path} has no licence file in ${module.dir || '(no folder)'}`);
    const text = readFileSync(join(module.dir, file), 'utf8').trim();
    return {
      name: module.path,
      version: module.version,
      license: guessName(text) || 'see text',
      url: `https://pkg.go.dev/${module.path}`,
      text,
    };
  });
  return [goToolchainEntry(guessName), ...modules];
}
