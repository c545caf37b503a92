// The window title: the active document's tab name, marked while it has unsaved changes.

/** What the title shows of the active document; null when no document is open. */
export interface TitleSource {
  tabName: string;
  dirty: boolean;
}

export const appName = 'TovrelKit';

/** "• name — TovrelKit" for a dirty document, "name — TovrelKit" for a clean one, else "TovrelKit". */
export function windowTitle(active: TitleSource | null): string {
  if (!active) return appName;
  return `${active.dirty ? '• ' : ''}${active.tabName} — ${appName}`;
}
