// Starts build/tovrelkit in serve mode for a test and stops it again.
//
// The environment passes through: with TOVRELKIT_DEV_ASSETS=frontend/dist the suite runs against
// a front end just built with vite, without rebuilding the executable.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repositoryRoot = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
/** The executable under test: build/tovrelkit, or TOVRELKIT_BIN. */
export const executable = process.env.TOVRELKIT_BIN || join(repositoryRoot, 'build', 'tovrelkit');

const firstLine = /^TovrelKit serving on (http:\/\/127\.0\.0\.1:(\d+)\/)#token=([A-Za-z0-9._~-]+)$/;

/**
 * A running `tovrelkit --serve --no-open --port 0`.
 * @typedef {object} Server
 * @property {string} url    the address of the first line, with its #token= fragment
 * @property {string} origin "http://127.0.0.1:PORT/"
 * @property {string} token
 * @property {import('node:child_process').ChildProcess} child
 * @property {() => string} output everything the process wrote to standard error so far
 * @property {() => Promise<void>} stop   SIGTERM, then SIGKILL after 5 s; waits for the end
 * @property {() => Promise<void>} kill   SIGKILL (a crash); waits for the end
 */

/**
 * Starts the server and waits for its first line.
 * @param {{configDir: string, token: string, home?: string, args?: string[], cwd?: string, env?: Record<string, string>}} options
 *   configDir becomes TOVRELKIT_CONFIG; home becomes HOME (where the page's file chooser starts);
 *   args come after the serve options (a document path); env adds environment variables
 * @returns {Promise<Server>}
 */
export async function startServer({ configDir, token, home, args = [], cwd, env = {} }) {
  if (!existsSync(executable)) throw new Error(`${executable} does not exist: run make build-app first`);
  const child = spawn(executable, ['--serve', '--no-open', '--port', '0', ...args], {
    cwd: cwd ?? repositoryRoot,
    env: { ...process.env, TOVRELKIT_CONFIG: configDir, TOVRELKIT_TOKEN: token, ...(home ? { HOME: home } : {}), ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let errorOutput = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (text) => (errorOutput += text));
  const exited = new Promise((resolve) => child.once('exit', resolve));

  const line = await new Promise((resolve, reject) => {
    let buffered = '';
    const timer = setTimeout(() => fail(new Error('no first line within 10 s')), 10_000);
    const fail = (/** @type {Error} */ error) => {
      clearTimeout(timer);
      child.kill('SIGKILL');
      reject(new Error(`tovrelkit did not start: ${error.message}\n${errorOutput}`));
    };
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (text) => {
      buffered += text;
      const end = buffered.indexOf('\n');
      if (end >= 0) {
        clearTimeout(timer);
        resolve(buffered.slice(0, end));
      }
    });
    child.once('exit', (code, signal) => fail(new Error(`it exited (${code ?? signal})`)));
  });
  const match = firstLine.exec(line);
  if (!match) {
    child.kill('SIGKILL');
    throw new Error(`unexpected first line: ${JSON.stringify(line)}`);
  }

  const waitForExit = async (/** @type {number} */ milliseconds) =>
    child.exitCode !== null || child.signalCode !== null ||
    (await Promise.race([exited.then(() => true), new Promise((resolve) => setTimeout(() => resolve(false), milliseconds))]));

  return {
    url: match[0].slice('TovrelKit serving on '.length),
    origin: match[1],
    token: match[3],
    child,
    output: () => errorOutput,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill('SIGTERM');
      if (!(await waitForExit(5_000))) {
        child.kill('SIGKILL');
        await exited;
      }
    },
    async kill() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      child.kill('SIGKILL');
      await exited;
    },
  };
}

/**
 * Calls a service method the way the page does (POST /api/call), for setting up and checking
 * state from a test. Rejects with the method's error text.
 * @param {Server} server
 * @param {string} method
 * @param {...unknown} args
 */
export async function callService(server, method, ...args) {
  const response = await fetch(new URL('api/call', server.origin), {
    method: 'POST',
    headers: { Authorization: `Bearer ${server.token}`, 'Content-Type': 'application/json' },
    body: JSON.stringify({ method, args }),
  });
  const body = await response.json();
  if (!response.ok || 'error' in body) throw new Error(body.error ?? `HTTP ${response.status}`);
  return body.result;
}
