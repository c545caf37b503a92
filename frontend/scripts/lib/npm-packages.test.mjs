import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';
import { guessLicenceName } from './licence-text.mjs';
import { frontendEntries, packageOfModule } from './npm-packages.mjs';

describe('packageOfModule', () => {
  const cases = [
    [
      '/w/frontend/node_modules/svelte/src/internal/client/runtime.js',
      { name: 'svelte', dir: '/w/frontend/node_modules/svelte' },
    ],
    [
      '/w/frontend/node_modules/@xyflow/svelte/dist/lib/index.js',
      { name: '@xyflow/svelte', dir: '/w/frontend/node_modules/@xyflow/svelte' },
    ],
    ['/w/frontend/node_modules/a/node_modules/b/index.js', { name: 'b', dir: '/w/frontend/node_modules/a/node_modules/b' }],
    [
      '/w/frontend/node_modules/@xyflow/svelte/dist/style.css?inline',
      { name: '@xyflow/svelte', dir: '/w/frontend/node_modules/@xyflow/svelte' },
    ],
    ['C:\\w\\node_modules\\dompurify\\dist\\purify.es.mjs', { name: 'dompurify', dir: 'C:/w/node_modules/dompurify' }],
    ['\0vite/preload-helper.js', { name: 'vite' }],
    ['\0rolldown/runtime.js', { name: 'rolldown' }],
    ['\0plugin-x/virtual', undefined],
    ['/w/frontend/src/App.svelte?svelte&type=style&lang.css', undefined],
    ['/w/frontend/src/main.ts', undefined],
  ];
  for (const [id, expected] of cases) {
    it(`maps ${JSON.stringify(id)}`, () => assert.deepEqual(packageOfModule(id), expected));
  }
});

describe('frontendEntries', () => {
  const root = mkdtempSync(join(tmpdir(), 'licences-'));
  after(() => rmSync(root, { recursive: true, force: true }));
  const writePackage = (dir, manifest, files = {}) => {
    mkdirSync(dir, { recursive: true });
    writeFileSync(join(dir, 'package.json'), JSON.stringify(manifest));
    for (const [name, text] of Object.entries(files)) writeFileSync(join(dir, name), text);
  };
  const modules = join(root, 'node_modules');
  writePackage(
    join(modules, 'alpha'),
    { name: 'alpha', version: '1.2.3', license: 'MIT', repository: 'github:o/alpha' },
    {
      'LICENSE.md': 'Permission is hereby granted, free of charge, to any person\n',
    },
  );
  writePackage(
    join(modules, '@scope', 'beta'),
    { name: '@scope/beta', version: '2.0.0' },
    {
      COPYING: 'Redistribution and use in source and binary forms, with or without modification',
    },
  );
  writePackage(join(modules, 'gamma'), { name: 'gamma', version: '0.1.0', license: 'ISC' });
  writePackage(
    join(modules, 'gamma', 'node_modules', 'alpha'),
    { name: 'alpha', version: '1.2.3', license: 'MIT' },
    { LICENSE: 'x' },
  );
  writePackage(
    join(modules, 'vite'),
    { name: 'vite', version: '8.0.0', license: 'MIT', homepage: 'https://vite.dev' },
    { 'LICENSE.md': 'MIT' },
  );
  writePackage(join(modules, 'unused'), { name: 'unused', version: '9.9.9', license: 'MIT' });
  writePackage(join(modules, '@dagrejs', 'dagre'), { name: '@dagrejs/dagre', version: '3.0.0', license: 'MIT' });
  writePackage(join(modules, '@dagrejs', 'graphlib'), { name: '@dagrejs/graphlib', version: '4.0.0', license: 'MIT' });

  const entries = frontendEntries(
    [
      join(modules, 'alpha', 'index.js'),
      join(modules, 'alpha', 'other.js'),
      join(modules, '@scope', 'beta', 'dist', 'beta.js'),
      join(modules, 'gamma', 'index.js'),
      join(modules, 'gamma', 'node_modules', 'alpha', 'index.js'),
      '\0vite/preload-helper.js',
      join(root, 'src', 'main.ts'),
    ],
    root,
    guessLicenceName,
  );
  const byName = new Map(entries.map((entry) => [entry.name, entry]));

  it('lists each shipped package release once (the first copy met) and nothing else', () => {
    assert.deepEqual([...byName.keys()].sort(), ['@scope/beta', 'alpha', 'gamma', 'vite']);
    assert.equal(entries.length, 4);
  });
  it('takes the licence file text and the package.json licence and address', () => {
    assert.deepEqual(byName.get('alpha')?.url, 'https://github.com/o/alpha');
    assert.equal(byName.get('alpha')?.license, 'MIT');
    assert.match(byName.get('alpha')?.text ?? '', /^Permission is hereby granted/);
    assert.equal(byName.get('vite')?.url, 'https://vite.dev');
  });
  it('names the licence from the text when package.json has none', () => {
    assert.equal(byName.get('@scope/beta')?.license, 'BSD-2-Clause');
    assert.equal(byName.get('@scope/beta')?.version, '2.0.0');
    assert.equal(byName.get('@scope/beta')?.url, undefined);
  });
  it('uses the licence name as text when the package has no licence file', () => {
    assert.equal(byName.get('gamma')?.text, 'ISC');
  });
  it('lists the packages whose code another package carries inside its own files (graphlib in dagre)', () => {
    const withDagre = frontendEntries([join(modules, '@dagrejs', 'dagre', 'dist', 'dagre.esm.js')], root, guessLicenceName);
    assert.deepEqual(withDagre.map((entry) => `${entry.name}@${entry.version}`).sort(), [
      '@dagrejs/dagre@3.0.0',
      '@dagrejs/graphlib@4.0.0',
    ]);
  });
  it('fails for a module whose package folder has no package.json', () => {
    assert.throws(
      () => frontendEntries([join(modules, 'missing', 'index.js')], root, guessLicenceName),
      /missing has no package\.json/,
    );
  });
});
