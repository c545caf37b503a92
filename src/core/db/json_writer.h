// A direct JSON writer for the engine's records, for the hot path of returning many rows:
// its text is byte-identical to nlohmann::json(record).dump() (keys in sorted order, the
// same number and string forms), several times faster than building the json tree.
#pragma once

#include <string>
#include <vector>

#include "core/db/records.h"

namespace tovrel::db {

// Append the JSON text of the record to out.
void appendJson(std::string& out, const Value& value);
void appendJson(std::string& out, const StatementResult& result);
void appendJson(std::string& out, const Error& error);

// The JSON text of one StatementResult, of a list of them (a JSON array), of an Error.
std::string resultJson(const StatementResult& result);
std::string resultsJson(const std::vector<StatementResult>& results);
std::string errorJson(const Error& error);

}  // namespace tovrel::db
