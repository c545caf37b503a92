import { describe, expect, it } from 'vitest';
import { buildBackupText, parseBackup, restoredActive, restoreSteps, type BackupSource } from './backupText';
import type { DocumentRecord } from '../store/types';

const record = (body: string): DocumentRecord => ({
  frontMatter: '',
  newline: '\n',
  cells: [{ kind: 'text', body, raw: '', dirty: true }],
});

// Stands in for SerializeDoc: the text names the document so tests can see which one it was.
const serialize = async (document: DocumentRecord) => `TEXT:${document.cells[0].body}`;

const savedClean: BackupSource = {
  path: '/home/a/saved.tovrel',
  displayName: '',
  example: false,
  untitledNo: 0,
  dirty: false,
};
const untitledDirty: BackupSource = {
  path: '',
  displayName: '',
  example: false,
  untitledNo: 2,
  dirty: true,
  document: record('draft'),
};
const untitledClean: BackupSource = {
  path: '',
  displayName: '',
  example: false,
  untitledNo: 0,
  dirty: false,
  document: record(''),
};
const exampleClean: BackupSource = {
  path: '',
  displayName: '',
  example: true,
  untitledNo: 0,
  dirty: false,
  document: record('example'),
};
const savedDirty: BackupSource = {
  path: '/home/a/work.tovrel',
  displayName: '',
  example: false,
  untitledNo: 0,
  dirty: true,
  document: record('edited'),
};

describe('buildBackupText', () => {
  it('is empty when no document has unsaved changes', async () => {
    expect(await buildBackupText([], -1, serialize)).toBe('');
    expect(await buildBackupText([savedClean, untitledClean, exampleClean], 0, serialize)).toBe('');
  });

  it('keeps an unsaved untitled document with its text and a clean file by path alone', async () => {
    const text = await buildBackupText([untitledDirty, savedClean], 0, serialize);
    expect(text).toBe(
      '{"version":1,"tabs":[' +
        '{"path":"","displayName":"","example":false,"untitledNo":2,"dirty":true,"text":"TEXT:draft"},' +
        '{"path":"/home/a/saved.tovrel","displayName":"","example":false,"untitledNo":0,"dirty":false}' +
        '],"active":0}',
    );
  });

  it('leaves out clean untitled documents but counts them for the active position', async () => {
    const text = await buildBackupText([untitledClean, exampleClean, savedDirty, savedClean], 3, serialize);
    const backup = JSON.parse(text);
    expect(backup.active).toBe(3);
    expect(
      backup.tabs.map((tab: { path: string; example: boolean; text?: string }) => [tab.path, tab.example, tab.text]),
    ).toEqual([
      ['', true, 'TEXT:example'],
      ['/home/a/work.tovrel', false, 'TEXT:edited'],
      ['/home/a/saved.tovrel', false, undefined],
    ]);
  });

  it('writes 0 as the active position when no document is active', async () => {
    expect(JSON.parse(await buildBackupText([untitledDirty], -1, serialize)).active).toBe(0);
  });

  it('fails as a whole when a document cannot be serialised', async () => {
    const failing = async () => {
      throw new Error('TovrelKit is not reachable');
    };
    await expect(buildBackupText([untitledDirty], 0, failing)).rejects.toThrow('not reachable');
  });
});

describe('parseBackup', () => {
  it.each([
    ['the empty text', ''],
    ['white space', '  \n'],
    ['text that is not JSON', '{"version":1,"tabs":['],
    ['JSON without tabs', '{"version":1,"active":0}'],
    ['a JSON list', '[]'],
    ['a JSON string', '"backup"'],
  ])('restores nothing from %s', (_name, text) => {
    expect(parseBackup(text)).toBeNull();
  });

  it('reads back what buildBackupText wrote', async () => {
    const text = await buildBackupText([untitledDirty, savedClean], 1, serialize);
    expect(parseBackup(text)).toEqual({
      version: 1,
      active: 1,
      tabs: [
        { path: '', displayName: '', example: false, untitledNo: 2, dirty: true, text: 'TEXT:draft' },
        { path: '/home/a/saved.tovrel', displayName: '', example: false, untitledNo: 0, dirty: false },
      ],
    });
  });

  it('drops entries that are not objects and gives mistyped fields their empty values', () => {
    const backup = parseBackup(
      '{"tabs":[7,null,{"path":3,"untitledNo":-1,"dirty":"yes","text":"t"},{"untitledNo":2.5,"example":true}],"active":"1"}',
    );
    expect(backup).toEqual({
      version: 1,
      active: 0,
      tabs: [
        { path: '', displayName: '', example: false, untitledNo: 0, dirty: false, text: 't' },
        { path: '', displayName: '', example: true, untitledNo: 0, dirty: false },
      ],
    });
  });
});

describe('restore decisions', () => {
  it('makes documents from text, reopens clean files and skips entries with neither', () => {
    const backup = parseBackup(
      JSON.stringify({
        version: 1,
        active: 0,
        tabs: [
          { path: '/a/clean.tovrel', displayName: '', example: false, untitledNo: 0, dirty: false },
          { path: '', displayName: '', example: false, untitledNo: 3, dirty: true, text: 'x' },
          { path: '', displayName: '', example: false, untitledNo: 0, dirty: false },
          { path: '/a/edited.tovrel', displayName: '', example: false, untitledNo: 0, dirty: true, text: 'y' },
        ],
      }),
    )!;
    expect(restoreSteps(backup).map((step) => (step.kind === 'file' ? step.path : step.entry.text))).toEqual([
      '/a/clean.tovrel',
      'x',
      'y',
    ]);
  });

  it.each([
    [['a', 'b', 'c'], 1, 'b'],
    [['a', undefined, 'c'], 1, undefined],
    [['a', 'b'], 2, undefined],
    [['a', 'b'], -1, undefined],
    [[], 0, undefined],
  ])('in %j the element at %i is %s', (sequence, active, expected) => {
    expect(restoredActive(sequence as (string | undefined)[], active)).toBe(expected);
  });
});
