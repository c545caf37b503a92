// The code cells of the built-in example notebook ("Open example"), shared by its German and
// English tours: the same cells and the same outputs in both, so that both run alike. The
// cells build on each other from top to bottom: the CSV cell makes the customer table, SQL
// adds orders with a foreign key and joins them, the web cells build a page that queries the
// database, Go and PHP cells read and change the same data. Only the comments of the
// JavaScript cell follow the tour's language; they change no output.

/** The comments of the JavaScript cell, in the tour's language. */
export interface ScriptComments {
  cities: string;
  placeholders: string;
  tagged: string;
}

/** A fenced code cell: opening line with language and info, the body, the closing fence. */
function fence(lang: string, body: string, info = ''): string {
  const opening = info === '' ? '```' + lang : '```' + lang + ' ' + info;
  return `${opening}\n${body.replace(/^\n/, '')}\`\`\`\n`;
}

const customers = fence(
  'csv',
  `
id,name,stadt
1,Anna Becker,Berlin
2,Ben Schulz,Hamburg
3,Clara Wolf,München
4,David Koch,Köln
5,Emma Richter,Berlin
`,
  'table=kunden',
);

const orders = fence(
  'sql',
  `
CREATE TABLE bestellungen (
  id       INTEGER PRIMARY KEY,
  kunde_id INTEGER NOT NULL REFERENCES kunden(id),
  artikel  TEXT NOT NULL,
  betrag   REAL NOT NULL
);

INSERT INTO bestellungen (kunde_id, artikel, betrag) VALUES
  (1, 'Notizbuch', 4.50),
  (1, 'Kugelschreiber', 2.30),
  (2, 'Rucksack', 39.90),
  (3, 'Taschenrechner', 12.00),
  (3, 'Lineal', 1.80),
  (5, 'Schreibtischlampe', 24.90);
`,
);

const join = fence(
  'sql',
  `
SELECT k.name        AS kunde,
       k.stadt,
       COUNT(b.id)   AS bestellungen,
       SUM(b.betrag) AS summe
FROM kunden AS k
JOIN bestellungen AS b ON b.kunde_id = k.id
GROUP BY k.id
ORDER BY summe DESC;
`,
);

const html = fence(
  'html',
  `
<h1>Unsere Kundschaft</h1>
<label>
  Stadt:
  <select id="stadt">
    <option value="">alle</option>
  </select>
</label>
<ul id="kundenliste"></ul>
<p id="grosse-bestellungen"></p>
`,
);

const css = fence(
  'css',
  `
h1 {
  color: #b4511f;
  font-size: 1.6rem;
}

#kundenliste li {
  margin: 0.2rem 0;
}

#grosse-bestellungen {
  font-weight: 600;
}
`,
);

const script = (comments: ScriptComments): string =>
  fence(
    'js',
    `
const auswahl = document.querySelector('#stadt');
const liste = document.querySelector('#kundenliste');

${comments.cities}
const staedte = await sql('SELECT DISTINCT stadt FROM kunden ORDER BY stadt');
for (const { stadt } of staedte) {
  auswahl.append(new Option(stadt, stadt));
}

${comments.placeholders}
async function zeigeKunden(stadt) {
  const kunden = await sql(
    "SELECT name, stadt FROM kunden WHERE ? = '' OR stadt = ? ORDER BY name",
    [stadt, stadt],
  );
  liste.replaceChildren(...kunden.map((kunde) => {
    const eintrag = document.createElement('li');
    eintrag.textContent = \`\${kunde.name} aus \${kunde.stadt}\`;
    return eintrag;
  }));
  return kunden;
}

auswahl.addEventListener('change', () => zeigeKunden(auswahl.value));
display(await zeigeKunden(''));

${comments.tagged}
const grenze = 10;
const [{ anzahl }] = await sql\`SELECT COUNT(*) AS anzahl FROM bestellungen WHERE betrag > \${grenze}\`;
document.querySelector('#grosse-bestellungen').textContent =
  \`\${anzahl} Bestellungen über \${grenze} €\`;
console.log('Fertig – die Seite steht rechts im Bereich „Seite“.');
`,
  );

const goQuery = fence(
  'go',
  `
import (
	"fmt"
	"tovrel"
)

kunden, err := tovrel.Query("SELECT name, stadt FROM kunden WHERE stadt <> ? ORDER BY name", "Berlin")
if err != nil {
	fmt.Println("Fehler:", err)
} else {
	fmt.Printf("%d Kunden wohnen nicht in Berlin:\\n", len(kunden))
	tovrel.Display(kunden)
}
`,
);

const goDb = fence(
  'go',
  `
import (
	"fmt"
	"tovrel"
)

db := tovrel.DB()
zeilen, err := db.Query(\`
	SELECT k.name, SUM(b.betrag)
	FROM kunden AS k JOIN bestellungen AS b ON b.kunde_id = k.id
	GROUP BY k.id
	ORDER BY 2 DESC\`)
if err != nil {
	panic(err)
}
for zeilen.Next() {
	var name string
	var summe float64
	if err := zeilen.Scan(&name, &summe); err != nil {
		panic(err)
	}
	fmt.Printf("%-18s %7.2f €\\n", name, summe)
}
zeilen.Close()
`,
);

const phpInsert = fence(
  'php',
  `
$db = new PDO('sqlite:/work/tovrel.db');
$db->setAttribute(PDO::ATTR_ERRMODE, PDO::ERRMODE_EXCEPTION);

$neu = $db->prepare('INSERT INTO bestellungen (kunde_id, artikel, betrag) VALUES (?, ?, ?)');
$neu->execute([4, 'Füller', 18.50]);
echo "Neue Bestellung Nr. ", $db->lastInsertId(), "\\n\\n";

foreach ($db->query('SELECT artikel, betrag FROM bestellungen WHERE kunde_id = 4') as $zeile) {
    printf("%-12s %6.2f €\\n", $zeile['artikel'], $zeile['betrag']);
}
`,
);

const phpHtml = fence(
  'php',
  `
<?php
$db = new PDO('sqlite:/work/tovrel.db');
$umsatz = $db->query(
    'SELECT k.name, SUM(b.betrag) AS summe
     FROM kunden AS k JOIN bestellungen AS b ON b.kunde_id = k.id
     GROUP BY k.id ORDER BY summe DESC'
)->fetchAll(PDO::FETCH_ASSOC);
?>
<h2>Umsatz pro Kunde (aus PHP)</h2>
<table>
  <tr><th>Kunde</th><th>Umsatz</th></tr>
<?php foreach ($umsatz as $zeile): ?>
  <tr>
    <td><?= htmlspecialchars($zeile['name']) ?></td>
    <td><?= number_format($zeile['summe'], 2, ',', '.') ?> €</td>
  </tr>
<?php endforeach; ?>
</table>
`,
  'output=html',
);

/** The code cells in document order, by the place the tours give them. */
export const exampleCells = { customers, orders, join, html, css, script, goQuery, goDb, phpInsert, phpHtml };
