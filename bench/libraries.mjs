// Script library benchmark (make bench; node ../bench/libraries.mjs in frontend/).
//
// Starts build/tovrelkit (or TOVRELKIT_BIN) in serve mode with a throwaway cache folder, its
// registry and CDN on loopback serving the real npm packages of the library service's fixtures.
//
// ResolveLibs: a front matter pinning lodash-es, preact and d3-array and the specifiers
// lodash-es, preact, preact/hooks and d3-array. The first call builds the four modules into the
// cache, and internmap, which d3-array's module leaves to the page (its time is printed for
// orientation); then the calls find all of them cached and answer them as base64, measured as
// the page calls the service (POST /api/call, the answer parsed).
// Reference: the same number of AppVersion calls, the cost of one call to the service.
// Target: < 20 ms.
//
// Opening: a document of a few cells that carries 5 MB of embedded libraries (six blocks, each a
// gzip+base64 body of random bytes, so that compression cannot shrink them) is opened 10 times
// (after one warm-up opening) from the start page's recent list, to the first screen: the
// service decodes and checks every block and puts it into the cache, and the page shows the
// document without them. Reference: the same document without the blocks. Target: < 200 ms.
import { createHash, randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromiumArgs, chromiumPath, playwright } from '../tests/e2e/lib/browser.mjs';
import { startCdn, startRegistry } from '../tests/e2e/lib/loopbackCdn.mjs';
import { callService, startServer } from '../tests/e2e/lib/server.mjs';
import { openFromRecent } from './lib/opening.mjs';
import { median, summary } from './lib/stats.mjs';

const resolveRounds = 50;
const openings = 10;
const targetResolveMillis = 20;
const targetOpenMillis = 200;
const embeddedBytes = 5_000_000;
const embeddedBlocks = 6;

const frontMatter = '---\nlibs:\n  d3-array: 3.2.4\n  lodash-es: 4.17.21\n  preact: 10.25.4\n---\n';
const specifiers = ['lodash-es', 'preact', 'preact/hooks', 'd3-array'];

/** @param {number[]} values */
const round = (value) => value.toFixed(1);

/**
 * The processor time a process has used so far, in milliseconds (user and system, from
 * /proc/PID/stat in clock ticks of 10 ms): on a loaded machine it tells the service's own work
 * apart from the time spent waiting for a processor.
 * @param {number} pid
 */
function processorMillis(pid) {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 10;
}

/**
 * Milliseconds that one awaited call takes, for each of rounds calls, and the service's
 * processor time per call over all of them.
 */
async function timeCalls(rounds, call, pid) {
  const times = [];
  const processorBefore = processorMillis(pid);
  for (let index = 0; index < rounds; index++) {
    const start = performance.now();
    await call();
    times.push(performance.now() - start);
  }
  return { times, processor: (processorMillis(pid) - processorBefore) / rounds };
}

/** A fenced code block as the document format writes it. */
const fence = (info, body) => '```' + info + '\n' + body + '```\n';

/** The cells of the benchmark document: text and JavaScript cells importing its libraries. */
function cellsText() {
  const parts = [];
  for (let index = 0; index < 6; index++) {
    parts.push(`## Teil ${index}\n\nEin Absatz über die nächste Zelle, mit **Hervorhebung** und \`Code\`.\n`);
    parts.push(
      fence(
        'js',
        `import { chunk } from 'lodash-es';\nimport { extent } from 'd3-array';\nconsole.log(chunk([1, 2, 3, ${index}], 2), extent([${index}, 9]));\n`,
      ),
    );
  }
  return frontMatter + '\n' + parts.join('\n');
}

/**
 * Embedded blocks of random bundles whose bodies add up to about totalBytes of file text. Each
 * begins with the line that names its externals, as the modules this version builds and saves do.
 */
function embeddedText(totalBytes, count) {
  let text = '\n<!-- tovrelkit:embedded -->\n';
  // base64 of incompressible bytes is 4/3 of their size, plus a line feed every 76 characters.
  const bundleBytes = Math.floor(((totalBytes / count) * 3) / 4 / (77 / 76));
  for (let index = 0; index < count; index++) {
    const bundle = Buffer.concat([Buffer.from('/* tovrelkit:externals [] */\n'), randomBytes(bundleBytes)]);
    const sha = createHash('sha256').update(bundle).digest('hex');
    const body = gzipSync(bundle, { level: 9 })
      .toString('base64')
      .replace(/.{1,76}/g, (line) => line + '\n');
    text += fence(`tovrelkit-lib key=bench-lib-${index}@1.0.${index} sha256=${sha} encoding=gzip+base64`, body);
  }
  return text;
}

async function main() {
  const scratch = mkdtempSync(join(tmpdir(), 'tovrelkit-bench-libs-'));
  const configDir = join(scratch, 'config');
  const filesDir = join(scratch, 'files');
  const cacheDir = join(scratch, 'cache');
  for (const dir of [configDir, filesDir, cacheDir]) mkdirSync(dir);
  const withLibs = join(filesDir, 'embedded.tovrel');
  const without = join(filesDir, 'plain.tovrel');
  const embedded = embeddedText(embeddedBytes, embeddedBlocks);
  writeFileSync(withLibs, cellsText() + embedded);
  writeFileSync(without, cellsText());

  const cdn = await startCdn();
  const registry = await startRegistry();
  let server;
  let browser;
  try {
    const env = { XDG_CACHE_HOME: cacheDir, TOVRELKIT_CDN: cdn.url, TOVRELKIT_NPM_REGISTRY: registry.url };
    server = await startServer({ configDir, token: 'bench-token', home: filesDir, env });

    const resolve = () => callService(server, 'ResolveLibs', frontMatter, specifiers);
    const buildStart = performance.now();
    const built = await resolve();
    const buildMillis = performance.now() - buildStart;
    // Besides the four, the page gets internmap, which d3-array's module leaves to it.
    const wantedModules = [...specifiers, 'internmap'];
    if (Object.keys(built.errors).length > 0 || !wantedModules.every((specifier) => specifier in built.modules)) {
      throw new Error(`ResolveLibs did not give the modules: ${JSON.stringify(built.errors)}`);
    }
    const moduleBytes = Object.values(built.modules).reduce((sum, base64) => sum + Buffer.from(base64, 'base64').length, 0);
    const pid = server.child.pid;
    const resolved = await timeCalls(resolveRounds, resolve, pid);
    const reference = await timeCalls(resolveRounds, () => callService(server, 'AppVersion'), pid);
    const resolveMedian = median(resolved.times);
    console.log(
      `ResolveLibs of four cached libraries (${specifiers.join(', ')}, with ${Object.keys(built.modules).join(', ')} in the answer; ` +
        `${Math.round(moduleBytes / 1024)} KiB of modules), ` +
        `${resolveRounds} calls: ${summary(resolved.times)}; target < ${targetResolveMillis} ms: ${resolveMedian < targetResolveMillis ? 'ok' : 'MISSED'}`,
    );
    console.log(
      `  the service's processor time per call ${round(resolved.processor)} ms; reference, one AppVersion call: ${summary(reference.times)}, ` +
        `processor ${round(reference.processor)} ms; ratio of the medians ${(resolveMedian / median(reference.times)).toFixed(1)}`,
    );
    console.log(`  the first call built the four from the loopback CDN in ${Math.round(buildMillis)} ms`);

    await callService(server, 'AddRecent', without, '');
    await callService(server, 'AddRecent', withLibs, '');
    browser = await playwright.chromium.launch({ executablePath: chromiumPath, headless: true, args: chromiumArgs });
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, locale: 'en-US' });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => message.type() === 'error' && errors.push(message.text()));
    await page.goto(server.url);

    const withOpenings = [];
    const withoutOpenings = [];
    let withProcessor = 0;
    let withoutProcessor = 0;
    for (let index = 0; index <= openings; index++) {
      const before = processorMillis(pid);
      const opened = await openFromRecent(page, 'embedded.tovrel');
      const afterWith = processorMillis(pid);
      const reference = await openFromRecent(page, 'plain.tovrel');
      if (index === 0) continue; // warm-up
      withProcessor += afterWith - before;
      withoutProcessor += processorMillis(pid) - afterWith;
      withOpenings.push(opened.firstScreen);
      withoutOpenings.push(reference.firstScreen);
    }
    if (errors.length > 0) throw new Error(`the page logged errors:\n${errors.join('\n')}`);
    const openMedian = median(withOpenings);
    console.log(
      `open a document carrying ${(embedded.length / 1e6).toFixed(1)} MB of embedded libraries (${embeddedBlocks} blocks), first screen, ` +
        `${openings} openings: ${summary(withOpenings)}; target < ${targetOpenMillis} ms: ${openMedian < targetOpenMillis ? 'ok' : 'MISSED'}`,
    );
    console.log(
      `  reference, the same cells without the blocks: ${summary(withoutOpenings)}; the blocks add ${round(openMedian - median(withoutOpenings))} ms`,
    );
    console.log(
      `  the service's processor time per opening and closing: ${round(withProcessor / openings)} ms with the blocks, ` +
        `${round(withoutProcessor / openings)} ms without`,
    );
  } finally {
    await browser?.close();
    await server?.stop();
    await cdn.stop();
    await registry.stop();
    rmSync(scratch, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
