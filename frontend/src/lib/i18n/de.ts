// German message table: the same keys as the English one (en.ts), in the same order, with the
// same placeholders and plural forms. Addresses the user with "du"; quotes are „…“.

import type { MessageKey } from './en';

export const de: Readonly<Record<MessageKey, string>> = {
  // App shell: name of a new document; tab name of the built-in example.
  'app.untitled': 'Unbenannt',
  'app.otherPage': 'TovrelKit ist in einem anderen Tab geöffnet.',
  'app.useHere': 'Hier verwenden',
  'tab.example': 'Beispiel',

  // Menu bar: menu titles and the items that have no key of their own elsewhere.
  'menu.help': 'Hilfe',
  'menu.collapseAll': 'Alle Code-Zellen einklappen',
  'menu.expandAll': 'Alle Code-Zellen ausklappen',
  'menu.php': 'PHP…',
  'menu.document': 'Dokument',
  'menu.libs': 'Bibliotheken…',
  'menu.file': 'Datei',
  'menu.settings': 'Einstellungen',

  // About dialog (Help menu): about page, license page and component list. {v}: version; {n}:
  // number of components.
  'about.title': 'Über TovrelKit',
  'about.version': 'Version {v}',
  'about.intro':
    'Ein Notizbuch zum Lernen und Ausprobieren: Markdown-Text und ausführbare Zellen mit SQL, CSV, HTML, CSS, JavaScript, Go und PHP in einem Dokument.',
  'about.freeware': 'Freeware',
  'about.freewareHint':
    'Kostenlos für den privaten Gebrauch, für Schule und Beruf. Du darfst das Programm unverändert und kostenlos weitergeben.',
  'about.license': 'Lizenz',
  'about.thirdParty': 'Komponenten von Drittanbietern ({n})',
  'about.thirdPartyTitle': 'Komponenten von Drittanbietern',
  'about.thirdPartyIntro':
    'TovrelKit ist mit diesen Open-Source-Komponenten gebaut. Klicke auf eine Zeile, um ihre Lizenz zu lesen.',
  'about.php':
    'Die WebAssembly-Fassung von PHP, die erst heruntergeladen wird, wenn du PHP-Zellen einrichtest. PHP steht unter der PHP License 3.01.',
  'about.back': 'Zurück',

  // File association (Settings menu item and the toasts after changing it).
  'assoc.register': '.tovrel-Dateien mit TovrelKit öffnen',
  'assoc.registered': '.tovrel-Dateien öffnen sich mit TovrelKit',
  'assoc.done': 'TovrelKit öffnet jetzt .tovrel-Dateien',
  'assoc.removed': '.tovrel-Dateien öffnen sich nicht mehr mit TovrelKit',

  // Search dialog (File menu, Strg+Umschalt+F, start page button).
  'search.menu': 'In Dokumenten suchen…',
  'search.title': 'In Dokumenten suchen',
  'search.placeholder': 'Offene und zuletzt geöffnete Dokumente durchsuchen',
  'search.hint': 'Tippe, um alle offenen Dokumente und die zuletzt geöffneten Dateien zu durchsuchen.',
  'search.none': 'Keine Treffer',
  'search.open': 'geöffnet',
  'search.hits': '{n, plural, one {{n} Treffer} other {{n} Treffer}}',
  'search.manyHits': 'mehr als {n} Treffer',
  'search.scope': '↑↓ auswählen · Enter öffnet · Esc schließt',

  // Cell frame and code cell head: buttons, tooltips, folded bar, undo toast.
  'cell.collapse': 'Code einklappen',
  'cell.expand': 'Code ausklappen',
  'cell.lines': '{n, plural, one {# Zeile} other {# Zeilen}}',
  'cell.moveUp': 'Nach oben verschieben',
  'cell.moveDown': 'Nach unten verschieben',
  'cell.delete': 'Zelle löschen',
  'cell.reset': 'Auf den zuletzt gespeicherten Stand zurücksetzen',
  'cell.text': 'Text',
  'cell.emptyText': 'Leere Textzelle – zum Schreiben klicken',
  'cell.changed': 'Seit dem letzten Speichern geändert',
  'cell.addHere': 'Zelle hinzufügen',
  'cell.textPlaceholder': 'Markdown schreiben: **fett**, *kursiv*, # Überschrift, - Liste …',
  'cell.deleted': 'Zelle gelöscht',
  'cell.undo': 'Rückgängig',

  // Recent files: File menu, start page rows, relative time, alert for a vanished file.
  'recent.title': 'Zuletzt geöffnet',
  'recent.now': 'gerade eben',
  'recent.missing': 'Datei nicht gefunden',
  'recent.remove': 'Aus der Liste entfernen',
  'recent.clear': 'Liste leeren',
  'recent.gone': '„{name}“ gibt es nicht mehr und wurde aus der Liste entfernt.',

  // File actions: File menu, tab bar, save question, toasts and alerts.
  'file.new': 'Neu',
  'file.open': 'Öffnen…',
  'file.save': 'Speichern',
  'file.saveAs': 'Speichern unter…',
  'file.example': 'Beispiel öffnen',
  'file.unsaved': 'Ungespeicherte Änderungen',
  'file.saveQuestion': 'Änderungen an „{name}“ speichern?',
  'file.dontSave': 'Nicht speichern',
  'file.close': 'Schließen',
  'file.quit': 'Beenden',
  'file.cancel': 'Abbrechen',
  'file.saved': 'Gespeichert',
  'file.error': 'Die Datei konnte nicht geöffnet oder gespeichert werden: {message}',
  'file.replaceQuestion': '„{name}“ gibt es schon. Ersetzen?',
  'file.replace': 'Ersetzen',

  // Export as a web page: File menu, toast, and the texts of the exported page.
  'export.menu': 'Als Webseite exportieren…',
  'export.saved': 'Exportiert als {name}',
  'export.snapshot':
    'Ein Abbild dieses Notizbuchs mit den Ergebnissen seiner letzten Ausführung. Die lebende Seite der HTML-, CSS- und JavaScript-Zellen gehört nicht dazu.',
  'export.pageNote': 'Diese Zelle baut in TovrelKit die lebende Seite auf; die Seite selbst lässt sich nicht exportieren.',
  'export.staleNote':
    'Veraltet: Eine Zelle darüber wurde danach erneut ausgeführt, dieses Ergebnis ist daher vielleicht nicht mehr aktuell.',
  'export.notRunNote': 'Diese Zelle wurde nicht ausgeführt: Es gibt noch kein Ergebnis.',
  'export.skippedNote': 'Nicht ausgeführt: Eine Zelle darüber ist fehlgeschlagen.',
  'export.phpToPage': 'Als HTML in die Seite geschrieben:',
  'export.imageLeftOut': 'Bild nicht enthalten: {name}',
  'export.footer': 'Aus TovrelKit exportiert am {date}',

  // Crash backup: toast at start-up.
  'backup.restored': 'Nach einem unerwarteten Ende wiederhergestellt: {n} Dokument(e) mit ungespeicherten Änderungen',

  // Running: top-bar button, cell head, status markers, banner of a document that has not run.
  'run.all': 'Alle ausführen',
  'run.running': 'Läuft…',
  'run.stop': 'Anhalten',
  'run.stopHint': 'Ausführung und Skripte der Seite anhalten (Strg+.)',
  'run.cell': 'Zelle ausführen (Strg+Enter)',
  'run.execNo': 'Reihenfolge der Ausführung',
  'run.stale': 'veraltet',
  'run.staleHint':
    'Eine Zelle darüber wurde danach erneut ausgeführt – führe diese Zelle noch einmal aus, um ihr Ergebnis zu aktualisieren.',
  'run.notRun': 'nicht ausgeführt',
  'run.notYet': 'Die Zellen dieses Dokuments wurden noch nicht ausgeführt.',

  // Start page: headings, intro and the hints of the eight cell tiles.
  'empty.title': 'Beginne mit einer Zelle',
  'empty.welcome': 'Willkommen bei TovrelKit',
  'empty.intro': 'Wähle die Art deiner ersten Zelle. Weitere Zellen jeder Art kannst du jederzeit darunter hinzufügen.',
  'empty.text': 'Notizen und Erklärungen in Markdown',
  'empty.sql': 'Abfragen an die Datenbank des Dokuments',
  'empty.csv': 'Daten aus CSV als Tabelle',
  'empty.html': 'Markup für die Seite',
  'empty.css': 'Gestaltung der Seite',
  'empty.js': 'Skripte für die Seite, mit npm-Bibliotheken',
  'empty.go': 'Go-Programme mit dem Paket tovrel',
  'empty.php': 'PHP-Skripte mit PDO auf der Datenbank',

  // Markdown toolbar of a text cell being edited (tooltips, Done button).
  'md.bold': 'Fett (Strg+B)',
  'md.italic': 'Kursiv (Strg+I)',
  'md.strike': 'Durchgestrichen',
  'md.code': 'Code im Text',
  'md.h1': 'Überschrift 1',
  'md.h2': 'Überschrift 2',
  'md.h3': 'Überschrift 3',
  'md.ul': 'Aufzählung',
  'md.ol': 'Nummerierte Liste',
  'md.task': 'Checkliste',
  'md.quote': 'Zitat',
  'md.hr': 'Trennlinie',
  'md.link': 'Link (Strg+K)',
  'md.image': 'Bild einfügen',
  'md.table': 'Tabelle einfügen',
  'md.done': 'Fertig',

  // SQL cell output: meta lines, statement summaries ({object} is an obj.* text), pager tooltips.
  'sql.rows': '{n, plural, one {# Zeile} other {# Zeilen}}',
  'sql.truncated': 'nur die ersten {n} angezeigt',
  'sql.created': '{object} {name} angelegt',
  'sql.dropped': '{object} {name} gelöscht',
  'sql.altered': '{object} {name} geändert',
  'sql.inserted': '{n, plural, one {# Zeile eingefügt} other {# Zeilen eingefügt}}',
  'sql.updated': '{n, plural, one {# Zeile geändert} other {# Zeilen geändert}}',
  'sql.deleted': '{n, plural, one {# Zeile gelöscht} other {# Zeilen gelöscht}}',
  'sql.done': '{verb} ausgeführt',
  'sql.openInClient': 'Im Datenbereich anzeigen',
  'sql.prev': 'Vorherige Seite',
  'sql.next': 'Nächste Seite',

  // Object kinds inside sql.created / sql.dropped / sql.altered ("obj." + lower-cased kind).
  'obj.table': 'Tabelle',
  'obj.index': 'Index',
  'obj.view': 'Sicht',
  'obj.trigger': 'Trigger',

  // CSV: cell output, import (data panel, File menu, start page) and the export menu of tables.
  // csv.saved {name}: the last component of the saved path.
  'csv.loaded':
    'Tabelle {table}: {rows, plural, one {# Zeile} other {# Zeilen}}, {cols, plural, one {# Spalte} other {# Spalten}}',
  'csv.preview': 'Vorschau',
  'csv.primaryKey': 'Primärschlüssel: {col}',
  'csv.import': 'CSV importieren',
  'csv.importHint': 'Eine CSV-Datei in eine neue CSV-Zelle laden',
  'csv.imported': 'Tabelle {table} importiert ({rows} Zeilen)',
  'csv.converted': 'aus Windows-1252 umgewandelt',
  'csv.big': 'große Datei – ihre Daten werden Teil des Dokuments',
  'csv.tooLarge': 'Die CSV-Datei ist größer als 20 MB – zu groß, um Teil eines Dokuments zu werden.',
  'csv.exportHint': 'Als CSV-Datei exportieren',
  'csv.comma': 'CSV mit Kommas',
  'csv.commaHint': 'UTF-8, durch Kommas getrennt – für Datenbanken, Skripte und die meisten Programme',
  'csv.excel': 'CSV für Excel',
  'csv.excelHint': 'Semikolons und Dezimalkomma, wie ein deutsches Excel sie erwartet',
  'csv.saved': 'Als {name} gespeichert',
  'csv.resultName': 'ergebnis',

  // Error texts for the codes of the SQL engine and CSV loading ("err." + code), and the JS
  // error box title. {message} is the error's message; the others are the error's params.
  'err.sql': 'SQL-Fehler',
  'err.timeout': 'Nach {message} abgebrochen',
  'err.attach_forbidden': 'ATTACH ist nicht erlaubt: Jedes Dokument hat genau eine Datenbank.',
  'err.vacuum_into_forbidden': 'VACUUM INTO ist nicht erlaubt (kein Dateizugriff).',
  'err.csv_no_table': 'Eine CSV-Zelle braucht einen Tabellennamen: ```csv table=name',
  'err.csv_parse': 'Die CSV-Daten konnten nicht gelesen werden: {message}',
  'err.csv_empty': 'Die CSV-Zelle ist leer.',
  'err.csv_pk_unknown': 'pk={column}: Die CSV-Daten haben keine Spalte {column}.',
  'err.pk_not_unique': 'Spalte {column} kann kein Primärschlüssel sein: Der Wert {value} kommt {n}× vor.',
  'err.pk_empty':
    'Spalte {column} kann kein Primärschlüssel sein: {n, plural, one {# Zeile hat} other {# Zeilen haben}} keinen Wert.',
  'err.js': 'JavaScript-Fehler',

  // Primary key: column menu of the data panel and diagram, toasts, SQL comment lines of the
  // rebuild (one comment line per text line). {column}: the key column; {table}: its table.
  'pk.set': 'Zum Primärschlüssel machen',
  'pk.setHint': 'Die Werte der Spalte müssen eindeutig und nicht leer sein',
  'pk.remove': 'Primärschlüssel entfernen',
  'pk.rightClick': 'Rechtsklick für Schlüssel, Typ und mehr',
  'pk.setCsv': '{column} ist jetzt der Primärschlüssel – in der CSV-Zelle geändert',
  'pk.removedCsv': 'Primärschlüssel entfernt – in der CSV-Zelle geändert',
  'pk.setSql': '{column} ist jetzt der Primärschlüssel – siehe die neue SQL-Zelle',
  'pk.removedSql': 'Primärschlüssel entfernt – siehe die neue SQL-Zelle',
  'pk.comment':
    '{column} wird Primärschlüssel von {table}.\nSQLite kann mit ALTER TABLE keinen Primärschlüssel hinzufügen, deshalb wird die Tabelle neu aufgebaut:\nneue Tabelle, Zeilen kopieren, alte Tabelle löschen, umbenennen – Indizes und Trigger werden neu angelegt.',
  'pk.commentRemove':
    'Primärschlüssel von {table} entfernen.\nSQLite kann mit ALTER TABLE keinen Primärschlüssel entfernen, deshalb wird die Tabelle neu aufgebaut:\nneue Tabelle, Zeilen kopieren, alte Tabelle löschen, umbenennen – Indizes und Trigger werden neu angelegt.',

  // Snippet menu of code cells: label and description per snippet ("snip." + id + ".label" /
  // ".desc"), the CSV options, the menu buttons and the note under the list.
  'snip.jsQuery.label': 'Zeilen abfragen',
  'snip.jsQuery.desc': 'sql() mit ?-Platzhalter, zeigt die Zeilen als Tabelle',
  'snip.jsInsert.label': 'Zeile einfügen',
  'snip.jsInsert.desc': 'INSERT über sql(), gibt lastInsertId aus',
  'snip.jsUpdate.label': 'Zeilen ändern',
  'snip.jsUpdate.desc': 'UPDATE über sql(), gibt changes aus',
  'snip.jsTagged.label': 'Tagged Template',
  'snip.jsTagged.desc': 'sql`…` – eingesetzte Werte werden automatisch zu Parametern',
  'snip.jsDisplay.label': 'Wert anzeigen',
  'snip.jsDisplay.desc': 'display() zeigt Objekte und Arrays als Tabelle',
  'snip.jsImport.label': 'Bibliothek importieren',
  'snip.jsImport.desc': 'import aus npm – wird beim Ausführen des Dokuments geladen',
  'snip.jsList.label': 'Liste füllen',
  'snip.jsList.desc': 'Schreibt die Zeilen einer Abfrage in eine Liste auf der Seite',
  'snip.jsButton.label': 'Klick auf einen Knopf',
  'snip.jsButton.desc': 'Ein Klick auf einen Knopf fügt eine Zeile ein',
  'snip.sqlCreate.label': 'Tabelle anlegen',
  'snip.sqlCreate.desc': 'INTEGER PRIMARY KEY, NOT NULL und REFERENCES',
  'snip.sqlInsert.label': 'Zeilen einfügen',
  'snip.sqlInsert.desc': 'INSERT INTO … VALUES mit mehreren Zeilen',
  'snip.sqlJoin.label': 'Zwei Tabellen verknüpfen',
  'snip.sqlJoin.desc': 'SELECT … JOIN … ON',
  'snip.sqlSchema.label': 'Tabellen auflisten',
  'snip.sqlSchema.desc': 'Abfrage von sqlite_schema',
  'snip.sqlColumns.label': 'Spalten anzeigen',
  'snip.sqlColumns.desc': 'pragma_table_info: Namen, Typen, Schlüssel',
  'snip.sqlForeign.label': 'Fremdschlüssel anzeigen',
  'snip.sqlForeign.desc': 'pragma_foreign_key_list einer Tabelle',
  'snip.sqlTransaction.label': 'Transaktion',
  'snip.sqlTransaction.desc': 'BEGIN … COMMIT um mehrere Anweisungen',
  'snip.htmlOutput.label': 'Ausgabebereich',
  'snip.htmlOutput.desc': 'Ein Element, in das Skripte schreiben',
  'snip.htmlList.label': 'Liste',
  'snip.htmlList.desc': 'Eine leere Liste für Zeilen aus der Datenbank',
  'snip.htmlButton.label': 'Knopf',
  'snip.htmlButton.desc': 'Ein Knopf mit id für einen Klick-Handler',
  'snip.htmlForm.label': 'Formular',
  'snip.htmlForm.desc': 'Eingabefelder und ein Knopf',
  'snip.htmlCanvas.label': 'Canvas',
  'snip.htmlCanvas.desc': 'Eine Zeichenfläche für Skripte',
  'snip.cssTable.label': 'Tabellenstil',
  'snip.cssTable.desc': 'Rahmen, Abstände und eine schattierte Kopfzeile',
  'snip.cssDark.label': 'Dunkelmodus',
  'snip.cssDark.desc': '@media (prefers-color-scheme: dark)',
  'snip.goImport.label': 'tovrel importieren',
  'snip.goImport.desc': 'Das Paket für die Datenbank des Dokuments',
  'snip.goQuery.label': 'Zeilen abfragen',
  'snip.goQuery.desc': 'tovrel.Query mit ?-Platzhalter',
  'snip.goExec.label': 'Daten ändern',
  'snip.goExec.desc': 'tovrel.Exec für INSERT, UPDATE und DELETE',
  'snip.goScan.label': 'Zeilen mit Scan lesen',
  'snip.goScan.desc': 'tovrel.DB() mit Query, Next und Scan',
  'snip.goQueryRow.label': 'Eine Zeile lesen',
  'snip.goQueryRow.desc': 'QueryRow(…).Scan in Variablen',
  'snip.goDisplay.label': 'Wert anzeigen',
  'snip.goDisplay.desc': 'tovrel.Display zeigt Slices und Maps als Tabelle',
  'snip.goStruct.label': 'Slice von Structs',
  'snip.goStruct.desc': 'Zeilen als Slice von Structs, als Tabelle angezeigt',
  'snip.phpConnect.label': 'Mit der Datenbank verbinden',
  'snip.phpConnect.desc': 'PDO auf sqlite:/work/tovrel.db mit Exceptions',
  'snip.phpQuery.label': 'Zeilen abfragen',
  'snip.phpQuery.desc': 'Prepared Statement mit ?-Platzhalter',
  'snip.phpInsert.label': 'Zeile einfügen',
  'snip.phpInsert.desc': 'INSERT als Prepared Statement',
  'snip.phpTable.label': 'HTML-Tabelle',
  'snip.phpTable.desc': 'Gibt die Zeilen als HTML-Tabelle aus (mit output=html)',
  'snip.csvPk.label': 'Primärschlüssel',
  'snip.csvPk.desc': 'Eine Spalte zum Primärschlüssel machen – ersetze spalte durch ihren Namen',
  'snip.csvNoPk.label': 'kein Primärschlüssel',
  'snip.csvNoPk.desc': 'Die Tabelle ohne Primärschlüssel laden',
  'snip.csvSemicolon.label': 'Semikolon',
  'snip.csvSemicolon.desc': 'Die Felder sind durch Semikolons getrennt',
  'snip.csvTab.label': 'Tabulator',
  'snip.csvTab.desc': 'Die Felder sind durch Tabulatoren getrennt',
  'snip.button': 'Bausteine',
  'snip.options': 'Optionen',
  'snip.hint': 'Ein fertiges Beispiel einfügen',
  'snip.csvHint': 'Festlegen, wie die CSV-Daten gelesen werden',
  'snip.tab': 'Tab springt zum nächsten Feld',

  // Go cells: error box titles by kind, explanations, warnings, the Format button.
  'go.error.compile': 'Go-Fehler',
  'go.error.panic': 'panic',
  'go.error.timeout': 'Abgebrochen',
  'go.error.crash': 'Das Go-Programm ist abgestürzt',
  'go.stackOverflow': 'Stapelüberlauf – vermutlich eine Rekursion, die nie endet. Hat deine Funktion eine Abbruchbedingung?',
  'go.timeout': 'Die Zelle lief länger als {time} und wurde abgebrochen. Eine Endlosschleife?',
  'go.notGo': 'Der Interpreter hat das ausgeführt, der Go-Compiler würde es aber ablehnen:',
  'go.format': 'Formatieren',
  'go.formatHint': 'Den Code so formatieren, wie gofmt es tut',

  // PHP: cell output, set-up control and PHP dialog (Settings menu). {size}, {done}, {total}:
  // megabytes as formatted numbers without unit; {version}: the PHP version.
  'php.needed': 'PHP-Zellen brauchen die PHP-Laufzeitumgebung – ein einmaliger Download.',
  'php.download': 'PHP herunterladen ({size} MB)',
  'php.downloading': 'Download läuft: {done} von {total} MB',
  'php.intro':
    'PHP-Zellen laufen mit einer nach WebAssembly übersetzten PHP-Laufzeitumgebung. Sie wird einmal heruntergeladen und funktioniert danach offline. PDO erreicht die Datenbank des Dokuments als sqlite:/work/tovrel.db.',
  'php.installed': 'PHP {version} ist installiert',
  'php.remove': 'PHP entfernen',
  'php.text': 'Text',
  'php.outputHint': 'Die Ausgabe als Text unter der Zelle oder als HTML auf der Seite zeigen',
  'php.onPage': 'Die Ausgabe steht auf der Seite',
  'php.error.php': 'PHP-Fehler',
  'php.error.timeout': 'Abgebrochen',
  'php.error.runtime': 'PHP wurde beendet',

  // Libraries: JS cell output (missing packages), Run button while loading, libraries dialog
  // (Document menu). libs.close is the Close button of every dialog. {size}: formatted size with
  // its unit ("1.2 MB", "56 KB"); {spec}: the import specifier; {name}: the package name.
  'libs.loading': 'Bibliotheken werden geladen…',
  'libs.missing': 'Fehlende Bibliotheken – füge sie dem Dokument hinzu:',
  'libs.add': '{name} hinzufügen',
  'libs.adding': '{name} wird hinzugefügt…',
  'libs.failed': 'Bibliothek {spec} konnte nicht geladen werden: {message}',
  'libs.title': 'Bibliotheken',
  'libs.intro': 'Die npm-Bibliotheken dieses Dokuments und ihre Versionen. JavaScript-Zellen importieren sie über ihren Namen.',
  'libs.none': 'Dieses Dokument verwendet noch keine Bibliotheken.',
  'libs.size': 'Größe {size}',
  'libs.notUsed': 'von keiner Zelle verwendet',
  'libs.check': 'Nach Updates suchen',
  'libs.checking': 'Wird geprüft…',
  'libs.upToDate': 'aktuell',
  'libs.update': 'Auf {version} aktualisieren',
  'libs.major': 'neue Hauptversion – dein Code muss eventuell angepasst werden',
  'libs.remove': 'Entfernen',
  'libs.apply': 'Änderungen übernehmen',
  'libs.close': 'Schließen',

  // JavaScript cell output: warning line prefix and the text of the warning code js.unsafeSql.
  'js.lineN': 'Zeile {n}',
  'js.unsafeSql':
    'Aus Textstücken zusammengesetztes SQL ist anfällig für SQL-Injection – übergib Werte mit ?-Platzhaltern: sql("… WHERE id = ?", [id])',

  // Side panel: tabs, head buttons, the page button of web cells.
  'panel.data': 'Daten',
  'panel.page': 'Seite',
  'panel.hide': 'Seitenbereich ausblenden',
  'panel.full': 'Volle Breite',
  'panel.normal': 'Normale Breite',
  'panel.showPage': 'Die Seite im Seitenbereich zeigen',

  // Data panel: state bar, schema list, grid footer, console. data.after {n}: 1-based cell
  // position, {label}: the state's label; data.fk: the referenced {table} and {column}.
  'data.state': 'Datenbankstand',
  'data.live': 'Live (aktuell)',
  'data.liveChanged': 'Live – seit dem Lauf geändert',
  'data.empty': 'Leer (vor der ersten Zelle)',
  'data.after': 'Nach Zelle {n}: {label}',
  'data.before': 'Vor dieser Zelle',
  'data.noTables': 'Noch keine Tabellen.',
  'data.rows': '{n, plural, one {# Zeile} other {# Zeilen}}',
  'data.view': 'Sicht',
  'data.pk': 'Primärschlüssel',
  'data.fk': 'Fremdschlüssel auf {table}.{column}',
  'data.console': 'Konsole',
  'data.consoleHint': 'Abfragen hier laufen auf einer Kopie – das Dokument bleibt unverändert.',
  'data.consoleRun': 'Ausführen',
  'data.selectTable': 'Wähle links eine Tabelle.',
  'data.schema': 'Schema',

  // Schema diagram and the view switch of the data panel.
  'er.tables': 'Tabellen',
  'er.diagram': 'Diagramm',
  'er.enlarge': 'Vergrößern',
  'er.open': 'Doppelklick öffnet die Tabelle',
  'er.relayout': 'Anordnen',
  'er.relayoutHint': 'Alle Kästen wieder automatisch anordnen',

  // Structure changes from the data panel: column and table menus, structure dialog (titles,
  // fields, problems), toasts, and the SQL comment lines explaining each change. {table}: the
  // table or view changed; {column}: its column; {name}: the new name; {type}: the new type;
  // {refTable}/{refColumn}: what a foreign key refers to; {tables}: names joined by ", ".
  'struct.newTable': 'Neue Tabelle',
  'struct.addColumn': 'Spalte hinzufügen',
  'struct.rename': 'Umbenennen…',
  'struct.changeType': 'Typ ändern…',
  'struct.setFk': 'Fremdschlüssel setzen…',
  'struct.setFkHint': 'Diese Spalte auf die Zeilen einer anderen Tabelle verweisen lassen',
  'struct.removeFk': 'Fremdschlüssel entfernen',
  'struct.dropColumn': 'Spalte löschen',
  'struct.dropTable': 'Tabelle löschen',
  'struct.dropView': 'Sicht löschen',
  'struct.undo': 'Rückgängig',
  'struct.done': 'Erledigt – siehe die neue SQL-Zelle',
  'struct.failed': 'Das hat nicht geklappt – siehe den Fehler in der neuen SQL-Zelle',
  'struct.tNewTable': 'Neue Tabelle',
  'struct.tAddColumn': 'Spalte zu {table} hinzufügen',
  'struct.tRenameColumn': 'Spalte {column} umbenennen',
  'struct.tRenameTable': 'Tabelle {table} umbenennen',
  'struct.tRenameView': 'Sicht {table} umbenennen',
  'struct.tType': 'Typ von {column} ändern',
  'struct.tFk': 'Fremdschlüssel für {column}',
  'struct.tableName': 'Tabellenname',
  'struct.columns': 'Spalten',
  'struct.name': 'Name',
  'struct.newName': 'Neuer Name',
  'struct.type': 'Typ',
  'struct.notNull': 'Pflicht',
  'struct.default': 'Standardwert',
  'struct.defaultNone': 'keiner',
  'struct.addRow': 'Weitere Spalte',
  'struct.removeRow': 'Diese Spalte entfernen',
  'struct.refTable': 'Referenzierte Tabelle',
  'struct.refColumn': 'Referenzierte Spalte',
  'struct.create': 'Anlegen',
  'struct.apply': 'Übernehmen',
  'struct.note':
    'Die Änderung wird als SQL in eine neue Zelle nach dem angezeigten Stand geschrieben, dann läuft das Dokument neu.',
  'struct.typeHint': 'Die Tabelle wird mit dem neuen Typ neu aufgebaut; SQLite wandelt die Werte um, wo das ohne Verlust geht.',
  'struct.fkHint': 'Jeder Wert dieser Spalte muss dann leer sein oder in der referenzierten Spalte vorkommen.',
  'struct.empty': 'Gib einen Namen ein.',
  'struct.taken': 'Dieser Name ist schon vergeben.',
  'struct.dupColumn': 'Zwei Spalten haben denselben Namen.',
  'struct.needDefault': 'Die Tabelle hat Zeilen, deshalb braucht eine Pflichtspalte einen Standardwert.',
  'struct.lastColumn': 'Eine Tabelle braucht mindestens eine Spalte.',
  'struct.pkDrop': 'Entferne zuerst den Primärschlüssel.',
  'struct.fkDrop': 'Entferne zuerst den Fremdschlüssel.',
  'struct.referenced': 'Wird von {tables} referenziert – entferne zuerst diese Fremdschlüssel.',
  'struct.cNewTable': 'Tabelle {table} anlegen.',
  'struct.cAddColumn': 'Spalte {column} zu {table} hinzufügen.',
  'struct.cRenameColumn': 'Spalte {column} von {table} in {name} umbenennen.',
  'struct.cDropColumn': 'Spalte {column} aus {table} löschen.',
  'struct.cRenameTable': '{table} in {name} umbenennen.',
  'struct.cDropTable': 'Tabelle {table} löschen.',
  'struct.cDropView': 'Sicht {table} löschen.',
  'struct.cType':
    'Typ von {column} in {table} in {type} ändern.\nSQLite kann den Typ einer Spalte nicht mit ALTER TABLE ändern, deshalb wird die Tabelle neu aufgebaut:\nneue Tabelle, Zeilen kopieren, alte Tabelle löschen, umbenennen – Indizes und Trigger werden neu angelegt.',
  'struct.cFk':
    '{column} von {table} verweist auf {refTable}.{refColumn}.\nSQLite kann mit ALTER TABLE keinen Fremdschlüssel hinzufügen, deshalb wird die Tabelle neu aufgebaut:\nneue Tabelle, Zeilen kopieren, alte Tabelle löschen, umbenennen – Indizes und Trigger werden neu angelegt.',
  'struct.cFkRemove':
    'Fremdschlüssel von {column} in {table} entfernen.\nSQLite kann mit ALTER TABLE keinen Fremdschlüssel entfernen, deshalb wird die Tabelle neu aufgebaut:\nneue Tabelle, Zeilen kopieren, alte Tabelle löschen, umbenennen – Indizes und Trigger werden neu angelegt.',

  // Editing grid of the data panel: bar, row controls, SQL preview.
  'grid.edit': 'Bearbeiten',
  'grid.cancel': 'Bearbeiten abbrechen',
  'grid.editHint': 'Zeilen bearbeiten – die Änderungen werden zu einer neuen SQL-Zelle',
  'grid.noPk': 'Zeilen lassen sich nur in Tabellen mit Primärschlüssel bearbeiten.',
  'grid.noView': 'Eine Sicht lässt sich nicht ändern.',
  'grid.delete': 'Zeile löschen',
  'grid.undelete': 'Zeile behalten',
  'grid.removeNew': 'Neue Zeile entfernen',
  'grid.addRow': 'Zeile hinzufügen',
  'grid.hint': 'Zelle anklicken, um sie zu ändern · NULL für keinen Wert',
  'grid.preview': 'Dieses SQL wird geschrieben',
  'grid.nothing': 'Noch keine Änderungen.',
  'grid.discard': 'Verwerfen',
  'grid.apply': 'Als SQL-Zelle schreiben',

  // Editing grid: rows the grid cannot name safely by their key values, blob cells, and the
  // warning after writing. {n}: number of statements.
  'grid.keyNull':
    'Diese Zeile lässt sich hier nicht bearbeiten: Ihr Schlüssel hat keinen Wert (NULL), das SQL träfe jede solche Zeile.',
  'grid.keyBlob':
    'Diese Zeile lässt sich hier nicht bearbeiten: Ihr Schlüssel besteht aus Binärdaten, die das Raster nicht als SQL schreiben kann.',
  'grid.keyBig':
    'Diese Zeile lässt sich hier nicht bearbeiten: Ihr Schlüssel ist eine Zahl, zu groß, um genau angezeigt zu werden.',
  'grid.keyDate':
    'Diese Zeile lässt sich hier nicht bearbeiten: Ihr Schlüssel ist ein Datum, das anders angezeigt als gespeichert wird.',
  'grid.blobCell': 'Binärdaten lassen sich hier nicht bearbeiten.',
  'grid.noRowChanged':
    '{n, plural, one {# Anweisung hat keine Zeile geändert} other {# Anweisungen haben keine Zeile geändert}} – siehe die neue SQL-Zelle',

  // Page tab of the side panel: empty page and the list of page messages.
  'page.empty': 'Die Seite ist leer. HTML-, CSS- und JS-Zellen bauen sie von oben nach unten auf.',
  'page.console': 'Meldungen der Seite',

  // Shortcut texts in menus: the modifier key.
  'key.mod': 'Strg',

  // Settings menu: theme and language headings and the theme choices.
  'theme.label': 'Farbschema',
  'theme.light': 'Hell',
  'theme.dark': 'Dunkel',
  'theme.system': 'Wie das System',
  'lang.label': 'Sprache',
};
