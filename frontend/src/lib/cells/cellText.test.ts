import { describe, expect, it } from 'vitest';
import { firstNonBlankLine, lineCount, phpOutputOnPage, withPhpOutput } from './cellText';

describe('lineCount', () => {
  it.each([
    ['', 0],
    ['SELECT 1;', 1],
    ['SELECT 1;\n', 1],
    ['a\nb', 2],
    ['a\nb\n', 2],
    ['a\n\n', 2],
    ['\n', 1],
    ['a\r\nb\r\n', 2],
  ])('counts %j as %i lines', (body, lines) => {
    expect(lineCount(body)).toBe(lines);
  });
});

describe('firstNonBlankLine', () => {
  it.each([
    ['', ''],
    ['  \n\t\n', ''],
    ['\n\n  -- Kunden  \nSELECT 1;', '-- Kunden'],
    ['SELECT 1;\r\nSELECT 2;', 'SELECT 1;'],
  ])('reads %j as %j', (body, line) => {
    expect(firstNonBlankLine(body)).toBe(line);
  });
});

describe('the PHP output switch', () => {
  it.each([
    ['', true, 'output=html'],
    ['', false, ''],
    ['output=html', false, ''],
    ['output=html', true, 'output=html'],
    ['a=1  output=text b=2 output=html', true, 'a=1 b=2 output=html'],
    ['a=1 output=html b=2', false, 'a=1 b=2'],
  ])('turns %j with page=%s into %j', (info, onPage, expected) => {
    expect(withPhpOutput(info, onPage)).toBe(expected);
    expect(phpOutputOnPage(expected)).toBe(onPage);
  });

  it('reads only the output word with the value html as the page', () => {
    expect(phpOutputOnPage('output=htmlx')).toBe(false);
    expect(phpOutputOnPage('x=output=html')).toBe(false);
    expect(phpOutputOnPage('table=a output=html')).toBe(true);
  });

  it('follows the last output word, as the run does', () => {
    expect(phpOutputOnPage('output=html output=text')).toBe(false);
    expect(phpOutputOnPage('output=text output=html')).toBe(true);
  });
});
