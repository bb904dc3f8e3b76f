/*
 * Withdraws the claim of a sentence that shares a noun with an unclaimed sentence before it. Nouns
 * are compared by base form, after each blank-separated word is stripped to its lowered letters.
 * The walk goes front to back, so a claim withdrawn early can bring down later ones.
 */
#include "modules/nlp/nlp_chat_logic/ask_answerer/continued_questions.h"

#include <cctype>
#include <set>
#include <string>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/function_words.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::ask_answerer {
namespace {

using sro_query_builder::NativeSentenceAnswer;

std::string lowered_letters(const std::string& word) {
  std::string out;
  // Bytes with the high bit set are kept, or accented UTF-8 letters would drop out; "Trucks?"
  // becomes "trucks".
  for (char c : word)
    if (std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80)) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The base forms of the sentence's nouns ("depots" -> "depot"), function
// words left out.
std::set<std::string> noun_bases_of(const std::string& text) {
  const auto& lex = lexicon::Lexicon::instance();
  std::set<std::string> out;
  std::string word;
  auto take = [&] {
    const std::string w = lowered_letters(word);
    word.clear();
    if (w.size() < 2 || sro_query_builder::is_function_word("", w)) return;
    for (const std::string& base : lex.noun_bases(w))
      if (lex.is_noun(base)) out.insert(base);
  };
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) take();
    else word += c;
  }
  // The last word has no blank after it and would be lost without this call.
  take();
  return out;
}

bool shares_a_noun(const std::set<std::string>& a, const std::set<std::string>& b) {
  for (const std::string& noun : a)
    if (b.count(noun)) return true;
  return false;
}

}  // namespace

void unclaim_continued_questions(std::vector<NativeSentenceAnswer>& sentences) {
  for (std::size_t i = 1; i < sentences.size(); ++i) {
    NativeSentenceAnswer& later = sentences[i];
    if (!later.claimed) continue;
    const std::set<std::string> nouns = noun_bases_of(later.text);
    for (std::size_t j = 0; j < i; ++j) {
      const NativeSentenceAnswer& earlier = sentences[j];
      // `earlier` may have lost its claim in a former round: if B continues unanswered A, and C
      // shares a noun only with B, C is unclaimed too.
      if (earlier.claimed || earlier.text == later.text || !shares_a_noun(noun_bases_of(earlier.text), nouns)) continue;
      later.claimed = false;
      later.notes.push_back("This answer was not counted as answered: it continues the sentence before (\"" +
                            earlier.text + "\"), which was not answered");
      // One unanswered sentence is enough, and it keeps the notes to one per sentence.
      break;
    }
  }
}

}  // namespace zembrota::ask_answerer
