/*
 * Implements the authorizer and a per-thread flag that records whether it refused an attach since
 * the last reset.
 */
#include "core/db/attach_guard.h"

#include <sqlite3.h>

namespace tovrel::db {
namespace {

thread_local bool attachDenied = false;

int authorize(void* /*unused*/, int action, const char* fileName, const char* /*unused*/, const char* /*unused*/,
              const char* /*unused*/) {
  if (action != SQLITE_ATTACH) return SQLITE_OK;
  if (fileName != nullptr && fileName[0] == '\0') return SQLITE_OK;
  attachDenied = true;
  // Denying makes the statement fail to prepare with an authorization error, and the flag tells
  // callers why.
  return SQLITE_DENY;
}

}  // namespace

int installAttachGuard(sqlite3* conn) { return sqlite3_set_authorizer(conn, authorize, nullptr); }

void resetAttachDenied() { attachDenied = false; }

bool attachDeniedSince() { return attachDenied; }

}  // namespace tovrel::db
