// The state of the about box: open or not, the page it shows, and what it loads on opening:
// the version from the service and the third-party components from the licence lists.

import { bridge } from '../bridge';
import { fetchComponents, type Component } from './components';

export type AboutPage = 'about' | 'licence' | 'components';

class AboutDialogState {
  open = $state(false);
  page = $state<AboutPage>('about');
  version = $state('');
  components = $state<Component[]>([]);
  /** Names of the components whose licence text is shown. */
  expanded = $state<string[]>([]);

  /** Opens the box on its first page and loads the version and the components. */
  show(): void {
    this.open = true;
    this.page = 'about';
    this.expanded = [];
    void this.load();
  }

  close(): void {
    this.open = false;
  }

  /** Shows or hides a component's licence text. */
  toggle(name: string): void {
    this.expanded = this.expanded.includes(name) ? this.expanded.filter((shown) => shown !== name) : [...this.expanded, name];
  }

  private async load(): Promise<void> {
    const [version, components] = await Promise.all([
      bridge()
        .call('AppVersion')
        .catch(() => ''),
      fetchComponents(),
    ]);
    this.version = version ?? '';
    this.components = components;
  }
}

export type { AboutDialogState };

/** The page's one about box. */
export const aboutDialog = new AboutDialogState();
