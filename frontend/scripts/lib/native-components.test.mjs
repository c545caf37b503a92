import assert from 'node:assert/strict';
import { describe, it } from 'node:test';
import { copyrightLicence, nativeComponents, nativeEntries, upstreamVersion } from './native-components.mjs';

describe('upstreamVersion', () => {
  const cases = [
    ['3.40.1-2+deb12u2', '3.40.1'],
    ['1:1.2.13.dfsg-1', '1.2.13'],
    ['0.7.0+dfsg-8+b1', '0.7.0'],
    ['3.0.19-1~deb12u2', '3.0.19'],
    ['3.11.2-2', '3.11.2'],
    ['2.36-9+deb12u15', '2.36'],
    ['1.0', '1.0'],
    ['2:8.2.0+ds1-1', '8.2.0'],
  ];
  for (const [debian, expected] of cases) {
    it(`reads ${debian} as ${expected}`, () => assert.equal(upstreamVersion(debian), expected));
  }
});

describe('copyrightLicence', () => {
  const machineReadable = [
    'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/',
    'Upstream-Name: thing',
    '',
    'Files: debian/*',
    'Copyright: someone',
    'License: GPL-2+',
    '',
    'Files: *',
    'Copyright: 2020 Upstream',
    'License: Expat',
    ' Permission is hereby granted ...',
    '',
    'Files: src/*',
    'License: BSD-3-clause',
  ].join('\n');
  it('takes the licence of the "Files: *" paragraph, in SPDX spelling', () => {
    assert.equal(copyrightLicence(machineReadable), 'MIT');
    assert.equal(copyrightLicence(machineReadable.replace('License: Expat', 'License: public-domain')), 'Public Domain');
    assert.equal(copyrightLicence(machineReadable.replace('License: Expat', 'License: Apache-2.0')), 'Apache-2.0');
  });
  it('gives nothing for a free-form copyright file or one without a "Files: *" paragraph', () => {
    assert.equal(copyrightLicence('This is the Debian prepackaged version of the GNU C Library.'), '');
    assert.equal(copyrightLicence(machineReadable.replace('Files: *', 'Files: lib/*')), '');
  });
});

describe('nativeEntries', () => {
  it('describes every linked library from the installed Debian packages', () => {
    const entries = nativeEntries();
    assert.deepEqual(
      entries.map((entry) => entry.name),
      nativeComponents.map((component) => component.name),
    );
    for (const entry of entries) {
      assert.match(entry.version, /^\d+(\.\d+)+$/, `${entry.name} version ${entry.version}`);
      assert.notEqual(entry.license, '');
      assert.ok(entry.text.length > 100, `${entry.name} has its copyright text`);
    }
    assert.equal(entries.find((entry) => entry.name === 'SQLite')?.license, 'Public Domain');
    assert.equal(entries.find((entry) => entry.name === 'zlib')?.license, 'Zlib');
  });
});
