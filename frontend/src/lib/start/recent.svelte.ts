// The recently opened documents as the service lists them (`Recent`), kept in one observable
// list for the whole run. Every change goes through the service and is followed by a refresh,
// so the list always shows what recent.json holds, with titles and missing flags fresh.

import { bridge } from '../bridge';

/** One entry of the recent list as `Recent` answers it. */
export interface RecentFile {
  path: string;
  /** The file name (last path element), or the stored display name of a content URI. */
  name: string;
  /** The folder of the path; "" for content URIs. */
  dir: string;
  /** The document's first heading; "" when it has none or the file is missing. */
  title: string;
  /** When the document was last added, as RFC 3339 text. */
  opened: string;
  /** The file could not be found or inspected. */
  missing: boolean;
}

class RecentList {
  /** Newest first; empty until the first refresh and whenever `Recent` fails. */
  items = $state<RecentFile[]>([]);

  /**
   * Number of the latest refresh. Refreshes can overlap (an add during a search), and the
   * answer of an older one must not overwrite that of a newer one.
   */
  private latest = 0;

  /** Reads the list again; a failing `Recent` leaves it empty. Never rejects. */
  async refresh(): Promise<void> {
    const mine = ++this.latest;
    let items: RecentFile[];
    try {
      items = (await bridge().call('Recent')) ?? [];
    } catch {
      items = [];
    }
    if (mine === this.latest) this.items = items;
  }

  /**
   * Records that a document was opened or saved (name: the display name of a content URI, ""
   * for file paths). Recording is a side matter of opening, so a failing `AddRecent` is not
   * reported; the list is refreshed either way. Never rejects.
   */
  async add(path: string, name = ''): Promise<void> {
    try {
      await bridge().call('AddRecent', path, name);
    } catch {
      // The refresh below shows whatever the file holds now.
    }
    await this.refresh();
  }

  /** Removes every entry for path. Rejects with the service's error text and then keeps the list as it is. */
  async remove(path: string): Promise<void> {
    await bridge().call('RemoveRecent', path);
    await this.refresh();
  }

  /** Empties the list. Rejects with the service's error text and then keeps the list as it is. */
  async clear(): Promise<void> {
    await bridge().call('ClearRecent');
    await this.refresh();
  }
}

export type { RecentList };

/** The page's one recent list. */
export const recent = new RecentList();
