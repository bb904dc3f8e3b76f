// Sentence boundaries: ICU's sentence rules, with breaks after known
// abbreviations ("Mr.", "Sra.", "e.g.") suppressed, and after a month's
// abbreviation when a number follows ("after Jan. 5, 2023"). Boundaries always fall
// on token boundaries; the first token of each sentence gets `sent_start`.
#pragma once
#include <string>

#include "langpipe/doc.h"

namespace langpipe {

class SentenceSplitter {
 public:
  explicit SentenceSplitter(std::string lang) : lang_(std::move(lang)) {}
  void split(DocData& doc) const;

 private:
  bool suppresses_break(std::string_view token) const;
  // "Jan. 5", "sept. 2024": a month's abbreviation before a number.
  bool is_month_abbreviation(std::string_view token) const;
  std::string lang_;
};

}  // namespace langpipe
