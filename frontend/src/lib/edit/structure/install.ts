// Table editing from the schema list and the diagram: sets the data panel's hooks for the
// "+ New table" button and the table and column menus. The menus, the structure dialog and the
// layer that shows them load on the first use (the start page does not carry them); the callers
// have already kept the browser's own menu away. Installed with the data panel (App.svelte).

import { mount } from 'svelte';
import { dataEditHooks } from '../../data/editHooks.svelte';

type StructureMenus = typeof import('./menus');

let installed = false;
let loading: Promise<StructureMenus> | null = null;

/** The menus' module, with the layer that shows the menus and dialogs on the page. */
function structureMenus(): Promise<StructureMenus> {
  loading ??= Promise.all([import('./menus'), import('./StructureLayer.svelte')]).then(([menus, layer]) => {
    const host = document.createElement('div');
    host.className = 'structure-layer';
    document.body.append(host);
    mount(layer.default, { target: host });
    return menus;
  });
  return loading;
}

export function installStructureEditing(): void {
  if (installed) return;
  installed = true;
  dataEditHooks.newTable = (context) => void structureMenus().then((menus) => menus.openNewTable(context));
  dataEditHooks.tableMenu = (context, table, event) =>
    void structureMenus().then((menus) => menus.openTableMenu(context, table, event));
  dataEditHooks.columnMenu = (context, table, column, event) =>
    void structureMenus().then((menus) => menus.openColumnMenu(context, table, column, event));
}
