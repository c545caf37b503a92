// Whether the PHP dialog is open. Opening it asks for the runtime's status again.

import { phpRuntime } from './phpRuntime.svelte';

class PhpDialogState {
  open = $state(false);

  show(): void {
    this.open = true;
    void phpRuntime.refresh();
  }

  close(): void {
    this.open = false;
  }
}

export const phpDialog = new PhpDialogState();
