import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { guessLicenceName, manifestLicence, manifestUrl, pickLicenceFile, repositoryUrl, sortEntries } from './licence-text.mjs';

describe('pickLicenceFile', () => {
  const cases = [
    { names: ['README.md', 'package.json', 'LICENSE'], expected: 'LICENSE' },
    { names: ['license', 'readme.md'], expected: 'license' },
    { names: ['LICENCE.txt', 'index.js'], expected: 'LICENCE.txt' },
    { names: ['COPYING', 'src'], expected: 'COPYING' },
    { names: ['LICENSE-MIT', 'LICENSE.md', 'LICENSE'], expected: 'LICENSE' },
    { names: ['LICENSE-MIT', 'LICENSE-APACHE'], expected: 'LICENSE-MIT' },
    { names: ['licenses.js', 'license-checker', 'unlicensed.txt', 'index.js'], expected: 'license-checker' },
    { names: ['licensing.md', 'README'], expected: undefined },
  ];
  for (const { names, expected } of cases) {
    it(`picks ${expected ?? 'nothing'} from ${names.join(', ')}`, () => {
      assert.equal(pickLicenceFile(names), expected);
    });
  }
});

describe('manifestLicence', () => {
  it('takes an SPDX expression, an object type or the old licenses array', () => {
    assert.equal(manifestLicence({ license: '(MIT OR Apache-2.0)' }), '(MIT OR Apache-2.0)');
    assert.equal(manifestLicence({ license: { type: 'ISC', url: 'x' } }), 'ISC');
    assert.equal(manifestLicence({ licenses: [{ type: 'MIT' }, { type: 'GPL-2.0' }] }), 'MIT OR GPL-2.0');
    assert.equal(manifestLicence({ name: 'none' }), '');
  });
});

describe('manifestUrl and repositoryUrl', () => {
  it('prefers an http homepage and otherwise turns the repository into an https address', () => {
    assert.equal(manifestUrl({ homepage: 'https://svelte.dev', repository: 'github:a/b' }), 'https://svelte.dev');
    assert.equal(
      manifestUrl({ homepage: 'see README', repository: { url: 'git+https://github.com/a/b.git' } }),
      'https://github.com/a/b',
    );
    assert.equal(manifestUrl({}), undefined);
  });
  const cases = [
    ['git+https://github.com/sveltejs/svelte.git', 'https://github.com/sveltejs/svelte'],
    ['git://github.com/a/b.git', 'https://github.com/a/b'],
    ['git+ssh://git@github.com/a/b.git', 'https://github.com/a/b'],
    ['https://gitlab.com/group/sub/project', 'https://gitlab.com/group/sub/project'],
    ['github:markdown-it/markdown-it', 'https://github.com/markdown-it/markdown-it'],
    ['dagrejs/dagre', 'https://github.com/dagrejs/dagre'],
    ['not a repository', undefined],
  ];
  for (const [raw, expected] of cases) {
    it(`reads ${raw}`, () => assert.equal(repositoryUrl(raw), expected));
  }
});

describe('guessLicenceName', () => {
  const cases = [
    ['                                 Apache License\n                           Version 2.0, January 2004', 'Apache-2.0'],
    ['Permission is hereby granted, free of charge, to any person obtaining a copy', 'MIT'],
    ['Permission to use, copy, modify, and/or distribute this software for any purpose', 'ISC'],
    [
      'Redistribution and use in source and binary forms, with or without\n3. Neither the name of the copyright holder',
      'BSD-3-Clause',
    ],
    ['Redistribution and use in source and binary forms, with or without modification', 'BSD-2-Clause'],
    ["This software is provided 'as-is', without any express or implied\n  warranty.", 'Zlib'],
    ['All rights reserved. Ask us.', ''],
  ];
  for (const [text, expected] of cases) {
    it(`recognises ${expected || 'no licence'}`, () => assert.equal(guessLicenceName(text), expected));
  }
});

describe('sortEntries', () => {
  it('sorts by name ignoring case (capitals first among equals), then by version numerically, without changing its input', () => {
    const entry = (name, version) => ({ name, version, license: 'MIT', text: 'MIT' });
    const input = [
      entry('zlib', '1'),
      entry('Acorn', '8'),
      entry('acorn', '10'),
      entry('acorn', '9'),
      entry('@xyflow/svelte', '1'),
    ];
    const sorted = sortEntries(input).map((e) => `${e.name}@${e.version}`);
    assert.deepEqual(sorted, ['@xyflow/svelte@1', 'Acorn@8', 'acorn@9', 'acorn@10', 'zlib@1']);
    assert.equal(input[0].name, 'zlib');
  });
});
