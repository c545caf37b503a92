import { describe, expect, it } from 'vitest';
import { pagePlace } from './pagePlacement';

const area = { left: 900, top: 60, width: 400, height: 500 };

describe('pagePlace', () => {
  it.each([
    { name: 'a free area', visible: true, modal: false, layers: [], shown: true },
    { name: 'a hidden page tab', visible: false, modal: false, layers: [], shown: false },
    { name: 'a modal box anywhere', visible: true, modal: true, layers: [], shown: false },
    {
      name: 'a menu reaching into the area',
      visible: true,
      modal: false,
      layers: [{ left: 850, top: 30, width: 240, height: 200 }],
      shown: false,
    },
    {
      name: 'a toast at the bottom over the area',
      visible: true,
      modal: false,
      layers: [{ left: 600, top: 540, width: 640, height: 40 }],
      shown: false,
    },
    {
      name: 'a menu beside the area, touching its edge',
      visible: true,
      modal: false,
      layers: [{ left: 660, top: 30, width: 240, height: 200 }],
      shown: true,
    },
    {
      name: 'a layer not laid out (no size)',
      visible: true,
      modal: false,
      layers: [{ left: 950, top: 100, width: 0, height: 0 }],
      shown: true,
    },
  ])('$name: shown $shown', ({ visible, modal, layers, shown }) => {
    expect(pagePlace(area, visible, modal, layers)).toEqual({ x: 900, y: 60, width: 400, height: 500, shown });
  });

  it('never shows an area without size', () => {
    expect(pagePlace({ left: 0, top: 0, width: 0, height: 300 }, true, false, []).shown).toBe(false);
  });
});
