// The PHP runtime as the front end knows it: installed or not, its version and download size,
// and a download in progress. One state for the whole page, so a download started in the PHP
// dialog shows its progress in every PHP cell's set-up control too, and the other way round.

import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';

/** `PHPStatus` as the service answers it. */
export interface PHPStatus {
  installed: boolean;
  version: string;
  /** The download's size in bytes, shown before installing. */
  size: number;
}

class PhpRuntimeState {
  installed = $state(false);
  version = $state('');
  size = $state(0);
  downloading = $state(false);
  /** Bytes received so far by the download under way. */
  done = $state(0);
  /** The last failed install's message, kept until the next attempt. */
  error = $state('');
  #listening = false;

  /** Listens for the download's progress events (once per page). */
  listen(): void {
    if (this.#listening) return;
    this.#listening = true;
    bridge().on('php-progress', (payload) => {
      this.done = progressBytes(payload);
    });
  }

  /** Asks the service for the status; a failed call leaves the state as it was. */
  async refresh(): Promise<void> {
    this.listen();
    try {
      const status = await bridge().call('PHPStatus');
      this.installed = status.installed === true;
      this.version = typeof status.version === 'string' ? status.version : '';
      this.size = typeof status.size === 'number' ? status.size : 0;
    } catch (error) {
      console.error('PHP status failed', error);
    }
  }

  /** Downloads and installs the runtime; says whether it ended installed. */
  async install(): Promise<boolean> {
    if (this.downloading) return false;
    this.listen();
    this.downloading = true;
    this.done = 0;
    this.error = '';
    try {
      await bridge().call('InstallPHP');
      await this.refresh();
      return this.installed;
    } catch (error) {
      this.error = errorMessage(error);
      await this.refresh();
      return false;
    } finally {
      this.downloading = false;
    }
  }

  /** Removes the runtime, then asks for the status again. */
  async remove(): Promise<void> {
    try {
      await bridge().call('RemovePHP');
    } catch (error) {
      this.error = errorMessage(error);
    }
    await this.refresh();
  }
}

export const phpRuntime = new PhpRuntimeState();

/** The byte count of a "php-progress" event: the number bare or first in a list, else 0. */
export function progressBytes(payload: unknown): number {
  const value = Array.isArray(payload) ? (payload as unknown[])[0] : payload;
  return typeof value === 'number' && Number.isFinite(value) ? value : 0;
}

/** How full the progress bar is, from 0 to 1 (a size of 0 counts as 1 byte). */
export function progressFraction(done: number, size: number): number {
  return Math.min(1, Math.max(0, done / (size > 0 ? size : 1)));
}

/** Bytes as megabytes (10^6 bytes) with at most one decimal, in the given number format. */
export function megabytes(bytes: number, format: (value: number, options: Intl.NumberFormatOptions) => string): string {
  return format(bytes / 1_000_000, { maximumFractionDigits: 1 });
}
