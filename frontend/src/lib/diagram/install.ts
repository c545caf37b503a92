// Plugs the schema diagram into the data panel's "er" view and its enlarged overlay.

import { dataEditHooks } from '../data/editHooks.svelte';
import LazySchemaDiagram from './LazySchemaDiagram.svelte';

/** Sets the data panel's diagram hook; the diagram itself loads when first shown. */
export function installSchemaDiagram(): void {
  dataEditHooks.diagram = LazySchemaDiagram;
}
