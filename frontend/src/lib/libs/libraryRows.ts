// What the libraries dialog shows for each library a document pins, and the changes the user
// gathers before applying them. Pure functions: the dialog's state (librariesDialog.svelte.ts)
// calls them, the view only renders their answers.

import { sizeText, type NumberFormat } from '../chooser/chooserLogic';
import type { LibInfo } from '../service/records';

/**
 * The changes waiting to be applied: package name -> target version; an empty target removes
 * the package from the document. The shape SetLibVersions takes.
 */
export type PendingChanges = Readonly<Record<string, string>>;

/** The note of a row: not imported by any cell, its size in the saved document, or nothing. */
export type RowNote = { kind: 'notUsed' } | { kind: 'size'; bytes: number } | { kind: 'none' };

/** The second line of a row once the latest versions were looked up. */
export type UpdateLine =
  { kind: 'error'; text: string } | { kind: 'update'; version: string; major: boolean } | { kind: 'upToDate' } | { kind: 'none' };

/**
 * A size as the dialog writes it: the chooser's size text, at least 1 KB (a built library is
 * never shown in bytes). format writes a number in the current language.
 */
export function librarySize(bytes: number, format: NumberFormat): string {
  return sizeText(Math.max(bytes, 1024), format);
}

/** The note of one row, given the package names the document's JavaScript cells import. */
export function rowNote(info: LibInfo, usedPackages: ReadonlySet<string>): RowNote {
  if (!usedPackages.has(info.name)) return { kind: 'notUsed' };
  if (info.bytes > 0) return { kind: 'size', bytes: info.bytes };
  return { kind: 'none' };
}

/**
 * The second line of a row after a check: the look-up's error, else an update offer when the
 * latest version differs from the pinned one, else "up to date". Before a check: nothing.
 */
export function updateLine(info: LibInfo, checked: boolean): UpdateLine {
  if (!checked) return { kind: 'none' };
  if (info.error) return { kind: 'error', text: info.error };
  if (info.latest && info.latest !== info.version) return { kind: 'update', version: info.latest, major: info.major };
  return { kind: 'upToDate' };
}

/**
 * Chooses a target for a package: choosing the target it already has drops the change again,
 * anything else replaces whatever was pending for it. An empty target means "remove".
 */
export function toggleChange(changes: PendingChanges, name: string, target: string): PendingChanges {
  const next = { ...changes };
  if (next[name] === target) delete next[name];
  else next[name] = target;
  return next;
}

/** Whether the package is marked for removal. */
export function markedForRemoval(changes: PendingChanges, name: string): boolean {
  return changes[name] === '';
}
