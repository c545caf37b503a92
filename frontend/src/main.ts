import { mount } from 'svelte';
import App from './App.svelte';
import { installStructureEditing } from './lib/edit/structure/install';
import { installSchemaDiagram } from './lib/diagram/install';
import { installGridEditing } from './lib/edit/grid/install';
import { installPageRunner } from './lib/page/install';
import './app.css';

const target = document.getElementById('app');
if (!target) throw new Error('the page has no element "app"');
// Before the app mounts: the documents opened at start-up reset their pages through it.
installPageRunner();
installSchemaDiagram();
// The data panel's table and column menus and the structure dialog.
installStructureEditing();
// The data panel's editing grid.
installGridEditing();
export default mount(App, { target });
