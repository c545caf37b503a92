// Text cells: writing Markdown with the toolbar, leaving with Escape, the rendered preview.
import assert from 'node:assert/strict';
import { appTest } from './lib/app.mjs';
import { cellFrames, editorOf } from './lib/cells.mjs';
import * as ui from './lib/ui.mjs';
import { until } from './lib/wait.mjs';

appTest('a text cell is written with the toolbar, Escape shows it rendered, a click edits again', {}, async (app) => {
  const page = await app.openPage();
  await ui.welcomePage(page);
  await ui.chooseMenuItem(page, 'File', 'New');
  await ui.tab(page, 'Untitled').waitFor();
  // A new document opens with an empty text cell being edited and focused.
  const cell = cellFrames(page).first();
  const editor = editorOf(cell);
  await until(() => editor.evaluate((element) => element.contains(document.activeElement)), 'the text editor has the focus');

  await page.keyboard.type('Hallo Welt');
  for (let i = 0; i < 4; i++) await page.keyboard.press('Shift+ArrowLeft');
  await cell.getByTitle('Bold (Ctrl+B)').click();
  await cell.getByTitle('Heading 1').click();
  // The toolbar keeps the focus in the editor: typing goes on there.
  await page.keyboard.press('End');
  await page.keyboard.type('!');
  await until(async () => (await editor.textContent()) === '# Hallo **Welt**!', 'the Markdown text');
  assert.ok(await ui.tabIsDirty(page, 'Untitled'));

  await page.keyboard.press('Escape');
  const heading = cell.locator('.markdown h1');
  await heading.waitFor();
  assert.equal((await heading.textContent())?.trim(), 'Hallo Welt!');
  assert.equal((await heading.locator('strong').textContent())?.trim(), 'Welt');
  assert.equal(await editor.count(), 0, 'the editor is gone in the preview');

  // A click on the rendered text edits again; Done leaves.
  await heading.click();
  await editor.waitFor();
  await page.keyboard.press('Control+End');
  await page.keyboard.type('\n\n- [x] erledigt');
  await cell.getByRole('button', { name: 'Done' }).click();
  const task = cell.locator('.markdown li.task');
  await task.waitFor();
  assert.ok(await task.locator('input[type="checkbox"]').isChecked());
  assert.ok(await task.locator('input[type="checkbox"]').isDisabled());
});
