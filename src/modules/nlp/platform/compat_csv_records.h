// compat, comma-separated records: the reader of the vocabularies and the
// tools files written as comma-separated text, taking them as pandas' reader
// does (each record with the line it starts on).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/platform/compat_errors.h"

namespace zembrota::compat {

// One record of a comma-separated text and the line it starts on (1-based).
struct CsvRecord {
  std::size_t line = 0;
  std::vector<std::string> cells;
};

// A comma-separated text that cannot be read (a quoted cell never closed).
class CsvFormatError : public ValueError {
 public:
  CsvFormatError(std::size_t line, const std::string& what) : ValueError(what), line_(line) {}
  std::size_t line() const { return line_; }

 private:
  std::size_t line_;
};

struct CsvReadOptions {
  // Outside quotes, this character ends the line's content (pandas' comment=).
  std::optional<char> comment = std::nullopt;
};

// The records of a comma-separated text as pandas' reader takes them: ","
// between cells, '"' opens a quoted cell at its start ("" inside is one
// quote, line breaks are text), "\n" or "\r\n" ends a line, and a line holding
// only blanks (or only a comment) is no record. Cells are taken as written:
// no trimming, no missing-value markers, no type conversion.
std::vector<CsvRecord> read_csv_records(std::string_view text, const CsvReadOptions& options = {});

}  // namespace zembrota::compat
