// compat, CSV: Python's csv.reader in its default dialect and the UTF-8
// decode check of a text file read as Python reads one. Part of the compat
// unit (compat.h), in a header of its own so that the many users of compat.h
// do not include it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::compat {

// A text that Python's csv reader refuses; the message is Python's
// ("line contains NUL").
class CsvError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Python's csv.reader over `text` in the default dialect: "," between cells,
// '"' quotes a cell (inside quotes "" is one quote and line breaks are text),
// a quote inside an unquoted cell is text, text after a closing quote joins
// the cell, a line ends at "\n", "\r" or "\r\n", an empty line is an empty
// row, and a quoted cell still open at the end of the text ends there. Cells
// are taken exactly as written (no trimming, no type conversion).
std::vector<std::vector<std::string>> csv_rows(std::string_view text);

// Whether bytes.decode("utf-8") accepts the text (no invalid or truncated
// sequence, no surrogate, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view text);

}  // namespace zembrota::compat
