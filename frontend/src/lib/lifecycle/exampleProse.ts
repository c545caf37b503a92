// The text of the example notebook's tour, in German (the original) and in English. Both have
// the same parts in the same places around the code cells (exampleCells.ts); table and column
// names stay German in both, as the cells use them.

import type { ScriptComments } from './exampleCells';

/** The text parts of one tour, and the comments of its JavaScript cell. */
export interface ExampleProse {
  intro: string;
  ordersText: string;
  joinText: string;
  pageText: string;
  goText: string;
  goDbText: string;
  phpText: string;
  phpHtmlText: string;
  outro: string;
  scriptComments: ScriptComments;
}

export const germanProse: ExampleProse = {
  intro: `# Willkommen bei TovrelKit

Dieses Beispiel ist ein kleiner Rundgang: Ein Notizbuch mischt Text mit Zellen, die etwas tun –
SQL, CSV, HTML, CSS, JavaScript, Go und PHP. Alle Zellen dieses Dokuments teilen sich **eine**
SQLite-Datenbank. Mit **Strg+Umschalt+Enter** läuft alles von oben nach unten, mit
**Strg+Enter** nur die Zelle, in der du gerade schreibst.

Du kannst alles verändern und ausprobieren – gespeichert wird erst, wenn du es willst.

## 1. Daten aus einer CSV-Zelle

Eine CSV-Zelle wird zu einer Tabelle. Der Name steht hinter \`csv\` in der ersten Zeile
(\`table=kunden\`); die Spalte \`id\` wird automatisch zum Primärschlüssel.

`,
  ordersText: `
## 2. SQL: eine zweite Tabelle mit Fremdschlüssel

Bestellungen gehören zu Kunden. Der Fremdschlüssel \`kunde_id\` verweist auf \`kunden(id)\` –
eine Bestellung für einen Kunden, den es nicht gibt, lehnt die Datenbank ab.

`,
  joinText: `
Ein \`JOIN\` bringt beide Tabellen zusammen: Wer hat wie oft bestellt, und für wie viel?

`,
  pageText: `
## 3. Eine kleine Webseite: HTML, CSS und JavaScript

HTML-, CSS- und JavaScript-Zellen bauen gemeinsam eine Seite, die rechts im Bereich „Seite“
erscheint. JavaScript fragt die Datenbank mit \`sql()\` ab. Werte gehören nie direkt in den
SQL-Text: Sie werden als Platzhalter \`?\` übergeben – oder du schreibst \`sql\` als Tagged
Template, dann wird jedes \`\${…}\` automatisch zum Platzhalter.

`,
  goText: `
## 4. Go

Go-Zellen erreichen dieselbe Datenbank über das Paket \`tovrel\`: \`tovrel.Query\` liefert die
Zeilen als Liste, \`tovrel.Display\` zeigt einen Wert als Tabelle unter der Zelle.

`,
  goDbText: `
\`tovrel.DB()\` gibt dir ein ganz normales \`*sql.DB\` aus der Standardbibliothek – mit
\`Query\`, \`Scan\` und allem, was dazugehört.

`,
  phpText: `
## 5. PHP

PHP-Zellen öffnen die Datenbank mit PDO unter \`/work/tovrel.db\`. Was sie dort ändern, sehen
alle Zellen darunter. (Beim ersten Mal bietet TovrelKit an, PHP herunterzuladen.)

`,
  phpHtmlText: `
Mit \`output=html\` in der ersten Zeile wird die Ausgabe als HTML in die Seite geschrieben.

`,
  outro: `
## Wie geht es weiter?

Rechts im Bereich „Daten“ siehst du die Tabellen der Datenbank – auch so, wie sie nach jeder
einzelnen Zelle aussahen. Neue Zellen fügst du zwischen den Zellen ein. Viel Spaß beim
Ausprobieren!
`,
  scriptComments: {
    cities: '// Die Städte für die Auswahl kommen direkt aus der Datenbank.',
    placeholders: '// sql() mit Platzhaltern: die Werte werden getrennt vom SQL-Text übergeben.',
    tagged: '// Als Tagged Template: ${grenze} wird zum Platzhalter, nicht zu SQL-Text.',
  },
};

export const englishProse: ExampleProse = {
  intro: `# Welcome to TovrelKit

This example is a short tour: a notebook mixes text with cells that do something – SQL, CSV,
HTML, CSS, JavaScript, Go and PHP. All cells of this document share **one** SQLite database.
**Ctrl+Shift+Enter** runs everything from top to bottom, **Ctrl+Enter** only the cell you are
writing in.

Change anything and try it out – nothing is saved until you want it to be.

## 1. Data from a CSV cell

A CSV cell becomes a table. Its name follows \`csv\` in the first line (\`table=kunden\`, German
for customers); the column \`id\` becomes the primary key by itself.

`,
  ordersText: `
## 2. SQL: a second table with a foreign key

Orders (\`bestellungen\`) belong to customers. The foreign key \`kunde_id\` refers to
\`kunden(id)\` – the database refuses an order for a customer who does not exist.

`,
  joinText: `
A \`JOIN\` brings both tables together: who ordered how often, and for how much?

`,
  pageText: `
## 3. A small web page: HTML, CSS and JavaScript

HTML, CSS and JavaScript cells build one page together, which appears on the right under
“Page”. JavaScript asks the database with \`sql()\`. Values never go into the SQL text itself:
they are passed as placeholders \`?\` – or you write \`sql\` as a tagged template, and every
\`\${…}\` becomes a placeholder by itself.

`,
  goText: `
## 4. Go

Go cells reach the same database through the package \`tovrel\`: \`tovrel.Query\` returns the
rows as a list, \`tovrel.Display\` shows a value as a table under the cell.

`,
  goDbText: `
\`tovrel.DB()\` gives you an ordinary \`*sql.DB\` of the standard library – with \`Query\`,
\`Scan\` and everything that goes with them.

`,
  phpText: `
## 5. PHP

PHP cells open the database with PDO at \`/work/tovrel.db\`. What they change there, every cell
below sees. (The first time, TovrelKit offers to download PHP.)

`,
  phpHtmlText: `
With \`output=html\` in the first line, the output is written into the page as HTML.

`,
  outro: `
## Where next?

On the right, under “Data”, you see the tables of the database – also as they stood after
each single cell. New cells go in between the cells. Have fun trying things out!
`,
  scriptComments: {
    cities: '// The cities for the choice come straight from the database.',
    placeholders: '// sql() with placeholders: the values are passed apart from the SQL text.',
    tagged: '// As a tagged template: ${grenze} becomes a placeholder, not SQL text.',
  },
};
