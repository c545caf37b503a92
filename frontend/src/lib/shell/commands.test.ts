import { beforeEach, describe, expect, it, vi } from 'vitest';

const runAllCalls: string[] = [];
vi.mock('../run/engine', () => ({ runAll: (doc: { sid: string }) => runAllCalls.push(doc.sid) }));
vi.mock('../lifecycle', () => ({}));
const stopCalls: string[] = [];
vi.mock('../run/stop', () => ({ stopRun: (doc: { sid: string }) => stopCalls.push(doc.sid) }));

import { docs } from '../store/documents.svelte';
import { performShortcut } from './commands';

beforeEach(() => {
  for (const doc of [...docs.items]) docs.removeDocument(doc.sid);
  runAllCalls.length = 0;
});

describe('the Run all shortcut', () => {
  it.each([
    ['an idle document', false],
    ['a document that is running (the new run supersedes it)', true],
  ])('runs all of %s', (_case, running) => {
    const doc = docs.newDocument();
    doc.running = running;
    expect(performShortcut('runAll')).toBe(true);
    expect(runAllCalls).toEqual([doc.sid]);
  });
});

describe('the Stop shortcut', () => {
  it('stops the active document', () => {
    docs.newDocument();
    const active = docs.newDocument();
    docs.activeSid = active.sid;
    stopCalls.length = 0;
    expect(performShortcut('stop')).toBe(true);
    expect(stopCalls).toEqual([active.sid]);
  });
});
