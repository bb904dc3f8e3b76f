/*
 * Rewrites question texts into forms meant for the parser and makes sure a sentence ends in
 * punctuation. Questions of measure are first turned into "what is" questions, which the explain
 * pattern may then turn into an "Explain ..." command. Texts that fit no pattern pass through
 * unchanged, and the list functions keep the number and order of their entries.
 */
#include "modules/nlp/nlp_chat_logic/svo_reader/normalisation.h"

#include "modules/nlp/platform/regex.h"

namespace zembrota::svo_reader {
namespace {

const Regex& what_is_explain_question_re() {
  // The pattern has to cover the whole text and needs the question mark: "What is a ship?" gives
  // "ship", while "What is a ship" does not match. The leading article stays outside the captured
  // group.
  static const Regex re(R"(\s*(?:what|who)\s+(?:is|are)\s+(?:(?:a|an|the)\s+)?(.+?)\s*\?\s*)",
                        RegexOptions{.ignore_case = true});
  return re;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string rstrip(const std::string& s) {
  size_t end = s.size();
  while (end > 0 && is_space(s[end - 1])) --end;
  return s.substr(0, end);
}

std::string strip(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && is_space(s[b])) ++b;
  while (e > b && is_space(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "How much does the smallest parcel weigh?": the verb of measure asks for
// the measure it names ("the weight of the smallest parcel"); Spanish
// "¿cuánto pesa ...?" likewise ("el peso de ...").
const Regex& measure_verb_question_re() {
  static const Regex re(R"(\s*how\s+much\s+(?:does|do|did)\s+(.+?)\s+(weigh|cost)\s*\?\s*)",
                        RegexOptions{.ignore_case = true});
  return re;
}

const Regex& spanish_measure_verb_question_re() {
  static const Regex re(R"(\s*¿?\s*cu[aá]nto\s+(pesa|pesan|pesaba|pesaban)\s+(.+?)\s*\?\s*)",
                        RegexOptions{.ignore_case = true});
  return re;
}

std::string lower_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Gives the question rebuilt around the noun of measure, or nothing when neither language's
// pattern fits. "How much did the repair cost?" becomes "What is the cost of the repair?".
std::optional<std::string> measure_question_form(const std::string& text) {
  if (auto m = measure_verb_question_re().fullmatch(text)) {
    const std::string measure = lower_ascii(std::string(m->group(2))) == "weigh" ? "weight" : "cost";
    return "What is the " + measure + " of " + strip(m->group(1)) + "?";
  }
  if (auto m = spanish_measure_verb_question_re().fullmatch(text)) {
    const std::string weighed = strip(m->group(2));
    // "de" + "el" is written "del".
    const bool masculine = weighed.size() > 3 && lower_ascii(weighed.substr(0, 3)) == "el ";
    return "¿Cuál es el peso " + (masculine ? "del " + weighed.substr(3) : "de " + weighed) + "?";
  }
  return std::nullopt;
}

std::optional<std::string> explain_form(const std::string& asked) {
  // The measure step has to run first because its English result is itself a "what is" question:
  // "How much does the parcel weigh?" becomes "What is the weight of the parcel?" and then
  // "Explain weight of the parcel.".
  const std::string text = measure_question_form(asked).value_or(asked);
  if (auto m = what_is_explain_question_re().fullmatch(text)) return "Explain " + strip(m->group(1)) + ".";
  // The Spanish rewriting does not fit the English explain pattern, so it is returned here as the
  // question it became.
  if (text != asked) return text;
  return std::nullopt;
}

}  // namespace

const std::vector<std::string>& SENTENCE_FINAL_PUNCTUATION() {
  // The last mark is the ellipsis character, three bytes in UTF-8, which is why marks are strings
  // compared as suffixes and not single characters.
  static const std::vector<std::string> marks = {".", "?", "!", ":", ";", "\xE2\x80\xA6"};
  return marks;
}

std::string sanitize_sentence_for_parsing(const std::string& sentence_text) {
  std::string trimmed = rstrip(sentence_text);
  // A text of whitespace alone comes back as it was, so that no sentence consisting of a lone "."
  // is made. Otherwise trailing whitespace goes first: "List ships  " becomes "List ships.".
  if (trimmed.empty()) return sentence_text;
  for (const auto& mark : SENTENCE_FINAL_PUNCTUATION())
    if (ends_with(trimmed, mark)) return trimmed;
  return trimmed + ".";
}

std::optional<std::string> sanitize_sentence_for_parsing(const std::optional<std::string>& sentence_text) {
  if (!sentence_text) return sentence_text;
  return sanitize_sentence_for_parsing(*sentence_text);
}

std::vector<std::string> _normalize_explain_question_sentences(const std::vector<std::string>& sentence_texts) {
  std::vector<std::string> out;
  out.reserve(sentence_texts.size());
  for (const auto& text : sentence_texts) out.push_back(explain_form(text).value_or(text));
  return out;
}

std::vector<std::optional<std::string>> _normalize_explain_question_sentences(
    const std::vector<std::optional<std::string>>& sentence_texts) {
  std::vector<std::optional<std::string>> out;
  out.reserve(sentence_texts.size());
  for (const auto& text : sentence_texts) {
    // Absent and empty entries skip the patterns but are still pushed below, so results stay
    // aligned with the input by index.
    if (text && !text->empty()) {
      if (auto explained = explain_form(*text)) {
        out.push_back(*explained);
        continue;
      }
    }
    out.push_back(text);
  }
  return out;
}

}  // namespace zembrota::svo_reader
