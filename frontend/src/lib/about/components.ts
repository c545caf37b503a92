// The third-party components the about box lists: the two licence lists that the build writes
// beside the page (the front end's npm packages; the back end's libraries and Go modules),
// joined and sorted by name.

/** One component with its licence, as the licence lists hold it. */
export interface Component {
  name: string;
  version: string;
  license: string;
  url?: string;
  text: string;
}

/** The licence lists, as the page's server serves them. */
export const componentLists = ['/licenses-frontend.json', '/licenses-go.json'] as const;

function isComponent(value: unknown): value is Component {
  if (typeof value !== 'object' || value === null) return false;
  const entry = value as Record<string, unknown>;
  return ['name', 'version', 'license', 'text'].every((key) => typeof entry[key] === 'string');
}

/** Reads one list; a failed fetch, a non-success answer or a body that is not a list counts as empty. */
export async function fetchComponentList(url: string, fetcher: typeof fetch = fetch): Promise<Component[]> {
  try {
    const response = await fetcher(url);
    if (!response.ok) return [];
    const body: unknown = await response.json();
    return Array.isArray(body) ? body.filter(isComponent) : [];
  } catch {
    return [];
  }
}

/** Both lists joined and sorted by name (locale comparison). */
export async function fetchComponents(fetcher: typeof fetch = fetch): Promise<Component[]> {
  const lists = await Promise.all(componentLists.map((url) => fetchComponentList(url, fetcher)));
  return lists.flat().sort((a, b) => a.name.localeCompare(b.name));
}
