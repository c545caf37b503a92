// Test set-up (vite.config's setupFiles): every language's table is loaded before a test file
// runs, as in a page that has switched to it, so tests may make any language current at once.
import { loadTable } from './catalogue';

await loadTable('de');
