#include "modules/nlp/native_road/sro_query_builder/conditions/compared_numbers.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::conditions {

using detail::number_of_token;

namespace {

// Where the words of a phrase stand towards its number.
enum class Place { Before, After };

struct Phrase {
  std::vector<std::string> words;
  CompareOp op;
  bool moment = false;
  Place place = Place::Before;
  bool negated = false;  // the phrase says "not" itself ("no more than")
};

// A word that places a value in time ("after", "antes"): the phrase that
// holds it compares a year or a date.
bool places_in_time(const reading::Vocabulary& vocabulary, const std::vector<std::string>& words) {
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return vocabulary.is(reading::Construct::Moment, w); });
}

std::optional<CompareOp> writable_op(reading::CompareOp op) {
  switch (op) {
    case reading::CompareOp::Lt: return CompareOp::Less;
    case reading::CompareOp::Le: return CompareOp::LessOrEqual;
    case reading::CompareOp::Gt: return CompareOp::Greater;
    case reading::CompareOp::Ge: return CompareOp::GreaterOrEqual;
    case reading::CompareOp::Eq: return CompareOp::Equal;
    // "between" is read with its two numbers; "other than" compares no number.
    case reading::CompareOp::Between:
    case reading::CompareOp::Ne: return std::nullopt;
  }
  return std::nullopt;
}

// The comparison phrases of the language's construct vocabulary: written
// before the number (comparison) or after it (comparison_after). A phrase
// that opens with a negation ("no more than") says "not" itself.
std::vector<Phrase> phrases_of(const reading::Vocabulary& vocabulary) {
  std::vector<Phrase> out;
  for (const reading::VocabularyRow& row : vocabulary.rows()) {
    const bool after = row.construct == reading::Construct::ComparisonAfter;
    if (!after && row.construct != reading::Construct::Comparison) continue;
    const auto read = reading::compare_value(row);
    const auto op = read ? writable_op(*read) : std::nullopt;
    if (!op || row.words.empty()) continue;
    out.push_back({row.words, *op, places_in_time(vocabulary, row.words), after ? Place::After : Place::Before,
                   vocabulary.is(reading::Construct::Negation, row.words.front())});
  }
  return out;
}

const std::vector<Phrase>& comparison_phrases(std::string_view locale) {
  return reading::built_from_vocabulary<phrases_of>(locale);
}

bool is_spanish(std::string_view locale) { return accounting::is_spanish(locale); }

// A range said by its two bounds: the words that open it ("between",
// "from", "in the range of") and the word that joins the second bound.
struct RangePhrase {
  std::vector<std::string> words;
  std::string joint;
};

std::vector<RangePhrase> range_phrases_of(const reading::Vocabulary& vocabulary) {
  std::vector<RangePhrase> out;
  for (const reading::VocabularyRow& row : vocabulary.rows())
    if (row.construct == reading::Construct::Range && !row.words.empty()) out.push_back({row.words, row.value});
  std::stable_sort(out.begin(), out.end(),
                   [](const RangePhrase& a, const RangePhrase& b) { return a.words.size() > b.words.size(); });
  return out;
}

const std::vector<RangePhrase>& range_phrases(std::string_view locale) {
  return reading::built_from_vocabulary<range_phrases_of>(locale);
}


bool matches_at(const std::vector<AskToken>& tokens, std::size_t at, const std::vector<std::string>& words) {
  if (at + words.size() > tokens.size()) return false;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (tokens[at + k].quoted || tokens[at + k].lower != words[k]) return false;
  return true;
}

bool is_english_comparative(const AskToken& t);
std::optional<CompareOp> plain_comparative(std::string_view locale, const std::string& word);

// "older than", "or longer": a comparative that measures something of its
// own is read with what it measures (comparative_at), not as a bare
// operator; "later than" places the number in time and stays a phrase.
bool left_to_the_comparative(std::string_view locale, const Phrase& p, const std::vector<AskToken>& tokens,
                             std::size_t at) {
  if (p.moment) return false;
  for (std::size_t k = 0; k < p.words.size(); ++k) {
    const AskToken& t = tokens[at + k];
    if (is_english_comparative(t) && !plain_comparative(locale, t.lower)) return true;
  }
  return false;
}

// The longest phrase of the vocabulary at `at`.
const Phrase* phrase_at(std::string_view locale, const std::vector<Phrase>& phrases, const std::vector<AskToken>& tokens,
                        std::size_t at) {
  const Phrase* best = nullptr;
  for (const Phrase& p : phrases)
    if (matches_at(tokens, at, p.words) && (!best || p.words.size() > best->words.size()) &&
        !left_to_the_comparative(locale, p, tokens, at))
      best = &p;
  return best;
}

// A word that negates what follows it ("not", "no"), by the vocabulary of the
// ask's language.
bool is_negation(std::string_view locale, const AskToken& t) {
  return reading::negates_what_follows(locale, t.lower);
}

// A word that offers one more alternative of a list ("or", "o"), not one
// that opens the list ("either").
bool offers_an_alternative(std::string_view locale, const AskToken& t) {
  const std::string* value = reading::construct_file_value(locale, reading::Construct::Either, t.lower);
  return value && value->empty();
}

// The phrases that open a list of alternatives ("either", "ya sea") of the
// locale's construct file.
std::vector<std::vector<std::string>> alternatives_openers_of(std::string_view locale) {
  std::vector<std::vector<std::string>> out;
  for (const reading::VocabularyRow& row : reading::construct_file_rows(locale))
    if (row.construct == reading::Construct::Either && row.value == reading::kOpensAlternatives) out.push_back(row.words);
  return out;
}

// How many words at `at` open a list of alternatives; 0 when none do.
std::size_t alternatives_opened_at(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t at) {
  static const std::vector<std::vector<std::string>> english = alternatives_openers_of("en");
  static const std::vector<std::vector<std::string>> spanish = alternatives_openers_of("es");
  std::size_t longest = 0;
  for (const std::vector<std::string>& words : is_spanish(locale) ? spanish : english)
    if (words.size() > longest && matches_at(tokens, at, words)) longest = words.size();
  return longest;
}

bool is_verb(const AskToken& t) { return t.pos == "VERB" || t.pos == "AUX"; }

bool is_word(const AskToken& t) {
  return std::any_of(t.text.begin(), t.text.end(),
                     [](unsigned char c) { return std::isalnum(c) || c >= 0x80; });
}

// A unit of time after the number ("3 days", "5 years"): a duration, which
// compares no number with a column.
bool is_period_unit(const AskToken& t) { return data_substrate::read_period_unit(t.lower).has_value(); }

// "years", "años": the unit an age is counted in.
bool is_year_unit(const AskToken& t) {
  const auto unit = data_substrate::read_period_unit(t.lower);
  return unit && !unit->adjective && unit->unit == data_substrate::PeriodUnit::year;
}

// The adjectives of age ("old", "young"): the words of the vocabulary whose
// end is one of an age's.
std::set<std::string, std::less<>> age_adjectives_of(const reading::Vocabulary& vocabulary) {
  std::set<std::string, std::less<>> out;
  for (const reading::VocabularyRow& row : vocabulary.rows()) {
    if (row.construct != reading::Construct::End || row.words.size() != 1) continue;
    const auto end = reading::end_value(row);
    if (end == reading::End::Older || end == reading::End::Younger) out.insert(row.words.front());
  }
  return out;
}

// The word that closes a comparative in the ask's language ("than", "que").
bool is_than(std::string_view locale, std::string_view lowered_word) {
  return reading::construct_file_value(locale, reading::Construct::Than, lowered_word) != nullptr;
}

// The English adjective an age compared is read by ("old"): the adjective
// table's, which gives its measure and the end it points at.
const std::string& adjective_of_age() {
  return reading::first_word_valued("en", reading::Construct::MeasureWord, reading::end_name(reading::End::Older));
}

bool is_age_adjective(std::string_view locale, std::string_view word) {
  return reading::built_from_vocabulary<age_adjectives_of>(locale).count(word) > 0;
}

// "25 years old", "30 year old": the unit of years at `k` and the adjective
// of age after it; an age, not a duration.
bool says_years_old(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t k) {
  return !is_spanish(locale) && k + 1 < tokens.size() && is_year_unit(tokens[k]) && !tokens[k + 1].quoted &&
         is_age_adjective(locale, tokens[k + 1].lower);
}

// The Spanish "mayor de 20", "menores de 30" said of records with no
// attribute named: their age (a person "mayor de 20" is older than 20). An
// adjective of age before "de" says it; before "que" it compares any value.
bool compares_an_age(std::string_view locale, const std::vector<std::string>& phrase) {
  return phrase.size() == 2 && is_word_of_class("es", WordClass::Genitive, phrase[1]) &&
         is_age_adjective(locale, phrase[0]);
}

// "los remeros que tienen más de 30 años": in Spanish the years a word of
// having gives the records after a comparison are their age (unless a
// noun of what they are years of follows: "años de experiencia").
bool has_the_years_compared(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t first) {
  return is_spanish(locale) && first > 0 && !tokens[first - 1].quoted &&
         is_word_of_class(locale, WordClass::Having, tokens[first - 1].lower);
}

// The number after the comparing words, with the content words between
// (at most three, no verb, no punctuation); function words are skipped.
struct NumberAfter {
  std::size_t number = 0;
  std::vector<std::size_t> between;
  std::vector<std::size_t> period_of;
};

// A noun, or a gerund said as one ("years of teaching").
bool is_noun_or_gerund(const AskToken& t) {
  return !t.quoted && (t.pos == "NOUN" || t.pos == "PROPN" || t.tag == "VBG");
}

// "years of fieldwork", "weekly hours", "años de docencia": the unit of time
// at `unit` with the nouns of what it is a period of, after one preposition
// for a unit said as a noun, right after a unit said as an adjective. The
// unit and those nouns; empty when the unit stands alone ("3 days", "5 years
// ago"), which is a duration.
std::vector<std::size_t> period_of_something(const std::vector<AskToken>& tokens, std::size_t unit) {
  const auto read = data_substrate::read_period_unit(tokens[unit].lower);
  std::size_t k = unit + 1;
  if (!read->adjective) {
    // The parse tags the preposition either way ("of" as ADP or SCONJ).
    if (k >= tokens.size() || tokens[k].quoted || (tokens[k].pos != "ADP" && tokens[k].pos != "SCONJ")) return {};
    ++k;
  }
  std::vector<std::size_t> out{unit};
  for (; k < tokens.size() && out.size() < 3 && is_noun_or_gerund(tokens[k]) && !is_period_unit(tokens[k]); ++k)
    out.push_back(k);
  if (out.size() == 1) return {};
  return out;
}

// `years_of_an_age`: a unit of years after the number counts an age;
// `years_had`: it does unless what they are years of follows.
std::optional<NumberAfter> number_after(std::string_view locale, const std::vector<AskToken>& tokens,
                                        std::size_t from, bool years_of_an_age = false, bool years_had = false) {
  NumberAfter out;
  for (std::size_t k = from; k < tokens.size() && k < from + 4; ++k) {
    const AskToken& t = tokens[k];
    if (number_of_token(t.text, locale)) {
      if (k + 1 < tokens.size() && is_period_unit(tokens[k + 1])) {
        out.period_of = period_of_something(tokens, k + 1);
        const bool age = (years_of_an_age || says_years_old(locale, tokens, k + 1) ||
                          (years_had && out.period_of.empty())) &&
                         is_year_unit(tokens[k + 1]);
        if (age) out.period_of.clear();
        else if (out.period_of.empty()) return std::nullopt;
      }
      out.number = k;
      return out;
    }
    if (t.quoted || !is_word(t) || is_verb(t) || is_than(locale, t.lower)) return std::nullopt;
    if (is_function_word(locale, t.lower)) continue;
    // A month or a day of the week names a date, which the date reader reads.
    if (data_substrate::read_period(t.lower, {.languages = data_substrate::date_languages_for(locale)})) return std::nullopt;
    out.between.push_back(k);
  }
  return std::nullopt;
}

// "the average weight", "average", "the mean of the prices", "la media de
// edad", "el promedio": the records' average, with the words that name what
// is averaged.
struct SummaryAfter {
  std::size_t word = 0;  // "average"
  std::size_t last = 0;  // the phrase's last token
  std::vector<std::size_t> of;
};

std::optional<SummaryAfter> summary_after(std::string_view locale, const std::vector<AskToken>& tokens,
                                          std::size_t from) {
  std::size_t k = from;
  while (k < tokens.size() && k < from + 2 && is_function_word(locale, tokens[k].lower)) ++k;
  if (k >= tokens.size() || tokens[k].quoted ||
      !reading::Vocabulary::of(locale)->is(reading::Construct::Average, tokens[k].lower))
    return std::nullopt;
  SummaryAfter out{.word = k, .last = k};
  std::size_t at = k + 1;
  // "of the prices", "de edad", "del precio".
  while (at < tokens.size() && at < k + 3 && is_function_word(locale, tokens[at].lower)) ++at;
  for (; at < tokens.size() && out.of.size() < 3; ++at) {
    const AskToken& t = tokens[at];
    if (t.quoted || !is_word(t) || is_verb(t) || is_function_word(locale, t.lower) || number_of_token(t.text, locale)) break;
    if (t.pos != "NOUN" && t.pos != "PROPN" && t.pos != "ADJ" && !t.pos.empty()) break;
    out.of.push_back(at);
    out.last = at;
  }
  return out;
}

// The English bases of a comparing adjective ("heavier" -> heavy; Spanish
// "caras" -> expensive, costly...).
std::vector<std::string> adjective_bases(std::string_view locale, const AskToken& t) {
  const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
  std::vector<std::string> out;
  if (is_spanish(locale)) {
    std::vector<std::string> lemmas = lex.spanish_lemmas(t.lower);
    if (std::find(lemmas.begin(), lemmas.end(), t.lemma) == lemmas.end()) lemmas.push_back(t.lemma);
    for (const std::string& lemma : lemmas)
      for (const lexicon::Translation& tr : lex.english_of_spanish(lemma))
        if (tr.pos == "adj" && std::find(out.begin(), out.end(), tr.lemma) == out.end()) out.push_back(tr.lemma);
    return out;
  }
  const std::string base = lex.adjective_base(t.lower);
  if (!base.empty()) out.push_back(base);
  return out;
}

// The comparatives that say their direction themselves ("greater",
// "fewer"): an adjective that grades whatever its noun names (an extent of
// the vocabulary) whose phrase with "than" compares by itself; one that
// measures something of its own ("heavier") is read with what it measures.
std::map<std::string, CompareOp, std::less<>> plain_comparatives_of(const reading::Vocabulary& vocabulary) {
  std::map<std::string, CompareOp, std::less<>> out;
  for (const reading::VocabularyRow& row : vocabulary.rows()) {
    if (row.construct != reading::Construct::Comparison || row.words.size() != 2) continue;
    const std::string& comparative = row.words.front();
    if (!vocabulary.is(reading::Construct::Than, row.words.back()) ||
        !vocabulary.is(reading::Construct::Extent, comparative))
      continue;
    const auto read = reading::compare_value(row);
    const auto op = read ? writable_op(*read) : std::nullopt;
    if (op == CompareOp::Greater || op == CompareOp::Less) out.emplace(comparative, *op);
  }
  return out;
}

std::optional<CompareOp> plain_comparative(std::string_view locale, const std::string& word) {
  const auto& comparatives = reading::built_from_vocabulary<plain_comparatives_of>(locale);
  const auto found = comparatives.find(word);
  if (found == comparatives.end()) return std::nullopt;
  return found->second;
}

// Without a parse (an earlier sentence's words) the lexicon tells.
bool is_adjective(const AskToken& t) {
  if (t.pos.empty()) return lexicon::Lexicon::instance().is_adjective(t.lower);
  return t.pos == "ADJ";
}

bool is_english_comparative(const AskToken& t) {
  if (t.tag == "JJR" || t.tag == "RBR") return true;
  if (t.lower.size() < 5 || !reading::form_ending_of("en", t.lower, reading::kComparativeEnding)) return false;
  const std::string base = lexicon::Lexicon::instance().adjective_base(t.lower);
  return !base.empty() && base != t.lower;
}

// "heavier than 10", "a greater weight than 10", "more expensive than 20",
// "más caras que 10": a comparative, its "than" within three words, the
// number right after it.
std::optional<ComparedNumber> comparative_at(std::string_view locale, const std::vector<AskToken>& tokens,
                                             std::size_t i) {
  const bool es = is_spanish(locale);
  const AskToken& t = tokens[i];
  ComparedNumber c;
  c.first = c.last = i;
  std::size_t adjective_at = i;
  if (es) {
    const std::optional<reading::Degree> degree = reading::degree_of(locale, t.lower);
    if (!degree || degree->counts_only) return std::nullopt;
    if (i + 1 >= tokens.size()) return std::nullopt;
    adjective_at = i + 1;
    c.less = degree->end == reading::End::Low;
  } else if (const std::string* degree =
                 reading::construct_file_value(locale, reading::Construct::ComparativeDegree, t.lower)) {
    if (i + 1 < tokens.size() && is_adjective(tokens[i + 1])) {
      adjective_at = i + 1;
      c.less = reading::end_named(*degree) == reading::End::Low;
    }
  } else if (!is_english_comparative(t)) {
    return std::nullopt;
  }
  std::size_t than = adjective_at + 1;
  for (; than < tokens.size() && than <= adjective_at + 3; ++than) {
    const AskToken& w = tokens[than];
    if (is_than(locale, w.lower) || (es && is_word_of_class("es", WordClass::Genitive, w.lower))) break;
    if (w.quoted || !is_word(w) || is_verb(w)) return std::nullopt;
  }
  if (than >= tokens.size() || than > adjective_at + 3) return std::nullopt;
  if (than + 1 >= tokens.size()) return std::nullopt;
  for (std::size_t k = adjective_at + 1; k < than; ++k)
    if (!is_function_word(locale, tokens[k].lower)) c.between.push_back(k);
  c.last = than;
  if (const auto summary = summary_after(locale, tokens, than + 1)) {
    c.number = summary->word;
    c.summary = "avg";
    c.summary_of = summary->of;
  } else {
    const std::optional<std::string> value = number_of_token(tokens[than + 1].text, locale);
    if (!value) return std::nullopt;
    if (than + 2 < tokens.size() && is_period_unit(tokens[than + 2])) {
      // "older than 20 years": an age in years; any other number of a unit
      // of time is a duration.
      const std::vector<std::string> bases = adjective_bases(locale, tokens[adjective_at]);
      // The bases are English whatever the ask's language.
      const bool age = std::any_of(bases.begin(), bases.end(),
                                   [](const std::string& b) { return is_age_adjective("en", b); });
      if (!age || !is_year_unit(tokens[than + 2])) return std::nullopt;
      c.unit = than + 2;
    }
    c.number = than + 1;
    c.value = *value;
  }
  if (adjective_at == i && !es) {
    if (const auto op = plain_comparative(locale, t.lower)) {
      c.op = op;
      return c;
    }
  }
  c.adjectives = adjective_bases(locale, tokens[adjective_at]);
  if (c.adjectives.empty()) return std::nullopt;
  return c;
}

// "or older", "or younger" at `at`: a comparative that measures something
// of its own bounds the number before it, which it includes. The words are
// read with the comparison.
bool take_comparative_bound(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t at,
                            ComparedNumber& c) {
  if (is_spanish(locale) || at + 1 >= tokens.size() || !offers_an_alternative(locale, tokens[at]) || tokens[at + 1].quoted) return false;
  // "or later", "or more": a phrase of the vocabulary compares by itself.
  if (phrase_at(locale, comparison_phrases(locale), tokens, at)) return false;
  const AskToken& comparative = tokens[at + 1];
  if (!is_english_comparative(comparative) || plain_comparative(locale, comparative.lower)) return false;
  std::vector<std::string> bases = adjective_bases(locale, comparative);
  if (bases.empty()) return false;
  c.op.reset();
  c.adjectives = std::move(bases);
  c.or_equal = true;
  c.words_after.insert(c.words_after.end(), {at, at + 1});
  return true;
}

// "18 years old", "25 or older", "30 years old or younger": an age said
// after its number, equal to it or bounded by the comparative after it.
std::optional<ComparedNumber> age_after_its_number_at(std::string_view locale, const std::vector<AskToken>& tokens,
                                                      std::size_t i) {
  if (is_spanish(locale) || tokens[i].quoted || i + 1 >= tokens.size()) return std::nullopt;
  const std::optional<std::string> value = number_of_token(tokens[i].text, locale);
  if (!value) return std::nullopt;
  ComparedNumber c{.first = i + 1, .last = i + 1, .number = i, .value = *value, .op = CompareOp::Equal};
  std::size_t end = i + 1;
  if (says_years_old(locale, tokens, end)) {
    c.unit = end;
    c.words_after.push_back(end + 1);
    c.adjectives = {adjective_of_age()};
    c.stated_age = true;
    end += 2;
  }
  if (!take_comparative_bound(locale, tokens, end, c) && !c.unit) return std::nullopt;
  c.last = c.words_after.back();
  return c;
}

// "with 4 cylinders", "having 2 doors", "con 8 cilindros": the number right
// after the word, a word after the number (no unit of time: "with 3 days"
// left is a duration).
std::optional<ComparedNumber> held_number_at(std::string_view locale, const std::vector<AskToken>& tokens,
                                             std::size_t i) {
  if (!is_word_of_class(locale, WordClass::Having, tokens[i].lower) || i + 2 >= tokens.size()) return std::nullopt;
  const std::optional<std::string> value = number_of_token(tokens[i + 1].text, locale);
  const AskToken& after = tokens[i + 2];
  if (!value || tokens[i + 1].quoted || after.quoted || !is_word(after) || is_verb(after) || is_period_unit(after) ||
      number_of_token(after.text, locale) || is_function_word(locale, after.lower))
    return std::nullopt;
  ComparedNumber c{.first = i, .last = i, .number = i + 1, .value = *value, .op = CompareOp::Equal};
  c.named_after = true;
  return c;
}

std::optional<std::string> year_at(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t k) {
  if (k >= tokens.size() || tokens[k].quoted) return std::nullopt;
  const std::optional<std::string> value = number_of_token(tokens[k].text, locale);
  if (!value || value->size() != 4 || value->find('.') != std::string::npos) return std::nullopt;
  return value;
}

// "in 1980", "on 1974", "in the year 2019", "en el año 1974": a year the
// records are placed in, equal to it (which column holds their year is the
// reader's to find); "in 2019 or 2020" takes either. "in both 2019 and
// 2020" is read as the two years alike: the records of either year, which
// "both" then keeps to those that have each (the composer's to write).
std::optional<ComparedNumber> year_in_at(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t i) {
  const std::string* placed = reading::construct_file_value(locale, reading::Construct::Placing, tokens[i].lower);
  if (!placed || *placed != "=") return std::nullopt;
  std::size_t at = i + 1;
  while (at < tokens.size() && at < i + 4 &&
         reading::either_language_value(reading::Construct::YearLead, tokens[at].lower))
    ++at;
  const bool both = at < tokens.size() && reading::construct_file_value(locale, reading::Construct::Both, tokens[at].lower);
  if (both) ++at;
  const std::optional<std::string> value = year_at(locale, tokens, at);
  if (!value) return std::nullopt;
  ComparedNumber c{.first = i, .last = at - 1, .number = at, .value = *value, .op = CompareOp::Equal};
  c.moment = true;
  auto joins = [&](const AskToken& t) {
    return both ? reading::construct_file_value(locale, reading::Construct::Joint, t.lower) != nullptr
                : offers_an_alternative(locale, t);
  };
  std::size_t end = at + 1;
  while (end + 1 < tokens.size() && joins(tokens[end])) {
    const std::optional<std::string> more = year_at(locale, tokens, end + 1);
    if (!more) break;
    c.more_values.push_back(*more);
    c.more_tokens.insert(c.more_tokens.end(), {end, end + 1});
    end += 2;
    if (both) break;
  }
  if (both && c.more_values.size() != 1) return std::nullopt;
  if (end < tokens.size() && is_word(tokens[end]) && !is_function_word(locale, tokens[end].lower))
    return std::nullopt;  // "in 2019 shows": the number counts or names something else
  // "in 2019 or after": the phrase after the year compares it.
  if (phrase_at(locale, comparison_phrases(locale), tokens, end)) return std::nullopt;
  return c;
}

// The further numbers of a list of alternatives from token `end` on ("41 or
// 45 or 47"): recorded as alternatives of the comparison; the token after
// the list comes back.
std::size_t take_more_numbers(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t end,
                              ComparedNumber& c) {
  while (end + 1 < tokens.size() && offers_an_alternative(locale, tokens[end]) && !tokens[end + 1].quoted) {
    const std::optional<std::string> more = number_of_token(tokens[end + 1].text, locale);
    if (!more) break;
    c.more_values.push_back(*more);
    c.more_tokens.insert(c.more_tokens.end(), {end, end + 1});
    end += 2;
  }
  return end;
}

// "editors of age 24", "the rooms on floor 3 or 4", "de edad 30 o 40":
// the noun of a measure right before its number (or "either" and a list of
// them) holds it; which column the noun names is the reader's to find. The
// number ends its phrase: "level 3 rooms" counts nothing, a noun after it
// makes it something else.
// A noun by the parse (words no parse tagged are not told apart).
bool noun_like(const AskToken& t) { return t.pos == "NOUN" || t.pos == "PROPN"; }

// The word that opens the phrase the noun at `i` ends, looked for among the
// three words before it: the first, going back, that `opens` takes, with
// only nouns and adjectives between; none when another word (or a quoted
// one) comes first.
std::optional<std::size_t> opener_of_the_noun_phrase(const std::vector<AskToken>& tokens, std::size_t i,
                                                     const std::function<bool(const AskToken&)>& opens) {
  for (std::size_t k = i; k-- > 0 && k + 4 > i;) {
    if (opens(tokens[k])) return k;
    if (tokens[k].quoted || (!noun_like(tokens[k]) && tokens[k].pos != "ADJ")) return std::nullopt;
  }
  return std::nullopt;
}

// True when the noun at `i` ends a phrase opened by "whose" ("whose entry
// fee", "cuya edad").
bool possessed_after_whose(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t i) {
  return opener_of_the_noun_phrase(tokens, i, [&](const AskToken& t) {
           return is_word_of_class(locale, WordClass::Whose, t.lower);
         }).has_value();
}

// True when the noun at `i` is what records are said to have, after a word
// of having and an article ("with an output", "having a seating capacity").
bool had_after_an_article(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t i) {
  const std::optional<std::size_t> article = opener_of_the_noun_phrase(tokens, i, [&](const AskToken& t) {
    return !t.quoted && is_word_of_class(locale, WordClass::Article, t.lower);
  });
  return article && *article > 0 && !tokens[*article - 1].quoted &&
         is_word_of_class(locale, WordClass::Having, tokens[*article - 1].lower);
}

std::optional<ComparedNumber> number_after_its_noun_at(std::string_view locale, const std::vector<AskToken>& tokens,
                                                       std::size_t i) {
  const AskToken& noun = tokens[i];
  if (noun.quoted || noun.pos != "NOUN" || is_function_word(locale, noun.lower) ||
      is_period_unit(noun))
    return std::nullopt;
  std::size_t at = i + 1;
  // "whose age is 32", "cuya edad es 32": the copula of a clause opened by
  // "whose" gives the possessed noun its value.
  if (at < tokens.size() && !tokens[at].quoted && is_word_of_class(locale, WordClass::Copula, tokens[at].lower) &&
      possessed_after_whose(locale, tokens, i))
    ++at;
  // "with an output of 24 kW": what the records have, measured by the
  // number after "of"; a unit may follow the number, ending the phrase.
  const bool of_a_measure = !is_spanish(locale) && at == i + 1 && at < tokens.size() && !tokens[at].quoted &&
                            is_word_of_class("en", WordClass::Genitive, tokens[at].lower) &&
                            had_after_an_article(locale, tokens, i);
  if (of_a_measure) ++at;
  const std::size_t opener = alternatives_opened_at(locale, tokens, at);
  const bool either = opener > 0;
  at += opener;
  if (at >= tokens.size() || tokens[at].quoted) return std::nullopt;
  const std::optional<std::string> value = number_of_token(tokens[at].text, locale);
  if (!value) return std::nullopt;
  ComparedNumber c{.first = i, .last = at - 1, .number = at, .value = *value, .op = CompareOp::Equal};
  c.between = {i};
  const std::size_t end = take_more_numbers(locale, tokens, at + 1, c);
  if (either && c.more_values.empty()) return std::nullopt;
  // "a depth of 40 or more": the phrase after the number compares it.
  if (of_a_measure && (phrase_at(locale, comparison_phrases(locale), tokens, end) ||
                       phrase_at(locale, comparison_phrases(locale), tokens, end + 1)))
    return std::nullopt;
  const auto ends_the_phrase = [&](std::size_t k) {
    return k >= tokens.size() || (!noun_like(tokens[k]) && tokens[k].pos != "ADJ" && tokens[k].pos != "NUM");
  };
  if (of_a_measure && c.more_values.empty() && end < tokens.size() && !tokens[end].quoted &&
      noun_like(tokens[end]) && !is_period_unit(tokens[end]) && ends_the_phrase(end + 1)) {
    c.words_after.push_back(end);
    return c;
  }
  if (end < tokens.size() && !is_year_unit(tokens[end]) && !ends_the_phrase(end)) return std::nullopt;
  return c;
}

// "aged 41", "aged either 41 or 45": the records of that age, or of any
// age of the list. "either" needs the list it announces. Which column
// holds the age is the reader's to find, as for "older than".
bool says_aged(const AskToken& t) {
  if (t.quoted) return false;
  const std::string* age = reading::construct_file_value("en", reading::Construct::AgeMark, t.lower);
  return age && *age == reading::kSaidBeforeTheAge;
}

std::optional<ComparedNumber> english_stated_age_at(std::string_view locale, const std::vector<AskToken>& tokens,
                                                    std::size_t i) {
  if (!says_aged(tokens[i])) return std::nullopt;
  std::size_t at = i + 1;
  const std::size_t opener = alternatives_opened_at(locale, tokens, at);
  const bool either = opener > 0;
  at += opener;
  if (at >= tokens.size() || tokens[at].quoted) return std::nullopt;
  const std::optional<std::string> value = number_of_token(tokens[at].text, locale);
  if (!value) return std::nullopt;
  ComparedNumber c{.first = i, .last = at - 1, .number = at, .value = *value, .op = CompareOp::Equal};
  c.adjectives = {adjective_of_age()};
  c.names_the_measure = true;
  c.stated_age = true;
  std::size_t end = at + 1;
  if (end < tokens.size() && is_year_unit(tokens[end])) c.unit = end++;
  end = take_more_numbers(locale, tokens, end, c);
  if (either && c.more_values.empty()) return std::nullopt;
  // "aged 30 or more": the phrase after the number compares it.
  if (phrase_at("en", comparison_phrases("en"), tokens, end)) return std::nullopt;
  // "aged 25 or older": an age of 25 or more.
  if (c.more_values.empty()) take_comparative_bound("en", tokens, end, c);
  return c;
}

// True when a Spanish comparison phrase ends at token `i` ("más de").
bool ends_a_comparison_phrase(const std::vector<AskToken>& tokens, std::size_t i) {
  for (const Phrase& p : comparison_phrases("es"))
    if (p.words.size() <= i + 1 && matches_at(tokens, i + 1 - p.words.size(), p.words)) return true;
  return false;
}

// "de 41 años", "que tienen 41 o 45 años", "con ya sea 41 o 45 años de
// edad": numbers of years said of the records, their age equal to one of
// them. The unit after the last number makes them an age.
std::optional<ComparedNumber> spanish_stated_age_at(std::string_view locale, const std::vector<AskToken>& tokens,
                                                    std::size_t i) {
  if (tokens[i].quoted || (!is_word_of_class("es", WordClass::Genitive, tokens[i].lower) &&
                           !is_word_of_class(locale, WordClass::Having, tokens[i].lower)))
    return std::nullopt;
  // "de más de 2 años": the "de" of a comparison compares with its own operator.
  if (ends_a_comparison_phrase(tokens, i)) return std::nullopt;
  std::size_t at = i + 1;
  const std::size_t opener = alternatives_opened_at(locale, tokens, at);
  const bool either = opener > 0;
  at += opener;
  if (at >= tokens.size() || tokens[at].quoted) return std::nullopt;
  const std::optional<std::string> value = number_of_token(tokens[at].text, locale);
  if (!value) return std::nullopt;
  ComparedNumber c{.first = i, .last = at - 1, .number = at, .value = *value, .op = CompareOp::Equal};
  c.adjectives = {adjective_of_age()};
  c.stated_age = true;
  std::size_t end = take_more_numbers(locale, tokens, at + 1, c);
  if (either && c.more_values.empty()) return std::nullopt;
  if (end >= tokens.size() || !is_year_unit(tokens[end])) return std::nullopt;
  c.unit = end;
  return c;
}

std::optional<ComparedNumber> stated_age_at(std::string_view locale, const std::vector<AskToken>& tokens,
                                            std::size_t i) {
  return is_spanish(locale) ? spanish_stated_age_at(locale, tokens, i) : english_stated_age_at(locale, tokens, i);
}

// "not" before the comparing words negates them ("not higher than 4").
void take_negation(std::string_view locale, const std::vector<AskToken>& tokens, ComparedNumber& c) {
  if (c.negated || c.first == 0 || !is_negation(locale, tokens[c.first - 1])) return;
  --c.first;
  c.negated = true;
  if (c.op) c.op = negated(*c.op);
}

}  // namespace

CompareOp negated(CompareOp op) {
  switch (op) {
    case CompareOp::Less: return CompareOp::GreaterOrEqual;
    case CompareOp::LessOrEqual: return CompareOp::Greater;
    case CompareOp::Greater: return CompareOp::LessOrEqual;
    case CompareOp::GreaterOrEqual: return CompareOp::Less;
    case CompareOp::Equal: return CompareOp::Equal;
  }
  return op;
}

CompareOp reversed(CompareOp op) {
  switch (op) {
    case CompareOp::Less: return CompareOp::Greater;
    case CompareOp::LessOrEqual: return CompareOp::GreaterOrEqual;
    case CompareOp::Greater: return CompareOp::Less;
    case CompareOp::GreaterOrEqual: return CompareOp::LessOrEqual;
    case CompareOp::Equal: return CompareOp::Equal;
  }
  return op;
}

namespace {

// The two bounds of a range opened at `i`, its first number after the
// opening words and the second after the word that joins it: the lower
// bound and the upper, both included, marked as one range.
std::optional<std::pair<ComparedNumber, ComparedNumber>> range_at(std::string_view locale,
                                                                  const std::vector<AskToken>& tokens, std::size_t i) {
  for (const RangePhrase& range : range_phrases(locale)) {
    if (!matches_at(tokens, i, range.words)) continue;
    const std::size_t last = i + range.words.size() - 1;
    const auto low = number_after(locale, tokens, last + 1);
    if (!low || low->number + 2 >= tokens.size() || tokens[low->number + 1].lower != range.joint) continue;
    const auto high = number_of_token(tokens[low->number + 2].text, locale);
    if (!high) continue;
    ComparedNumber from{.first = i, .last = last, .number = low->number,
                        .value = *number_of_token(tokens[low->number].text, locale), .op = CompareOp::GreaterOrEqual};
    from.between = low->between;
    from.opens_range = true;
    ComparedNumber to{.first = low->number + 1, .last = low->number + 1, .number = low->number + 2,
                      .value = *high, .op = CompareOp::LessOrEqual};
    to.between = low->between;
    to.range_bound = true;
    return std::make_pair(std::move(from), std::move(to));
  }
  return std::nullopt;
}

}  // namespace

std::vector<ComparedNumber> compared_numbers(std::string_view locale, const std::vector<AskToken>& tokens) {
  const std::vector<Phrase>& phrases = comparison_phrases(locale);
  std::vector<ComparedNumber> out;
  std::vector<bool> taken(tokens.size(), false);
  auto mark = [&](const ComparedNumber& c) {
    for (std::size_t k = c.first; k <= c.last && k < tokens.size(); ++k) taken[k] = true;
    taken[c.number] = true;
    if (c.unit) taken[*c.unit] = true;
    for (std::size_t k : c.words_after) taken[k] = true;
    for (std::size_t k : c.period_of) taken[k] = true;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (taken[i] || tokens[i].quoted) continue;
    // "between 5000 and 10000", "from 20 to 30", "entre 5 y 10".
    if (auto range = range_at(locale, tokens, i)) {
      mark(range->first);
      mark(range->second);
      i = range->second.number;
      out.push_back(std::move(range->first));
      out.push_back(std::move(range->second));
      continue;
    }
    if (const Phrase* p = phrase_at(locale, phrases, tokens, i)) {
      const std::size_t last = i + p->words.size() - 1;
      if (p->place == Place::After) {
        if (i > 0 && !taken[i - 1]) {
          if (const auto value = number_of_token(tokens[i - 1].text, locale)) {
            ComparedNumber c{.first = i, .last = last, .number = i - 1, .value = *value, .op = p->op};
            c.moment = p->moment;
            mark(c);
            out.push_back(std::move(c));
            i = last;
            continue;
          }
        }
      } else if (const auto after = number_after(locale, tokens, last + 1, compares_an_age(locale, p->words),
                                                 has_the_years_compared(locale, tokens, i))) {
        ComparedNumber c{.first = i, .last = last, .number = after->number,
                         .value = *number_of_token(tokens[after->number].text, locale), .op = p->op};
        c.moment = p->moment;
        c.negated = p->negated;
        c.between = after->between;
        c.period_of = after->period_of;
        if (i > 0 && !taken[i - 1] && says_aged(tokens[i - 1])) {
          // "aged over 30", "aged at least 30": an age bounded.
          c.first = i - 1;
          c.adjectives = {adjective_of_age()};
          c.names_the_measure = true;
          if (after->number + 1 < tokens.size() && is_year_unit(tokens[after->number + 1])) c.unit = after->number + 1;
        } else if (compares_an_age(locale, p->words)) {
          c.adjectives = {adjective_of_age()};
          if (after->number + 1 < tokens.size() && is_year_unit(tokens[after->number + 1])) c.unit = after->number + 1;
        } else if (after->period_of.empty() && has_the_years_compared(locale, tokens, i) &&
                   after->number + 1 < tokens.size() && is_year_unit(tokens[after->number + 1])) {
          c.adjectives = {adjective_of_age()};
          c.unit = after->number + 1;
        } else if (says_years_old(locale, tokens, after->number + 1)) {
          // "at least 30 years old": an age in years.
          c.adjectives = {adjective_of_age()};
          c.unit = after->number + 1;
          c.words_after.push_back(after->number + 2);
          c.stated_age = true;
        }
        take_negation(locale, tokens, c);
        mark(c);
        out.push_back(std::move(c));
        i = after->number;
        continue;
      } else if (const auto summary = p->moment ? std::nullopt : summary_after(locale, tokens, last + 1)) {
        ComparedNumber c{.first = i, .last = last, .number = summary->word, .op = p->op};
        c.negated = p->negated;
        c.summary = "avg";
        c.summary_of = summary->of;
        take_negation(locale, tokens, c);
        mark(c);
        for (std::size_t k : c.summary_of) taken[k] = true;
        out.push_back(std::move(c));
        i = summary->last;
        continue;
      }
    }
    // A year placed in time or an age stated: the words it holds beyond its
    // number are taken with it, and the scan goes on after the last.
    std::optional<ComparedNumber> spread = year_in_at(locale, tokens, i);
    if (!spread) spread = stated_age_at(locale, tokens, i);
    if (spread) {
      mark(*spread);
      for (std::size_t k : spread->more_tokens) taken[k] = true;
      i = spread->more_tokens.empty() ? spread->number : spread->more_tokens.back();
      if (!spread->words_after.empty()) i = std::max(i, spread->words_after.back());
      out.push_back(std::move(*spread));
      continue;
    }
    if (auto c = age_after_its_number_at(locale, tokens, i)) {
      mark(*c);
      i = c->last;
      out.push_back(std::move(*c));
      continue;
    }
    if (auto c = held_number_at(locale, tokens, i)) {
      mark(*c);
      out.push_back(std::move(*c));
      i = i + 1;
      continue;
    }
    if (auto c = number_after_its_noun_at(locale, tokens, i); c && !taken[c->number]) {
      mark(*c);
      for (std::size_t k : c->more_tokens) taken[k] = true;
      i = c->more_tokens.empty() ? c->number : c->more_tokens.back();
      out.push_back(std::move(*c));
      continue;
    }
    if (auto c = comparative_at(locale, tokens, i)) {
      take_negation(locale, tokens, *c);
      mark(*c);
      const std::size_t number = c->number;
      out.push_back(std::move(*c));
      i = number;
    }
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ComparedNumber& a, const ComparedNumber& b) { return a.number < b.number; });
  return out;
}

}  // namespace zembrota::sro_query_builder::conditions
