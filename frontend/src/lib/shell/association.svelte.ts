// Whether this platform can make TovrelKit the program for .tovrel files, and whether it is.
// The Settings menu shows its item only while the service has answered that it is supported:
// before the first answer and after a failed `AssociationStatus` the item stays hidden.

import { bridge } from '../bridge';
import { errorMessage } from '../errorMessage';
import { t } from '../i18n';
import { alertBox } from './dialogs.svelte';
import { ui } from '../store/ui.svelte';

/** `AssociationStatus` as the service answers it. */
export interface FileAssociation {
  supported: boolean;
  registered: boolean;
  other: boolean;
}

class AssociationState {
  supported = $state(false);
  registered = $state(false);

  /** Asks the service again; a failed call hides the item. Never rejects. */
  async refresh(): Promise<void> {
    try {
      const status = await bridge().call('AssociationStatus');
      this.supported = status?.supported === true;
      this.registered = status?.registered === true;
    } catch {
      this.supported = false;
      this.registered = false;
    }
  }

  /** Registers when not registered, else removes; tells the outcome and fetches the status again. */
  async toggle(): Promise<void> {
    const remove = this.registered;
    try {
      await bridge().call(remove ? 'RemoveFileAssociation' : 'RegisterFileAssociation');
      ui.showToast(t(remove ? 'assoc.removed' : 'assoc.done'));
    } catch (error) {
      void alertBox(t('file.error', { message: errorMessage(error) }));
    }
    await this.refresh();
  }
}

export const association = new AssociationState();
