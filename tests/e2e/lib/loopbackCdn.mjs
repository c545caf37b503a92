// A loopback npm registry and ES-module CDN for browser tests, answering from the real npm
// packages installed as fixtures in helper/internal/libs/testdata/npm/node_modules (make deps).
//
// The CDN answers the way esm.sh does. An entry address /name@version[/subpath] answers a short
// module that re-exports the package's ES module file from an absolute path on the same host
// (/name@exact/es2022/<file in the package>); such files are served as they are, so their
// relative imports stay relative and their bare imports ("internmap", "preact") come back to the
// CDN as /name. An address without a version redirects to the installed version; a version
// range (^x.y.z, ~x.y.z) that the installed version satisfies answers like the installed version.
// The registry answers /name/latest (the name escaped as one path segment) with
// {"name", "version"}, the installed version unless a test fixed another answer.
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { join, normalize, sep } from 'node:path';
import { repositoryRoot } from './server.mjs';

/** The installed fixture packages. */
export const fixturePackages = join(repositoryRoot, 'helper', 'internal', 'libs', 'testdata', 'npm', 'node_modules');

/**
 * A running loopback server.
 * @typedef {object} LoopbackServer
 * @property {string} url the base address, "http://127.0.0.1:PORT" (no trailing "/")
 * @property {string[]} requests the path and query of every request so far, in order
 * @property {() => Promise<void>} stop ends the server and every open connection
 */

/**
 * Starts the CDN on a free loopback port.
 * @returns {Promise<LoopbackServer>}
 */
export function startCdn() {
  return listen((request, response) => {
    const url = new URL(request.url ?? '/', 'http://cdn');
    const address = splitAddress(decodeURIComponent(url.pathname));
    const pkg = address && !address.name.includes('..') ? readPackage(address.name) : null;
    if (!address || !pkg) return notFound(response);
    if (address.version === '') {
      response.writeHead(302, {
        Location: `/${address.name}@${pkg.version}${address.rest}${url.search}`,
      });
      return response.end();
    }
    if (!satisfies(pkg.version, address.version)) return notFound(response);
    response.setHeader('Content-Type', 'application/javascript; charset=utf-8');
    if (address.rest.startsWith('/es2022/')) {
      const file = normalize(join(pkg.dir, address.rest.slice('/es2022/'.length)));
      if (!file.startsWith(pkg.dir + sep) || !existsSync(file)) return notFound(response);
      return response.end(readFileSync(file));
    }
    const file = entryFile(pkg, address.rest);
    if (!file || !existsSync(join(pkg.dir, file))) return notFound(response);
    const source = readFileSync(join(pkg.dir, file), 'utf8');
    const at = JSON.stringify(`/${address.name}@${pkg.version}/es2022/${file}`);
    let entry = `/* esm.sh-like entry of ${address.name}@${address.version}${address.rest} */\nexport * from ${at};\n`;
    if (hasDefaultExport.test(source)) entry += `export { default } from ${at};\n`;
    response.end(entry);
  });
}

/**
 * Starts the registry on a free loopback port.
 * @param {Record<string, string>} [latest] fixed latest versions by package name
 * @returns {Promise<LoopbackServer>}
 */
export function startRegistry(latest = {}) {
  return listen((request, response) => {
    const match = /^\/([^/]+)\/latest$/.exec(new URL(request.url ?? '/', 'http://registry').pathname);
    const name = match ? decodeURIComponent(match[1]) : '';
    const version = latest[name] ?? (name && !name.includes('..') ? readPackage(name)?.version : undefined);
    if (!version) return notFound(response);
    response.setHeader('Content-Type', 'application/json');
    response.end(JSON.stringify({ name, version }));
  });
}

/**
 * @param {import('node:http').RequestListener} answer
 * @returns {Promise<LoopbackServer>}
 */
async function listen(answer) {
  /** @type {string[]} */
  const requests = [];
  const server = createServer((request, response) => {
    requests.push(request.url ?? '');
    answer(request, response);
  });
  // The bundler asks for hundreds of modules at once.
  await new Promise((resolve) => server.listen({ host: '127.0.0.1', port: 0, backlog: 1024 }, () => resolve(undefined)));
  const { port } = /** @type {import('node:net').AddressInfo} */ (server.address());
  return {
    url: `http://127.0.0.1:${port}`,
    requests,
    stop: () =>
      new Promise((resolve) => {
        server.close(() => resolve(undefined));
        server.closeAllConnections();
      }),
  };
}

/** @param {import('node:http').ServerResponse} response */
function notFound(response) {
  response.writeHead(404, { 'Content-Type': 'text/plain' });
  response.end('not found');
}

// A default export in a module's source, plain or minified.
const hasDefaultExport = /export\s+default\b|\bas\s+default\b|export\s*\{\s*default\s*[,}]/;

/**
 * Cuts /name[@version][/rest]; a scoped name has two segments.
 * @param {string} path
 */
function splitAddress(path) {
  const segments = path.replace(/^\//, '').split('/');
  let first = segments.shift() ?? '';
  if (first.startsWith('@')) {
    if (segments.length === 0) return null;
    first += '/' + segments.shift();
  }
  const rest = segments.length > 0 ? '/' + segments.join('/') : '';
  const at = first.lastIndexOf('@');
  const [name, version] = at > 0 ? [first.slice(0, at), first.slice(at + 1)] : [first, ''];
  return name ? { name, version, rest } : null;
}

/**
 * The package.json of an installed package, or null.
 * @param {string} name
 * @returns {{dir: string, version: string, module?: string, main?: string, exports?: unknown} | null}
 */
function readPackage(name) {
  const dir = join(fixturePackages, name);
  try {
    return {
      ...JSON.parse(readFileSync(join(dir, 'package.json'), 'utf8')),
      dir,
    };
  } catch {
    return null;
  }
}

/**
 * Whether the installed version answers the asked one: the same text, or a caret or tilde
 * range of the same major (caret) or major and minor (tilde) that it does not fall below.
 * @param {string} installed
 * @param {string} asked
 */
function satisfies(installed, asked) {
  if (installed === asked) return true;
  const range = /^([~^])(\d+)\.(\d+)\.(\d+)$/.exec(asked);
  if (!range) return false;
  const have = installed.split('.').map(Number);
  const want = range.slice(2).map(Number);
  if (have[0] !== want[0] || (range[1] === '~' && have[1] !== want[1])) return false;
  for (let index = 0; index < 3; index++) if (have[index] !== want[index]) return have[index] > want[index];
  return true;
}

/**
 * The file (relative to the package folder, without "./") a browser build of the package offers
 * for subpath: from the exports map when there is one, else module or main, else the subpath.
 * @param {{exports?: unknown, module?: string, main?: string}} pkg
 * @param {string} subpath
 */
function entryFile(pkg, subpath) {
  if (pkg.exports !== undefined) {
    let exports = pkg.exports;
    if (exports && typeof exports === 'object' && Object.keys(exports).some((key) => key.startsWith('.'))) {
      exports = /** @type {Record<string, unknown>} */ (exports)['.' + subpath];
    } else if (subpath !== '') {
      return '';
    }
    return pickCondition(exports).replace(/^\.\//, '');
  }
  if (subpath !== '') return subpath.slice(1);
  return (pkg.module || pkg.main || 'index.js').replace(/^\.\//, '');
}

/**
 * Follows the conditions a browser ES-module build uses, in this order.
 * @param {unknown} value
 * @returns {string}
 */
function pickCondition(value) {
  if (typeof value === 'string') return value;
  if (value && typeof value === 'object') {
    for (const condition of ['browser', 'import', 'module', 'default']) {
      const file = pickCondition(/** @type {Record<string, unknown>} */ (value)[condition]);
      if (file) return file;
    }
  }
  return '';
}
