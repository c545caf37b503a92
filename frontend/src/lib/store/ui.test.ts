import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

vi.mock('../i18n', () => ({ t: (key: string) => key }));

const stored = new Map<string, string>();
vi.stubGlobal('localStorage', {
  getItem: (key: string) => stored.get(key) ?? null,
  setItem: (key: string, value: string) => void stored.set(key, value),
});
stored.set('tovrelkit.panelTab', '"page"');
stored.set('tovrelkit.theme', '"purple"');

const { ui, toastMillis } = await import('./ui.svelte');
const { docs } = await import('./documents.svelte');

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  ui.clearToast();
  vi.useRealTimers();
});

describe('ui state', () => {
  it('reads stored settings once at start, falling back for unknown values', () => {
    expect(ui.panelTab).toBe('page');
    expect(ui.theme).toBe('system');
    expect(ui.panelWidth).toBe(520);
  });

  it('stores the panel tab when it changes and the width only on request', () => {
    ui.panelTab = 'data';
    expect(stored.get('tovrelkit.panelTab')).toBe('"data"');
    ui.panelWidth = 700;
    expect(stored.has('tovrelkit.panelWidth')).toBe(false);
    ui.storePanelWidth();
    expect(stored.get('tovrelkit.panelWidth')).toBe('700');
  });

  it('stores the theme as JSON text', () => {
    ui.applyTheme('dark');
    expect(stored.get('tovrelkit.theme')).toBe('"dark"');
    expect(ui.theme).toBe('dark');
  });

  it('routes editingId, dataState and dataTable to the active document', () => {
    const first = docs.newDocument();
    const second = docs.newDocument();
    ui.openDataPanel('c7', 'kunden');
    expect([ui.panelOpen, ui.panelTab, second.dataState, second.dataTable]).toEqual([true, 'data', 'c7', 'kunden']);
    expect([first.dataState, first.dataTable]).toEqual(['@live', '']);
    ui.openDataPanel('@empty');
    expect(second.dataTable).toBe('kunden');
    docs.activeSid = first.sid;
    ui.editingId = 'c1';
    expect(first.editingId).toBe('c1');
    expect(ui.dataState).toBe('@live');
  });

  it.each([
    ['without an action', null, toastMillis.plain],
    ['with an action', { label: 'Undo', run: () => {} }, toastMillis.withAction],
  ])('hides a toast %s after its time', (_case, action, millis) => {
    ui.showToast('Saved', action);
    vi.advanceTimersByTime(millis - 1);
    expect(ui.toast).toBe('Saved');
    vi.advanceTimersByTime(1);
    expect(ui.toast).toBe('');
    expect(ui.toastAction).toBeNull();
  });

  it('restarts the timer when a toast replaces another', () => {
    ui.showToast('first', { label: 'Undo', run: () => {} });
    vi.advanceTimersByTime(toastMillis.withAction - 100);
    ui.showToast('second');
    expect(ui.toastAction).toBeNull();
    vi.advanceTimersByTime(toastMillis.plain - 1);
    expect(ui.toast).toBe('second');
    vi.advanceTimersByTime(1);
    expect(ui.toast).toBe('');
  });
});
