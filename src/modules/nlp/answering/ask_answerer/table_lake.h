// The data lake of table analysis: the chat's result tables copied into an
// in-memory SQLite database made for one answering call, each table under its
// dataset name, and the one statement a model wrote about them run there.
//
// What a model writes is outside input, so a statement runs only when it is
// one plain SELECT (refused_read_statement, SQLite's reading), and then under
// four guards: the connection is query_only, an authorizer allows reading
// and nothing else (no ATTACH, PRAGMA, writes or load_extension), a time-out
// stops it, and at most `max_rows` rows are read (more is an error, never a
// silently cut table). Only the copy could be touched: the chat's tables are
// never handed to the engine.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

// A statement the lake does not run (not one read statement, or it tried to
// do more than read); the message says why.
class LakeStatementRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A statement the engine failed on, stopped at its time-out, or whose rows
// passed the cap.
class LakeStatementFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LakeLimits {
  std::chrono::milliseconds timeout{10000};
  std::size_t max_rows = 10000;
};

// One table as the model is told about it.
struct LakeTableInfo {
  std::string name;
  std::size_t rows = 0;
  // (column name, SQLite type) in column order.
  std::vector<std::pair<std::string, std::string>> columns;
};

class TableLake {
 public:
  // Copies every table of the pool (in pool order, under its dataset name;
  // "dataset_<n>" for one without a name) or of the plain list. Null values
  // are skipped; repeated column names get "_2", "_3", ...
  explicit TableLake(const dataset_pool::DatasetSink& tables);
  ~TableLake();
  TableLake(const TableLake&) = delete;
  TableLake& operator=(const TableLake&) = delete;

  bool empty() const { return tables_.empty(); }
  const std::vector<LakeTableInfo>& tables() const { return tables_; }
  // The tables for a prompt: one line per table with its row count and its
  // columns with their types; no cell values.
  std::string schema_description() const;

  // The rows of the one statement in `sql` (a final ";" allowed). Throws
  // LakeStatementRefused or LakeStatementFailed.
  Frame run(std::string_view sql, const LakeLimits& limits = {}) const;

 private:
  struct Database;
  std::unique_ptr<Database> db_;
  std::vector<LakeTableInfo> tables_;
};

}  // namespace zembrota::ask_answerer
