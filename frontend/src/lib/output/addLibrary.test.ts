import { beforeEach, describe, expect, it, vi } from 'vitest';
import { setBridge } from '../bridge';
import { FakeService } from '../lifecycle/fakeService';
import { emptyDocument } from '../store/documents.svelte';
import { addLibrary } from './addLibrary';

const runAll = vi.hoisted(() => vi.fn(async () => {}));
vi.mock('../run/engine', () => ({ runAll }));

let service: FakeService;

beforeEach(() => {
  runAll.mockClear();
  service = new FakeService({
    AddLib: (frontMatter, newline, name) => ({
      frontMatter: `${String(frontMatter)}libs:${String(newline)}  ${String(name)}: 4.17.21${String(newline)}`,
      version: '4.17.21',
    }),
  });
  setBridge(service);
});

describe('adding a missing library', () => {
  it('sends the front matter, the newline and the name, keeps the answer and runs the document', async () => {
    const doc = emptyDocument('d1');
    doc.frontMatter = 'title: x\r\n';
    doc.newline = '\r\n';
    await addLibrary(doc, 'lodash');
    expect(service.argsOf('AddLib')).toEqual([['title: x\r\n', '\r\n', 'lodash']]);
    expect(doc.frontMatter).toBe('title: x\r\nlibs:\r\n  lodash: 4.17.21\r\n');
    expect(runAll).toHaveBeenCalledWith(doc);
  });

  it('leaves the front matter alone and runs nothing when the service fails', async () => {
    service.handlers.AddLib = () => {
      throw new Error('package "lodahs" not found');
    };
    const doc = emptyDocument('d2');
    doc.frontMatter = 'title: x\n';
    await expect(addLibrary(doc, 'lodahs')).rejects.toThrow('package "lodahs" not found');
    expect(doc.frontMatter).toBe('title: x\n');
    expect(runAll).not.toHaveBeenCalled();
  });
});
