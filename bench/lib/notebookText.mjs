// The notebooks the editor benchmarks open: text and code cells alternating, every language in
// turn, each cell a little different from the others.

const fence = (info, body) => '```' + info + '\n' + body + '```\n';

/** Cell bodies by kind; the number n makes every cell a little different. */
export const cellMakers = [
  (n) =>
    `## Abschnitt ${n}\n\nEin Absatz mit **fettem** und *kursivem* Text, \`Code\` und einer Liste:\n\n- erster Punkt ${n}\n- zweiter Punkt\n- [x] erledigt\n`,
  (n) =>
    fence(
      'sql',
      `-- Abfrage ${n}\nCREATE TABLE IF NOT EXISTS t${n} (\n  id    INTEGER PRIMARY KEY,\n  name  TEXT NOT NULL,\n  wert  REAL\n);\nINSERT INTO t${n} (name, wert) VALUES ('a', 1.5), ('b', 2.5);\nSELECT name, SUM(wert) AS summe FROM t${n} GROUP BY name ORDER BY summe DESC;\n`,
    ),
  (n) =>
    `Noch etwas Text zu Zelle ${n}: Die Daten kommen aus einer CSV-Zelle, die Abfrage darunter\nliest sie. Ein [Link](https://example.org/${n}) und ein zweiter Satz, damit der Absatz\nüber mehrere Zeilen läuft.\n`,
  (n) =>
    fence(
      `csv table=daten${n}`,
      `id,name,stadt,betrag\n1,Anna,Berlin,12.5\n2,Ben,Hamburg,7\n3,Clara,München,19.99\n4,David,Köln,3.2\n`,
    ),
  (n) => `### Seite ${n}\n\n1. Schritt eins\n2. Schritt zwei\n3. Schritt drei\n`,
  (n) =>
    fence(
      'js',
      `const liste = document.querySelector('#liste${n}');\nconst zeilen = await sql('SELECT name FROM daten WHERE id > ?', [${n}]);\nfor (const { name } of zeilen) {\n  const eintrag = document.createElement('li');\n  eintrag.textContent = name;\n  liste.append(eintrag);\n}\nconsole.log('fertig', zeilen.length);\n`,
    ),
  (n) => `> Ein Zitat in Zelle ${n}, mit einem Satz, der etwas länger ist als eine Zeile im Editor.\n`,
  (n) =>
    fence(
      'html',
      `<section id="s${n}">\n  <h2>Überschrift ${n}</h2>\n  <ul id="liste${n}"></ul>\n  <button id="knopf${n}">Neu laden</button>\n</section>\n`,
    ),
  (n) => `Text vor dem Go-Beispiel ${n}.\n`,
  (n) =>
    fence(
      'go',
      `import (\n\t"fmt"\n\t"tovrel"\n)\n\nzeilen, err := tovrel.Query("SELECT name FROM daten WHERE id > ?", ${n})\nif err != nil {\n\tpanic(err)\n}\nfmt.Println(len(zeilen), "Zeilen")\n`,
    ),
  (n) => `Und PHP ${n}:\n`,
  (n) =>
    fence(
      'php',
      `$db = new PDO('sqlite:/work/tovrel.db');\nforeach ($db->query('SELECT name FROM daten') as $zeile) {\n    echo $zeile['name'], "\\n";\n}\n`,
    ),
  (n) => `Zum Schluss CSS ${n}.\n`,
  (n) => fence('css', `#s${n} h2 {\n  color: #b4511f;\n  font-size: 1.4rem;\n}\n`),
];

/** A notebook of count cells; one cell is an SQL cell alone. */
export function notebookText(count) {
  if (count === 1) return cellMakers[1](0);
  const parts = [];
  for (let index = 0; index < count; index++) parts.push(cellMakers[index % cellMakers.length](index));
  return parts.join('\n');
}
