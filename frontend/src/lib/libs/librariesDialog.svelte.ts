// The state of the libraries dialog (Document menu): the document it belongs to, the libraries
// that document pins (LibList), whether their latest versions were looked up, and the changes
// gathered until Apply hands them to SetLibVersions.
//
// The dialog works on the document that was active when it opened; it is modal, so that
// document stays open and its front matter unchanged until the dialog closes. Every LibList
// answer carries a sequence number; an answer for an earlier opening or an earlier check is
// dropped, so a slow look-up cannot overwrite a newer list.

import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';
import { runAll } from '../run/engine';
import { collectImports, loadJavaScriptParser, packageName } from '../run/imports';
import type { LibInfo } from '../service/records';
import type { DocumentState } from '../store/types';
import { toggleChange, type PendingChanges } from './libraryRows';

class LibrariesDialogState {
  open = $state(false);
  /** The libraries the document pins, in name order; null until the first answer. */
  rows = $state<LibInfo[] | null>(null);
  /** Package names the document's JavaScript cells import. */
  usedPackages = $state<ReadonlySet<string>>(new Set());
  /** The rows carry the registry's latest versions. */
  checked = $state(false);
  /** The latest versions are being looked up. */
  checking = $state(false);
  pending = $state<PendingChanges>({});
  /** Why listing or applying failed; empty otherwise. */
  failure = $state('');
  applying = $state(false);

  private doc: DocumentState | null = null;
  private imports: string[] = [];
  private sequence = 0;

  /** Whether there are changes to apply. */
  get hasChanges(): boolean {
    return Object.keys(this.pending).length > 0;
  }

  /** Opens the dialog for doc and lists its libraries with the sizes their cached modules add. */
  async show(doc: DocumentState): Promise<void> {
    this.doc = doc;
    this.open = true;
    this.rows = null;
    this.usedPackages = new Set();
    this.checked = false;
    this.checking = false;
    this.pending = {};
    this.failure = '';
    this.applying = false;
    const mine = ++this.sequence;
    try {
      await loadJavaScriptParser();
      if (mine !== this.sequence) return;
      this.imports = collectImports(doc);
      this.usedPackages = new Set(this.imports.map(packageName));
      await this.list(mine, false);
    } catch (error) {
      if (mine === this.sequence) this.failure = errorMessage(error);
    }
  }

  /** Looks up the latest version of every library; per-library failures land in the rows. */
  async check(): Promise<void> {
    if (!this.doc || this.checking) return;
    const mine = ++this.sequence;
    this.checking = true;
    this.failure = '';
    try {
      await this.list(mine, true);
    } catch (error) {
      if (mine === this.sequence) this.failure = errorMessage(error);
    } finally {
      if (mine === this.sequence) this.checking = false;
    }
  }

  /** Marks a library for removal, or unmarks it. */
  toggleRemoval(name: string): void {
    this.pending = toggleChange(this.pending, name, '');
  }

  /** Chooses the update of a library to version, or drops that choice again. */
  toggleUpdate(name: string, version: string): void {
    this.pending = toggleChange(this.pending, name, version);
  }

  /**
   * Writes the pending changes into the document's front matter (which makes it unsaved),
   * closes the dialog and runs the document. A refusal of the service (a front matter it
   * cannot read) stays in the dialog and changes nothing.
   */
  async apply(): Promise<void> {
    const doc = this.doc;
    if (!doc || !this.hasChanges || this.applying) return;
    this.applying = true;
    this.failure = '';
    try {
      const frontMatter = await bridge().call('SetLibVersions', doc.frontMatter, doc.newline, { ...this.pending });
      if (typeof frontMatter !== 'string') throw new Error('SetLibVersions: no front matter in the answer');
      doc.frontMatter = frontMatter;
      this.close();
      void runAll(doc);
    } catch (error) {
      this.failure = errorMessage(error);
    } finally {
      this.applying = false;
    }
  }

  close(): void {
    this.open = false;
    this.doc = null;
    this.sequence += 1;
  }

  private async list(mine: number, latest: boolean): Promise<void> {
    const doc = this.doc;
    if (!doc) return;
    const rows = await bridge().call('LibList', doc.frontMatter, this.imports, latest);
    if (mine !== this.sequence) return;
    this.rows = Array.isArray(rows) ? rows : [];
    this.checked = latest;
  }
}

export type { LibrariesDialogState };

/** The page's one libraries dialog. */
export const librariesDialog = new LibrariesDialogState();
