// compat, JSON: json.dumps and json.loads as Python writes and reads JSON
// text (stored files, JSON columns and messages were defined by what Python
// prints and parses). JSON goes in and out as nlohmann::ordered_json (key
// order kept); Python values (compat_py_value.h) are written without a tree.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "modules/nlp/platform/compat_errors.h"

namespace zembrota::compat {

class PyValue;

// json_loads failures: "<what>: line L column C (char P)", positions counted in
// characters as Python does.
class JSONDecodeError : public ValueError {
 public:
  JSONDecodeError(std::string message, std::size_t pos, std::size_t lineno, std::size_t colno);
  const std::string& msg() const { return msg_; }
  std::size_t pos() const { return pos_; }
  std::size_t lineno() const { return lineno_; }
  std::size_t colno() const { return colno_; }

 private:
  std::string msg_;
  std::size_t pos_, lineno_, colno_;
};

struct DumpOptions {
  // Pretty-print with this many spaces per level (0 or less: newlines only).
  std::optional<int> indent = std::nullopt;
  bool ensure_ascii = true;
  bool sort_keys = false;
  // NaN/Infinity/-Infinity are written as such; false makes them a ValueError.
  bool allow_nan = true;
  // Defaults: ", " and ": " (with indent: "," and ": ").
  std::optional<std::string> item_separator = std::nullopt;
  std::optional<std::string> key_separator = std::nullopt;
};

// Python's json.dumps. Invalid UTF-8 in texts is written as U+FFFD.
std::string json_dumps(const nlohmann::ordered_json& value, const DumpOptions& options = {});
std::string json_dumps(const nlohmann::json& value, const DumpOptions& options = {});
// json_dumps(value, options) appended to `out`.
void append_json_dump(std::string& out, const nlohmann::ordered_json& value, const DumpOptions& options = {});

// Python's json.loads: NaN, Infinity and -Infinity accepted; integers stay
// integers (beyond 64 bits they become floats), numbers with a fraction or an
// exponent are floats; a repeated key keeps its first place and its last
// value; a lone \uD800-style surrogate becomes U+FFFD. Throws JSONDecodeError.
nlohmann::ordered_json json_loads(std::string_view text);

// json_dumps(to_json(value)) with the default options, appended to `out`
// without the JSON tree in between; and a text as json_dumps writes it.
void append_json_value(std::string& out, const PyValue& value);
void append_json_text(std::string& out, std::string_view text);

}  // namespace zembrota::compat
