// Flags of the application's life that views and the life-cycle actions share.

class LifecycleState {
  /**
   * False until the start-up sequence has ended (successfully or not): the crash backup is
   * restored and the files of the command line and of the open queue are open. The start page
   * is shown before that; what it starts waits for this (see whenStarted).
   */
  started = $state(false);
  /**
   * True while crash backups must not be written: during start-up (the restore would otherwise
   * overwrite the backup it is reading) and from the moment the quit flow has every document
   * confirmed (the backup is being removed).
   */
  backupsSuspended = $state(true);
  /** True while the quit flow asks its questions; a second request meanwhile is ignored. */
  quitting = $state(false);

  private announceStarted: () => void = () => {};
  private readonly startedSignal = new Promise<void>((resolve) => (this.announceStarted = resolve));

  /** Marks the start-up sequence as ended; whenStarted's promises resolve. */
  markStarted(): void {
    this.started = true;
    this.announceStarted();
  }

  /**
   * Resolves once the start-up sequence has ended. An action started from the start page while
   * the crash backup is still being restored waits for it, so its document comes after the
   * restored ones and is never taken over by a file the restore opens.
   */
  whenStarted(): Promise<void> {
    return this.startedSignal;
  }
}

export type { LifecycleState };

/** The page's one life-cycle state. */
export const lifecycle = new LifecycleState();
