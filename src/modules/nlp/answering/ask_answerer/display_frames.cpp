/*
 * Prepares result frames for reading in two separate steps: one returns a formatted copy of a
 * frame, the other writes a frame as pipe-table text. Neither changes the frame it is given.
 * Digits are grouped on decimal text, so whole numbers and reals share one routine.
 */
#include "modules/nlp/answering/ask_answerer/display_frames.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::ask_answerer {
namespace {

// Python's str.title() over ASCII letters: a letter after a non-letter starts
// a word; other letters are lowered.
std::string title_case(std::string text) {
  bool after_letter = false;
  for (char& c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      c = static_cast<char>(after_letter ? std::tolower(u) : std::toupper(u));
      after_letter = true;
    } else {
      // Bytes from 0x80 up belong to multi-byte UTF-8 characters and keep the state, so the "s" of
      // "cafés" stays small.
      after_letter = u >= 0x80 && after_letter;
    }
  }
  return text;
}

std::string grouped(std::string digits) {
  std::string sign;
  if (!digits.empty() && digits[0] == '-') {
    sign = "-";
    digits.erase(0, 1);
  }
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: "1343000" gets one at i = 1
    // (six left) and i = 4 (three left), giving "1,343,000".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return sign + out;
}

std::string two_decimals(double d) {
  // Infinities print without a decimal point, and the split at the point below needs one.
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.2f", d);
  std::string text = buffer;
  const std::size_t dot = text.find('.');
  return grouped(text.substr(0, dot)) + text.substr(dot);
}

}  // namespace

Frame _humanize_dataframe_for_display(const Frame& df) {
  if (df.empty()) return df;
  Frame out;
  for (std::size_t c = 0; c < df.cols(); ++c) {
    const std::string& name = df.column_names()[c];
    std::string label = name;
    for (char& ch : label)
      if (ch == '_') ch = ' ';
    label = title_case(similarity_core::text::strip(label));
    std::vector<Value> cells = df.column_at(c);
    if (df.is_bool_column(name)) {
      // flags stay as they are
    } else if (df.is_numeric_column(name)) {
      // One real cell gives the whole column two decimals, so 3 beside 2.5 shows as "3.00";
      // missing cells have no say.
      const bool whole = std::all_of(cells.begin(), cells.end(), [](const Value& v) { return is_missing(v) || v.is_int(); });
      for (Value& v : cells) {
        if (is_missing(v)) continue;
        v = Value(whole ? grouped(std::to_string(v.as_int())) : two_decimals(v.number()));
      }
    }
    out.insert_column(out.cols(), label, std::move(cells));
  }
  out.set_index(df.index(), df.index_name());
  return out;
}

std::string markdown_table(const Frame& df) {
  auto cell = [](const Value& v) {
    std::string text = is_missing(v) ? std::string("") : compat::py_str(v);
    // The search goes on two characters later, past the backslash and the pipe just written;
    // otherwise it would find the same pipe again without end.
    for (std::size_t at = text.find('|'); at != std::string::npos; at = text.find('|', at + 2)) text.replace(at, 1, "\\|");
    // A line break inside a cell would end its table row.
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    return text;
  };
  std::string out = "|";
  for (const auto& name : df.column_names()) out += " " + cell(Value(name)) + " |";
  out += "\n|";
  for (std::size_t c = 0; c < df.cols(); ++c) out += ":---|";
  for (std::size_t r = 0; r < df.rows(); ++r) {
    out += "\n|";
    for (std::size_t c = 0; c < df.cols(); ++c) out += " " + cell(df.column_at(c)[r]) + " |";
  }
  return out;
}

}  // namespace zembrota::ask_answerer
