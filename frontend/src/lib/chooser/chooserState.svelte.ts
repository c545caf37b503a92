// State of the serve-mode file chooser: the dialog requests waiting for an answer, and the
// folder browsing of the one on screen. The service asks through the "dialog-request" event
// and waits until a page answers POST /api/dialog; "dialog-done" says a dialog ended for any
// reason (answered here or by another page, timed out).

import { bridge, type ServeBridge } from '../bridge';
import { errorMessage } from '../errorMessage';
import {
  finalSavePath,
  initialFilterIndex,
  joinPath,
  splitPath,
  visibleEntries,
  type DialogFilter,
  type DialogRequest,
  type DirEntry,
  type Listing,
} from './chooserLogic';

/** The answer to a dialog: the chosen path, or that it was cancelled. */
export type DialogAnswer = { id: number; path: string } | { id: number; cancelled: true };

/** What the chooser needs of the service. */
export interface ChooserService {
  /** Lists a folder ("" for the home folder); a folder that cannot be read answers {error}. */
  listDir(path: string): Promise<Listing | { error: string }>;
  /** Answers a dialog; rejects when the service refuses (no such dialog waiting) or is unreachable. */
  answer(answer: DialogAnswer): Promise<void>;
}

/** The service reached through the page's serve-mode bridge. */
export function serveChooserService(): ChooserService {
  const serve = bridge() as ServeBridge;
  return {
    listDir: (path) => serve.post<Listing | { error: string }>('api/list-dir', { path }),
    answer: async (answer) => {
      await serve.post('api/dialog', answer);
    },
  };
}

/** The dialogs waiting for this page, in arrival order; the first one is on screen. */
export class DialogQueue {
  requests = $state<DialogRequest[]>([]);

  get current(): DialogRequest | null {
    return this.requests[0] ?? null;
  }

  /** Queues a request unless it is already queued (a page that connects late may hear it twice). */
  add(request: DialogRequest): void {
    if (!this.requests.some((queued) => queued.id === request.id)) this.requests.push(request);
  }

  /** Forgets a dialog that ended. */
  done(id: number): void {
    this.requests = this.requests.filter((request) => request.id !== id);
  }
}

/** Browsing for one dialog: the folder shown, the selection, the name typed, the filter. */
export class ChooserSession {
  /** The folder on screen; it stays when listing another one fails. */
  listing = $state<Listing | null>(null);
  /** The last failure (listing a folder, answering), shown in the box; "" when none. */
  error = $state('');
  /** Name of the selected entry of the listing; "" for none. */
  selected = $state('');
  /** The file name typed in a save dialog. */
  name = $state('');
  filterIndex = $state(0);
  /** A listing or an answer is on its way. */
  busy = $state(false);
  /**
   * The existing file a save would replace, while the box asks whether to; null otherwise. It is
   * the name the service will write (with the extension it adds), not the name as typed.
   */
  replacing = $state<string | null>(null);

  /** Number of the latest listing asked for; older answers are dropped. */
  private latest = 0;

  constructor(
    readonly request: DialogRequest,
    private readonly service: ChooserService,
  ) {
    this.name = request.defaultFilename;
    this.filterIndex = initialFilterIndex(request.filters, request.defaultFilename);
  }

  get filter(): DialogFilter | null {
    return this.request.filters[this.filterIndex] ?? null;
  }

  /** The entries shown: directories, and the files the filter lets through. */
  get visible(): DirEntry[] {
    return this.listing ? visibleEntries(this.listing.entries, this.filter) : [];
  }

  /** The selected entry when it is still shown. */
  get selectedEntry(): DirEntry | null {
    return this.visible.find((entry) => entry.name === this.selected) ?? null;
  }

  /** The path the Open or Save button answers with; null while there is none to choose. */
  get chosenPath(): string | null {
    if (!this.listing) return null;
    if (this.request.kind === 'save') {
      const name = this.name.trim();
      return name === '' ? null : joinPath(this.listing.path, name);
    }
    const entry = this.selectedEntry;
    return entry && !entry.dir ? joinPath(this.listing.path, entry.name) : null;
  }

  /** Shows the start folder: the request's, or home when it has none or it cannot be listed. */
  async start(): Promise<void> {
    const folder = this.request.defaultDirectory;
    if ((await this.go(folder)) || folder === '') return;
    const failure = this.error;
    if (await this.go('')) this.error = failure;
  }

  /** Lists a folder and shows it; on failure keeps the folder shown and sets error. */
  async go(path: string): Promise<boolean> {
    const mine = ++this.latest;
    this.busy = true;
    let answer: Listing | { error: string };
    try {
      answer = await this.service.listDir(path);
    } catch (error) {
      answer = { error: errorMessage(error) };
    }
    if (mine !== this.latest) return false;
    this.busy = false;
    if ('error' in answer) {
      this.error = answer.error;
      return false;
    }
    this.listing = answer;
    this.error = '';
    this.selected = '';
    return true;
  }

  /** Selects an entry; in a save dialog a file's name becomes the name to save under. */
  select(entry: DirEntry): void {
    this.selected = entry.name;
    if (!entry.dir && this.request.kind === 'save') this.name = entry.name;
  }

  /** Moves the selection by delta places within the shown entries (from none: to the first or last). */
  moveSelection(delta: number): DirEntry | null {
    const entries = this.visible;
    if (entries.length === 0) return null;
    const index = entries.findIndex((entry) => entry.name === this.selected);
    const target = index < 0 ? (delta > 0 ? 0 : entries.length - 1) : Math.max(0, Math.min(entries.length - 1, index + delta));
    this.select(entries[target]);
    return entries[target];
  }

  /** Double click or Enter on an entry: a folder opens, a file is chosen. Resolves true when the dialog was answered. */
  async activate(entry: DirEntry): Promise<boolean> {
    if (!this.listing) return false;
    if (entry.dir) {
      await this.go(joinPath(this.listing.path, entry.name));
      return false;
    }
    this.select(entry);
    return this.choose();
  }

  /**
   * Answers with the chosen path. In a save dialog a typed name that is a folder shown here
   * opens that folder instead. Resolves true when the service took the answer; on failure the
   * error is shown and the dialog stays.
   */
  async choose(): Promise<boolean> {
    if (this.request.kind === 'save') {
      const folder = this.visible.find((entry) => entry.dir && entry.name === this.name.trim());
      if (folder) {
        this.name = '';
        return this.activate(folder);
      }
    }
    const path = this.chosenPath;
    if (path === null) return false;
    if (this.request.kind !== 'save') return this.send({ id: this.request.id, path });
    const final = finalSavePath(path, this.request.filters);
    if (await this.fileExists(final)) {
      this.replacing = final;
      return false;
    }
    return this.send({ id: this.request.id, path: final });
  }

  /** The user agreed to replace the file asked about: answers with it. */
  async confirmReplace(): Promise<boolean> {
    const path = this.replacing;
    if (path === null) return false;
    this.replacing = null;
    return this.send({ id: this.request.id, path });
  }

  /** The user declined to replace the file: the box goes back to choosing. */
  declineReplace(): void {
    this.replacing = null;
  }

  /** Whether path names an existing file (a folder that cannot be listed counts as no). */
  private async fileExists(path: string): Promise<boolean> {
    const { folder, name } = splitPath(path);
    let listing: Listing | { error: string };
    try {
      listing = await this.service.listDir(folder);
    } catch {
      return false;
    }
    return !('error' in listing) && listing.entries.some((entry) => !entry.dir && entry.name === name);
  }

  /** Answers that the dialog was cancelled. Resolves whether or not the service took it: a dialog the service no longer waits for is over anyway. */
  async cancel(): Promise<void> {
    await this.send({ id: this.request.id, cancelled: true });
  }

  private async send(answer: DialogAnswer): Promise<boolean> {
    this.busy = true;
    try {
      await this.service.answer(answer);
      return true;
    } catch (error) {
      this.error = errorMessage(error);
      return false;
    } finally {
      this.busy = false;
    }
  }
}
