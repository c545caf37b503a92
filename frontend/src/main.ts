import { mount } from 'svelte';
import App from './App.svelte';
import { installPageRunner } from './lib/page/install';
import './app.css';

const target = document.getElementById('app');
if (!target) throw new Error('the page has no element "app"');
// Before the app mounts: the documents opened at start-up reset their pages through it.
installPageRunner();
export default mount(App, { target });
