// Exec of a SELECT of 10,000 rows x 6 columns (integers, reals, texts) including its JSON
// text, against a bare sqlite3_step loop that reads the same values from the same database
// in the same run. Target: ratio <= 3.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/db/db.h"
#include "core/db/json_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kQuery = "SELECT id, qty, price, name, ratio, note FROM items";
constexpr int kRounds = 31;

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

template <class Fn>
double timeOnce(Fn&& fn) {
  const auto start = Clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Reads every value of the query the way any consumer must: integers, doubles, text bytes.
std::size_t bareStepLoop(sqlite3* conn) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(conn, kQuery, -1, &stmt, nullptr);
  std::size_t checksum = 0;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    for (int column = 0; column < 6; ++column) {
      switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER: checksum += static_cast<std::size_t>(sqlite3_column_int64(stmt, column)); break;
        case SQLITE_FLOAT: checksum += static_cast<std::size_t>(sqlite3_column_double(stmt, column)); break;
        default:
          checksum += static_cast<unsigned char>(sqlite3_column_text(stmt, column)[0]) +
                      static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
      }
    }
  }
  sqlite3_finalize(stmt);
  return checksum;
}

}  // namespace

int main() {
  auto opened = tovrel::db::Db::open();
  if (!opened) {
    std::fprintf(stderr, "open: %s\n", opened.error().c_str());
    return 1;
  }
  tovrel::db::Db& db = **opened;
  auto setup = db.exec(
      "CREATE TABLE items(id INTEGER PRIMARY KEY, qty INTEGER, price REAL, name TEXT, ratio REAL, "
      "note TEXT);"
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000) "
      "INSERT INTO items SELECT x, x * 7 % 1000, x * 0.37, 'item number ' || x, 1.0 / x, "
      "printf('note %d with a little more text, \"quoted\"', x) FROM n;");
  if (setup.error) {
    std::fprintf(stderr, "setup: %s\n", setup.error->message.c_str());
    return 1;
  }

  std::size_t jsonBytes = 0, checksum = 0;
  const auto execWithJson = [&] {
    auto outcome = db.exec(kQuery);
    jsonBytes = tovrel::db::resultsJson(outcome.results).size();
  };
  const auto execWithNlohmann = [&] {
    auto outcome = db.exec(kQuery);
    jsonBytes = nlohmann::json(outcome.results).dump().size();
  };
  const auto bareLoop = [&] { checksum += db.locked(bareStepLoop); };
  for (int warmUp = 0; warmUp < 3; ++warmUp) {
    bareLoop();
    execWithJson();
  }
  // Rounds interleave the candidates so that a change of load on a shared machine hits all
  // of them alike; each figure is the median over the rounds.
  std::vector<double> bare, fast, viaNlohmann;
  for (int round = 0; round < kRounds; ++round) {
    bare.push_back(timeOnce(bareLoop));
    fast.push_back(timeOnce(execWithJson));
    viaNlohmann.push_back(timeOnce(execWithNlohmann));
  }
  const double bareMs = median(bare), fastMs = median(fast), nlohmannMs = median(viaNlohmann);
  std::printf("Exec + JSON text (json_writer): %.2f ms, %zu bytes\n", fastMs, jsonBytes);
  std::printf("Exec + nlohmann::json dump:     %.2f ms\n", nlohmannMs);
  std::printf("bare sqlite3_step loop:         %.2f ms (checksum %zu)\n", bareMs, checksum);
  std::printf("ratio with nlohmann::json %.2f\n", nlohmannMs / bareMs);
  std::printf("ratio %.2f (target <= 3)\n", fastMs / bareMs);
  return 0;
}
