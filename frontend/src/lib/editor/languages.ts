// The editor languages of the cell languages, loaded on demand: each language package is its own
// chunk of the bundle, fetched when the first editor of that language appears. An editor shows
// plain text until its language is there; later editors of the same language get it at once.

import { indentUnit } from '@codemirror/language';
import type { Extension } from '@codemirror/state';

const loaders: Readonly<Record<string, () => Promise<Extension>>> = {
  sql: async () => {
    const { sql, SQLite } = await import('@codemirror/lang-sql');
    return sql({ dialect: SQLite, upperCaseKeywords: true });
  },
  html: async () => (await import('@codemirror/lang-html')).html(),
  css: async () => (await import('@codemirror/lang-css')).css(),
  // Plain JavaScript: no JSX, no TypeScript.
  js: async () => (await import('@codemirror/lang-javascript')).javascript(),
  // gofmt indents with tabs; so does typing in a Go cell.
  go: async () => [(await import('@codemirror/lang-go')).go(), indentUnit.of('\t')],
  // PHP inside HTML when the cell has an opening tag, else plain PHP code, as the cell runs.
  php: async () => (await import('./phpLanguage')).phpCellLanguage(),
  // GitHub-flavoured Markdown (tables, task lists, strikethrough), as text cells render it.
  markdown: async () => {
    const { markdown, markdownLanguage } = await import('@codemirror/lang-markdown');
    return markdown({ base: markdownLanguage });
  },
};

const loaded = new Map<string, Extension>();
const pending = new Map<string, Promise<Extension>>();

/** Whether the editor has a language for this cell language (csv and library blocks have none). */
export function hasEditorLanguage(lang: string): boolean {
  return Object.hasOwn(loaders, lang);
}

/** The language's extension when it has been loaded already, else undefined. */
export function loadedLanguage(lang: string): Extension | undefined {
  return loaded.get(lang);
}

/**
 * Loads the language's extension once (concurrent callers share the load). Rejects when its
 * chunk cannot be fetched; the failure is not kept, so a later editor tries again.
 */
export function loadLanguage(lang: string): Promise<Extension> {
  const done = loaded.get(lang);
  if (done !== undefined) return Promise.resolve(done);
  let load = pending.get(lang);
  if (!load) {
    if (!hasEditorLanguage(lang)) return Promise.reject(new Error(`no editor language for "${lang}"`));
    load = loaders[lang]().then(
      (extension) => {
        loaded.set(lang, extension);
        pending.delete(lang);
        return extension;
      },
      (error: unknown) => {
        pending.delete(lang);
        throw error;
      },
    );
    pending.set(lang, load);
  }
  return load;
}
