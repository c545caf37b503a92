import { describe, expect, it } from 'vitest';
import { infoValue, infoWords, withInfoValue } from './infoString';

describe('infoWords', () => {
  it('splits at any run of white space and drops empty words', () => {
    expect(infoWords('  table=a \t pk=id\nsep=;  ')).toEqual(['table=a', 'pk=id', 'sep=;']);
    expect(infoWords('   ')).toEqual([]);
  });
});

describe('infoValue', () => {
  it.each([
    ['output=html', 'output', 'html'],
    ['output=html output=text', 'output', 'text'],
    ['output=text output=html', 'output', 'html'],
    ['table=a sep=;', 'sep', ';'],
    ['x=output=html', 'output', undefined],
    ['x=output=html', 'x', 'output=html'],
    ['collapsed table=a', 'collapsed', ''],
    ['output=', 'output', ''],
    ['outputs=html', 'output', undefined],
    ['', 'output', undefined],
  ])('reads %j at key %j as %j', (info, key, value) => {
    expect(infoValue(info, key)).toBe(value);
  });
});

describe('withInfoValue', () => {
  it.each([
    ['', 'output', 'html', 'output=html'],
    ['a=1  output=text b=2 output=html', 'output', 'html', 'a=1 b=2 output=html'],
    ['a=1 output=html b=2', 'output', null, 'a=1 b=2'],
    ['table=a pk=x sep=;', 'pk', 'none', 'table=a sep=; pk=none'],
    ['table=a pkx=1', 'pk', 'id', 'table=a pkx=1 pk=id'],
  ])('changes %j at %j to %j: %j', (info, key, value, expected) => {
    expect(withInfoValue(info, key, value)).toBe(expected);
  });
});
