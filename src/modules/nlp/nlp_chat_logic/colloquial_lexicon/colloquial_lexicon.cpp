/*
 * Reads colloquial term definitions from the synonyms table and tests cheaply whether a sentence
 * might use one. The rows from the first step are the input of the second, which compares
 * lower-cased word beginnings by substring search. Neither step keeps state between calls.
 */
#include "modules/nlp/nlp_chat_logic/colloquial_lexicon/colloquial_lexicon.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace zembrota::colloquial_lexicon {
namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::string lower(std::string s) {
  // The cast is needed because std::tolower is undefined for negative char values other than EOF.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string cell(const Frame& table, const char* column, size_t row) {
  const Value& v = table.column(column)[row];
  // Null and other non-text cells read as empty text.
  return v.is_text() ? v.as_text() : "";
}

// The leading letters a word keeps under regular inflection ("items" ~ "item").
std::string stem(const std::string& word) {
  // Words of up to four letters stay whole; longer ones lose two, so "items" becomes "ite", which
  // is also found in "item".
  size_t keep = word.size() > 4 ? word.size() - 2 : word.size();
  return word.substr(0, keep);
}

}  // namespace

std::vector<ColloquialTermRow> colloquial_term_rows(const Frame* synonyms_df) {
  std::vector<ColloquialTermRow> rows;
  if (!synonyms_df || synonyms_df->empty() || !synonyms_df->has_column("keyword_type") ||
      !synonyms_df->has_column("interpretation"))
    return rows;
  for (size_t r = 0; r < synonyms_df->rows(); ++r) {
    if (trim(cell(*synonyms_df, "keyword_type", r)) != "colloquial_term") continue;
    std::string interpretation = trim(cell(*synonyms_df, "interpretation", r));
    if (interpretation.empty()) continue;
    rows.push_back({trim(cell(*synonyms_df, "term", r)), trim(cell(*synonyms_df, "synonym", r)), interpretation});
  }
  return rows;
}

bool may_contain_colloquial_lexicon(const std::string& sentence_text, const std::vector<ColloquialTermRow>& definitions) {
  const std::string sentence = lower(sentence_text);
  for (const auto& d : definitions) {
    std::istringstream words(lower(d.synonym.empty() ? d.term : d.synonym));
    // The any flag covers a definition without words: all would stay true and the definition would
    // match every sentence.
    bool all = true, any = false;
    for (std::string w; words >> w;) {
      any = true;
      // The search ignores word boundaries and word order, so "ite" is also found in "website".
      if (sentence.find(stem(w)) == std::string::npos) {
        all = false;
        break;
      }
    }
    if (any && all) return true;
  }
  return false;
}

std::shared_ptr<const ColloquialSentenceContext> build_sentence_context(const std::string&, const Frame*, const void*,
                                                                        bool) {
  return nullptr;
}

}  // namespace zembrota::colloquial_lexicon
