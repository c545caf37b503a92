import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setBridge } from '../bridge';
import { deferred, FakeService } from '../lifecycle/fakeService';
import type { LibInfo } from '../service/records';
import { docs } from '../store/documents.svelte';
import type { DocumentState } from '../store/types';
import { librariesDialog } from './librariesDialog.svelte';

const runAll = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('../run/engine', () => ({ runAll }));

function row(name: string, version: string, more: Partial<LibInfo> = {}): LibInfo {
  return { name, version, bytes: 0, latest: '', major: false, error: '', ...more };
}

const pinned = 'libs:\n  lodash-es: 4.17.21\n  preact: ^10.0.0\n';

let service: FakeService;
let doc: DocumentState;

beforeEach(() => {
  runAll.mockClear();
  for (const open of [...docs.items]) docs.removeDocument(open.sid);
  doc = docs.newDocument();
  docs.load(
    {
      frontMatter: pinned,
      newline: '\n',
      cells: [
        { kind: 'code', lang: 'js', body: "import { chunk } from 'lodash-es';\nimport { h } from 'preact';" },
        { kind: 'code', lang: 'js', body: "import { useState } from 'preact/hooks';\nimport x from './local.js';" },
        { kind: 'code', lang: 'js', body: "import { broken from 'd3-array'" },
      ],
    },
    '/notes/libs.tovrel',
    doc,
  );
  service = new FakeService({
    LibList: (_frontMatter, _specifiers, latest) =>
      latest
        ? [row('lodash-es', '4.17.21', { latest: '4.17.21' }), row('preact', '^10.0.0', { latest: '11.0.0', major: true })]
        : [row('lodash-es', '4.17.21', { bytes: 30_000 }), row('preact', '^10.0.0')],
    SetLibVersions: (frontMatter, _newline, changes) => `${String(frontMatter)}# changed ${JSON.stringify(changes)}\n`,
  });
  setBridge(service);
  librariesDialog.close();
});

describe('the libraries dialog', () => {
  it('lists the document’s libraries with the bare imports of its cells that parse, without looking up versions', async () => {
    await librariesDialog.show(doc);
    expect(service.argsOf('LibList')).toEqual([[pinned, ['lodash-es', 'preact', 'preact/hooks'], false]]);
    expect(librariesDialog.rows?.map((info) => info.name)).toEqual(['lodash-es', 'preact']);
    expect([...librariesDialog.usedPackages]).toEqual(['lodash-es', 'preact']);
    expect(librariesDialog.checked).toBe(false);
  });

  it('a check asks for the latest versions and marks the rows as checked; a failing call is shown', async () => {
    await librariesDialog.show(doc);
    await librariesDialog.check();
    expect(service.argsOf('LibList').at(-1)).toEqual([pinned, ['lodash-es', 'preact', 'preact/hooks'], true]);
    expect(librariesDialog.checked).toBe(true);
    expect(librariesDialog.rows?.find((info) => info.name === 'preact')?.latest).toBe('11.0.0');
    expect(librariesDialog.checking).toBe(false);

    service.handlers.LibList = () => {
      throw new Error('connection refused');
    };
    await librariesDialog.check();
    expect(librariesDialog.failure).toBe('connection refused');
    expect(librariesDialog.checking).toBe(false);
  });

  it('drops the answer of a check that was overtaken by closing and reopening the dialog', async () => {
    await librariesDialog.show(doc);
    const slow = deferred<LibInfo[]>();
    service.handlers.LibList = () => slow.promise;
    const checking = librariesDialog.check();
    librariesDialog.close();
    service.handlers.LibList = () => [row('lodash-es', '4.17.21')];
    await librariesDialog.show(doc);
    slow.resolve([row('stale', '1.0.0', { latest: '2.0.0' })]);
    await checking;
    expect(librariesDialog.rows?.map((info) => info.name)).toEqual(['lodash-es']);
    expect(librariesDialog.checked).toBe(false);
  });

  it('applies removals and updates: the new front matter makes the document unsaved, the dialog closes and the document runs', async () => {
    await librariesDialog.show(doc);
    await librariesDialog.check();
    librariesDialog.toggleUpdate('preact', '11.0.0');
    librariesDialog.toggleRemoval('lodash-es');
    librariesDialog.toggleRemoval('lodash-es');
    librariesDialog.toggleRemoval('lodash-es');
    expect(librariesDialog.pending).toEqual({ preact: '11.0.0', 'lodash-es': '' });
    expect(docs.isDirty(doc)).toBe(false);

    await librariesDialog.apply();

    expect(service.argsOf('SetLibVersions')).toEqual([[pinned, '\n', { preact: '11.0.0', 'lodash-es': '' }]]);
    expect(doc.frontMatter).toBe(`${pinned}# changed {"preact":"11.0.0","lodash-es":""}\n`);
    expect(docs.isDirty(doc)).toBe(true);
    expect(librariesDialog.open).toBe(false);
    expect(runAll).toHaveBeenCalledWith(doc);
  });

  it('keeps the dialog, the front matter and the run alone when the service refuses the changes', async () => {
    service.handlers.SetLibVersions = () => {
      throw new Error('the front matter is not readable YAML');
    };
    await librariesDialog.show(doc);
    librariesDialog.toggleRemoval('preact');
    await librariesDialog.apply();
    expect(librariesDialog.open).toBe(true);
    expect(librariesDialog.failure).toBe('the front matter is not readable YAML');
    expect(doc.frontMatter).toBe(pinned);
    expect(runAll).not.toHaveBeenCalled();
  });

  it('applies nothing when no change is pending', async () => {
    await librariesDialog.show(doc);
    librariesDialog.toggleRemoval('preact');
    librariesDialog.toggleRemoval('preact');
    expect(librariesDialog.hasChanges).toBe(false);
    await librariesDialog.apply();
    expect(service.argsOf('SetLibVersions')).toEqual([]);
    expect(librariesDialog.open).toBe(true);
  });
});
