// PN_Rset: the result set of one executed command: the rows, the same rows as
// a Frame, the command text and the number of rows fetched or affected.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::data_substrate {

// A row: a tuple of column values, or a model record (a select of a whole
// model, or a stored record).
using RsetRow = std::variant<hostkit::db::Row, hostkit::Record>;
using RsetRows = std::vector<RsetRow>;

// Column type names of a result, when the rows carry them: the first entry
// lists the type name of every column.
using RsetDescription = std::vector<std::vector<std::string>>;

class PN_Rset {
 public:
  // `rset_df` defaults to a frame made from the rows (positional labels 0, 1,
  // ... for tuples; field names for records). `rows_affected_or_fetched` is
  // stored as given and never derived from the rows.
  explicit PN_Rset(std::optional<RsetRows> rset, std::optional<Frame> rset_df = std::nullopt,
                   std::string query_command = "", long long rows_affected_or_fetched = 0,
                   std::optional<RsetDescription> description = std::nullopt);

  std::optional<RsetRows> rset;
  Frame rset_df;
  std::string query_command;
  long long rowcount = 0;
  std::optional<RsetDescription> description;

  // The length of a result set is its rowcount.
  long long size() const { return rowcount; }
  long long count() const { return rowcount; }
  // Iterates the rows; throws std::invalid_argument "The result set (rset) is
  // not iterable or has not been initialized." when there are none.
  RsetRows::const_iterator begin() const;
  RsetRows::const_iterator end() const;
  // The row at `index` (negative counts from the end); throws
  // std::out_of_range past the end or without rows.
  const RsetRow& operator[](long long index) const;
  // The rows' text form: "[(1, 'a'), (2, 'b')]".
  std::string str() const;
  const std::string& printable_query_command() const { return query_command; }
  const std::string& printable_rql() const { return printable_query_command(); }

  // The host record whose id stands in the cell (row, col) — the record itself
  // for record rows at column 0 — or no value. Logs what it found.
  std::optional<hostkit::Record> get_entity(long long row, long long col) const;

 private:
  const RsetRows& rows_or_throw() const;
};

// Text form of one row, as Python prints a tuple or a record.
std::string rset_row_text(const RsetRow& row);

// The id a cell stands for: integers, whole finite reals and digit texts
// (surrounding blanks allowed); booleans and everything else give none.
std::optional<long long> _normalize_entity_id(const hostkit::Value& raw_value);

}  // namespace zembrota::data_substrate
