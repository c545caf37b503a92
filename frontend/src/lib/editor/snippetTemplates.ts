// The ready-made examples of the snippet menu, per cell language and in menu order.
//
// Template syntax (that of the editor's snippet engine, with "#" as the field marker):
//   "#{name}"  a field showing "name" as its text; Tab moves to the next field; a name used more
//              than once is one field, edited in every place at once
//   "#{}"      where the cursor ends up; it stays after every named field in the text, since
//              the fields are visited in the order they appear
//   leading tabs become the editor's indent unit; every line after the first is indented like
//   the line the snippet is inserted on.
// "${" is ordinary text here (JavaScript template literals); insertSnippet keeps it.
// Field names are German words: the snippets are teaching examples for German-speaking learners.

/** The snippet ids per cell language, in menu order. */
export const snippetIdsByLanguage = {
  js: ['jsQuery', 'jsInsert', 'jsUpdate', 'jsTagged', 'jsDisplay', 'jsImport', 'jsList', 'jsButton'],
  sql: ['sqlCreate', 'sqlInsert', 'sqlJoin', 'sqlSchema', 'sqlColumns', 'sqlForeign', 'sqlTransaction'],
  html: ['htmlOutput', 'htmlList', 'htmlButton', 'htmlForm', 'htmlCanvas'],
  css: ['cssTable', 'cssDark'],
  go: ['goImport', 'goQuery', 'goExec', 'goScan', 'goQueryRow', 'goDisplay', 'goStruct'],
  php: ['phpConnect', 'phpQuery', 'phpInsert', 'phpTable'],
} as const;

export type SnippetLanguage = keyof typeof snippetIdsByLanguage;
export type SnippetId = (typeof snippetIdsByLanguage)[SnippetLanguage][number];

const lines = (...parts: string[]): string => parts.join('\n');

/** The template of every snippet id. */
export const snippetTemplates: Readonly<Record<SnippetId, string>> = {
  jsQuery: lines('const zeilen = await sql("SELECT * FROM #{tabelle} WHERE #{spalte} = ?", [#{wert}]);', 'display(zeilen);#{}'),
  jsInsert: lines(
    'const ergebnis = await sql("INSERT INTO #{tabelle} (#{spalte}) VALUES (?)", [#{wert}]);',
    'console.log("Neue id:", ergebnis.lastInsertId);#{}',
  ),
  jsUpdate: lines(
    'const ergebnis = await sql("UPDATE #{tabelle} SET #{spalte} = ? WHERE id = ?", [#{wert}, #{id}]);',
    'console.log("Geänderte Zeilen:", ergebnis.changes);#{}',
  ),
  jsTagged: lines(
    'const #{name} = #{wert};',
    'const zeilen = await sql`SELECT * FROM #{tabelle} WHERE #{spalte} = ${#{name}}`;',
    'display(zeilen);#{}',
  ),
  jsDisplay: 'display(#{wert});#{}',
  jsImport: 'import #{name} from "#{paket}";#{}',
  jsList: lines(
    'const zeilen = await sql("SELECT #{spalte} FROM #{tabelle}");',
    'const liste = document.getElementById("#{liste}");',
    'liste.replaceChildren();',
    'for (const zeile of zeilen) {',
    '\tconst eintrag = document.createElement("li");',
    '\teintrag.textContent = zeile.#{spalte};',
    '\tliste.append(eintrag);',
    '}#{}',
  ),
  jsButton: lines(
    'document.getElementById("#{knopf}").addEventListener("click", async () => {',
    '\tconst ergebnis = await sql("INSERT INTO #{tabelle} (#{spalte}) VALUES (?)", [#{wert}]);',
    '\tconsole.log("Neue id:", ergebnis.lastInsertId);#{}',
    '});',
  ),

  sqlCreate: lines(
    'CREATE TABLE #{tabelle} (',
    '\tid INTEGER PRIMARY KEY,',
    '\t#{spalte} TEXT NOT NULL,',
    '\t#{andere}_id INTEGER REFERENCES #{andere}(id)',
    ');#{}',
  ),
  sqlInsert: lines('INSERT INTO #{tabelle} (#{spalte}) VALUES', "\t('#{wert}'),", "\t('#{zweiter_wert}');#{}"),
  sqlJoin: lines('SELECT *', 'FROM #{tabelle} AS a', 'JOIN #{andere} AS b ON b.id = a.#{andere}_id;#{}'),
  sqlSchema: "SELECT type, name, sql FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%' ORDER BY type, name;#{}",
  sqlColumns: lines('SELECT name, type, "notnull", dflt_value, pk', "FROM pragma_table_info('#{tabelle}');#{}"),
  sqlForeign: lines('SELECT "from", "table", "to", on_update, on_delete', "FROM pragma_foreign_key_list('#{tabelle}');#{}"),
  sqlTransaction: lines('BEGIN;', '#{}', 'COMMIT;'),

  htmlOutput: '<div id="#{ausgabe}"></div>#{}',
  htmlList: '<ul id="#{liste}"></ul>#{}',
  htmlButton: '<button type="button" id="#{knopf}">#{Speichern}</button>#{}',
  htmlForm: lines(
    '<form id="#{formular}">',
    '\t<label>#{Name} <input name="#{feld}" required></label>',
    '\t<button type="submit">Speichern</button>',
    '</form>#{}',
  ),
  htmlCanvas: '<canvas id="#{leinwand}" width="#{400}" height="#{300}"></canvas>#{}',

  cssTable: lines(
    'table {',
    '\tborder-collapse: collapse;',
    '}',
    'th,',
    'td {',
    '\tborder: 1px solid #ccc;',
    '\tpadding: 4px 10px;',
    '\ttext-align: left;',
    '}',
    'th {',
    '\tbackground: #f0f0f0;',
    '}#{}',
  ),
  cssDark: lines(
    '@media (prefers-color-scheme: dark) {',
    '\tbody {',
    '\t\tbackground: #1e1f24;',
    '\t\tcolor: #e6e7ea;',
    '\t}#{}',
    '}',
  ),

  goImport: 'import "tovrel"#{}',
  goQuery: lines(
    'zeilen, err := tovrel.Query("SELECT * FROM #{tabelle} WHERE #{spalte} = ?", #{wert})',
    'if err != nil {',
    '\tpanic(err)',
    '}',
    'tovrel.Display(zeilen)#{}',
  ),
  goExec: lines(
    'anzahl, err := tovrel.Exec("UPDATE #{tabelle} SET #{spalte} = ? WHERE id = ?", #{wert}, #{id})',
    'if err != nil {',
    '\tpanic(err)',
    '}',
    'tovrel.Display(anzahl)#{}',
  ),
  goScan: lines(
    'rows, err := tovrel.DB().Query("SELECT #{spalte} FROM #{tabelle}")',
    'if err != nil {',
    '\tpanic(err)',
    '}',
    'for rows.Next() {',
    '\tvar wert string',
    '\tif err := rows.Scan(&wert); err != nil {',
    '\t\tpanic(err)',
    '\t}',
    '\ttovrel.Display(wert)#{}',
    '}',
    'rows.Close()',
  ),
  goQueryRow: lines(
    'var anzahl int',
    'row := tovrel.DB().QueryRow("SELECT COUNT(*) FROM #{tabelle} WHERE #{spalte} = ?", #{wert})',
    'if err := row.Scan(&anzahl); err != nil {',
    '\tpanic(err)',
    '}',
    'tovrel.Display(anzahl)#{}',
  ),
  goDisplay: 'tovrel.Display(#{wert})#{}',
  goStruct: lines(
    'type #{Person} struct {',
    '\tName  string',
    '\tAlter int',
    '}',
    '',
    'liste := []#{Person}{',
    '\t{Name: "Anna", Alter: 31},',
    '\t{Name: "Ben", Alter: 27},',
    '}',
    'tovrel.Display(liste)#{}',
  ),

  phpConnect: lines(
    '<?php',
    "$db = new PDO('sqlite:/work/tovrel.db');",
    '$db->setAttribute(PDO::ATTR_ERRMODE, PDO::ERRMODE_EXCEPTION);#{}',
  ),
  phpQuery: lines(
    "$abfrage = $db->prepare('SELECT * FROM #{tabelle} WHERE #{spalte} = ?');",
    '$abfrage->execute([#{wert}]);',
    'foreach ($abfrage->fetchAll(PDO::FETCH_ASSOC) as $zeile) {',
    '\tprint_r($zeile);#{}',
    '}',
  ),
  phpInsert: lines(
    "$einfuegen = $db->prepare('INSERT INTO #{tabelle} (#{spalte}) VALUES (?)');",
    '$einfuegen->execute([#{wert}]);',
    "echo 'Neue id: ' . $db->lastInsertId();#{}",
  ),
  phpTable: lines(
    "$zeilen = $db->query('SELECT * FROM #{tabelle}')->fetchAll(PDO::FETCH_ASSOC);",
    "echo '<table>';",
    'if ($zeilen) {',
    "\techo '<tr>';",
    '\tforeach (array_keys($zeilen[0]) as $spalte) {',
    "\t\techo '<th>' . htmlspecialchars($spalte) . '</th>';",
    '\t}',
    "\techo '</tr>';",
    '}',
    'foreach ($zeilen as $zeile) {',
    "\techo '<tr>';",
    '\tforeach ($zeile as $wert) {',
    "\t\techo '<td>' . htmlspecialchars((string) $wert) . '</td>';",
    '\t}',
    "\techo '</tr>';",
    '}',
    "echo '</table>';#{}",
  ),
};
