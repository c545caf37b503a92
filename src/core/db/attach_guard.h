// The backstop behind the word screen of `forbidden`: an SQLite authorizer, installed on
// every connection of the engine, that refuses to attach a database by file name. Attaching
// with an empty name (what a plain VACUUM does internally) stays allowed; a name that is not
// a plain string (an expression) is refused, since it could name a file.
#pragma once

struct sqlite3;

namespace tovrel::db {

// Installs the authorizer. Call after any sqlite3_deserialize on the connection (which
// attaches through SQL itself). Returns SQLite's result code.
int installAttachGuard(sqlite3* conn);

// Clears this thread's record of a refused attach. Authorizer callbacks run on the thread
// that prepares or steps, which holds the DB lock; so the record belongs to the running
// statement of that thread.
void resetAttachDenied();

// True when the authorizer refused an attach on this thread since resetAttachDenied.
bool attachDeniedSince();

}  // namespace tovrel::db
