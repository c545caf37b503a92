// One serve-mode instance, two browser tabs: the first owns it; the second shows a notice and
// starts only when the user takes over, and the first then shows the notice and writes nothing.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { appTest } from './lib/app.mjs';
import * as ui from './lib/ui.mjs';
import { until } from './lib/wait.mjs';

appTest('a second tab shows a notice, takes over on request, and the first tab then stops', {}, async (app) => {
  const first = await app.openPage();
  await ui.welcomePage(first);
  await ui.tile(first, 'SQL').click();
  await until(() => ui.tabIsDirty(first, 'Untitled'), 'an unsaved document in the first tab');
  const backup = join(app.configDir, 'backup.json');
  const backupText = () => {
    try {
      return readFileSync(backup, 'utf8');
    } catch {
      return '';
    }
  };
  await until(() => backupText().includes('sql'), 'the first tab backs its document up', 15_000);

  const second = await app.openPage();
  const notice = (page) => page.getByRole('alert').filter({ hasText: 'TovrelKit is open in another tab.' });
  await notice(second).waitFor();
  assert.equal(await second.getByRole('menubar').count(), 0, 'the second tab shows no application');
  assert.deepEqual(await ui.tabNames(first), ['Untitled'], 'the first tab goes on');

  await notice(second).getByRole('button', { name: 'Use it here' }).click();
  // The second tab starts and restores the first tab's unsaved document from the backup.
  await ui.tab(second, 'Untitled').waitFor();
  await notice(first).waitFor();
  assert.equal(await first.getByRole('menubar').count(), 0, 'the first tab shows only the notice');

  // The new owner's backup is not overwritten by the first tab any more.
  await ui
    .tile(second, 'CSS')
    .click()
    .catch(() => {});
  await ui.chooseMenuItem(second, 'File', 'Open example');
  await until(async () => (await ui.tabNames(second)).length === 2, 'a second document in the second tab');
  await until(
    () => (backupText().match(/"tabs"/) ? JSON.parse(backupText()).tabs.length === 2 : false),
    'the second tab backs up two documents',
    15_000,
  );
  await first.waitForTimeout(2500);
  assert.equal(JSON.parse(backupText()).tabs.length, 2, 'the first tab wrote nothing over it');

  // The first tab can take the instance back: it loads afresh as the owner.
  await notice(first).getByRole('button', { name: 'Use it here' }).click();
  await notice(second).waitFor();
  await until(async () => (await ui.tabNames(first)).length === 2, 'the first tab restores both documents');
});
