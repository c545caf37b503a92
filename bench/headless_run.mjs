// Headless run benchmark (make bench): the whole process of `tovrelkit run`, started and waited
// for as a teacher's CI job would, against Debian's sqlite3 shell running the same statement in
// the same run.
//
//   node bench/headless_run.mjs build/tovrelkit
//
// Four commands, measured in interleaved rounds (these machines are noisy, so every round runs
// each once) by wall time from spawn to exit; each figure is the median of the rounds:
//   sqlite3       `sqlite3 :memory: 'SELECT 1'`: the reference
//   floor         `tovrelkit --version`: loading the executable with the GTK and WebKitGTK
//                 libraries it links, and nothing else; no run can start faster
//   one SELECT    `tovrelkit run` of a notebook with one `SELECT 1` cell (target: < 50 ms)
//   example       `tovrelkit run` of the SQL and CSV cells of the English example document
//                 (target: < 200 ms)
// Prints the medians, the targets and the ratios of the one-SELECT run to sqlite3 and to the
// floor. The example's cells come from the front end's own source (lifecycle/example.ts),
// compiled here with the TypeScript compiler the front end already has.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { median } from './lib/stats.mjs';

const rounds = 21;
const targetOneSelect = 50;
const targetExample = 200;

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const executable = resolve(process.argv[2] ?? join(root, 'build', 'tovrelkit'));
const work = mkdtempSync(join(tmpdir(), 'tovrelkit-bench-run-'));

/** The example document's text in English, from the front end's TypeScript source. */
async function englishExample() {
  const ts = createRequire(join(root, 'frontend', 'package.json'))('typescript');
  const folder = join(root, 'frontend', 'src', 'lib', 'lifecycle');
  for (const name of ['example', 'exampleCells', 'exampleProse']) {
    const source = readFileSync(join(folder, `${name}.ts`), 'utf8');
    const output = ts.transpileModule(source, {
      compilerOptions: {
        module: ts.ModuleKind.ESNext,
        target: ts.ScriptTarget.ES2022,
      },
    }).outputText;
    writeFileSync(join(work, `${name}.mjs`), output.replace(/from '\.\/(\w+)'/g, "from './$1.mjs'"));
  }
  const { exampleText } = await import(pathToFileURL(join(work, 'example.mjs')).href);
  return exampleText('en');
}

/** Only the SQL and CSV cells of a notebook text, each fence kept as written. */
function sqlAndCsvCells(text) {
  const cells = [...text.matchAll(/^```(sql|csv)[^\n]*\n[\s\S]*?^```\n/gm)].map((match) => match[0]);
  if (cells.length === 0) throw new Error('the example document has no SQL or CSV cells');
  return { text: cells.join('\n'), count: cells.length };
}

function timed(command, args, env) {
  const start = process.hrtime.bigint();
  const result = spawnSync(command, args, {
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const millis = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.error) throw result.error;
  if (result.status !== 0) {
    throw new Error(`${command} ${args.join(' ')} exited with ${result.status}:\n${result.stdout}${result.stderr}`);
  }
  return millis;
}

const ms = (value) => `${value.toFixed(1)} ms`;

try {
  const oneSelect = join(work, 'one-select.tovrel');
  writeFileSync(oneSelect, '```sql\nSELECT 1\n```\n');
  const example = sqlAndCsvCells(await englishExample());
  const examplePath = join(work, 'example-sql-csv.tovrel');
  writeFileSync(examplePath, example.text);

  const env = {
    ...process.env,
    TOVRELKIT_CONFIG: join(work, 'config'),
    XDG_CACHE_HOME: join(work, 'cache'),
  };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const commands = {
    sqlite3: () => timed('sqlite3', [':memory:', 'SELECT 1'], env),
    floor: () => timed(executable, ['--version'], env),
    oneSelect: () => timed(executable, ['run', oneSelect], env),
    example: () => timed(executable, ['run', examplePath], env),
  };
  for (const run of Object.values(commands)) run(); // warm-up: page cache, first spawn
  const times = Object.fromEntries(Object.keys(commands).map((name) => [name, []]));
  for (let round = 0; round < rounds; round++) {
    for (const [name, run] of Object.entries(commands)) times[name].push(run());
  }
  const m = Object.fromEntries(Object.entries(times).map(([name, values]) => [name, median(values)]));

  console.log(`headless run, whole process, median of ${rounds} rounds:`);
  console.log(`  sqlite3 :memory: 'SELECT 1'         ${ms(m.sqlite3)}`);
  console.log(`  tovrelkit --version (start floor)   ${ms(m.floor)}`);
  console.log(`  tovrelkit run, one SELECT 1 cell     ${ms(m.oneSelect)} (target < ${targetOneSelect} ms)`);
  console.log(`  tovrelkit run, example SQL+CSV (${example.count} cells) ${ms(m.example)} (target < ${targetExample} ms)`);
  console.log(`  ratio one SELECT / sqlite3: ${(m.oneSelect / m.sqlite3).toFixed(1)}`);
  console.log(`  ratio one SELECT / start floor: ${(m.oneSelect / m.floor).toFixed(2)}`);
  console.log(`  run's own share above the floor: ${ms(m.oneSelect - m.floor)}`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
