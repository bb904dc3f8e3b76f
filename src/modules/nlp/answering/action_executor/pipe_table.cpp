/*
 * Reads the lines of a pipe-delimited table into a typed Frame. read_pipe_table splits the header
 * and rows with split_fields, gathers the cells by column and types a column once all rows are in,
 * because one cell can change the type of the rest. An empty field travels as none from the
 * splitting to the typing, where it becomes NaN or null. The separator row is dropped last, after
 * the typing.
 */
#include "modules/nlp/answering/action_executor/pipe_table.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::action_executor {
namespace {

using Fields = std::vector<std::optional<std::string>>;  // none: an empty field

// The pieces outside the outer pipes count as fields too: "| a | b |" gives none, "a ", "b ",
// none, and an empty line gives a single none.
Fields split_fields(const std::string& line) {
  Fields fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = line.find('|', start);
    std::string field = line.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    const std::size_t first = field.find_first_not_of(' ');
    field = first == std::string::npos ? std::string() : field.substr(first);
    // Tabs or a carriage return alone also make a none, so a "\r\n" line end after the last pipe
    // is not taken for text.
    if (field.empty() || field.find_first_not_of(" \t\r") == std::string::npos)
      fields.emplace_back(std::nullopt);
    else
      fields.emplace_back(field);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return fields;
}

std::optional<Value> as_integer(const std::string& text) {
  try {
    return Value(static_cast<long long>(compat::py_int(text)));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<Value> as_real(const std::string& text) {
  try {
    return Value(compat::py_float(text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<Value> as_truth(const std::string& text) {
  const std::string t = similarity_core::text::strip(text);
  if (t == "True" || t == "TRUE" || t == "true") return Value(true);
  if (t == "False" || t == "FALSE" || t == "false") return Value(false);
  return std::nullopt;
}

// One column's cells typed together, as the reader types a column.
std::vector<Value> typed_column(const std::vector<std::optional<std::string>>& cells) {
  // Converts the whole column or gives none: one cell that fails to convert rejects it, while
  // missing cells pass as nulls.
  auto all = [&](auto convert) {
    std::vector<Value> out;
    for (const auto& cell : cells) {
      if (!cell) {
        out.emplace_back();
        continue;
      }
      auto v = convert(*cell);
      if (!v) return std::optional<std::vector<Value>>();
      out.push_back(*v);
    }
    return std::optional<std::vector<Value>>(std::move(out));
  };
  const bool any_missing = std::any_of(cells.begin(), cells.end(), [](const auto& c) { return !c; });
  if (auto ints = all(as_integer)) {
    if (!any_missing) return *ints;
    // An integer cannot hold NaN, so one gap turns the column into reals: "1", none, "3" becomes
    // 1.0, NaN, 3.0.
    for (auto& v : *ints) v = v.is_null() ? Value(std::nan("")) : Value(static_cast<double>(v.as_int()));
    return *ints;
  }
  if (auto reals = all(as_real)) {
    for (auto& v : *reals)
      if (v.is_null()) v = Value(std::nan(""));
    return *reals;
  }
  // With a gap, truth values fall through to text: "True", none becomes the text "True" and a
  // null.
  if (auto truths = all(as_truth); truths && !any_missing) return *truths;
  std::vector<Value> out;
  // Texts keep what the reader kept, less the blanks before the next pipe.
  for (const auto& cell : cells) out.push_back(cell ? Value(similarity_core::text::strip(*cell)) : Value());
  return out;
}

}  // namespace

Frame read_pipe_table(const std::vector<std::string>& lines) {
  if (lines.empty()) throw std::invalid_argument("no header line");
  const Fields header = split_fields(lines[0]);
  std::vector<std::vector<std::optional<std::string>>> columns(header.size());
  for (std::size_t r = 1; r < lines.size(); ++r) {
    Fields fields = split_fields(lines[r]);
    if (fields.size() > header.size())
      throw std::invalid_argument("Expected " + std::to_string(header.size()) + " fields in line " +
                                  std::to_string(r + 1) + ", saw " + std::to_string(fields.size()));
    // Short rows are padded with none to the header's width, so the loop below can index
    // fields[c].
    fields.resize(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) columns[c].push_back(fields[c]);
  }
  std::map<std::string, int> seen;
  std::vector<std::pair<std::string, std::vector<Value>>> kept;
  for (std::size_t c = 0; c < header.size(); ++c) {
    std::string name = header[c] ? *header[c] : "Unnamed: " + std::to_string(c);
    // The count is read before it is raised, so three headers "a" become a, a.1 and a.2.
    if (int n = seen[name]++; n > 0) name += "." + std::to_string(n);
    // Also true of a column without cells, so a header with no rows below it yields no columns.
    const bool all_empty = std::all_of(columns[c].begin(), columns[c].end(), [](const auto& cell) { return !cell; });
    if (all_empty) continue;
    kept.emplace_back(similarity_core::text::strip(name), typed_column(columns[c]));
  }
  Frame frame = Frame::from_columns(std::move(kept));
  if (frame.rows() == 0) return frame;
  std::string first_row;
  for (std::size_t c = 0; c < frame.cols(); ++c) first_row += compat::py_str(frame.column_at(c)[0]) + " ";
  if (first_row.find("---") == std::string::npos) return frame;
  // The separator cell was typed with its column, so figures below a "---" are texts here: "5"
  // stays "5".
  std::vector<bool> keep(frame.rows(), true);
  keep[0] = false;
  return frame.filter(keep);
}

}  // namespace zembrota::action_executor
