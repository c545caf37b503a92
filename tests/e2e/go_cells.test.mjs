// Go cells through the whole application: the front end sends the cell to the service, whose
// worker runs it in the interpreter next to the document's database; prints, displayed tables,
// the type checker's warnings and errors appear under the cell.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { codeCells, fence, statusOf, untilRunEnded, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';

/** @typedef {import('playwright-core').Page} Page */

/** Opens the document given on the command line and runs all its cells. @param {Page} page @param {string} name */
async function runAll(page, name) {
  await ui.tab(page, name).waitFor();
  await page.locator('.banner').getByRole('button', { name: /Run all/ }).click();
  await untilRunEnded(page);
}

appTest(
  'Go cells share declarations, reach the SQL cells\' table, display rows as a table and fail with the line of the fault',
  withDocument(
    'go.tovrel',
    fence('sql', "CREATE TABLE fruit(name TEXT, price REAL);\nINSERT INTO fruit VALUES ('apple', 1.5), ('pear', 2);") +
      fence('go', 'import "fmt"\n\ntype Basket struct{ Items []string }\n\nfunc (b Basket) Count() int { return len(b.Items) }\n\nb := Basket{Items: []string{"apple", "pear"}}\nfmt.Println("items:", b.Count())') +
      fence('go', 'import "tovrel"\n\nrows, err := tovrel.Query("SELECT name, price FROM fruit ORDER BY price DESC")\nif err != nil {\n\tpanic(err)\n}\ntovrel.Display(rows)\nfmt.Println(len(rows), "rows")') +
      fence('go', 'n := 1\nvar s string = n\nfmt.Println(s)'),
  ),
  async (app) => {
    const page = await app.openPage();
    await runAll(page, 'go.tovrel');
    const [declares, queries, fails] = [0, 1, 2].map((i) => codeCells(page, 'go').nth(i));
    assert.equal(await statusOf(declares), 'ok');
    await declares.getByText('items: 2').waitFor();

    assert.equal(await statusOf(queries), 'ok');
    const table = queries.locator('table');
    await table.waitFor();
    assert.deepEqual(await table.locator('thead th').allTextContents().then((h) => h.map((t) => t.trim()).filter(Boolean)), ['name', 'price']);
    assert.match((await table.locator('tbody tr').first().textContent()) ?? '', /pear\s*2/);
    await queries.getByText('2 rows').waitFor();

    assert.equal(await statusOf(fails), 'error');
    // The checker leaves this one to the interpreter (n is a name of the cell's statements).
    await fails.getByText(/cannot use type int as type string/).waitFor();
    await fails.getByText(/Line 2/).waitFor();
  },
);
