#include "modules/nlp/native_road/svo_reader/normalisation.h"

#include "modules/nlp/platform/py_text.h"
#include "modules/nlp/platform/regex.h"

#include <cctype>
#include <optional>
#include <string_view>

namespace zembrota::svo_reader {
namespace {

const Regex& what_is_explain_question_re() {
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
  const std::string text = measure_question_form(asked).value_or(asked);
  if (auto m = what_is_explain_question_re().fullmatch(text)) return "Explain " + strip(m->group(1)) + ".";
  if (text != asked) return text;
  return std::nullopt;
}

// The pieces of the order shapes: a verb that orders, a direction word, and
// a term of up to eight words that ends at a mark, an "and" or the text's end.
// "order the results by ...", "sort all the parts by ...": what is ordered,
// up to three words, may stand between the verb and its "by" where the verb
// is a command (the ask's first word, or after a comma or an "and"); "the
// order totals by region" is no order of the rows.
constexpr std::string_view kOrderVerb =
    R"(((?:order|ordered|sort|sorted|rank|ranked|arrange|arranged)|)"
    R"((?:^\s*|(?<=, )|(?<=\band ))(?:order|sort|rank|arrange)(?:\s+[\w']+){1,3}?))";
constexpr std::string_view kDirection = R"((ascending|descending|increasing|decreasing))";
constexpr std::string_view kTerm = R"(((?:[\w']+\s+){0,7}?[\w']+))";
constexpr std::string_view kTermEnd = R"((?=\s*[,.;:?!]|\s+and\b|\s*$))";

const Regex& direction_before_the_term_re() {
  static const Regex re(std::string(R"(\b)") + std::string(kOrderVerb) + R"(\s+by\s+)" + std::string(kDirection) +
                            R"(\s+)" + std::string(kTerm) + std::string(kTermEnd),
                        RegexOptions{.ignore_case = true});
  return re;
}

// "sorted descending by age": the direction before the "by". A term that is
// only "value" stays: it names no column, but the term shown before it.
const Regex& direction_before_by_re() {
  static const Regex re(std::string(R"(\b)") + std::string(kOrderVerb) + R"(\s+)" + std::string(kDirection) +
                            R"(\s+by\s+(?!(?:the\s+)?values?\b))" + std::string(kTerm) + std::string(kTermEnd),
                        RegexOptions{.ignore_case = true});
  return re;
}

const Regex& direction_in_an_order_phrase_re() {
  static const Regex re(std::string(R"(\b)") + std::string(kOrderVerb) + R"(\s+by\s+)" + std::string(kTerm) +
                            R"(\s+in\s+)" + std::string(kDirection) + R"(\s+order\b)",
                        RegexOptions{.ignore_case = true});
  return re;
}

// "ordered by the rating from high to low", "ranked by age from young to
// old": an order between two ends. Heights run descending from the high
// end; ages from the old end, which only an age itself says (a date of birth
// of the oldest is the earliest).
const Regex& order_between_ends_re() {
  static const Regex re(std::string(R"(\b)") + std::string(kOrderVerb) + R"(\s+by\s+)" + std::string(kTerm) +
                            R"(\s+from\s+(?:the\s+)?(highest|high|largest|greatest|most|lowest|low|smallest|least|oldest|)"
                            R"(old|youngest|young)\s+to\s+(?:the\s+)?(highest|high|largest|greatest|most|lowest|low|)"
                            R"(smallest|least|)"
                            R"(oldest|old|youngest|young)\b)",
                        RegexOptions{.ignore_case = true});
  return re;
}

bool is_high_end(std::string_view word) {
  return word == "highest" || word == "high" || word == "largest" || word == "greatest" || word == "most";
}
bool is_low_end(std::string_view word) {
  return word == "lowest" || word == "low" || word == "smallest" || word == "least";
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
  if (is_high_end(f) && is_low_end(t)) return "descending";
  if (is_low_end(f) && is_high_end(t)) return "ascending";
  if (last != "age" && last != "ages") return "";
  const bool from_old = f == "old" || f == "oldest", to_young = t == "young" || t == "youngest";
  const bool from_young = f == "young" || f == "youngest", to_old = t == "old" || t == "oldest";
  if (from_old && to_young) return "descending";
  if (from_young && to_old) return "ascending";
  return "";
}

// "sorted in ascending order of age": the order phrase of the verb that
// orders, read as its "by" ("sorted by age ascending").
const Regex& order_phrase_of_an_order_verb_re() {
  static const Regex re(R"(\b(order|ordered|sort|sorted|rank|ranked|arrange|arranged)\s+in\s+)" +
                            std::string(kDirection) + R"(\s+order\s+of\s+)" + std::string(kTerm) +
                            std::string(kTermEnd),
                        RegexOptions{.ignore_case = true});
  return re;
}

// "list the names of the drivers and sort by age": the verb coordinated
// at the end of a list is read as the noun of a compound ("drivers and
// sort"); as a participle it orders the list ("..., sorted by age").
const Regex& coordinated_order_verb_re() {
  static const Regex re(R"(,?\s+and\s+(?:(sort)|(order))\s+(?=by\b|in\s+(?:ascending|descending)\s+order\b))",
                        RegexOptions{.ignore_case = true});
  return re;
}

// "the prices of the parts, sorted descending by value": ordered by the
// values shown, the order of the rows ("the prices of the parts in
// descending order").
const Regex& ordered_by_the_values_shown_re() {
  static const Regex re(R"(,?\s+(?:order|ordered|sort|sorted|rank|ranked|arrange|arranged)\s+)" +
                            std::string(kDirection) + R"(\s+by\s+(?:the\s+|their\s+|its\s+)?values?\b)",
                        RegexOptions{.ignore_case = true});
  return re;
}

// "ordenados por edad de mayor a menor", "ordena los pilotos por su edad de
// menor a mayor": the Spanish order between its two ends, read as the
// direction written after the term ("de forma descendente").
const Regex& spanish_order_between_ends_re() {
  static const Regex re(R"(\b((?:ordenad[oa]s?|ordena|ordene|ordenar|ordenando)(?:\s+[\w']+){0,6}?)\s+por\s+)" +
                            std::string(kTerm) +
                            R"(\s+de\s+(mayor|menor)\s+a\s+(mayor|menor)\b)",
                        RegexOptions{.ignore_case = true});
  return re;
}

}  // namespace

std::string order_directions_after_their_terms(const std::string& text) {
  std::string out = coordinated_order_verb_re().replace(text, [](const RegexMatch& m) {
    return std::string(m.matched(1) ? ", sorted " : ", ordered ");
  });
  out = ordered_by_the_values_shown_re().replace(out, R"( in \1 order)");
  out = order_phrase_of_an_order_verb_re().replace(out, R"(\1 by \3 \2)");
  out = direction_before_the_term_re().replace(out, R"(\1 by \3 \2)");
  out = direction_before_by_re().replace(out, R"(\1 by \3 \2)");
  out = direction_in_an_order_phrase_re().replace(out, R"(\1 by \2 \3)");
  out = spanish_order_between_ends_re().replace(out, [](const RegexMatch& m) {
    const std::string from = lowered(m.group(3)), to = lowered(m.group(4));
    if (from == to) return std::string(m.group(0));
    return std::string(m.group(1)) + " por " + std::string(m.group(2)) + " de forma " +
           (from == "mayor" ? "descendente" : "ascendente");
  });
  return order_between_ends_re().replace(out, [](const RegexMatch& m) {
    const std::string term(m.group(2));
    const std::string direction = direction_between_ends(term, std::string(m.group(3)), std::string(m.group(4)));
    if (direction.empty()) return std::string(m.group(0));
    return std::string(m.group(1)) + " by " + term + " " + direction;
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

// Question words and their written accents.
struct QuestionWord {
  std::string_view plain, accented;
};
constexpr QuestionWord kSpanishQuestionWords[] = {
    {"cuanto", "cuánto"}, {"cuanta", "cuánta"}, {"cuantos", "cuántos"}, {"cuantas", "cuántas"},
    {"cual", "cuál"},     {"cuales", "cuáles"}, {"quien", "quién"},     {"quienes", "quiénes"},
    {"donde", "dónde"},   {"adonde", "adónde"}, {"que", "qué"},         {"como", "cómo"},
    {"cuando", "cuándo"},
};
// Words Spanish writes with their accent alone: the plain letters are no
// other word ("esta" is also "this", and is left as written).
constexpr QuestionWord kSpanishWordsOnlyAccented[] = {
    {"estan", "están"}, {"estaran", "estarán"},
};
// A preposition may stand before the question word ("¿en que año ...?").
constexpr std::string_view kPrepositionsBeforeAQuestionWord[] = {"a",     "de",    "en",    "con",   "por",  "para",
                                                                 "desde", "hasta", "entre", "sobre", "hacia"};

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

// The accented spelling a table gives the written word, in the written
// word's case; none when the table does not hold the word.
template <std::size_t N>
std::optional<std::string> accented_from(const QuestionWord (&table)[N], std::string_view written) {
  const std::string lowered = lower_ascii(std::string(written));
  for (const QuestionWord& word : table) {
    if (lowered != word.plain) continue;
    std::string accented(word.accented);
    if (written[0] >= 'A' && written[0] <= 'Z') accented[0] = static_cast<char>(accented[0] - 'a' + 'A');
    return accented;
  }
  return std::nullopt;
}

// Writes the accent of the question word at `at`, or after one preposition
// there; returns the text as it is otherwise.
std::string with_accent_at(std::string text, std::size_t at) {
  at = after_spaces(text, at);
  std::string_view word = word_at(text, at);
  for (std::string_view preposition : kPrepositionsBeforeAQuestionWord) {
    if (lower_ascii(std::string(word)) != preposition) continue;
    const std::size_t next = after_spaces(text, at + word.size());
    if (next == at + word.size()) break;
    at = next;
    word = word_at(text, at);
    break;
  }
  if (auto accented = accented_from(kSpanishQuestionWords, word)) text.replace(at, word.size(), *accented);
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
    out += accented_from(kSpanishWordsOnlyAccented, word).value_or(std::string(word));
    at += word.size();
  }
  return out;
}

}  // namespace zembrota::svo_reader
