// English message table: the reference language. Every key here exists in the German table too
// (de.ts is typed against these keys), in the same order.
//
// Text syntax (filled by catalogue.ts): "{name}" inserts a parameter as it is; a plural form
// "{n, plural, one {# row} other {# rows}}" picks a case by the number in n, "#" being that
// number formatted for the language. Braces always open a placeholder: a text cannot contain a
// literal brace.

export const en = {
  // App shell: name of a new document; tab name of the built-in example.
  'app.untitled': 'Untitled',
  'app.otherPage': 'TovrelKit is open in another tab.',
  'app.useHere': 'Use it here',
  'tab.example': 'Example',

  // Menu bar: menu titles and the items that have no key of their own elsewhere.
  'menu.help': 'Help',
  'menu.collapseAll': 'Collapse all code cells',
  'menu.expandAll': 'Expand all code cells',
  'menu.php': 'PHP…',
  'menu.document': 'Document',
  'menu.libs': 'Libraries…',
  'menu.file': 'File',
  'menu.settings': 'Settings',

  // About dialog (Help menu): about page, license page and component list. {v}: version; {n}:
  // number of components.
  'about.title': 'About TovrelKit',
  'about.version': 'Version {v}',
  'about.intro':
    'A notebook for learning and trying things out: Markdown text and runnable cells of SQL, CSV, HTML, CSS, JavaScript, Go and PHP in one document.',
  'about.freeware': 'Freeware',
  'about.freewareHint': 'Free of charge for private use, school and work. You may pass it on unchanged and free of charge.',
  'about.license': 'License',
  'about.thirdParty': 'Third-party components ({n})',
  'about.thirdPartyTitle': 'Third-party components',
  'about.thirdPartyIntro': 'TovrelKit is built with these open-source components. Click a row to read its license.',
  'about.php':
    'The WebAssembly build of PHP, downloaded only when you set up PHP cells. PHP is distributed under the PHP License 3.01.',
  'about.back': 'Back',

  // File association (Settings menu item and the toasts after changing it).
  'assoc.register': 'Open .tovrel files with TovrelKit',
  'assoc.registered': '.tovrel files open with TovrelKit',
  'assoc.done': 'TovrelKit now opens .tovrel files',
  'assoc.removed': '.tovrel files no longer open with TovrelKit',

  // Search dialog (File menu, Ctrl+Shift+F, start page button).
  'search.menu': 'Search in documents…',
  'search.title': 'Search in documents',
  'search.placeholder': 'Search open and recent documents',
  'search.hint': 'Type to search all open documents and the recently opened files.',
  'search.none': 'No matches',
  'search.open': 'open',
  'search.hits': '{n, plural, one {{n} hit} other {{n} hits}}',
  'search.manyHits': 'more than {n} hits',
  'search.scope': '↑↓ choose · Enter opens · Esc closes',

  // Cell frame and code cell head: buttons, tooltips, folded bar, undo toast.
  'cell.collapse': 'Collapse code',
  'cell.expand': 'Expand code',
  'cell.lines': '{n, plural, one {# line} other {# lines}}',
  'cell.moveUp': 'Move up',
  'cell.moveDown': 'Move down',
  'cell.delete': 'Delete cell',
  'cell.reset': 'Revert to the last saved version',
  'cell.text': 'Text',
  'cell.emptyText': 'Empty text cell – click to write',
  'cell.changed': 'Changed since last saved',
  'cell.addHere': 'Add a cell',
  'cell.textPlaceholder': 'Write Markdown: **bold**, *italic*, # Heading, - list …',
  'cell.deleted': 'Cell deleted',
  'cell.undo': 'Undo',

  // Recent files: File menu, start page rows, relative time, alert for a vanished file.
  'recent.title': 'Recent files',
  'recent.now': 'just now',
  'recent.missing': 'File not found',
  'recent.remove': 'Remove from list',
  'recent.clear': 'Clear list',
  'recent.gone': '“{name}” no longer exists and was removed from the list.',

  // File actions: File menu, tab bar, save question, toasts and alerts.
  'file.new': 'New',
  'file.open': 'Open…',
  'file.save': 'Save',
  'file.saveAs': 'Save as…',
  'file.example': 'Open example',
  'file.unsaved': 'Unsaved changes',
  'file.saveQuestion': 'Save the changes to “{name}”?',
  'file.dontSave': 'Don’t save',
  'file.close': 'Close',
  'file.quit': 'Quit',
  'file.cancel': 'Cancel',
  'file.saved': 'Saved',
  'file.error': 'Could not open or save the file: {message}',
  'file.replaceQuestion': '“{name}” already exists. Replace it?',
  'file.replace': 'Replace',

  // Export as a web page: File menu, toast, and the texts of the exported page.
  'export.menu': 'Export as web page…',
  'export.saved': 'Exported as {name}',
  'export.snapshot':
    'A snapshot of this notebook with the results of its last run. The live page of HTML, CSS and JavaScript cells is not part of it.',
  'export.pageNote': 'This cell builds the live page in TovrelKit; the page itself cannot be exported.',
  'export.staleNote': 'Outdated: a cell above ran again after this one, so this result may no longer be current.',
  'export.notRunNote': 'This cell has not run: there is no result yet.',
  'export.skippedNote': 'Not run: a cell above failed.',
  'export.phpToPage': 'Written to the page as HTML:',
  'export.imageLeftOut': 'Image not included: {name}',
  'export.footer': 'Exported from TovrelKit on {date}',

  // Crash backup: toast at start-up.
  'backup.restored': 'Restored after an unexpected end: {n} document(s) with unsaved changes',

  // Running: top-bar button, cell head, status markers, banner of a document that has not run.
  'run.all': 'Run all',
  'run.running': 'Running…',
  // Stop (Document menu, Ctrl+., and the button beside Run all while a run goes on): ends the run
  // and the page's scripts, and empties the page.
  'run.stop': 'Stop',
  'run.stopHint': 'Stop the run and the scripts of the page (Ctrl+.)',
  'run.cell': 'Run cell (Ctrl+Enter)',
  'run.execNo': 'Execution order',
  'run.stale': 'outdated',
  'run.staleHint': 'A cell above ran again after this one – run this cell again to update its result.',
  'run.notRun': 'not run',
  'run.notYet': 'The cells of this document have not run yet.',

  // Start page: headings, intro and the hints of the eight cell tiles.
  'empty.title': 'Start with a cell',
  'empty.welcome': 'Welcome to TovrelKit',
  'empty.intro': 'Choose the kind of your first cell. You can add more cells of any kind below it at any time.',
  'empty.text': 'Notes and explanations in Markdown',
  'empty.sql': 'Queries on the document’s database',
  'empty.csv': 'Data from CSV as a table',
  'empty.html': 'Markup for the page',
  'empty.css': 'Styles for the page',
  'empty.js': 'Scripts for the page, with npm libraries',
  'empty.go': 'Go programs with the tovrel package',
  'empty.php': 'PHP scripts with PDO on the database',

  // Markdown toolbar of a text cell being edited (tooltips, Done button).
  'md.bold': 'Bold (Ctrl+B)',
  'md.italic': 'Italic (Ctrl+I)',
  'md.strike': 'Strikethrough',
  'md.code': 'Inline code',
  'md.h1': 'Heading 1',
  'md.h2': 'Heading 2',
  'md.h3': 'Heading 3',
  'md.ul': 'Bulleted list',
  'md.ol': 'Numbered list',
  'md.task': 'Checklist',
  'md.quote': 'Quote',
  'md.hr': 'Horizontal line',
  'md.link': 'Link (Ctrl+K)',
  'md.image': 'Insert image',
  'md.table': 'Insert table',
  'md.done': 'Done',

  // SQL cell output: meta lines, statement summaries ({object} is an obj.* text), pager tooltips.
  'sql.rows': '{n, plural, one {# row} other {# rows}}',
  'sql.truncated': 'showing the first {n}',
  'sql.created': '{object} {name} created',
  'sql.dropped': '{object} {name} dropped',
  'sql.altered': '{object} {name} altered',
  'sql.inserted': '{n, plural, one {# row inserted} other {# rows inserted}}',
  'sql.updated': '{n, plural, one {# row updated} other {# rows updated}}',
  'sql.deleted': '{n, plural, one {# row deleted} other {# rows deleted}}',
  'sql.done': '{verb} done',
  'sql.openInClient': 'Show in data panel',
  'sql.prev': 'Previous page',
  'sql.next': 'Next page',

  // Object kinds inside sql.created / sql.dropped / sql.altered ("obj." + lower-cased kind).
  'obj.table': 'Table',
  'obj.index': 'Index',
  'obj.view': 'View',
  'obj.trigger': 'Trigger',

  // CSV: cell output, import (data panel, File menu, start page) and the export menu of tables.
  // csv.saved {name}: the last component of the saved path.
  'csv.loaded': 'Table {table}: {rows, plural, one {# row} other {# rows}}, {cols, plural, one {# column} other {# columns}}',
  'csv.preview': 'Preview',
  'csv.primaryKey': 'primary key: {col}',
  'csv.import': 'Import CSV',
  'csv.importHint': 'Load a CSV file into a new CSV cell',
  'csv.imported': 'Table {table} imported ({rows} rows)',
  'csv.converted': 'converted from Windows-1252',
  'csv.big': 'large file – its data becomes part of the document',
  'csv.tooLarge': 'The CSV file is larger than 20 MB – too large to become part of a document.',
  'csv.exportHint': 'Export as a CSV file',
  'csv.comma': 'CSV with commas',
  'csv.commaHint': 'UTF-8, comma-separated – for databases, scripts and most programs',
  'csv.excel': 'CSV for Excel',
  'csv.excelHint': 'Semicolons and decimal commas, as a German Excel expects them',
  'csv.saved': 'Saved as {name}',
  'csv.resultName': 'result',

  // Error texts for the codes of the SQL engine and CSV loading ("err." + code), and the JS
  // error box title. {message} is the error's message; the others are the error's params.
  'err.sql': 'SQL error',
  'err.timeout': 'Stopped after {message}',
  'err.attach_forbidden': 'ATTACH is not allowed: every document has exactly one database.',
  'err.vacuum_into_forbidden': 'VACUUM INTO is not allowed (no file access).',
  'err.csv_no_table': 'A csv cell needs a table name: ```csv table=name',
  'err.csv_parse': 'The CSV data could not be read: {message}',
  'err.csv_empty': 'The CSV cell is empty.',
  'err.csv_pk_unknown': 'pk={column}: the CSV data has no column {column}.',
  'err.pk_not_unique': 'Column {column} cannot be the primary key: the value {value} occurs {n} times.',
  'err.pk_empty': 'Column {column} cannot be the primary key: {n, plural, one {# row has} other {# rows have}} no value.',
  'err.js': 'JavaScript error',

  // Primary key: column menu of the data panel and diagram, toasts, SQL comment lines of the
  // rebuild (one comment line per text line). {column}: the key column; {table}: its table.
  'pk.set': 'Make primary key',
  'pk.setHint': 'The values of the column must be unique and not empty',
  'pk.remove': 'Remove primary key',
  'pk.rightClick': 'Right-click for key, type and more',
  'pk.setCsv': '{column} is now the primary key – changed in the CSV cell',
  'pk.removedCsv': 'Primary key removed – changed in the CSV cell',
  'pk.setSql': '{column} is now the primary key – see the new SQL cell',
  'pk.removedSql': 'Primary key removed – see the new SQL cell',
  'pk.comment':
    'Make {column} the primary key of {table}.\nSQLite cannot add a primary key with ALTER TABLE, so the table is rebuilt:\nnew table, copy the rows, drop the old table, rename – indexes and triggers are created again.',
  'pk.commentRemove':
    'Remove the primary key of {table}.\nSQLite cannot remove a primary key with ALTER TABLE, so the table is rebuilt:\nnew table, copy the rows, drop the old table, rename – indexes and triggers are created again.',

  // Snippet menu of code cells: label and description per snippet ("snip." + id + ".label" /
  // ".desc"), the CSV options, the menu buttons and the note under the list.
  'snip.jsQuery.label': 'Query rows',
  'snip.jsQuery.desc': 'sql() with a ? placeholder, shows the rows as a table',
  'snip.jsInsert.label': 'Insert a row',
  'snip.jsInsert.desc': 'INSERT through sql(), logs lastInsertId',
  'snip.jsUpdate.label': 'Update rows',
  'snip.jsUpdate.desc': 'UPDATE through sql(), logs changes',
  'snip.jsTagged.label': 'Tagged template',
  'snip.jsTagged.desc': 'sql`…` – inserted values become parameters automatically',
  'snip.jsDisplay.label': 'Show a value',
  'snip.jsDisplay.desc': 'display() shows objects and arrays as a table',
  'snip.jsImport.label': 'Import a library',
  'snip.jsImport.desc': 'import from npm – loaded when the document runs',
  'snip.jsList.label': 'Fill a list',
  'snip.jsList.desc': 'Puts the rows of a query into a list on the page',
  'snip.jsButton.label': 'Button handler',
  'snip.jsButton.desc': 'A click on a button inserts a row',
  'snip.sqlCreate.label': 'Create a table',
  'snip.sqlCreate.desc': 'INTEGER PRIMARY KEY, NOT NULL and REFERENCES',
  'snip.sqlInsert.label': 'Insert rows',
  'snip.sqlInsert.desc': 'INSERT INTO … VALUES with several rows',
  'snip.sqlJoin.label': 'Join two tables',
  'snip.sqlJoin.desc': 'SELECT … JOIN … ON',
  'snip.sqlSchema.label': 'List tables',
  'snip.sqlSchema.desc': 'Query sqlite_schema',
  'snip.sqlColumns.label': 'Show columns',
  'snip.sqlColumns.desc': 'pragma_table_info: names, types, keys',
  'snip.sqlForeign.label': 'Show foreign keys',
  'snip.sqlForeign.desc': 'pragma_foreign_key_list of a table',
  'snip.sqlTransaction.label': 'Transaction',
  'snip.sqlTransaction.desc': 'BEGIN … COMMIT around several statements',
  'snip.htmlOutput.label': 'Output area',
  'snip.htmlOutput.desc': 'An element that scripts write into',
  'snip.htmlList.label': 'List',
  'snip.htmlList.desc': 'An empty list for rows from the database',
  'snip.htmlButton.label': 'Button',
  'snip.htmlButton.desc': 'A button with an id for a click handler',
  'snip.htmlForm.label': 'Form',
  'snip.htmlForm.desc': 'Input fields and a button',
  'snip.htmlCanvas.label': 'Canvas',
  'snip.htmlCanvas.desc': 'A drawing area for scripts',
  'snip.cssTable.label': 'Table style',
  'snip.cssTable.desc': 'Borders, padding and a shaded header row',
  'snip.cssDark.label': 'Dark mode',
  'snip.cssDark.desc': '@media (prefers-color-scheme: dark)',
  'snip.goImport.label': 'Import tovrel',
  'snip.goImport.desc': 'The package for the document’s database',
  'snip.goQuery.label': 'Query rows',
  'snip.goQuery.desc': 'tovrel.Query with a ? placeholder',
  'snip.goExec.label': 'Change data',
  'snip.goExec.desc': 'tovrel.Exec for INSERT, UPDATE and DELETE',
  'snip.goScan.label': 'Read rows with Scan',
  'snip.goScan.desc': 'tovrel.DB() with Query, Next and Scan',
  'snip.goQueryRow.label': 'Read one row',
  'snip.goQueryRow.desc': 'QueryRow(…).Scan into variables',
  'snip.goDisplay.label': 'Show a value',
  'snip.goDisplay.desc': 'tovrel.Display shows slices and maps as a table',
  'snip.goStruct.label': 'Slice of structs',
  'snip.goStruct.desc': 'Rows as a slice of structs, shown as a table',
  'snip.phpConnect.label': 'Connect to the database',
  'snip.phpConnect.desc': 'PDO on sqlite:/work/tovrel.db with exceptions',
  'snip.phpQuery.label': 'Query rows',
  'snip.phpQuery.desc': 'Prepared statement with a ? placeholder',
  'snip.phpInsert.label': 'Insert a row',
  'snip.phpInsert.desc': 'INSERT as a prepared statement',
  'snip.phpTable.label': 'HTML table',
  'snip.phpTable.desc': 'Prints the rows as an HTML table (with output=html)',
  'snip.csvPk.label': 'primary key',
  'snip.csvPk.desc': 'Make a column the primary key – replace spalte with its name',
  'snip.csvNoPk.label': 'no primary key',
  'snip.csvNoPk.desc': 'Load the table without a primary key',
  'snip.csvSemicolon.label': 'semicolon',
  'snip.csvSemicolon.desc': 'The fields are separated by semicolons',
  'snip.csvTab.label': 'tab',
  'snip.csvTab.desc': 'The fields are separated by tabs',
  'snip.button': 'Snippets',
  'snip.options': 'Options',
  'snip.hint': 'Insert a ready-made example',
  'snip.csvHint': 'Choose how the CSV data is read',
  'snip.tab': 'Tab jumps to the next field',

  // Go cells: error box titles by kind, explanations, warnings, the Format button.
  'go.error.compile': 'Go error',
  'go.error.panic': 'panic',
  'go.error.timeout': 'Stopped',
  'go.error.crash': 'The Go program crashed',
  'go.stackOverflow': 'Stack overflow – probably a recursion that never ends. Does your function have a base case?',
  'go.timeout': 'The cell ran longer than {time} and was stopped. An endless loop?',
  'go.notGo': 'The interpreter ran this, but the Go compiler would refuse it:',
  'go.format': 'Format',
  'go.formatHint': 'Format the code the way gofmt does',

  // PHP: cell output, set-up control and PHP dialog (Settings menu). {size}, {done}, {total}:
  // megabytes as formatted numbers without unit; {version}: the PHP version.
  'php.needed': 'PHP cells need the PHP runtime – a one-time download.',
  'php.download': 'Download PHP ({size} MB)',
  'php.downloading': 'Downloading: {done} of {total} MB',
  'php.intro':
    'PHP cells run a PHP runtime compiled to WebAssembly. It is downloaded once and then works offline. PDO reaches the document’s database as sqlite:/work/tovrel.db.',
  'php.installed': 'PHP {version} is installed',
  'php.remove': 'Remove PHP',
  'php.text': 'Text',
  'php.outputHint': 'Show the output as text under the cell or as HTML on the page',
  'php.onPage': 'The output is shown on the page',
  'php.error.php': 'PHP error',
  'php.error.timeout': 'Stopped',
  'php.error.runtime': 'PHP stopped',

  // Libraries: JS cell output (missing packages), Run button while loading, libraries dialog
  // (Document menu). libs.close is the Close button of every dialog. {size}: formatted size with
  // its unit ("1.2 MB", "56 KB"); {spec}: the import specifier; {name}: the package name.
  'libs.loading': 'Loading libraries…',
  'libs.missing': 'Missing libraries – add them to the document:',
  'libs.add': 'Add {name}',
  'libs.adding': 'Adding {name}…',
  'libs.failed': 'Library {spec} could not be loaded: {message}',
  'libs.title': 'Libraries',
  'libs.intro': 'The npm libraries of this document and the versions it uses. JavaScript cells import them by name.',
  'libs.none': 'This document uses no libraries yet.',
  'libs.size': 'size {size}',
  'libs.notUsed': 'not used by any cell',
  'libs.check': 'Check for updates',
  'libs.checking': 'Checking…',
  'libs.upToDate': 'up to date',
  'libs.update': 'Update to {version}',
  'libs.major': 'new major version – your code may need changes',
  'libs.remove': 'Remove',
  'libs.apply': 'Apply changes',
  'libs.close': 'Close',

  // JavaScript cell output: warning line prefix and the text of the warning code js.unsafeSql.
  'js.lineN': 'Line {n}',
  'js.unsafeSql':
    'SQL put together from pieces of text is open to SQL injection – pass values with ? placeholders: sql("… WHERE id = ?", [id])',

  // Side panel: tabs, head buttons, the page button of web cells.
  'panel.data': 'Data',
  'panel.page': 'Page',
  'panel.hide': 'Hide panel',
  'panel.full': 'Full width',
  'panel.normal': 'Normal width',
  'panel.showPage': 'Show the page in the side panel',

  // Data panel: state bar, schema list, grid footer, console. data.after {n}: 1-based cell
  // position, {label}: the state's label; data.fk: the referenced {table} and {column}.
  'data.state': 'Database state',
  'data.live': 'Live (current)',
  'data.liveChanged': 'Live – changed since the run',
  'data.empty': 'Empty (before the first cell)',
  'data.after': 'After cell {n}: {label}',
  'data.before': 'Before this cell',
  'data.noTables': 'No tables yet.',
  'data.rows': '{n, plural, one {# row} other {# rows}}',
  'data.view': 'view',
  'data.pk': 'Primary key',
  'data.fk': 'Foreign key to {table}.{column}',
  'data.console': 'Console',
  'data.consoleHint': 'Queries here run on a copy – the document stays unchanged.',
  'data.consoleRun': 'Run',
  'data.selectTable': 'Choose a table on the left.',
  'data.schema': 'Schema',

  // Schema diagram and the view switch of the data panel.
  'er.tables': 'Tables',
  'er.diagram': 'Diagram',
  'er.enlarge': 'Enlarge',
  'er.open': 'Double-click to open the table',
  'er.relayout': 'Arrange',
  'er.relayoutHint': 'Put all boxes back in automatic order',

  // Structure changes from the data panel: column and table menus, structure dialog (titles,
  // fields, problems), toasts, and the SQL comment lines explaining each change. {table}: the
  // table or view changed; {column}: its column; {name}: the new name; {type}: the new type;
  // {refTable}/{refColumn}: what a foreign key refers to; {tables}: names joined by ", ".
  'struct.newTable': 'New table',
  'struct.addColumn': 'Add column',
  'struct.rename': 'Rename…',
  'struct.changeType': 'Change type…',
  'struct.setFk': 'Set foreign key…',
  'struct.setFkHint': 'Let this column refer to the rows of another table',
  'struct.removeFk': 'Remove foreign key',
  'struct.dropColumn': 'Delete column',
  'struct.dropTable': 'Delete table',
  'struct.dropView': 'Delete view',
  'struct.undo': 'Undo',
  'struct.done': 'Done – see the new SQL cell',
  'struct.failed': 'That did not work – see the error in the new SQL cell',
  'struct.tNewTable': 'New table',
  'struct.tAddColumn': 'Add a column to {table}',
  'struct.tRenameColumn': 'Rename column {column}',
  'struct.tRenameTable': 'Rename table {table}',
  'struct.tRenameView': 'Rename view {table}',
  'struct.tType': 'Change the type of {column}',
  'struct.tFk': 'Foreign key for {column}',
  'struct.tableName': 'Table name',
  'struct.columns': 'Columns',
  'struct.name': 'Name',
  'struct.newName': 'New name',
  'struct.type': 'Type',
  'struct.notNull': 'Required',
  'struct.default': 'Default value',
  'struct.defaultNone': 'none',
  'struct.addRow': 'Another column',
  'struct.removeRow': 'Remove this column',
  'struct.refTable': 'Referenced table',
  'struct.refColumn': 'Referenced column',
  'struct.create': 'Create',
  'struct.apply': 'Apply',
  'struct.note': 'The change is written as SQL into a new cell after the state shown, and the document runs again.',
  'struct.typeHint': 'The table is rebuilt with the new type; SQLite converts the values where it can do so without loss.',
  'struct.fkHint': 'Every value of this column must then be empty or occur in the referenced column.',
  'struct.empty': 'Enter a name.',
  'struct.taken': 'This name is already taken.',
  'struct.dupColumn': 'Two columns have the same name.',
  'struct.needDefault': 'The table has rows, so a required column needs a default value.',
  'struct.lastColumn': 'A table needs at least one column.',
  'struct.pkDrop': 'Remove the primary key first.',
  'struct.fkDrop': 'Remove the foreign key first.',
  'struct.referenced': 'Referenced by {tables} – remove those foreign keys first.',
  'struct.cNewTable': 'Create the table {table}.',
  'struct.cAddColumn': 'Add the column {column} to {table}.',
  'struct.cRenameColumn': 'Rename the column {column} of {table} to {name}.',
  'struct.cDropColumn': 'Delete the column {column} from {table}.',
  'struct.cRenameTable': 'Rename {table} to {name}.',
  'struct.cDropTable': 'Delete the table {table}.',
  'struct.cDropView': 'Delete the view {table}.',
  'struct.cType':
    'Change the type of {column} in {table} to {type}.\nSQLite cannot change the type of a column with ALTER TABLE, so the table is rebuilt:\nnew table, copy the rows, drop the old table, rename – indexes and triggers are created again.',
  'struct.cFk':
    'Let {column} of {table} refer to {refTable}.{refColumn}.\nSQLite cannot add a foreign key with ALTER TABLE, so the table is rebuilt:\nnew table, copy the rows, drop the old table, rename – indexes and triggers are created again.',
  'struct.cFkRemove':
    'Remove the foreign key of {column} in {table}.\nSQLite cannot remove a foreign key with ALTER TABLE, so the table is rebuilt:\nnew table, copy the rows, drop the old table, rename – indexes and triggers are created again.',

  // Editing grid of the data panel: bar, row controls, SQL preview.
  'grid.edit': 'Edit',
  'grid.cancel': 'Cancel editing',
  'grid.editHint': 'Edit rows – the changes become a new SQL cell',
  'grid.noPk': 'Rows can only be edited in tables with a primary key.',
  'grid.noView': 'A view cannot be changed.',
  'grid.delete': 'Delete row',
  'grid.undelete': 'Keep row',
  'grid.removeNew': 'Remove new row',
  'grid.addRow': 'Add row',
  'grid.hint': 'Click a cell to change it · NULL for no value',
  'grid.preview': 'SQL to be written',
  'grid.nothing': 'No changes yet.',
  'grid.discard': 'Discard',
  'grid.apply': 'Write as SQL cell',

  // Editing grid: rows the grid cannot name safely by their key values, blob cells, and the
  // warning after writing. {n}: number of statements.
  'grid.keyNull': 'This row cannot be edited here: its key has no value (NULL), so its SQL would hit every such row.',
  'grid.keyBlob': 'This row cannot be edited here: its key is binary data, which the grid cannot write as SQL.',
  'grid.keyBig': 'This row cannot be edited here: its key is a number too large to be shown exactly.',
  'grid.keyDate': 'This row cannot be edited here: its key is a date shown in another form than stored.',
  'grid.blobCell': 'Binary data cannot be edited here.',
  'grid.noRowChanged': '{n, plural, one {# statement changed no row} other {# statements changed no row}} – see the new SQL cell',

  // Page tab of the side panel: empty page and the list of page messages.
  'page.empty': 'The page is empty. HTML, CSS and JS cells build it from top to bottom.',
  'page.console': 'Page messages',

  // Shortcut texts in menus: the modifier key.
  'key.mod': 'Ctrl',

  // Settings menu: theme and language headings and the theme choices.
  'theme.label': 'Theme',
  'theme.light': 'Light',
  'theme.dark': 'Dark',
  'theme.system': 'System',
  'lang.label': 'Language',
} satisfies Record<string, string>;

/** A key of the message catalogue. */
export type MessageKey = keyof typeof en;
