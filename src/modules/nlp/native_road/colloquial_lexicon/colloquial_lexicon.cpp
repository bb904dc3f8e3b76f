// The definitions of a synonyms table and the cheap pre-test.
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"

#include <algorithm>
#include <mutex>

#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::colloquial_lexicon {
namespace {

namespace text = similarity_core::text;

std::string cell(const Frame& table, const char* column, std::size_t row) {
  const Value& v = table.column(column)[row];
  if (is_missing(v)) return "";
  return v.is_text() ? v.as_text() : v.to_text();
}

std::size_t code_point_count(const std::string& s) {
  return static_cast<std::size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `n` code points of `s`.
std::string first_code_points(const std::string& s, std::size_t n) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) continue;
    if (seen++ == n) return s.substr(0, i);
  }
  return s;
}

// The leading letters a word keeps under regular inflection: max(3, n - 2)
// code points ("items" -> "ite", "priced" -> "pric", "artículo" -> "artícu").
std::string inflection_prefix(const std::string& word) {
  const std::size_t n = code_point_count(word);
  return first_code_points(word, std::max<std::size_t>(3, n >= 2 ? n - 2 : 0));
}

}  // namespace

std::vector<ColloquialTermRow> colloquial_term_rows(const Frame* synonyms_df) {
  std::vector<ColloquialTermRow> rows;
  if (!synonyms_df || synonyms_df->rows() == 0 || !synonyms_df->has_column("keyword_type") ||
      !synonyms_df->has_column("interpretation"))
    return rows;
  const auto& types = synonyms_df->column("keyword_type");
  for (std::size_t r = 0; r < synonyms_df->rows(); ++r) {
    // Trimmed here as when a file is validated, so that no row the
    // validation accepted is ignored when answering.
    if (!types[r].is_text() || text::strip(types[r].as_text()) != COLLOQUIAL_TERM_KEYWORD_TYPE) continue;
    ColloquialTermRow row{text::strip(cell(*synonyms_df, "term", r)), text::strip(cell(*synonyms_df, "synonym", r)),
                          text::strip(cell(*synonyms_df, "interpretation", r))};
    if (row.term.empty() || row.synonym.empty() || row.interpretation.empty()) continue;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::shared_ptr<const std::vector<ColloquialTermRow>> colloquial_term_rows_of(
    const std::shared_ptr<const Frame>& synonyms_df) {
  if (!synonyms_df) return nullptr;
  // A table is never changed once shared (a changed file gives a new one), so
  // its rows are read once; an entry goes with its table.
  struct Read {
    std::weak_ptr<const Frame> table;
    std::shared_ptr<const std::vector<ColloquialTermRow>> rows;
  };
  static std::mutex lock;
  static std::vector<Read> read;
  {
    std::lock_guard guard(lock);
    std::erase_if(read, [](const Read& r) { return r.table.expired(); });
    for (const Read& r : read)
      if (r.table.lock() == synonyms_df) return r.rows;
  }
  auto rows = std::make_shared<const std::vector<ColloquialTermRow>>(colloquial_term_rows(synonyms_df.get()));
  std::lock_guard guard(lock);
  read.push_back({synonyms_df, rows});
  return rows;
}

bool may_contain_colloquial_lexicon(const std::optional<std::string>& sentence_text,
                                    const std::vector<ColloquialTermRow>& definitions) {
  const std::string sentence = text::lower(sentence_text.value_or(""));
  for (const auto& definition : definitions) {
    const std::vector<std::string> words = text::split(text::lower(definition.synonym));
    if (words.empty()) continue;
    const bool all = std::all_of(words.begin(), words.end(), [&](const std::string& word) {
      return sentence.find(inflection_prefix(word)) != std::string::npos;
    });
    if (all) return true;
  }
  return false;
}

}  // namespace zembrota::colloquial_lexicon
