#include "modules/nlp/native_road/svo_reader/normalisation.h"

#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/py_text.h"
#include "modules/nlp/platform/regex.h"

#include <cctype>
#include <functional>
#include <optional>
#include <string_view>

namespace zembrota::svo_reader {
namespace {

namespace rd = sro_query_builder::reading;
using rd::Construct;

// The phrases of the construct's rows in one language's construct file, in
// their order, as the alternatives of a pattern ("order|ordered|sort"); with
// `keep`, those rows alone.
std::string alternatives_of(std::string_view language, Construct construct,
                            const std::function<bool(const rd::VocabularyRow&)>& keep = {}) {
  const auto escaped = [](const std::string& word) {
    std::string out;
    for (const char c : word) {
      if (std::string_view(R"(\^$.|?*+()[]{}-)").find(c) != std::string_view::npos) out += '\\';
      out += c;
    }
    return out;
  };
  std::string out;
  for (const rd::VocabularyRow& row : rd::construct_file_rows(language)) {
    if (row.construct != construct || (keep && !keep(row))) continue;
    if (!out.empty()) out += '|';
    for (std::size_t k = 0; k < row.words.size(); ++k) out += (k ? R"(\s+)" : "") + escaped(row.words[k]);
  }
  return out;
}

// The phrase of the first row of the construct with the value in a
// language's file, its words joined by a space ("descending" of "desc");
// empty when none.
std::string first_phrase_of(std::string_view language, Construct construct, std::string_view value) {
  for (const rd::VocabularyRow& row : rd::construct_file_rows(language)) {
    if (row.construct != construct || row.value != value) continue;
    std::string out;
    for (const std::string& word : row.words) out += (out.empty() ? "" : " ") + word;
    return out;
  }
  return "";
}

// The value of the one-word phrase of the construct in a language's file,
// or empty.
std::string value_of(std::string_view language, Construct construct, std::string_view lowered_word) {
  const std::string* value = rd::construct_file_value(language, construct, lowered_word);
  return value ? *value : std::string();
}

// "What is a role?": the words of the question, an English article, and
// the thing asked about.
const Regex& what_is_explain_question_re() {
  const auto articles = [] {
    std::string out;
    for (const std::string& article : sro_query_builder::words_of_class("en", sro_query_builder::WordClass::Article))
      out += (out.empty() ? "" : "|") + article;
    return out;
  };
  static const Regex re(R"(\s*()" + alternatives_of("en", Construct::ExplainQuestion) + R"()\s+(?:(?:)" + articles() +
                            R"()\s+)?(.+?)\s*\?\s*)",
                        RegexOptions{.ignore_case = true});
  return re;
}

// The row of the construct in the language's file whose phrase the matched
// words are, in any letter case; the first row of the construct when none
// is (its phrases share a value), null when it has no row.
const rd::VocabularyRow* row_written_as(std::string_view language, Construct construct, std::string_view matched) {
  std::vector<std::string> words;
  for (const std::string& word : py_text::split(std::string(matched))) words.push_back(similarity_core::text::lower(word));
  const rd::VocabularyRow* first = nullptr;
  for (const rd::VocabularyRow& row : rd::construct_file_rows(language)) {
    if (row.construct != construct) continue;
    if (row.words == words) return &row;
    if (!first) first = &row;
  }
  return first;
}

// The text with its first letter a capital where it is a small ASCII
// letter, past the marks that open a question or an exclamation (lead byte
// 0xC2): "¿cuál" as "¿Cuál".
std::string with_a_capital(std::string text) {
  std::size_t at = 0;
  while (at + 1 < text.size() && static_cast<unsigned char>(text[at]) == 0xC2) at += 2;
  if (at < text.size() && text[at] >= 'a' && text[at] <= 'z') text[at] = static_cast<char>(text[at] - 'a' + 'A');
  return text;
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
// "¿cuánto pesa ...?" likewise ("el peso de ..."), the verb before the thing
// measured.
const Regex& measure_verb_question_re() {
  static const Regex re(R"(\s*()" + alternatives_of("en", Construct::MeasureQuestion) + R"()\s+(.+?)\s+()" +
                            alternatives_of("en", Construct::MeasureVerb) + R"()\s*\?\s*)",
                        RegexOptions{.ignore_case = true});
  return re;
}

const Regex& spanish_measure_verb_question_re() {
  static const Regex re(R"(\s*¿?\s*()" + alternatives_of("es", Construct::MeasureQuestion) + R"()\s+()" +
                            alternatives_of("es", Construct::MeasureVerb) + R"()\s+(.+?)\s*\?\s*)",
                        RegexOptions{.ignore_case = true});
  return re;
}

std::string lower_ascii(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// "of the parcel", "de el paquete" written "del paquete": the word before
// the thing measured and the thing, two words written as one where a
// contraction of the language's file says so.
std::string joined(std::string_view language, const std::string& word, const std::string& thing) {
  const std::size_t space = thing.find(' ');
  if (space != std::string::npos && space > 0 && space + 1 < thing.size()) {
    const std::string both = word + " " + lower_ascii(thing.substr(0, space));
    for (const rd::VocabularyRow& row : rd::construct_file_rows(language))
      if (row.construct == Construct::Contraction && row.value == both && row.words.size() == 1)
        return row.words.front() + " " + thing.substr(space + 1);
  }
  return word + " " + thing;
}

// The question written in the place of a measure question ("What is the
// weight of the parcel?"): the row of its opening words says the words
// before and after the measure's noun.
std::optional<std::string> measure_question_of(std::string_view language, std::string_view opening,
                                               std::string_view verb, const std::string& thing) {
  const rd::VocabularyRow* row = row_written_as(language, Construct::MeasureQuestion, opening);
  if (!row) return std::nullopt;
  const std::size_t bar = row->value.find('|');
  const std::string measure = value_of(language, Construct::MeasureVerb, lower_ascii(std::string(verb)));
  return with_a_capital(row->value.substr(0, bar)) + " " + measure + " " +
         joined(language, row->value.substr(bar + 1), thing) + "?";
}

std::optional<std::string> measure_question_form(const std::string& text) {
  if (auto m = measure_verb_question_re().fullmatch(text))
    return measure_question_of("en", m->group(1), m->group(3), strip(m->group(2)));
  if (auto m = spanish_measure_verb_question_re().fullmatch(text))
    return measure_question_of("es", m->group(1), m->group(2), strip(m->group(3)));
  return std::nullopt;
}

std::optional<std::string> explain_form(const std::string& asked) {
  const std::string text = measure_question_form(asked).value_or(asked);
  if (auto m = what_is_explain_question_re().fullmatch(text)) {
    if (const rd::VocabularyRow* row = row_written_as("en", Construct::ExplainQuestion, m->group(1)))
      return with_a_capital(row->value) + " " + strip(m->group(2)) + ".";
  }
  if (text != asked) return text;
  return std::nullopt;
}

// The pieces of the order shapes: a verb that orders, a direction word, and
// a term of up to eight words that ends at a mark, an "and" or the text's end.
// "order the results by ...", "sort all the parts by ...": what is ordered,
// up to three words, may stand between the verb and its "by" where the verb
// is a command (the ask's first word, or after a comma or an "and"); "the
// order totals by region" is no order of the rows.
// The verbs are the English ordering verbs of the construct file, their
// commands the rows of a dictionary form; the directions its direction words.
bool is_dictionary_form(const rd::VocabularyRow& row) { return row.words.size() == 1 && row.words.front() == row.value; }

std::string order_verb_of(std::string_view language) {
  return "(?:" + alternatives_of(language, Construct::OrderingVerb) + ")";
}

std::string order_verb() {
  std::string after_a_joint;
  for (const rd::VocabularyRow& row : rd::construct_file_rows("en"))
    if (row.construct == Construct::Joint && row.words.size() == 1) after_a_joint += R"(|(?<=\b)" + row.words.front() + " )";
  return "(" + order_verb_of("en") + R"(|(?:^\s*|(?<=, ))" + after_a_joint + R"()(?:)" +
         alternatives_of("en", Construct::OrderingVerb, is_dictionary_form) + R"()(?:\s+[\w']+){1,3}?))";
}

std::string direction() { return "(" + alternatives_of("en", Construct::DirectionWord) + ")"; }

// The words of the English order phrase ("in ... order"), of an "of" phrase
// and of a "by" phrase, as patterns.
std::string order_phrase_word(std::string_view value) {
  return "(?:" + alternatives_of("en", Construct::OrderPhrase, [&](const rd::VocabularyRow& row) {
           return row.value == value;
         }) + ")";
}
std::string in_word() { return order_phrase_word(rd::kBeforeTheOrderNoun); }
std::string order_noun() { return order_phrase_word(rd::kTheOrderNoun); }
std::string of_word() { return "(?:" + alternatives_of("en", Construct::Of) + ")"; }
std::string by_word_of(std::string_view language) { return "(?:" + alternatives_of(language, Construct::By) + ")"; }
std::string by_word() { return by_word_of("en"); }
constexpr std::string_view kTerm = R"(((?:[\w']+\s+){0,7}?[\w']+))";
// A term ends at a mark, a joint ("and") or the text's end.
std::string joint() { return "(?:" + alternatives_of("en", Construct::Joint) + ")"; }
std::string term_end() { return R"((?=\s*[,.;:?!]|\s+)" + joint() + R"(\b|\s*$))"; }

// The English definite article, optional, before an end or a value shown.
std::string optional_article() { return "(?:(?:" + alternatives_of("en", Construct::Definite) + R"()\s+)?)"; }
// The noun of the values shown ("value", "values"), and a word before it.
std::string shown_value() {
  return "(?:" + alternatives_of("en", Construct::ShownValue, [](const rd::VocabularyRow& row) {
           return row.value.empty();
         }) + ")";
}
std::string before_a_shown_value() {
  return "(?:(?:" + alternatives_of("en", Construct::ShownValue, [](const rd::VocabularyRow& row) {
           return row.value == rd::kBeforeTheShownValue;
         }) + R"()\s+)?)";
}
// The word that opens an order between two ends, and the word that joins its
// second end.
std::string order_from(std::string_view language) {
  return "(?:" + alternatives_of(language, Construct::OrderSpan) + ")";
}
std::string order_to(std::string_view language) {
  std::string out;
  for (const rd::VocabularyRow& row : rd::construct_file_rows(language))
    if (row.construct == Construct::OrderSpan) out += (out.empty() ? "" : "|") + row.value;
  return "(?:" + out + ")";
}

// The phrases the reader writes: the "by" of a language, the direction
// words, the words of the English order phrase.
const std::string& written_by(std::string_view language) {
  static const std::string english = first_phrase_of("en", Construct::By, ""),
                           spanish = first_phrase_of("es", Construct::By, "");
  return language == "es" ? spanish : english;
}
const std::string& written_direction(std::string_view language, std::string_view direction) {
  static const std::string english_asc = first_phrase_of("en", Construct::DirectionWord, "asc"),
                           english_desc = first_phrase_of("en", Construct::DirectionWord, "desc"),
                           spanish_asc = first_phrase_of("es", Construct::DirectionWord, "asc"),
                           spanish_desc = first_phrase_of("es", Construct::DirectionWord, "desc");
  if (language == "es") return direction == "desc" ? spanish_desc : spanish_asc;
  return direction == "desc" ? english_desc : english_asc;
}

// "\1 by \3 \2", "\1 by \2 \3": the groups of an order rewritten with the
// "by" after the verb, the direction after the term.
const std::string& by_before_the_term_and_direction() {
  static const std::string out = R"(\1 )" + written_by("en") + R"( \3 \2)";
  return out;
}
const std::string& by_before_the_term() {
  static const std::string out = R"(\1 )" + written_by("en") + R"( \2 \3)";
  return out;
}

const Regex& direction_before_the_term_re() {
  static const Regex re(std::string(R"(\b)") + order_verb() + R"(\s+)" + by_word() + R"(\s+)" + direction() +
                            R"(\s+)" + std::string(kTerm) + term_end(),
                        RegexOptions{.ignore_case = true});
  return re;
}

// "sorted descending by age": the direction before the "by". A term that is
// only "value" stays: it names no column, but the term shown before it.
const Regex& direction_before_by_re() {
  static const Regex re(std::string(R"(\b)") + order_verb() + R"(\s+)" + direction() + R"(\s+)" + by_word() +
                            R"(\s+(?!)" + optional_article() + shown_value() + R"(\b))" + std::string(kTerm) + term_end(),
                        RegexOptions{.ignore_case = true});
  return re;
}

const Regex& direction_in_an_order_phrase_re() {
  static const Regex re(std::string(R"(\b)") + order_verb() + R"(\s+)" + by_word() + R"(\s+)" + std::string(kTerm) +
                            R"(\s+)" + in_word() + R"(\s+)" + direction() + R"(\s+)" + order_noun() + R"(\b)",
                        RegexOptions{.ignore_case = true});
  return re;
}

// The ends an order of a language runs between, as a pattern.
std::string order_ends(std::string_view language) { return "(" + alternatives_of(language, Construct::OrderEnd) + ")"; }

// "ordered by the rating from high to low", "ranked by age from young to
// old": an order between two ends. Heights run descending from the high
// end; ages from the old end, which only an age itself says (a date of birth
// of the oldest is the earliest).
const Regex& order_between_ends_re() {
  static const Regex re(std::string(R"(\b)") + order_verb() + R"(\s+)" + by_word() + R"(\s+)" + std::string(kTerm) +
                            R"(\s+)" + order_from("en") + R"(\s+)" + optional_article() + order_ends("en") + R"(\s+)" +
                            order_to("en") + R"(\s+)" + optional_article() +
                            order_ends("en") + R"(\b)",
                        RegexOptions{.ignore_case = true});
  return re;
}

std::string lowered(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The direction of an order from `from` to `to` over `term`; "" when the
// ends say none the term can tell.
std::string direction_between_ends(const std::string& term, const std::string& from, const std::string& to) {
  const std::string f = lowered(from), t = lowered(to), last = lowered(term.substr(term.find_last_of(' ') + 1));
  const std::string from_end = value_of("en", Construct::OrderEnd, f), to_end = value_of("en", Construct::OrderEnd, t);
  const auto is = [](const std::string& end, rd::End named) { return rd::end_named(end) == named; };
  if (is(from_end, rd::End::High) && is(to_end, rd::End::Low)) return written_direction("en", "desc");
  if (is(from_end, rd::End::Low) && is(to_end, rd::End::High)) return written_direction("en", "asc");
  if (!rd::construct_file_value("en", Construct::AgeNoun, last)) return "";
  if (is(from_end, rd::End::Older) && is(to_end, rd::End::Younger)) return written_direction("en", "desc");
  if (is(from_end, rd::End::Younger) && is(to_end, rd::End::Older)) return written_direction("en", "asc");
  return "";
}

// "sorted in ascending order of age": the order phrase of the verb that
// orders, read as its "by" ("sorted by age ascending").
const Regex& order_phrase_of_an_order_verb_re() {
  static const Regex re(R"(\b)" + ("(" + alternatives_of("en", Construct::OrderingVerb) + ")") + R"(\s+)" + in_word() +
                            R"(\s+)" + direction() + R"(\s+)" + order_noun() + R"(\s+)" + of_word() + R"(\s+)" +
                            std::string(kTerm) + term_end(),
                        RegexOptions{.ignore_case = true});
  return re;
}

// "list the names of the drivers and sort by age": the verb coordinated
// at the end of a list is read as the noun of a compound ("drivers and
// sort"); as a participle it orders the list ("..., sorted by age").
const Regex& coordinated_order_verb_re() {
  static const Regex re(R"(,?\s+)" + joint() + R"(\s+()" + alternatives_of("en", Construct::CoordinatedOrderVerb) + R"()\s+(?=)" +
                            by_word() + R"(\b|)" + in_word() + R"(\s+(?:)" + written_direction("en", "asc") + "|" +
                            written_direction("en", "desc") + R"()\s+)" + order_noun() + R"(\b))",
                        RegexOptions{.ignore_case = true});
  return re;
}

// "the prices of the parts, sorted descending by value": ordered by the
// values shown, the order of the rows ("the prices of the parts in
// descending order").
const Regex& ordered_by_the_values_shown_re() {
  static const Regex re(R"(,?\s+)" + order_verb_of("en") + R"(\s+)" + direction() + R"(\s+)" + by_word() +
                            R"(\s+)" + before_a_shown_value() + shown_value() + R"(\b)",
                        RegexOptions{.ignore_case = true});
  return re;
}

// " in \1 order": the direction the values were ordered in, written as the
// order phrase of the rows.
const std::string& in_the_order_of_the_direction() {
  static const std::string out = " " + first_phrase_of("en", Construct::OrderPhrase, rd::kBeforeTheOrderNoun) +
                                 R"( \1 )" + first_phrase_of("en", Construct::OrderPhrase, rd::kTheOrderNoun);
  return out;
}

// "ordenados por edad de mayor a menor", "ordena los pilotos por su edad de
// menor a mayor": the Spanish order between its two ends, read as the
// direction written after the term ("de forma descendente").
const Regex& spanish_order_between_ends_re() {
  static const Regex re(R"(\b()" + order_verb_of("es") + R"((?:\s+[\w']+){0,6}?)\s+)" + by_word_of("es") + R"(\s+)" +
                            std::string(kTerm) + R"(\s+)" + order_from("es") + R"(\s+)" + order_ends("es") + R"(\s+)" +
                            order_to("es") + R"(\s+)" + order_ends("es") +
                            R"(\b)",
                        RegexOptions{.ignore_case = true});
  return re;
}

}  // namespace

std::string order_directions_after_their_terms(const std::string& text) {
  std::string out = coordinated_order_verb_re().replace(text, [](const RegexMatch& m) {
    return ", " + value_of("en", Construct::CoordinatedOrderVerb, lowered(m.group(1))) + " ";
  });
  out = ordered_by_the_values_shown_re().replace(out, in_the_order_of_the_direction());
  out = order_phrase_of_an_order_verb_re().replace(out, by_before_the_term_and_direction());
  out = direction_before_the_term_re().replace(out, by_before_the_term_and_direction());
  out = direction_before_by_re().replace(out, by_before_the_term_and_direction());
  out = direction_in_an_order_phrase_re().replace(out, by_before_the_term());
  out = spanish_order_between_ends_re().replace(out, [](const RegexMatch& m) {
    const std::string from = lowered(m.group(3)), to = lowered(m.group(4));
    if (from == to) return std::string(m.group(0));
    const bool from_the_high_end = rd::end_named(value_of("es", Construct::OrderEnd, from)) == rd::End::High;
    return std::string(m.group(1)) + " " + written_by("es") + " " + std::string(m.group(2)) + " " +
           written_direction("es", from_the_high_end ? "desc" : "asc");
  });
  return order_between_ends_re().replace(out, [](const RegexMatch& m) {
    const std::string term(m.group(2));
    const std::string direction = direction_between_ends(term, std::string(m.group(3)), std::string(m.group(4)));
    if (direction.empty()) return std::string(m.group(0));
    return std::string(m.group(1)) + " " + written_by("en") + " " + term + " " + direction;
  });
}

const std::vector<std::string>& SENTENCE_FINAL_PUNCTUATION() {
  static const std::vector<std::string> marks = {".", "?", "!", ":", ";", "\xE2\x80\xA6"};
  return marks;
}

std::string sanitize_sentence_for_parsing(const std::string& sentence_text) {
  std::string trimmed = rstrip(sentence_text);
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

namespace {

// Question words and their written accents (question_accent rows of the
// Spanish construct file); words Spanish writes with their accent alone
// (written_accent: the plain letters are no other word, "esta" is also
// "this" and is left as written). A preposition of the file may stand
// before the question word ("¿en que año ...?").

// ASCII letters and the bytes of other letters ("ñ", "é"); the marks that
// open a question or an exclamation (U+00BF, U+00A1: lead byte 0xC2) end a word.
bool is_letter_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return std::isalpha(byte) || (byte >= 0x80 && byte != 0xC2);
}

// The word that starts at `at` (letters only).
std::string_view word_at(const std::string& text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && is_letter_byte(text[end])) ++end;
  return std::string_view(text).substr(at, end - at);
}

std::size_t after_spaces(const std::string& text, std::size_t at) {
  while (at < text.size() && is_space(text[at])) ++at;
  return at;
}

// The accented spelling the construct's rows give the written word, in the
// written word's case; none when they do not hold the word.
std::optional<std::string> accented_from(Construct accents, std::string_view written) {
  const std::string* accented_word = rd::construct_file_value("es", accents, lower_ascii(std::string(written)));
  if (!accented_word) return std::nullopt;
  std::string accented(*accented_word);
  if (written[0] >= 'A' && written[0] <= 'Z') accented[0] = static_cast<char>(accented[0] - 'a' + 'A');
  return accented;
}

// Writes the accent of the question word at `at`, or after one preposition
// there; returns the text as it is otherwise.
std::string with_accent_at(std::string text, std::size_t at) {
  at = after_spaces(text, at);
  std::string_view word = word_at(text, at);
  if (rd::construct_file_value("es", Construct::QuestionPreposition, lower_ascii(std::string(word)))) {
    const std::size_t next = after_spaces(text, at + word.size());
    if (next != at + word.size()) {
      at = next;
      word = word_at(text, at);
    }
  }
  if (auto accented = accented_from(Construct::QuestionAccent, word)) text.replace(at, word.size(), *accented);
  return text;
}

}  // namespace

std::string spanish_question_words_with_their_accents(const std::string& text) {
  static constexpr std::string_view kOpeningMark = "\xC2\xBF";  // ¿
  std::string out = text;
  for (std::size_t mark = out.find(kOpeningMark); mark != std::string::npos; mark = out.find(kOpeningMark, mark + 1))
    out = with_accent_at(std::move(out), mark + kOpeningMark.size());
  return out;
}

namespace {

// Where each word of the text starts and ends (runs of letter bytes). A
// mark whose lead byte is 0xC2 ("¿", "¡") is skipped whole: its second byte
// is no letter either.
std::vector<std::pair<std::size_t, std::size_t>> word_bounds(const std::string& text) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t at = 0; at < text.size();) {
    if (!is_letter_byte(text[at])) {
      at += static_cast<unsigned char>(text[at]) == 0xC2 ? 2 : 1;
      continue;
    }
    const std::size_t end = at + word_at(text, at).size();
    out.emplace_back(at, end);
    at = end;
  }
  return out;
}

// The number of words of `phrase` the text's words spell from the `first`th
// on, in any case; 0 where they do not.
std::size_t spelt_at(const std::string& text, const std::vector<std::pair<std::size_t, std::size_t>>& words,
                     std::size_t first, const std::vector<std::string>& phrase) {
  if (phrase.empty() || first + phrase.size() > words.size()) return 0;
  for (std::size_t k = 0; k < phrase.size(); ++k) {
    const auto [from, to] = words[first + k];
    if (lower_ascii(text.substr(from, to - from)) != phrase[k]) return 0;
  }
  return phrase.size();
}

// Only blanks and the marks that open a question or an exclamation ("¿",
// "¡") stand before the text's first word.
bool opens_with_its_first_word(const std::string& text, const std::vector<std::pair<std::size_t, std::size_t>>& words) {
  for (std::size_t k = 0; k < words.front().first; ++k)
    if (!is_space(text[k]) && static_cast<unsigned char>(text[k]) < 0x80) return false;
  return true;
}

}  // namespace

std::string counts_said_of_the_records_themselves(const std::string& text,
                                                  const std::vector<std::pair<std::string, std::string>>& partitives) {
  const std::vector<std::pair<std::size_t, std::size_t>> words = word_bounds(text);
  std::vector<std::vector<std::string>> phrases;
  for (const auto& partitive : partitives) phrases.push_back(py_text::split(partitive.first));
  std::string out;
  std::size_t copied = 0;
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::size_t p = 0; p < partitives.size(); ++p) {
      const std::string& count = partitives[p].second;
      const std::size_t n = spelt_at(text, words, i, phrases[p]);
      if (n == 0 || count.empty()) continue;
      const std::size_t from = words[i].first, to = words[i + n - 1].second;
      std::string written = count;
      if (text[from] >= 'A' && text[from] <= 'Z' && written[0] >= 'a' && written[0] <= 'z')
        written[0] = static_cast<char>(written[0] - 'a' + 'A');
      out += text.substr(copied, from - copied) + written;
      copied = to;
      i += n - 1;
      break;
    }
  return out + text.substr(copied);
}

std::string breakdown_said_after_the_ask(const std::string& text, const std::vector<std::string>& openers) {
  const std::vector<std::pair<std::size_t, std::size_t>> words = word_bounds(text);
  if (words.empty()) return text;
  if (!opens_with_its_first_word(text, words)) return text;
  for (const std::string& opener : openers) {
    const std::size_t n = spelt_at(text, words, 0, py_text::split(opener));
    if (n == 0) continue;
    const std::size_t comma = text.find(',', words[n - 1].second);
    if (comma == std::string::npos) return text;
    std::size_t more = 0;
    for (std::size_t k = n; k < words.size() && words[k].first < comma; ++k) ++more;
    if (more == 0 || more > 3) return text;
    // Words alone between the opener and the comma: no other mark.
    for (std::size_t k = words[n - 1].second; k < comma; ++k)
      if (!is_space(text[k]) && !is_letter_byte(text[k]) && !std::isdigit(static_cast<unsigned char>(text[k])) &&
          text[k] != '_' && text[k] != '-' && text[k] != '\'')
        return text;
    std::string rest = strip(text.substr(comma + 1));
    std::string tail;
    while (!rest.empty() && (rest.back() == '?' || rest.back() == '.' || rest.back() == '!')) {
      tail.insert(tail.begin(), rest.back());
      rest.pop_back();
    }
    rest = rstrip(rest);
    if (rest.empty()) return text;
    std::string breakdown = strip(text.substr(words.front().first, comma - words.front().first));
    if (breakdown[0] >= 'A' && breakdown[0] <= 'Z') breakdown[0] = static_cast<char>(breakdown[0] - 'A' + 'a');
    if (rest[0] >= 'a' && rest[0] <= 'z') rest[0] = static_cast<char>(rest[0] - 'a' + 'A');
    return text.substr(0, words.front().first) + rest + " " + breakdown + tail;
  }
  return text;
}

std::string questions_of_who_as_their_doer(
    const std::string& text, const std::vector<DoerQuestion>& questions,
    const std::function<std::string(const std::string& verb, const std::string& next)>& doer_of) {
  const std::vector<std::pair<std::size_t, std::size_t>> words = word_bounds(text);
  if (words.size() < 3 || !doer_of) return text;
  const auto word = [&](std::size_t k) { return lower_ascii(text.substr(words[k].first, words[k].second - words[k].first)); };
  if (!opens_with_its_first_word(text, words)) return text;
  for (const DoerQuestion& q : questions) {
    if (word(0) != q.question) continue;
    const std::string doer = doer_of(word(1), word(2));
    if (doer.empty()) return text;
    return text.substr(0, words[1].first) + q.before + " " + doer + " " + q.after + text.substr(words[1].second);
  }
  return text;
}

std::string spanish_words_written_only_with_accents(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (!is_letter_byte(text[at])) {
      out += text[at++];
      continue;
    }
    const std::string_view word = word_at(text, at);
    out += accented_from(Construct::WrittenAccent, word).value_or(std::string(word));
    at += word.size();
  }
  return out;
}

}  // namespace zembrota::svo_reader
