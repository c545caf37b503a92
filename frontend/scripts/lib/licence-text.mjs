// Helpers shared by the licence lists: finding a package's licence file, naming a licence from
// its text, and turning repository fields into web addresses.

/**
 * One entry of a licence list, as the about dialog reads it.
 * @typedef {{name: string, version: string, license: string, url?: string, text: string}} LicenceEntry
 */

// LICENSE, LICENCE, COPYING, LICENSE.md, LICENSE-MIT, license.txt, ... (any case).
const licenceFileName = /^(licen[cs]e|copying)([-._][\w.-]*)?$/i;

/**
 * The file among names that holds the licence text, or undefined. A plain LICENSE beats
 * LICENSE.md beats LICENSE-MIT: the shortest name wins, then alphabetical order.
 * @param {string[]} names file names of a package's root folder
 * @returns {string | undefined}
 */
export function pickLicenceFile(names) {
  return names
    .filter((name) => licenceFileName.test(name))
    .sort((a, b) => a.length - b.length || (a < b ? -1 : a > b ? 1 : 0))[0];
}

/**
 * The licence name of a package.json: the SPDX expression of "license", or the types of the
 * old "licenses" array joined with " OR ", or "" when it names none.
 * @param {Record<string, unknown>} manifest
 * @returns {string}
 */
export function manifestLicence(manifest) {
  const named = (/** @type {unknown} */ value) =>
    typeof value === 'string'
      ? value
      : value && typeof value === 'object' && typeof (/** @type {{type?: unknown}} */ (value).type) === 'string'
        ? /** @type {{type: string}} */ (value).type
        : '';
  const single = named(manifest.license);
  if (single) return single;
  if (Array.isArray(manifest.licenses)) return manifest.licenses.map(named).filter(Boolean).join(' OR ');
  return '';
}

/**
 * A web address for a package: its homepage, else its repository as an https address, else
 * undefined. "git+https://github.com/a/b.git" and "github:a/b" become "https://github.com/a/b".
 * @param {Record<string, unknown>} manifest
 * @returns {string | undefined}
 */
export function manifestUrl(manifest) {
  if (typeof manifest.homepage === 'string' && /^https?:\/\//.test(manifest.homepage)) return manifest.homepage;
  const repository = manifest.repository;
  const raw =
    typeof repository === 'string'
      ? repository
      : repository && typeof repository === 'object'
        ? /** @type {{url?: unknown}} */ (repository).url
        : undefined;
  if (typeof raw !== 'string') return undefined;
  return repositoryUrl(raw);
}

/**
 * @param {string} raw a repository field ("git+https://…", "git://…", "github:a/b", "a/b")
 * @returns {string | undefined}
 */
export function repositoryUrl(raw) {
  const shorthand = /^(?:github:)?([\w.-]+\/[\w.-]+)$/.exec(raw);
  if (shorthand) return `https://github.com/${shorthand[1].replace(/\.git$/, '')}`;
  const hosted = /^(?:git\+)?(?:https?|git|ssh):\/\/(?:git@)?([^/]+)\/(.+?)(?:\.git)?\/?$/.exec(raw);
  if (hosted) return `https://${hosted[1]}/${hosted[2]}`;
  return undefined;
}

// Recognisable phrases of common licences, most specific first.
const knownTexts = [
  { name: 'Apache-2.0', test: /Apache License[\s\S]{0,40}Version 2\.0/i },
  { name: 'MPL-2.0', test: /Mozilla Public License,? (v\. |Version )2\.0/i },
  { name: 'ISC', test: /Permission to use, copy, modify, and\/or distribute this software/i },
  { name: 'MIT', test: /Permission is hereby granted, free of charge, to any person/i },
  { name: 'BSD-3-Clause', test: /Redistribution and use in source and binary forms[\s\S]*Neither the name/i },
  { name: 'BSD-2-Clause', test: /Redistribution and use in source and binary forms/i },
  { name: 'Zlib', test: /provided 'as-is', without any express or implied\s+warranty/i },
];

/**
 * The licence that a licence text is recognisably a copy of, or "" when it is none of the
 * common ones.
 * @param {string} text
 * @returns {string}
 */
export function guessLicenceName(text) {
  return knownTexts.find((known) => known.test.test(text))?.name ?? '';
}

/**
 * Sorts entries by name the way the about dialog shows them: case-insensitively, then by
 * version so that two versions of one package keep a fixed order.
 * @param {LicenceEntry[]} entries
 * @returns {LicenceEntry[]}
 */
export function sortEntries(entries) {
  return [...entries].sort(
    (a, b) =>
      a.name.localeCompare(b.name, 'en', { sensitivity: 'base' }) ||
      (a.name < b.name ? -1 : a.name > b.name ? 1 : 0) ||
      a.version.localeCompare(b.version, 'en', { numeric: true }),
  );
}
