// The bare module specifiers that a document's JavaScript cells import: what Save hands to the
// service so that the bundles of those libraries are embedded in the file. The run engine owns
// the parsing (the same that decides which libraries a run resolves); this module passes it on.

export { collectImports, importedSpecifiers, isBareSpecifier } from '../run/imports';
