// The pure rules of the serve-mode file chooser: what a dialog request carries, which names a
// filter lets through, how a chosen name becomes a path, how sizes read.

export interface DialogFilter {
  displayName: string;
  /** File patterns separated by ";", for example "*.csv;*.txt". "*" and "*.*" take every file. */
  pattern: string;
}

/** The service's "dialog-request" event: one open or save dialog waiting for this page's answer. */
export interface DialogRequest {
  id: number;
  kind: 'open' | 'save';
  title: string;
  filters: DialogFilter[];
  canCreateDirectories: boolean;
  /** Folder to start in; "" for the home folder. */
  defaultDirectory: string;
  /** Name to preset in a save dialog. */
  defaultFilename: string;
}

/** One entry of a folder as /api/list-dir lists it (hidden names are already left out). */
export interface DirEntry {
  name: string;
  dir: boolean;
  size: number;
}

/** A folder's listing: directories first, then files, each by name ignoring case. */
export interface Listing {
  /** The folder's absolute path with links resolved. */
  path: string;
  /** The folder above; "" at the root. */
  parent: string;
  home: string;
  entries: DirEntry[];
}

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/**
 * Reads the payload of a "dialog-request" event; null when it is not one (no numeric id or an
 * unknown kind). Missing optional fields take their empty values.
 */
export function parseDialogRequest(payload: unknown): DialogRequest | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const record = payload as Record<string, unknown>;
  if (typeof record.id !== 'number' || (record.kind !== 'open' && record.kind !== 'save')) return null;
  const filters = Array.isArray(record.filters) ? record.filters : [];
  return {
    id: record.id,
    kind: record.kind,
    title: text(record.title),
    filters: filters
      .filter((filter): filter is Record<string, unknown> => typeof filter === 'object' && filter !== null)
      .map((filter) => ({ displayName: text(filter.displayName), pattern: text(filter.pattern) }))
      .filter((filter) => filter.pattern.trim() !== ''),
    canCreateDirectories: record.canCreateDirectories === true,
    defaultDirectory: text(record.defaultDirectory),
    defaultFilename: text(record.defaultFilename),
  };
}

/** The id of a "dialog-done" event's payload, or null. */
export function doneDialogId(payload: unknown): number | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const id = (payload as Record<string, unknown>).id;
  return typeof id === 'number' ? id : null;
}

const matchers = new Map<string, RegExp | null>();

/** A pattern list as one case-insensitive expression; null when it takes every name. */
function matcherOf(pattern: string): RegExp | null {
  if (matchers.has(pattern)) return matchers.get(pattern) ?? null;
  const globs = pattern
    .split(';')
    .map((glob) => glob.trim())
    .filter((glob) => glob !== '');
  let matcher: RegExp | null = null;
  if (globs.length > 0 && !globs.some((glob) => glob === '*' || glob === '*.*')) {
    const alternatives = globs.map((glob) =>
      glob
        .split('')
        .map((char) => (char === '*' ? '.*' : char === '?' ? '.' : char.replace(/[\\^$.|+()[\]{}]/g, '\\$&')))
        .join(''),
    );
    matcher = new RegExp(`^(?:${alternatives.join('|')})$`, 'i');
  }
  matchers.set(pattern, matcher);
  return matcher;
}

/** Whether a file name passes a filter (null: no filter, every name passes). */
export function matchesFilter(name: string, filter: DialogFilter | null): boolean {
  if (!filter) return true;
  return matcherOf(filter.pattern)?.test(name) ?? true;
}

/** The entries a folder shows under a filter: every directory, and the files that match. */
export function visibleEntries(entries: readonly DirEntry[], filter: DialogFilter | null): DirEntry[] {
  return entries.filter((entry) => entry.dir || matchesFilter(entry.name, filter));
}

/** The filter a dialog starts with: the first that the preset name passes, else the first. */
export function initialFilterIndex(filters: readonly DialogFilter[], name: string): number {
  if (name === '') return 0;
  const index = filters.findIndex((filter) => matchesFilter(name, filter));
  return index < 0 ? 0 : index;
}

/** The path of name inside folder; a name that is itself an absolute path stands alone. */
export function joinPath(folder: string, name: string): string {
  if (name.startsWith('/')) return name;
  if (folder === '' || folder.endsWith('/')) return folder + name;
  return `${folder}/${name}`;
}

/**
 * The extension the service gives a saved name that has none: that of the first filter's first
 * pattern ("*.tovrel;*.md" gives ".tovrel"); "" when that pattern names no plain extension.
 */
export function defaultExtension(filters: readonly DialogFilter[]): string {
  const first = (filters[0]?.pattern ?? '').split(';')[0].trim();
  const extension = /^\*(\.[^*?.]+)$/.exec(first);
  return extension ? extension[1] : '';
}

/**
 * The file a save answer ends up writing: the service appends the default extension when the
 * path's last element has no "." at all, so the chooser answers with, and asks about, that name.
 */
export function finalSavePath(path: string, filters: readonly DialogFilter[]): string {
  const lastElement = path.slice(path.lastIndexOf('/') + 1);
  return lastElement.includes('.') ? path : path + defaultExtension(filters);
}

/** A path's folder and last element; the folder of "/a" is "/". */
export function splitPath(path: string): { folder: string; name: string } {
  const slash = path.lastIndexOf('/');
  return { folder: slash <= 0 ? '/' : path.slice(0, slash), name: path.slice(slash + 1) };
}

/** The part of a file name before its extension, for preselecting it in the name field. */
export function baseNameLength(name: string): number {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? dot : name.length;
}

export type NumberFormat = (value: number, options?: Intl.NumberFormatOptions) => string;

/** A file size in the current language: bytes, whole kilobytes, or mega- or gigabytes with one decimal. */
export function sizeText(bytes: number, format: NumberFormat): string {
  if (bytes >= 1_073_741_824) return `${format(bytes / 1_073_741_824, { maximumFractionDigits: 1 })} GB`;
  if (bytes >= 1_048_576) return `${format(bytes / 1_048_576, { maximumFractionDigits: 1 })} MB`;
  if (bytes >= 1024) return `${format(Math.round(bytes / 1024))} KB`;
  return `${format(bytes)} B`;
}

/** One step of the path bar: a folder's name and its absolute path. */
export interface Crumb {
  name: string;
  path: string;
}

/** The folders from the root down to path, each with its own path; the root is named "/". */
export function crumbsOf(path: string): Crumb[] {
  const crumbs: Crumb[] = [{ name: '/', path: '/' }];
  let sofar = '';
  for (const part of path.split('/')) {
    if (part === '') continue;
    sofar += `/${part}`;
    crumbs.push({ name: part, path: sofar });
  }
  return crumbs;
}

/** A catalogue text that ends in "…" (it opens a dialog) without it, for use inside that dialog. */
export function withoutEllipsis(text: string): string {
  return text.replace(/\s*…$/, '');
}
