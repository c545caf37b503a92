// The back end's part of the licence list: the C++ libraries that build/tovrelkit links (taken
// from the Debian packages it is built against) and the Go modules of tovrelkit-helper.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';

/** @typedef {import('./licence-text.mjs').LicenceEntry} LicenceEntry */

/**
 * Every library that tovrelkit links directly (the find_package and pkg-config libraries of
 * CMakeLists.txt and the C and C++ runtime that every executable links); the libraries that
 * these in turn load (the desktop's own graphics, font and media stack under GTK and WebKitGTK)
 * are the platform's. `package` is the Debian package whose version
 * and copyright file describe it: the -dev packages of `make deps`, whose names stay the same
 * across Debian releases while the runtime packages' names carry a soname. `license` is given
 * only where the copyright file is not in the machine-readable format.
 * @type {{name: string, package: string, url: string, license?: string}[]}
 */
export const nativeComponents = [
  { name: 'SQLite', package: 'libsqlite3-dev', url: 'https://sqlite.org/' },
  { name: 'JSON for Modern C++ (nlohmann-json)', package: 'nlohmann-json3-dev', url: 'https://github.com/nlohmann/json' },
  { name: 'yaml-cpp', package: 'libyaml-cpp-dev', url: 'https://github.com/jbeder/yaml-cpp' },
  { name: 'zlib', package: 'zlib1g-dev', url: 'https://zlib.net/' },
  { name: 'OpenSSL (libcrypto)', package: 'libssl-dev', url: 'https://www.openssl.org/' },
  { name: 'GLib (libglib, libgobject, libgio)', package: 'libglib2.0-dev', url: 'https://gitlab.gnome.org/GNOME/glib' },
  { name: 'GTK 3', package: 'libgtk-3-dev', url: 'https://www.gtk.org/' },
  { name: 'libsoup 3', package: 'libsoup-3.0-dev', url: 'https://gitlab.gnome.org/GNOME/libsoup' },
  { name: 'WebKitGTK (libwebkit2gtk, libjavascriptcoregtk)', package: 'libwebkit2gtk-4.1-dev', url: 'https://webkitgtk.org/' },
  { name: 'GNU C Library', package: 'libc6', url: 'https://www.gnu.org/software/libc/', license: 'LGPL-2.1-or-later' },
  {
    name: 'GCC runtime libraries (libstdc++, libgcc_s)',
    package: 'libstdc++6',
    url: 'https://gcc.gnu.org/',
    license: 'GPL-3.0-or-later WITH GCC-exception-3.1',
  },
];

/**
 * The upstream version inside a Debian version: without the epoch ("1:"), the Debian revision
 * ("-2+deb12u2") and a repack suffix ("+dfsg", ".dfsg", "+ds").
 * @param {string} version
 * @returns {string}
 */
export function upstreamVersion(version) {
  let upstream = version.replace(/^\d+:/, '');
  const revision = upstream.lastIndexOf('-');
  if (revision > 0) upstream = upstream.slice(0, revision);
  return upstream.replace(/[+.~](dfsg|ds|repack)\d*$/i, '');
}

// Debian's short licence names that differ from the SPDX identifiers the list uses.
const debianLicenceNames = new Map([
  ['expat', 'MIT'],
  ['public-domain', 'Public Domain'],
]);

/**
 * The licence of the upstream files ("Files: *") named in a machine-readable Debian copyright
 * file, or "" when the file is not in that format or has no such paragraph.
 * @param {string} text the content of /usr/share/doc/PACKAGE/copyright
 * @returns {string}
 */
export function copyrightLicence(text) {
  if (!/^Format:/.test(text)) return '';
  for (const paragraph of text.split(/\n[ \t]*\n/)) {
    const files = /^Files:[ \t]*(.*)$/m.exec(paragraph);
    const licence = /^License:[ \t]*(.*)$/m.exec(paragraph);
    if (files && licence && files[1].trim() === '*') {
      const name = licence[1].trim();
      return debianLicenceNames.get(name.toLowerCase()) ?? name;
    }
  }
  return '';
}

/**
 * @param {string} debianPackage
 * @returns {string} the installed version
 */
function installedVersion(debianPackage) {
  try {
    return execFileSync('dpkg-query', ['-W', '-f=${Version}', debianPackage], { encoding: 'utf8' }).trim();
  } catch {
    throw new Error(`licences: the Debian package ${debianPackage} is not installed (make deps installs it)`);
  }
}

/**
 * The licence entries of the C++ libraries, from the installed Debian packages.
 * @returns {LicenceEntry[]}
 */
export function nativeEntries() {
  return nativeComponents.map((component) => {
    const copyrightPath = `/usr/share/doc/${component.package}/copyright`;
    if (!existsSync(copyrightPath)) throw new Error(`licences: ${copyrightPath} is missing`);
    const text = readFileSync(copyrightPath, 'utf8').trim();
    const license = component.license ?? copyrightLicence(text);
    if (!license) throw new Error(`licences: cannot tell the licence of ${component.name} from ${copyrightPath}`);
    return {
      name: component.name,
      version: upstreamVersion(installedVersion(component.package)),
      license,
      url: component.url,
      text,
    };
  });
}
