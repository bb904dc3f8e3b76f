#include "modules/nlp/native_road/svo_reader/construct_words.h"

#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

#include "modules/nlp/platform/compat_csv.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::svo_reader {
namespace {

struct Row {
  std::string construct, phrase, value;
  std::string language;
};

bool is_one_word(const std::string& phrase) {
  return !phrase.empty() && phrase.find_first_of(" \t") == std::string::npos;
}

void add_row_of_one_word(const std::vector<std::string>& cells, const char* language, std::vector<Row>& rows) {
  if (cells.size() < 2) return;
  Row row{py_text::strip(cells[0]), py_text::strip(cells[1]), cells.size() > 2 ? py_text::strip(cells[2]) : "",
          language};
  if (is_one_word(row.phrase)) rows.push_back(std::move(row));
}

// The rows of one line. A line without quotes, line breaks or NULs (nearly
// every one) is its text cut at each comma, as the CSV reader would read it;
// the others are left to the reader.
void add_rows_of_line(const std::string& line, const char* language, std::vector<Row>& rows) {
  if (line.find_first_of(std::string_view("\"\r\n\0", 4)) != std::string::npos) {
    for (const std::vector<std::string>& cells : compat::csv_rows(line)) add_row_of_one_word(cells, language, rows);
    return;
  }
  std::vector<std::string> cells;
  for (std::size_t start = 0;;) {
    const std::size_t comma = line.find(',', start);
    cells.emplace_back(line, start, comma == std::string::npos ? std::string::npos : comma - start);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  add_row_of_one_word(cells, language, rows);
}

// The rows of both languages' construct files whose phrase is one word (the
// only ones asked about), in order.
std::vector<Row> construct_rows() {
  std::vector<Row> rows;
  for (const char* language : {"en", "es"}) {
    const std::string name = std::string("constructs_") + language + ".csv";
    for (const std::string& line :
         data_substrate::nlp_config_csv_lines("config/vocabulary/" + name, "vocabulary/" + name))
      add_rows_of_line(line, language, rows);
  }
  return rows;
}

}  // namespace

const ConstructWords& construct_words(std::string_view construct, std::optional<std::string_view> value) {
  return construct_words_of("", construct, value);
}

const ConstructWords& construct_words_of(std::string_view language, std::string_view construct,
                                         std::optional<std::string_view> value) {
  // The reader asks about a few constructs for every word of a parse: each
  // set is found again without a copy of its key.
  struct Kept {
    std::string language;
    std::string construct;
    std::optional<std::string> value;
    ConstructWords words;
  };
  static std::mutex lock;
  static const std::vector<Row> rows = construct_rows();
  static std::deque<Kept> kept;
  std::lock_guard guard(lock);
  for (const Kept& k : kept)
    if (k.language == language && k.construct == construct && k.value.has_value() == value.has_value() &&
        (!value || *k.value == *value))
      return k.words;
  Kept& made = kept.emplace_back();
  made.language = language;
  made.construct = construct;
  if (value) made.value = std::string(*value);
  for (const Row& row : rows)
    if ((language.empty() || row.language == language) && row.construct == construct && (!value || row.value == *value))
      made.words.insert(row.phrase);
  return made.words;
}

bool is_construct_word(std::string_view lowered_word, std::string_view construct,
                       std::optional<std::string_view> value) {
  return construct_words(construct, value).count(lowered_word) > 0;
}

}  // namespace zembrota::svo_reader
