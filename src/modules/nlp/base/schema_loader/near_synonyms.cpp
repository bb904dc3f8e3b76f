/*
 * Turns comma-separated thesaurus lines into a table from each word to the other words of its
 * lines, and answers lookups from that table. The file is read at the first lookup and the table
 * is kept until the process ends, so a later edit of the file is not seen. Lines handed in by a
 * caller go through the same line reader and the same collector, without the table.
 */
#include "modules/nlp/base/schema_loader/near_synonyms.h"

#include <algorithm>
#include <map>

#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::schema_loader {

namespace {

std::vector<std::string> words_of_line(const std::string& line) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The bound is inclusive so that a trailing comma or an empty line gives one last empty word,
  // which is dropped below. For "firm,company" the second word ends at the clamped size 12, start
  // becomes 13 and the loop stops.
  while (start <= line.size()) {
    const std::size_t comma = std::min(line.find(',', start), line.size());
    // A word of a line: lower case, one blank between its words, trimmed.
    const std::string_view written = std::string_view(line).substr(start, comma - start);
    std::string word = py_text::collapse_whitespace(py_text::lower(written));
    if (!word.empty() && std::find(out.begin(), out.end(), word) == out.end()) out.push_back(std::move(word));
    start = comma + 1;
  }
  return out;
}

void add_others(std::vector<std::string>& out, const std::vector<std::string>& words, std::string_view phrase) {
  if (std::find(words.begin(), words.end(), phrase) == words.end()) return;
  for (const std::string& w : words)
    if (w != phrase && std::find(out.begin(), out.end(), w) == out.end()) out.push_back(w);
}

// word -> the other words of its lines, read once per process.
std::map<std::string, std::vector<std::string>, std::less<>> read_thesaurus() {
  std::map<std::string, std::vector<std::string>, std::less<>> out;
  for (const std::string& line : data_substrate::nlp_config_csv_lines("config/vocabulary/near_synonyms_en.csv",
                                                                      "vocabulary/near_synonyms_en.csv")) {
    const std::vector<std::string> words = words_of_line(line);
    // A word alone on its line has no others, and going on would only put an empty entry in the
    // table.
    if (words.size() < 2) continue;
    for (const std::string& w : words) add_others(out[w], words, w);
  }
  return out;
}

}  // namespace

std::vector<std::string> near_synonyms_in(const std::vector<std::string>& lines, std::string_view phrase) {
  std::vector<std::string> out;
  for (const std::string& line : lines) add_others(out, words_of_line(line), phrase);
  return out;
}

std::vector<std::string> near_synonyms(std::string_view phrase) {
  static const auto thesaurus = read_thesaurus();
  const auto it = thesaurus.find(phrase);
  return it == thesaurus.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace zembrota::schema_loader
