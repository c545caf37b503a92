import { mount } from 'svelte';
import App from './App.svelte';
import { bridge } from './lib/bridge';
import { prepareStartLanguage } from './lib/i18n';
import { pageOwnership } from './lib/ownership/pageOwnership.svelte';
import { installPageRunner } from './lib/page/onDemand';
import './app.css';

const target = document.getElementById('app');
if (!target) throw new Error('the page has no element "app"');
// In serve mode the page must own its instance before it starts up. The browser answers the
// lock's request only after a while (tens of milliseconds, more on a busy machine), so it is
// asked first and answers while the app mounts; App starts up once it is granted.
if (bridge().kind === 'serve') void pageOwnership.claim();
// Before the app mounts: the documents opened at start-up reset their pages through it. Its code
// loads with the first page a document needs.
installPageRunner();
// A page that starts in a language other than English loads its texts first, so that its first
// screen is in that language; an English page mounts at once.
const mountApp = () => mount(App, { target });
const languageLoading = prepareStartLanguage();
if (languageLoading) void languageLoading.then(mountApp);
else mountApp();
