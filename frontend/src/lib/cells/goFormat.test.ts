import { describe, expect, it } from 'vitest';
import { setBridge } from '../bridge';
import { FakeService } from '../lifecycle/fakeService';
import { formatGoCell } from './goFormat';

describe('formatGoCell', () => {
  it('writes the formatted code into the cell and reports no error', async () => {
    const service = new FakeService({ FormatGo: (code) => ({ code: String(code).replace('x:=1', 'x := 1'), error: '' }) });
    setBridge(service);
    const cell = { body: 'x:=1' };
    expect(await formatGoCell(cell)).toBe('');
    expect(cell.body).toBe('x := 1');
    expect(service.calls).toEqual([{ method: 'FormatGo', args: ['x:=1'] }]);
  });

  it.each([
    [
      'the formatter fails',
      new FakeService({ FormatGo: (code) => ({ code, error: '1:5: expected operand' }) }),
      '1:5: expected operand',
    ],
    [
      'the call is refused',
      new FakeService({ FormatGo: () => Promise.reject(new Error('unknown method FormatGo')) }),
      'unknown method FormatGo',
    ],
  ])('keeps the body and reports the error when %s', async (_name, service, error) => {
    setBridge(service);
    const cell = { body: 'func (' };
    expect(await formatGoCell(cell)).toBe(error);
    expect(cell.body).toBe('func (');
  });

  it('keeps text typed while the call was under way', async () => {
    let answer: (value: unknown) => void = () => {};
    setBridge(new FakeService({ FormatGo: () => new Promise((resolve) => (answer = resolve)) }));
    const cell = { body: 'x:=1' };
    const formatting = formatGoCell(cell);
    cell.body = 'x:=1\ny:=2';
    answer({ code: 'x := 1\n', error: '' });
    expect(await formatting).toBe('');
    expect(cell.body).toBe('x:=1\ny:=2');
  });
});
