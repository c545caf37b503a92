import { describe, expect, it } from 'vitest';
import { imageAltText, imageMarkdown } from './images';

describe('imageAltText', () => {
  it.each([
    ['diagram.png', 'diagram'],
    ['archive.tar.gz', 'archive.tar'],
    ['[draft] plan.jpeg', 'draft plan'],
    ['[1].png', '1'],
    ['photo [2].jpg', 'photo 2'],
    ['no extension', 'no extension'],
    ['.hidden', '.hidden'],
  ])('%j gives %j', (name, alt) => {
    expect(imageAltText(name)).toBe(alt);
  });
});

describe('imageMarkdown', () => {
  it('stores the image inside the text as a data address', () => {
    expect(imageMarkdown('a]b.png', 'data:image/png;base64,iVBO')).toBe('![ab](data:image/png;base64,iVBO)');
  });
});
