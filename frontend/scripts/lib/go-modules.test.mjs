import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';
import { dependencyModules, goEntries, parseJsonSequence } from './go-modules.mjs';
import { guessLicenceName } from './licence-text.mjs';

describe('parseJsonSequence', () => {
  it('splits objects printed one after the other, braces inside strings included', () => {
    const text = '{\n\t"Module": {"Path": "a/{b}", "Dir": "/x\\"}"}\n}\n{}\n{"Module": {"Path": "c"}}\n';
    assert.deepEqual(parseJsonSequence(text), [{ Module: { Path: 'a/{b}', Dir: '/x"}' } }, {}, { Module: { Path: 'c' } }]);
  });
  it('refuses a cut-off listing', () => {
    assert.throws(() => parseJsonSequence('{"Module": {"Path": "a"}'), /incomplete/);
  });
});

describe('dependencyModules', () => {
  it('keeps each non-main module once and applies replacements', () => {
    const packages = [
      {},
      { Module: { Path: 'example.com/helper', Main: true, Dir: '/h' } },
      { Module: { Path: 'github.com/a/x', Version: 'v1.2.0', Dir: '/cache/x@v1.2.0' } },
      { Module: { Path: 'github.com/a/x', Version: 'v1.2.0', Dir: '/cache/x@v1.2.0' } },
      { Module: { Path: 'github.com/b/y', Version: 'v0.1.0', Replace: { Path: '../y', Dir: '/src/y' } } },
    ];
    assert.deepEqual(dependencyModules(packages), [
      { path: 'github.com/a/x', version: 'v1.2.0', dir: '/cache/x@v1.2.0' },
      { path: 'github.com/b/y', version: 'v0.1.0', dir: '/src/y' },
    ]);
  });
});

describe('goEntries', () => {
  const root = mkdtempSync(join(tmpdir(), 'go-licences-'));
  after(() => rmSync(root, { recursive: true, force: true }));

  it('gives nothing when there is no go.mod', () => {
    assert.deepEqual(goEntries(join(root, 'absent'), guessLicenceName), []);
  });

  let goAvailable = true;
  try {
    execFileSync('go', ['version'], { stdio: 'ignore' });
  } catch {
    goAvailable = false;
  }
  it(
    'lists the Go distribution and the modules that the helper imports, with their licence files',
    { skip: !goAvailable && 'go is not installed' },
    () => {
      const write = (path, text) => {
        mkdirSync(join(root, path, '..'), { recursive: true });
        writeFileSync(join(root, path), text);
      };
      write('dep/go.mod', 'module example.com/dep\n\ngo 1.21\n');
      write('dep/dep.go', 'package dep\n\nfunc Answer() int { return 42 }\n');
      write('dep/LICENSE', 'Permission is hereby granted, free of charge, to any person obtaining a copy\n');
      write('unused/go.mod', 'module example.com/unused\n\ngo 1.21\n');
      write(
        'helper/go.mod',
        'module example.com/helper\n\ngo 1.21\n\nrequire example.com/dep v0.0.0\n\nreplace example.com/dep => ../dep\n',
      );
      write(
        'helper/main.go',
        'package main\n\nimport (\n\t"fmt"\n\t"example.com/dep"\n)\n\nfunc main() { fmt.Println(dep.Answer()) }\n',
      );
      const entries = goEntries(join(root, 'helper'), guessLicenceName);
      const goVersion = execFileSync('go', ['env', 'GOVERSION'], { encoding: 'utf8' }).trim().replace(/^go/, '');
      assert.deepEqual(
        entries.map(({ name, version, license, url }) => ({ name, version, license, url })),
        [
          { name: 'Go (runtime and standard library)', version: goVersion, license: 'BSD-3-Clause', url: 'https://go.dev/' },
          { name: 'example.com/dep', version: 'v0.0.0', license: 'MIT', url: 'https://pkg.go.dev/example.com/dep' },
        ],
      );
      assert.match(entries[0].text, /Redistribution and use in source and binary forms/);
      assert.match(entries[1].text, /^Permission is hereby granted/);
    },
  );
});
