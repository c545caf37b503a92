// Flags of the application's life that views and the life-cycle actions share.

class LifecycleState {
  /**
   * False until the start-up sequence has ended (successfully or not). Until then the document
   * area shows nothing, so neither the start page nor a half-restored tab flashes up.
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
}

export type { LifecycleState };

/** The page's one life-cycle state. */
export const lifecycle = new LifecycleState();
