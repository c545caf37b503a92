import { describe, expect, it } from 'vitest';
import { bridgeScript, pageDocument, pagePolicy } from './pageDocument';

describe('pageDocument', () => {
  it('is a complete document with charset, base style, import map, bridge and an empty body', () => {
    const text = pageDocument({ a: 'data:text/javascript;base64,QQ==' });
    expect(text.startsWith('<!DOCTYPE html>')).toBe(true);
    const order = ['<meta charset="utf-8">', '<style>', '<script type="importmap">', '<script>(', '<body></body>'].map((part) =>
      text.indexOf(part),
    );
    expect(order.every((position, index) => position >= 0 && (index === 0 || position > order[index - 1]))).toBe(true);
    expect(text).toContain('color:#1d1e22;background:#fff;line-height:1.5');
  });

  it("carries its policy before any script, so a page loaded without the server's answer is held to it", () => {
    const text = pageDocument({});
    const policy = text.indexOf(`<meta http-equiv="Content-Security-Policy" content="${pagePolicy}">`);
    expect(policy).toBeGreaterThan(0);
    expect(policy).toBeLessThan(text.indexOf('<script'));
  });

  it('writes "</" in the import map as "<\\/", so no specifier can close the script element', () => {
    const text = pageDocument({ '</script><script>alert(1)</script>': 'data:x' });
    const map = /<script type="importmap">(.*?)<\/script>/s.exec(text)?.[1] ?? '';
    expect(map).not.toContain('</');
    expect(JSON.parse(map)).toEqual({ imports: { '</script><script>alert(1)</script>': 'data:x' } });
  });

  it('has a bridge script that parses and never closes its own element', () => {
    const script = bridgeScript();
    expect(script.toLowerCase()).not.toContain('</script');
    expect(() => new Function(script)).not.toThrow();
  });
});
