import { beforeEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../i18n';
import { docs } from '../store/documents.svelte';
import { documentPage, exportFileStem } from './exportAction';

beforeEach(() => {
  setLanguage('en');
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
});

describe('exporting the active document', () => {
  it.each([
    ['notes.tovrel', 'notes'],
    ['Read.me.md', 'Read.me'],
    ['Kurs.MARKDOWN', 'Kurs'],
    ['Example', 'Example'],
    ['data.csv', 'data.csv'],
    ['.tovrel', 'TovrelKit'],
  ])('proposes the file name of %s without its notebook extension', (tabName, stem) => {
    expect(exportFileStem(tabName)).toBe(stem);
  });

  it('builds the page of the document with its name and the export time in the current language', () => {
    const doc = docs.newDocument();
    const cell = docs.insertCell(0, 'code', 'sql', doc);
    cell.body = 'SELECT 1 AS one';
    const when = new Date(2026, 11, 16, 23, 40);
    const english = documentPage(doc, when);
    expect(english).toContain('<title>Untitled</title>');
    expect(english).toContain('<pre class="source"><code>SELECT 1 AS one</code></pre>');
    expect(english).toContain('Exported from TovrelKit on December 16, 2026 at 11:40');
    setLanguage('de');
    const german = documentPage(doc, when);
    expect(german).toContain('<title>Unbenannt</title>');
    expect(german).toContain('Aus TovrelKit exportiert am 16. Dezember 2026 um 23:40');
  });
});
