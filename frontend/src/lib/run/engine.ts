// Entry point of the run engine: running every cell of a document in order against its session.
//
// The run engine is not built yet. Until it is, `runAll` does nothing at all: it changes no
// document, calls no service method and leaves `running` false, so the Run-all button and menu
// item stay harmless.

import type { DocumentState } from '../store/types';

/** Runs every runnable cell of doc from the top. Not built yet: resolves at once and does nothing. */
export async function runAll(doc: DocumentState): Promise<void> {
  void doc;
}
