import { describe, expect, it } from 'vitest';
import { whenNearScreen } from './lazyMount';

// Outside a browser there is no IntersectionObserver: every wait ends in the next free slice.
const element = {} as Element;
const nextSlice = () => new Promise((resolve) => setTimeout(resolve, 5));

describe('whenNearScreen without an observer', () => {
  it('calls back once, later, in the order of the requests, and not after a cancel', async () => {
    const calls: string[] = [];
    whenNearScreen(element, () => calls.push('a'));
    const cancelB = whenNearScreen(element, () => calls.push('b'));
    const cancelC = whenNearScreen(element, () => calls.push('c'));
    expect(calls).toEqual([]);
    cancelB();
    await nextSlice();
    expect(calls).toEqual(['a', 'c']);
    cancelC();
    await nextSlice();
    expect(calls).toEqual(['a', 'c']);
  });
});
