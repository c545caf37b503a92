// Plugs the editing grid into the data panel's grid bar.

import { dataEditHooks } from '../../data/editHooks.svelte';
import EditingGrid from './EditingGrid.svelte';
import { gridEditing } from './gridEditing.svelte';

export function installGridEditing(): void {
  dataEditHooks.editingGrid = {
    component: EditingGrid,
    isEditing: (context, table) => gridEditing.isEditing(context, table),
    toggle: (context, table) => gridEditing.toggle(context, table),
    keepOnly: (context, table) => gridEditing.keepOnly(context, table),
  };
}
