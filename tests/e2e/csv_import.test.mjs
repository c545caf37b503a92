// CSV import: a file chosen in the dialog becomes a CSV cell after the data panel's shown state,
// the document runs, and the panel shows the new table; the same file twice gives people and
// people_2. The File menu imports into a new document, which goes again when the dialog is
// cancelled.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { appTest } from './lib/app.mjs';
import { codeCells, fence, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

/** @typedef {import('playwright-core').Page} Page */

const peopleCsv = 'name,age\nAnna,31\nBen,27\nClara,45\n';

/** Picks a file of the test's files folder in the open dialog. @param {Page} page @param {string} name */
async function chooseFile(page, name) {
  const chooser = ui.fileChooser(page);
  await chooser.getByRole('option', { name: new RegExp(`^${name.replace('.', '\\.')}`) }).click();
  await chooser.getByRole('button', { name: 'Open', exact: true }).click();
  await chooser.waitFor({ state: 'detached' });
}

/** The names of the schema list. @param {Page} page */
async function tableNames(page) {
  return (await page.locator('.data-panel .table-item .text').allTextContents()).map((text) => text.trim());
}

appTest(
  'the same CSV file imported twice from the data panel gives people and people_2, each cell after the shown state',
  withDocument('import.tovrel', fence('sql', 'CREATE TABLE other(x);')),
  async (app) => {
    writeFileSync(join(app.filesDir, 'people.csv'), peopleCsv);
    const page = await app.openPage();
    await ui.tab(page, 'import.tovrel').waitFor();
    await page.getByRole('banner').getByRole('button', { name: /Data$/ }).click();
    const panel = page.locator('.data-panel');
    const importButton = panel.getByRole('button', { name: '+ Import CSV' });

    for (const [expected, tables] of [
      ['people', ['other', 'people']],
      ['people_2', ['other', 'people', 'people_2']],
    ]) {
      await importButton.click();
      await chooseFile(page, 'people.csv');
      await untilText(ui.toast(page), `Table ${expected} imported (3 rows)`);
      await untilRunEnded(page);
      await until(async () => JSON.stringify(await tableNames(page)) === JSON.stringify(tables), `tables ${tables}`);
      await untilText(panel.locator('.grid .bar .name'), expected);
      await until(async () => (await panel.locator('.grid tbody tr').count()) === 3, 'three rows in the grid');
    }
    const csvCells = codeCells(page, 'csv');
    assert.equal(await csvCells.count(), 2);
    assert.equal(await csvCells.nth(0).getByPlaceholder('table=name').inputValue(), 'table=people');
    assert.equal(await csvCells.nth(1).getByPlaceholder('table=name').inputValue(), 'table=people_2');
    // The state shown is the second import's cell: cell 3 of the document.
    assert.match(await panel.getByRole('combobox', { name: 'Database state' }).locator('option:checked').textContent(), /^After cell 3: CSV · name,age/);
  },
);

appTest('the File menu imports into a new document, and a cancelled dialog leaves no document behind', {}, async (app) => {
  writeFileSync(join(app.filesDir, 'people.csv'), peopleCsv);
  const page = await app.openPage();
  await ui.welcomePage(page);

  await ui.chooseMenuItem(page, 'File', 'Import CSV…');
  await ui.fileChooser(page).getByRole('button', { name: 'Cancel' }).click();
  await ui.welcomePage(page);
  assert.equal(await ui.tab(page, 'Untitled').count(), 0, 'no document left behind');

  await ui.chooseMenuItem(page, 'File', 'Import CSV…');
  await chooseFile(page, 'people.csv');
  await untilText(ui.toast(page), 'Table people imported (3 rows)');
  assert.equal(await ui.tab(page, 'Untitled').count(), 1);
  await until(async () => JSON.stringify(await tableNames(page)) === '["people"]', 'the new table in the data panel');
});

appTest(
  'a CSV file whose cell fails to load shows the cell\'s own error and no success toast',
  withDocument('bad.tovrel', fence('sql', 'SELECT 1;')),
  async (app) => {
    writeFileSync(join(app.filesDir, 'twice.csv'), 'a,a\n1,2\n');
    const page = await app.openPage();
    await ui.tab(page, 'bad.tovrel').waitFor();
    await page.getByRole('banner').getByRole('button', { name: /Data$/ }).click();
    await page.locator('.data-panel').getByRole('button', { name: '+ Import CSV' }).click();
    await chooseFile(page, 'twice.csv');
    const csvCell = codeCells(page, 'csv');
    await untilText(csvCell.getByRole('alert'), 'duplicate column name: a');
    // The panel opens on the new cell's state right before the toast would come.
    const state = page.locator('.data-panel').getByRole('combobox', { name: 'Database state' });
    await until(async () => /^After cell 2: CSV/.test((await state.locator('option:checked').textContent()) ?? ''), 'the new cell\'s state');
    assert.equal(await ui.toast(page).count(), 0, 'no toast');
  },
);
