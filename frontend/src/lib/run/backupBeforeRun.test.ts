// A run writes the crash backup of a change still waiting for its delay before the page gets any
// code, so an edit typed just before Run survives a cell that freezes the page.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { enableBackups, rememberBackupOnDisk, scheduleBackup, suspendBackups } from '../lifecycle/backup';
import { docs } from '../store/documents.svelte';
import type { DocumentRecord, DocumentState } from '../store/types';
import { runAll, runCell } from './engine';
import { setPageManager } from './pageRunner';
import { installFakes, makeCell } from './testing';
import type { FakeService } from '../lifecycle/fakeService';

let service: FakeService;

/** An open document with one JavaScript cell, as the store holds it. */
function openDocument(body: string): DocumentState {
  const doc = docs.newDocument();
  doc.cells = [makeCell(['js', body])];
  return doc;
}

/** The backup's calls and the page's runs, in their order. */
const backupAndPage = () => service.methods().filter((method) => ['SerializeDoc', 'SaveBackup', 'page.exec'].includes(method));
const savedTexts = () => service.argsOf('SaveBackup').map(([text]) => JSON.parse(text as string).tabs[0].text as string);

beforeEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
  rememberBackupOnDisk('');
  enableBackups();
  ({ service } = installFakes({
    SerializeDoc: (record) => (record as DocumentRecord).cells.map((cell) => cell.body).join('|'),
    SaveBackup: () => null,
    SetDirty: () => null,
  }));
});

afterEach(async () => {
  await suspendBackups();
  setPageManager(null);
});

describe('the backup at the start of a run', () => {
  it.each([
    ['run all', (doc: DocumentState) => runAll(doc)],
    ['run cell', (doc: DocumentState) => runCell(doc.cells[0].id, doc)],
  ])('%s writes a waiting change before the page runs the cell', async (_name, run) => {
    const doc = openDocument('// typed just now');
    scheduleBackup();
    await run(doc);
    expect(backupAndPage()).toEqual(['SerializeDoc', 'SaveBackup', 'page.exec']);
    expect(savedTexts()).toEqual(['// typed just now']);
  });

  it('writes a change made while an earlier cell of the run was under way before the next cell', async () => {
    const doc = openDocument('console.log(1)');
    doc.cells.unshift(makeCell(['sql', 'SELECT 1']));
    service.handlers.RunSQL = () => {
      // Typing while the SQL cell runs, as the watchers see it.
      doc.cells[1].body = '// typed during the run';
      scheduleBackup();
      return { results: [], error: null };
    };
    await runAll(doc);
    expect(backupAndPage()).toEqual(['SerializeDoc', 'SaveBackup', 'page.exec']);
    expect(savedTexts()).toEqual(['SELECT 1|// typed during the run']);
  });

  it('writes nothing when no change is waiting', async () => {
    const doc = openDocument('console.log(1)');
    await runAll(doc);
    expect(service.methods()).not.toContain('SerializeDoc');
    expect(service.methods()).not.toContain('SaveBackup');
    expect(service.methods()).toContain('page.exec');
  });
});
