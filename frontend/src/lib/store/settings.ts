// Settings the page keeps in the web view's local storage, each under "tovrelkit." + its name
// and encoded as JSON (a text is stored with its quotes). Storage may be missing, full or
// throwing (private modes, a locked-down web view): reads then give the default and writes are
// dropped, so a setting never breaks the page.

const prefix = 'tovrelkit.';

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/**
 * Reads a stored setting. A missing key, a value that is not JSON, a value whose type differs
 * from the fallback's (a text where a number belongs) or a storage that throws gives the fallback.
 */
export function readSetting(name: string, fallback: string): string;
export function readSetting(name: string, fallback: number): number;
export function readSetting(name: string, fallback: boolean): boolean;
export function readSetting(name: string, fallback: string | number | boolean): string | number | boolean {
  try {
    const text = storage()?.getItem(prefix + name);
    if (text === null || text === undefined) return fallback;
    const value: unknown = JSON.parse(text);
    if (typeof value !== typeof fallback) return fallback;
    if (typeof value === 'number' && !Number.isFinite(value)) return fallback;
    return value as string | number | boolean;
  } catch {
    return fallback;
  }
}

/** Stores a setting as JSON; failures are ignored. */
export function writeSetting(name: string, value: string | number | boolean): void {
  try {
    storage()?.setItem(prefix + name, JSON.stringify(value));
  } catch {
    // A full or refused storage only loses the setting for the next start.
  }
}
