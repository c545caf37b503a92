// Adding a package that a JavaScript cell imports but the document does not pin yet: the service
// pins its latest version in the front matter (AddLib), the document keeps the new front matter,
// and the whole document runs again so the page loads the library.

import { bridge } from '../bridge';
import { runAll } from '../run/engine';
import type { DocumentState } from '../store/types';

/** Answer of AddLib: the new front matter and the version that was pinned. */
export interface FrontMatterResult {
  frontMatter: string;
  version: string;
}

/**
 * Pins the latest version of the package name in doc's front matter and starts Run all. Rejects
 * with the service's error text; the front matter then stays as it was. Resolves once the front
 * matter is stored (the run goes on by itself).
 */
export async function addLibrary(doc: DocumentState, name: string): Promise<void> {
  const answer = await bridge().call('AddLib', doc.frontMatter, doc.newline, name);
  if (typeof answer?.frontMatter !== 'string') throw new Error(`AddLib: no front matter in the answer for ${name}`);
  doc.frontMatter = answer.frontMatter;
  void runAll(doc);
}
