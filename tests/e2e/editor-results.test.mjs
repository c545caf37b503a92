// The result table under an SQL cell: paging through 250 rows and the three-click sort cycle.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { codeCells, fence, statusOf, withDocument } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until, untilText } from './lib/wait.mjs';

// 250 rows whose column m is not in row order: m = (7 * i) mod 250.
const rows250 = fence(
  'sql',
  'WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250)\nSELECT i, (7 * i) % 250 AS m FROM n;',
);

appTest('a result of 250 rows pages by 100 and sorts ascending, descending and back', withDocument('zeilen.tovrel', rows250), async (app) => {
  const page = await app.openPage();
  await ui.tab(page, 'zeilen.tovrel').waitFor();
  const cell = codeCells(page, 'sql').first();
  await cell.getByRole('button', { name: 'Run cell (Ctrl+Enter)' }).click();
  await until(async () => (await statusOf(cell)) === 'ok', 'the cell ran');

  const table = cell.locator('.result-table');
  const range = table.locator('.pager .range');
  const previous = table.getByRole('button', { name: 'Previous page' });
  const next = table.getByRole('button', { name: 'Next page' });
  const firstRow = async () => (await table.locator('tbody tr').first().locator('td').allTextContents()).map((text) => text.trim());
  const rowCount = () => table.locator('tbody tr').count();

  await untilText(range, '1–100 / 250');
  assert.equal(await rowCount(), 100);
  assert.ok(await previous.isDisabled());
  await next.click();
  await untilText(range, '101–200 / 250');
  assert.deepEqual(await firstRow(), ['101', String((7 * 101) % 250)]);
  await next.click();
  await untilText(range, '201–250 / 250');
  assert.equal(await rowCount(), 50);
  assert.ok(await next.isDisabled(), 'the last page has no next');
  await previous.click();
  await untilText(range, '101–200 / 250');

  // Sorting goes back to the first page: ascending, descending, then the order of the result.
  const header = table.getByRole('button', { name: 'm', exact: true });
  await header.click();
  await untilText(range, '1–100 / 250');
  assert.deepEqual(await firstRow(), ['250', '0']);
  assert.equal(await table.locator('th').nth(1).getAttribute('aria-sort'), 'ascending');
  await header.click();
  assert.deepEqual(await firstRow(), ['107', '249']);
  assert.equal(await table.locator('th').nth(1).getAttribute('aria-sort'), 'descending');
  await header.click();
  assert.deepEqual(await firstRow(), ['1', '7']);
  assert.equal(await table.locator('th').nth(1).getAttribute('aria-sort'), null);
  assert.match((await cell.locator('.sql-output .meta').textContent()) ?? '', /^250 rows · /);
});
