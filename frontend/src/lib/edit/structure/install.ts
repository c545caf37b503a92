// Table editing from the schema list and the diagram: sets the data panel's hooks for the
// "+ New table" button and the table and column menus, and puts the layer that shows the menus
// and the structure dialog on the page. Called once at start-up.

import { mount } from 'svelte';
import { dataEditHooks } from '../../data/editHooks.svelte';
import { openColumnMenu, openNewTable, openTableMenu } from './menus';
import StructureLayer from './StructureLayer.svelte';

let installed = false;

export function installStructureEditing(): void {
  if (installed) return;
  installed = true;
  dataEditHooks.newTable = (context) => void openNewTable(context);
  dataEditHooks.tableMenu = (context, table, event) => void openTableMenu(context, table, event);
  dataEditHooks.columnMenu = (context, table, column, event) => void openColumnMenu(context, table, column, event);
  const host = document.createElement('div');
  host.className = 'structure-layer';
  document.body.append(host);
  mount(StructureLayer, { target: host });
}
