// The component licence lists that the executable serves: complete for what it links and for
// what the bundle contains.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, realpathSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { executable, repositoryRoot, startServer } from './lib/server.mjs';

const require = createRequire(join(repositoryRoot, 'frontend', 'package.json'));

/** @type {import('./lib/server.mjs').Server} */
let server;
const configDir = mkdtempSync(join(tmpdir(), 'tovrelkit-e2e-config-'));
before(async () => {
  server = await startServer({ configDir, token: 'licences-test' });
});
after(async () => {
  await server?.stop();
  rmSync(configDir, { recursive: true, force: true });
});

/** @param {string} name "licenses-go.json" or "licenses-frontend.json" */
async function servedList(name) {
  const response = await fetch(new URL(name, server.origin));
  assert.equal(response.status, 200, `${name} is served`);
  /** @type {{name: string, version: string, license: string, url?: string, text: string}[]} */
  const list = await response.json();
  for (const entry of list) {
    assert.deepEqual(Object.keys(entry).filter((key) => key !== 'url'), ['name', 'version', 'license', 'text']);
    for (const key of ['name', 'version', 'license', 'text']) assert.notEqual(entry[key], '', `${entry.name}: ${key}`);
  }
  const names = list.map((entry) => entry.name);
  assert.deepEqual(names, [...names].sort((a, b) => a.localeCompare(b, 'en', { sensitivity: 'base' }) || (a < b ? -1 : 1)), 'sorted by name');
  return list;
}

/** The Debian source package that ships a file, e.g. "sqlite3" for libsqlite3.so.0. @param {string} file */
function sourcePackageOf(file) {
  // With a merged /usr the package database may name the file under /lib or /usr/lib.
  const candidates = [...new Set([file, realpathSync(file), realpathSync(file).replace(/^\/usr\//, '/'), file.replace(/^\/lib/, '/usr/lib')])];
  for (const candidate of candidates) {
    try {
      const owner = execFileSync('dpkg-query', ['-S', candidate], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
        .split(':')[0]
        .trim();
      return execFileSync('dpkg-query', ['-W', '-f=${source:Package}', owner], { encoding: 'utf8' }).trim();
    } catch {
      // not this spelling of the path
    }
  }
  throw new Error(`no Debian package owns ${file}`);
}

test('the back-end list names every shared library the executable links directly and every Go module of the helper, with their licence texts', async () => {
  const list = await servedList('licenses-go.json');
  const { nativeComponents } = await import('../../frontend/scripts/lib/native-components.mjs');
  const listedSources = new Set(
    nativeComponents.map((component) => execFileSync('dpkg-query', ['-W', '-f=${source:Package}', component.package], { encoding: 'utf8' }).trim()),
  );
  const { goEntries } = await import('../../frontend/scripts/lib/go-modules.mjs');
  const goModules = goEntries(join(repositoryRoot, 'helper'), () => '').map((entry) => entry.name);
  assert.ok(goModules.includes('github.com/traefik/yaegi'), `the helper's interpreter is among its modules: ${goModules.join(', ')}`);
  assert.deepEqual(list.map((entry) => entry.name).sort(), [...nativeComponents.map((component) => component.name), ...goModules].sort());

  // The libraries the executable names itself (its NEEDED entries), found where ldd resolves them.
  const needed = execFileSync('readelf', ['-d', executable], { encoding: 'utf8' })
    .split('\n')
    .map((line) => /\(NEEDED\).*\[(.+)\]/.exec(line)?.[1])
    .filter((name) => name !== undefined);
  const resolved = new Map(
    execFileSync('ldd', [executable], { encoding: 'utf8' })
      .split('\n')
      .map((line) => /^\s*(\S+)\s*=>\s*(\/\S+)/.exec(line))
      .filter((match) => match !== null)
      .map((match) => [match[1], match[2]]),
  );
  const linked = needed.map((name) => resolved.get(name) ?? assert.fail(`ldd does not resolve ${name}`));
  assert.ok(linked.length >= 5, `the executable names the libraries it links: ${needed.join(', ')}`);
  for (const library of linked) {
    const source = sourcePackageOf(/** @type {string} */ (library));
    assert.ok(listedSources.has(source), `${library} (Debian source ${source}) has an entry in licenses-go.json`);
  }
  const sqlite = list.find((entry) => entry.name === 'SQLite');
  assert.equal(sqlite?.text, readFileSync('/usr/share/doc/libsqlite3-dev/copyright', 'utf8').trim());
});

test('the front-end list names the packages of the bundle with their licence texts', async () => {
  const list = await servedList('licenses-frontend.json');
  const svelte = list.find((entry) => entry.name === 'svelte');
  assert.ok(svelte, 'svelte, whose runtime every component uses, is listed');
  assert.equal(svelte.version, require('svelte/package.json').version);
  assert.equal(svelte.license, 'MIT');
  assert.match(svelte.text, /Permission is hereby granted/);
  for (const tool of ['typescript', 'vitest', 'playwright-core', 'svelte-check']) {
    assert.ok(!list.some((entry) => entry.name === tool), `${tool} is a build tool, not part of the bundle`);
  }
});
