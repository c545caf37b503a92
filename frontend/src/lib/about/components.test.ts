import { describe, expect, it } from 'vitest';
import { fetchComponentList, fetchComponents } from './components';

const entry = (name: string) => ({ name, version: '1.0', license: 'MIT', text: `text of ${name}` });

/** A fetch that answers each address from a table: a body, a status, or a thrown error. */
function fakeFetch(answers: Record<string, unknown>): typeof fetch {
  return (async (input: RequestInfo | URL) => {
    const answer = answers[String(input)];
    if (answer instanceof Error) throw answer;
    if (typeof answer === 'number') return new Response('nope', { status: answer });
    return new Response(typeof answer === 'string' ? answer : JSON.stringify(answer));
  }) as typeof fetch;
}

describe('the component licence lists', () => {
  it('joins both lists and sorts them by name', async () => {
    const fetcher = fakeFetch({
      '/licenses-frontend.json': [entry('svelte'), entry('acorn')],
      '/licenses-go.json': [entry('SQLite'), entry('github.com/traefik/yaegi')],
    });
    expect((await fetchComponents(fetcher)).map((component) => component.name)).toEqual([
      'acorn',
      'github.com/traefik/yaegi',
      'SQLite',
      'svelte',
    ]);
  });

  it.each([
    ['a failed fetch', new Error('offline')],
    ['a non-success answer', 404],
    ['a body that is no JSON', '<html>'],
    ['a body that is no list', { name: 'x' }],
  ])('counts %s as an empty list', async (_case, answer) => {
    expect(await fetchComponentList('/licenses-go.json', fakeFetch({ '/licenses-go.json': answer }))).toEqual([]);
  });

  it('drops entries without the fields the box shows', async () => {
    const list = [entry('zlib'), { name: 'broken' }];
    expect(await fetchComponentList('/l.json', fakeFetch({ '/l.json': list }))).toEqual([entry('zlib')]);
  });
});
