#include "modules/nlp/native_road/sro_query_builder/accounting/absent_referred_records.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/count_of_the_named_record.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/marked_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/repeated_link_pairs.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/span_binding.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/spelling_variants.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/value_bindings.h"

#include <cctype>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "hostkit/value.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/person_names.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/link_roles.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::sro_query_builder::accounting {
namespace {

std::string lowered(std::string_view s) { return detail::lower(s); }

bool same_name(const std::string& a, const std::string& b) { return detail::same_in_any_case(a, b); }

bool is_ordering_comparison(const Comparison& c) {
  return c.op == "<" || c.op == ">" || c.op == "<=" || c.op == ">=" || c.op == "between";
}

bool has_letter(std::string_view text) {
  for (const AskToken& t : tokens_of_text(text))
    if (!detail::is_numeric_word(t.text) && std::any_of(t.text.begin(), t.text.end(), [](char c) {
          return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
        }))
      return true;
  return false;
}

bool holds_moments(const ColumnRef& column) { return names_moments(column.column); }

bool is_join(const Comparison& c) { return c.other_column && c.texts.empty() && c.numbers.empty() && c.op == "="; }

// Whether the word is a one-word phrase of the construct, of that value, in
// either language's construct file.
bool in_either_language(reading::Construct construct, std::string_view lowered_word, std::string_view value) {
  const std::string* found = reading::either_language_value(construct, lowered_word);
  return found && *found == value;
}

// "of", "de": the word that ties a noun to what it is of, written alone
// (not "del", which carries the article).
bool is_plain_of(std::string_view lowered_word) { return in_either_language(reading::Construct::Of, lowered_word, ""); }

// "id" of kettle_id and of id_tetera: the word that makes a column a
// reference to a record.
bool makes_a_reference(std::string_view word) {
  return in_either_language(reading::Construct::KeyNoun, word, reading::kMakesAReference);
}

// The endings of a rule of the construct files ("ending" rows of that
// value), in their order.
std::vector<std::string> endings_read(std::string_view rule) {
  std::vector<std::string> out;
  for (const reading::VocabularyRow* row : reading::either_language_rows(reading::Construct::Ending))
    if (row->value == rule && row->words.size() == 1) out.push_back(row->words.front());
  return out;
}

// The endings of each rule, read once: the readers ask about every word.
template <const std::string_view& rule>
const std::vector<std::string>& endings_of() {
  static const std::vector<std::string> endings = endings_read(rule);
  return endings;
}

// The ending of the rule the word ends with, longer than it by more than
// `more` letters; null for none.
const std::string* ending_of(const std::vector<std::string>& endings, std::string_view word, std::size_t more = 0) {
  for (const std::string& ending : endings)
    if (word.size() > ending.size() + more && word.ends_with(ending)) return &ending;
  return nullptr;
}

bool ends_in(const std::vector<std::string>& endings, std::string_view word) {
  return std::any_of(endings.begin(), endings.end(), [&](const std::string& e) { return word.ends_with(e); });
}

// The direction an order word says by its row of the vocabulary: +1
// ascending ("ascending", "creciente"), -1 descending ("descending",
// "reverse", "decreciente"), 0 none. Alphabetical says only the kind of
// order (its words are told apart before): "descending alphabetical order"
// runs from Z to A.
int direction_of_order_word(const reading::Vocabulary& vocabulary, std::string_view w) {
  const std::optional<std::string> value = vocabulary.value_of(reading::Construct::Order, w);
  const std::optional<reading::Direction> direction = value ? reading::direction_named(*value) : std::nullopt;
  if (direction == reading::Direction::Ascending) return 1;
  if (direction == reading::Direction::Descending) return -1;
  return 0;
}

// The end of its measure a word points at: a superlative's or a word of
// quantity's own ("most", "oldest", "menor"), else the adjective's, by its
// base form in English ("higher", "cheaper").
reading::End end_said_by(const reading::Vocabulary& vocabulary, bool english, const std::string& w) {
  for (const reading::Construct construct : {reading::Construct::Extreme, reading::Construct::End})
    if (const std::optional<std::string> value = vocabulary.value_of(construct, w))
      if (const std::optional<reading::End> end = reading::end_named(*value)) return *end;
  if (!english) return reading::End::None;
  const std::string base = lexicon::Lexicon::instance().adjective_base(w);
  return base == w ? reading::End::None : end_said_by(vocabulary, false, base);
}

// The end rows start at when put in the order a word says ("from the
// cheapest", "de menor"): +1 the low end first, -1 the high end first, 0 a
// word of no known end. Age words are answered by the column's kind: the
// oldest come first by age descending, by birth date ascending (`moments`).
int direction_of_first_end(reading::End end, bool moments) { return -reading::end_direction(end, moments); }

bool is_age_end(reading::End end) { return end == reading::End::Older || end == reading::End::Younger; }

// The first words of the locale's count phrases ("number" of "number of",
// "count"): a column that keeps how many records of a table there are has
// one of them in its name.
std::vector<std::string> count_phrase_heads(const reading::Vocabulary& vocabulary) {
  std::set<std::string> heads;
  for (const reading::VocabularyRow& row : vocabulary.rows())
    if (row.construct == reading::Construct::Count && !row.words.empty()) heads.insert(row.words.front());
  return {heads.begin(), heads.end()};
}

class Accounting {
 public:
  // The accounting of `tokens`: the part of the sentence the statement
  // answers, or, for what the statement holds beyond that part (a table, a
  // summary, an order it was seeded with), the words of the whole sentence
  // and of the sentences it continues.
  Accounting(const AccountingInput& input, const std::vector<AskToken>& tokens, const StatementReading& reading)
      : in_(input), tokens_(tokens), r_(reading), phrases_(demand_phrases(input.locale, tokens)) {
    in_phrase_.assign(tokens_.size(), false);
    std::erase_if(phrases_, [&](const DemandPhrase& p) {
      if (p.demand != Demand::Negation || p.first != p.last || !short_form_after_its_column(p.first)) return false;
      in_phrase_[p.first] = true;
      return true;
    });
    for (const DemandPhrase& p : phrases_)
      for (std::size_t k = p.first; k <= p.last && k < in_phrase_.size(); ++k) in_phrase_[k] = true;
  }

  // "the reg no of the vessel", "the license no of each inspector": a word
  // the schema's names write short for a noun ("no" for "number"), said
  // right after a word naming a column the statement reads, is the rest of
  // that column's name when the noun names the column too, no negation.
  // The short forms are English ones; a word naming a table is the
  // negation's ("contracts no longer valid").
  bool short_form_after_its_column(std::size_t k) const {
    if (in_.locale.substr(0, 2) != "en" || k == 0 || k >= tokens_.size() || tokens_[k].quoted ||
        tokens_[k - 1].quoted || !in_.naming || in_.naming->names_a_table(tokens_[k - 1].lower))
      return false;
    const std::string noun = schema_loader::expand_abbreviation(tokens_[k].lower);
    if (noun == tokens_[k].lower || noun.find(' ') != std::string::npos) return false;
    const std::vector<NamedElement> by_noun = in_.naming->named_by(noun);
    for (const NamedElement& e : named_by(tokens_[k - 1]))
      if (!e.column.empty() && element_used(e) && std::find(by_noun.begin(), by_noun.end(), e) != by_noun.end())
        return true;
    return false;
  }

  // The construct vocabulary of the ask's language, found once: each word
  // asks it several things.
  const reading::Vocabulary& vocabulary() const {
    if (!vocabulary_) vocabulary_ = reading::Vocabulary::of(in_.locale);
    return *vocabulary_;
  }

  // A word that joins items ("and") or offers alternatives ("or").
  bool joins_or_offers(const AskToken& t) const {
    return vocabulary().is(reading::Construct::Joint, t.lower) || vocabulary().is(reading::Construct::Either, t.lower);
  }

  // Every part of the ask's words finds its construct, element or value.
  std::vector<std::string> words_accounted_for() {
    for (const DemandPhrase& p : phrases_) judge_phrase(p);
    for (std::size_t i = 0; i < tokens_.size(); ++i)
      if (!in_phrase_[i]) judge_word(i);
    judge_compared_values();
    judge_alternative_values();
    judge_period_numbers();
    judge_numbers_of_named_records();
    judge_links_closing_a_ring();
    judge_by_words();
    judge_out_of();
    judge_column_contains();
    judge_value_said_inside_its_column();
    judge_a_word_read_as_a_value_and_a_column();
    judge_whose_column_is();
    judge_whose_owner();
    judge_columns_of_a_relative_clause();
    judge_tables_named_as_their_column();
    judge_a_person_asked_beside_the_one_named();
    judge_ends_said_of_values();
    judge_records_placed_in_their_own_name();
    judge_a_name_compared_as_another_value();
    judge_a_person_asked_of_a_value_others_keep();
    judge_a_person_answered_by_no_name();
    judge_a_person_answered_by_the_verbs_object();
    judge_codes_read_as_columns();
    judge_words_naming_a_whole_column_elsewhere();
    judge_records_asked_shown_by_their_key();
    judge_last_words_of_a_column_after_anothers_word();
    return std::move(out_);
  }

  // "the clubs' names and their founded year" over a column Founded of the
  // clubs and a column Start_Year of their staff: the noun right after a
  // word naming a column the statement uses says what that column holds
  // ("founded year", "join date"). Taken alone for the last word of a
  // column of another table whose other words the ask does not say, it
  // joins records no word names: the noun is left unread.
  void judge_last_words_of_a_column_after_anothers_word() {
    if (!in_.naming) return;
    for (const ElementWords& e : in_.elements) {
      if (e.element.column.empty() || e.words.size() != 1 || !r_.uses({e.element.table, e.element.column})) continue;
      const std::vector<std::string>& words = name_words(e.element.column);
      if (words.size() < 2) continue;
      const std::vector<std::string> forms = lexicon::folded_singular_forms(e.words.front());
      if (std::find(forms.begin(), forms.end(), lexicon::folded(words.back())) == forms.end()) continue;
      const bool another_word_said = std::any_of(words.begin(), words.end() - 1, [&](const std::string& w) {
        return std::any_of(tokens_.begin(), tokens_.end(),
                           [&](const AskToken& t) { return lexicon::folded(t.lower) == lexicon::folded(w); });
      });
      if (another_word_said) continue;
      for (const auto& [first, last] : places_of_value(tokens_, e.words.front())) {
        if (first == 0) continue;
        const std::vector<NamedElement>& before = named_by(tokens_[first - 1]);
        if (std::any_of(before.begin(), before.end(), [&](const NamedElement& n) {
              return !n.column.empty() && !same_name(n.table, e.element.table) && r_.uses({n.table, n.column});
            })) {
          add(e.words.front());
          break;
        }
      }
    }
  }

  // "how many players played in total" over a room's max_players and a
  // booking's players: a word that is the whole name of a column of a table
  // the statement does not read, taken for the last word of a longer name of
  // a column it summarises whose words before it the ask does not say (nor
  // the name of that column's table), names the other table's column: the
  // statement totals other values than those asked for. A word naming a
  // table the statement reads is that table's.
  void judge_words_naming_a_whole_column_elsewhere() {
    if (!in_.naming) return;
    for (const AskToken& t : tokens_) {
      if (t.quoted || is_function_word(in_.locale, t.lower)) continue;
      const std::vector<NamedElement>& named = named_by(t);
      if (std::any_of(named.begin(), named.end(),
                      [&](const NamedElement& e) { return e.column.empty() && r_.reads_table(e.table); }))
        continue;
      const std::vector<std::string> said = in_.naming->forms_of(t.text);
      bool whole_elsewhere = false, part_of_a_used_one = false;
      for (const NamedElement& e : named) {
        if (e.column.empty()) continue;
        std::vector<std::string> words = schema_loader::name_words(e.column);
        if (!r_.reads_table(e.table) && words.size() == 1 && shares_a_form(said, words.front()))
          whole_elsewhere = true;
        const bool summarised = std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
          return !u.summaries.empty() && same_name(u.column.table, e.table) && same_name(u.column.column, e.column);
        });
        if (!summarised || words.size() < 2 || !shares_a_form(said, words.back())) continue;
        words.pop_back();
        if (has_a_word_unsaid(e, words)) part_of_a_used_one = true;
      }
      if (whole_elsewhere && part_of_a_used_one) add(t.text);
    }
  }

  bool shares_a_form(const std::vector<std::string>& said, const std::string& word) const {
    for (const std::string& f : in_.naming->forms_of(word))
      if (std::find(said.begin(), said.end(), f) != said.end()) return true;
    return false;
  }

  // One of the words, written nowhere in the ask and no word of the name of
  // the column's table. A word of the ask of the same stem says it
  // ("opened" of opening_year, "maximum" of max_); a letter or two stands
  // for something the ask need not spell out.
  bool has_a_word_unsaid(const NamedElement& e, const std::vector<std::string>& words) const {
    const std::vector<std::string> table_words = schema_loader::name_words(e.table);
    for (const std::string& w : words) {
      if (w.size() < 3) continue;
      const std::string lw = lowered(w);
      const std::string full = lowered(schema_loader::expand_abbreviation(w));
      const auto is_w = [&](const std::string& x) {
        const std::string lx = lowered(x);
        if (lx == lw || lx == full || shares_a_form(in_.naming->forms_of(x), w)) return true;
        const std::size_t stem = std::min<std::size_t>(4, std::min(lx.size(), lw.size()));
        return stem >= 3 && lx.compare(0, stem, lw, 0, stem) == 0;
      };
      if (std::any_of(table_words.begin(), table_words.end(), is_w)) continue;
      if (std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& o) { return is_w(o.text); })) continue;
      return true;
    }
    return false;
  }

  // "how many depots in NW are open?" over a column region_code holding
  // 'NW' and a column nw_share: a word written in capitals, inside the ask,
  // that a column of a table the statement reads stores whole is a code the
  // ask keeps records by. Where the statement compares nothing with it, the
  // word was read as some column's name, and the records it keeps were lost.
  void judge_codes_read_as_columns() {
    if (!in_.columns_storing) return;
    for (std::size_t i = 1; i < tokens_.size(); ++i) {
      const AskToken& t = tokens_[i];
      if (t.quoted || !written_as_a_code(t.text) || in_compared_literal(t)) continue;
      const std::vector<ColumnRef> storing = in_.columns_storing(t.text);
      if (std::any_of(storing.begin(), storing.end(), [&](const ColumnRef& c) { return r_.reads_table(c.table); }))
        add(t.text);
    }
  }

  // Two or more letters, all capitals, perhaps with digits ("NW", "T2B").
  static bool written_as_a_code(const std::string& text) {
    std::size_t letters = 0;
    for (const unsigned char ch : text) {
      if (std::isupper(ch)) ++letters;
      else if (!std::isdigit(ch)) return false;
    }
    return letters >= 2;
  }

  // "shipments carried to Ridge Yard" joined to the depot by the courier's
  // home depot: the word before the value says the end of a movement (to,
  // from), a read table refers to the value's table by a column holding
  // that end (the shipment's destination), and no join to it goes by one.
  // The statement keeps other records than the ones at that end.
  void judge_ends_said_of_values() {
    if (!in_.links_between) return;
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c) || c.texts.empty() || role_of_column(c.column.column) != LinkRole::None) continue;
      for (const std::string& text : c.texts) {
        const std::optional<std::pair<std::size_t, std::size_t>> at = value_position(text);
        if (!at || at->first == 0) continue;
        std::size_t before = at->first - 1;
        while (before > 0 && vocabulary().is(reading::Construct::Definite, tokens_[before].lower)) --before;
        LinkRole role = role_of_word_before_value(in_.locale, tokens_[before].lower);
        if (role == LinkRole::None && before > 0) role = role_of_two_words(before - 1);
        if (role == LinkRole::None) continue;
        const std::string& table = c.column.table;
        const bool joined_by_the_end = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& j) {
          if (!is_join(j)) return false;
          const bool into = same_name(j.column.table, table) || same_name(j.other_column->table, table);
          return into && (role_of_column(j.column.column) == role || role_of_column(j.other_column->column) == role);
        });
        if (joined_by_the_end) continue;
        for (const std::string& other : r_.tables) {
          if (same_name(other, table)) continue;
          const auto links = in_.links_between(other, table);
          if (std::any_of(links.begin(), links.end(), [&](const auto& link) {
                return same_name(link.first.table, other) && role_of_column(link.first.column) == role;
              })) {
            add(tokens_[before].text);
            return;
          }
        }
      }
    }
  }

  // "Which collectors are named Spain?" compared as the collectors'
  // country: the naming word says the value is what the records are called,
  // and a column that names no record (a country, a town) is not their name.
  void judge_a_name_compared_as_another_value() {
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c) || c.texts.empty() || names_the_records(c.column.column)) continue;
      for (const std::string& text : c.texts) {
        const std::optional<std::pair<std::size_t, std::size_t>> at = value_position(text);
        if (!at || at->first == 0) continue;
        const AskToken& before = tokens_[at->first - 1];
        if (before.quoted || !reading::naming_kind(in_.locale, before.lower) || at->first < 2) continue;
        // Said of the records themselves ("collectors named", "are named");
        // "a director named X" names someone the column keeps.
        const AskToken& said_of = tokens_[at->first - 2];
        const std::vector<NamedElement>& named = named_by(said_of);
        const bool of_the_records =
            is_word_of_class(in_.locale, WordClass::Copula, said_of.lower) ||
            std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
              return e.column.empty() && same_name(e.table, c.column.table);
            });
        if (!of_the_records) continue;
        add(before.text);
        return;
      }
    }
  }

  // "telescopes in Chile" compared as the telescope named Chile, where the
  // site each telescope refers to keeps Chile as its country: "in" places
  // the records inside what the value names, which their own name is not;
  // a record they refer to that stores the value may be it. Which one the
  // ask means the statement cannot tell, and the two keep other records.
  void judge_records_placed_in_their_own_name() {
    if (!in_.columns_storing || !in_.links_between) return;
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c) || c.pattern || c.texts.empty() || !schema_loader::names_its_records(c.column.column)) continue;
      for (const std::string& text : c.texts) {
        const std::optional<std::pair<std::size_t, std::size_t>> at = value_position(text);
        if (!at || at->first == 0) continue;
        std::size_t before = at->first - 1;
        while (before > 0 && vocabulary().is(reading::Construct::Definite, tokens_[before].lower)) --before;
        if (!is_word_of_class(in_.locale, WordClass::Inside, tokens_[before].lower)) continue;
        for (const ColumnRef& other : in_.columns_storing(text)) {
          if (same_name(other.table, c.column.table) || r_.reads_table(other.table)) continue;
          const auto links = in_.links_between(c.column.table, other.table);
          if (std::any_of(links.begin(), links.end(), [&](const auto& link) {
                return same_name(link.first.table, c.column.table) && same_name(link.second.table, other.table);
              })) {
            add(tokens_[before].text);
            return;
          }
        }
      }
    }
  }

  // "Who works at Fixright?" answered by the repairs the workshop made,
  // shown by their dates: "who" asks for someone, named, and a statement
  // that shows no column naming its records answers it with no one.
  void judge_a_person_answered_by_no_name() {
    const std::optional<std::size_t> who = question_asking_for_someone();
    if (!who) return;
    const bool names_someone = std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return u.query_depth == 0 && u.clause == Clause::Select && !u.joins && names_the_records(u.column.column);
    });
    if (!names_someone) add(tokens_[*who].text);
  }

  // "Who repaired bikes of over 20 kilos?" answered by the bikes: the verb
  // after "who" says what someone did to the records its object names, and
  // a statement that shows names of those records alone answers with what
  // was done, not with who did it. A shown column named for the one who
  // does it ("director" of "directed"), or a name of another thing the
  // records keep ("maker_name" of the bikes), names someone.
  void judge_a_person_answered_by_the_verbs_object() {
    const std::optional<std::size_t> who = question_asking_for_someone();
    if (!who || *who + 1 >= tokens_.size()) return;
    const AskToken& verb = tokens_[*who + 1];
    // "who has the lowest weight among the rowers?" has the one who has it
    // among the records named.
    if (verb.pos != "VERB" || is_word_of_class(in_.locale, WordClass::Copula, verb.lower) ||
        is_word_of_class(in_.locale, WordClass::Having, verb.lower))
      return;
    std::vector<std::string> objects;
    for (std::size_t k = *who + 2; k < tokens_.size(); ++k)
      for (const NamedElement& e : named_by(tokens_[k]))
        if (e.column.empty()) objects.push_back(e.table);
    const std::vector<std::string> stems = stems_naming_an_agent(verb);
    bool shows_the_objects = false;
    for (const ColumnUse& u : r_.columns) {
      if (u.query_depth != 0 || u.clause != Clause::Select || u.joins) continue;
      for (const std::string& word : name_words(u.column.column))
        for (const std::string& stem : stems)
          if (word.starts_with(stem)) return;
      if (!names_the_records(u.column.column)) continue;
      if (schema_loader::names_another_thing(u.column.column, u.column.table)) return;
      if (std::none_of(objects.begin(), objects.end(), [&](const std::string& t) { return same_name(t, u.column.table); }))
        return;
      shows_the_objects = true;
    }
    if (shows_the_objects) add(verb.text);
  }

  // "Who is in the North ward?" over nurses and patients that both keep a
  // ward: "who" names no table, and the value compared is kept by the
  // records of another table the statement does not read as well; which
  // of them the ask is about it does not say.
  void judge_a_person_asked_of_a_value_others_keep() {
    if (!in_.columns_storing || !in_.naming) return;
    const std::optional<std::size_t> who = question_asking_for_someone();
    if (!who) return;
    for (const AskToken& t : tokens_)
      for (const NamedElement& e : named_by(t))
        if (e.column.empty()) return;
    for (const Comparison& c : r_.comparisons) {
      if (c.query_depth != 0 || c.texts.empty()) continue;
      for (const std::string& text : c.texts)
        for (const ColumnRef& other : in_.columns_storing(text))
          if (!same_name(other.table, c.column.table) && !r_.reads_table(other.table)) {
            add(tokens_[*who].text);
            return;
          }
    }
  }

  // "against whom did Ana Sol play at home?" answered by Ana Sol's own
  // record held by its name, beside her matches: the pronoun asks for a
  // person the ask does not name, and the only one shown is the one it
  // names. A pronoun before a copula ("who is Ana Sol?") asks for the
  // named one; a pronoun after a noun ("the players who won") is no
  // question.
  void judge_a_person_asked_beside_the_one_named() {
    const std::optional<std::size_t> who = question_asking_for_someone();
    if (!who) return;
    if (*who + 1 < tokens_.size() && is_word_of_class(in_.locale, WordClass::Copula, tokens_[*who + 1].lower)) return;
    if (shows_a_record_held_by_its_name()) add(tokens_[*who].text);
  }

  // "the supervisor of Hugo" answered by a column SupervisorId: a noun and
  // "id", the table's own key aside, holding numbers.
  // The noun asks for the record the column points at, and the statement
  // shows that record by its number alone, never reading it. (Where the ask
  // says the key, "the supervisor id", the number is what it asks for.)
  void judge_records_asked_shown_by_their_key() {
    if (!in_.naming) return;
    if (std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) { return says_a_key(t.lower); })) return;
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select || !u.summaries.empty()) continue;
      if (!keeps_another_records_key(u.column)) continue;
      for (const AskToken& t : tokens_) {
        const std::vector<NamedElement>& named = named_by(t);
        if (std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
              return same_name(e.table, u.column.table) && same_name(e.column, u.column.column);
            })) {
          add(t.text);
          return;
        }
      }
    }
  }

  bool keeps_another_records_key(const ColumnRef& column) const {
    const std::vector<std::string>& words = name_words(column.column);
    // The key's "id" ends an English name and opens a Spanish one
    // ("id_maestro"); a number of things ("num_seats", "room_number") keeps
    // no other record.
    if (words.size() < 2 || (!makes_a_reference(lowered(words.back())) && !makes_a_reference(lowered(words.front()))))
      return false;
    return !in_.naming->is_key(column.table, column.column) &&
           in_.naming->holds_numbers(column.table, column.column) && !follows_a_known_link(column);
  }

  // The schema relates the column's table to another by it: the records
  // it points at are known, and each is the one its key stands for.
  bool follows_a_known_link(const ColumnRef& column) const {
    if (!in_.links_between) return true;
    for (const auto& [entity, table] : in_.naming->tables())
      for (const auto& [referring, referred] : in_.links_between(column.table, table))
        if (same_name(referring.table, column.table) && same_name(referring.column, column.column)) return true;
    return false;
  }

  // The pronoun that opens a question asking for someone ("who", "¿contra
  // quién"); only punctuation and prepositions may stand before it, so an
  // ask holds one at most.
  std::optional<std::size_t> question_asking_for_someone() const {
    for (std::size_t i = 0; i < tokens_.size(); ++i)
      if (!tokens_[i].quoted && vocabulary().is(reading::Construct::Person, tokens_[i].lower) && opens_a_question(i))
        return i;
    return std::nullopt;
  }

  // A column whose name ends in "name" or whose first or last word is a
  // kind paired with the other word for what a record is called ("nombre",
  // "título"; not an id).
  bool names_the_records(const std::string& column) const {
    if (schema_loader::names_its_records(column)) return true;
    const std::vector<std::string>& words = name_words(column);
    if (words.empty()) return false;
    for (const std::string& word : {words.front(), words.back()}) {
      const std::optional<std::string> other = vocabulary().value_of(reading::Construct::Kind, word);
      if (other && !other->empty() && !reading::is_word_in_either_language(reading::Construct::KeyNoun, *other)) return true;
    }
    return false;
  }

  // Only punctuation and prepositions before the word ("¿Contra quién").
  bool opens_a_question(std::size_t i) const {
    return std::all_of(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(i),
                       [](const AskToken& before) { return before.pos == "PUNCT" || before.pos == "ADP"; });
  }

  // The statement shows the column that names a table's records, held equal
  // to a name the ask gives.
  bool shows_a_record_held_by_its_name() const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select || !u.summaries.empty() ||
          !names_the_records(u.column.column))
        return false;
      return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        return holds_a_value_asked(c) && !c.texts.empty() && same_name(c.column.table, u.column.table) &&
               same_name(c.column.column, u.column.column);
      });
    });
  }

  // A table of kinds ("tool_kind", "room_type") and one of its columns
  // read alike: the phrase that found the table names the column's kinds as
  // well, and the asks that say it ask for those kinds, not for the table's
  // records; a statement over the table's records answers another question.
  // (A table named for the column that names its records, "ship" of a
  // column ship, lists its records.)
  void judge_tables_named_as_their_column() {
    if (!in_.naming) return;
    const auto squashed = [](const std::string& text) {
      std::string out;
      for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c))) out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return out;
    };
    for (const ElementWords& e : in_.elements) {
      if (!e.element.column.empty() || e.words.size() != 1 || !element_used(e.element)) continue;
      const std::string phrase = squashed(e.words.front());
      if (phrase != squashed(e.element.table)) continue;
      const std::vector<std::string> words = schema_loader::read_name(e.element.table).singular_words;
      if (words.size() < 2 || !schema_loader::is_kind_word(lexicon::folded(words.back()))) continue;
      for (const NamedElement& column : in_.naming->columns_of_table(e.element.table))
        if (squashed(column.column) == phrase) {
          add(e.words.front());
          break;
        }
    }
  }

  // The words `words_accounted_for` read by a verb's link or a column's
  // kind, as written.
  std::vector<std::string> words_read_by_constructs() const {
    std::vector<std::string> out;
    for (std::size_t i : read_by_a_construct_) out.push_back(tokens_[i].text);
    return out;
  }

  // Every summary, order and table of the statement is asked for; tables
  // are said only where nothing else is (`words_left`).
  std::vector<std::string> statement_accounted_for(bool words_left) {
    judge_summaries();
    judge_counts_beside_a_stored_count();
    judge_kinds_a_verb_qualifies();
    judge_record_nouns_naming_a_column();
    judge_phrases_of_another_tables_records();
    judge_phrases_of_a_joined_table_with_its_own_column();
    judge_averages_of_one_record();
    judge_yes_no_columns_shown();
    judge_columns_ordered_against_their_own_key();
    judge_columns_found_by_a_likeness();
    judge_columns_grouped_unshown();
    judge_columns_of_counted_groups();
    judge_summaries_of_one_record_a_group();
    judge_values_said_of_a_compared_summary();
    judge_values_reached_through_other_records();
    judge_records_grouped_beside_the_asked_group();
    judge_summaries_of_one_value();
    if (!words_left) judge_columns_shown_as_their_asked_values();
    judge_rows_compared_for_a_summary();
    judge_numbers_ordered_as_text();
    judge_order_keys();
    judge_ordinals_of_column_names();
    judge_ordinals_of_records();
    judge_the_column_ordered_by();
    judge_the_order_direction();
    judge_repeated_rows();
    judge_every_column_of_a_join();
    judge_join_roles();
    judge_columns_said_of_another_record();
    judge_tables_joined_by_what_both_refer_to();
    judge_verbs_naming_another_link();
    judge_references_shown_for_their_records();
    judge_listed_records_left_unshown();
    judge_keys_shown_for_names();
    judge_references_beside_a_table_of_links();
    judge_records_named_by_a_value_of_a_link();
    judge_tables_read_for_a_joined_value();
    judge_extremes_measured_through_a_table_of_links();
    if (!words_left && out_.empty()) judge_tables();
    return std::move(out_);
  }

 private:
  void add(const std::string& part) {
    if (std::find(out_.begin(), out_.end(), part) == out_.end()) out_.push_back(part);
  }

  std::string phrase_text(const DemandPhrase& p) const {
    std::string out;
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k)
      out += (out.empty() ? "" : " ") + tokens_[k].text;
    return out;
  }

  // The date words are told only for the tokens of the part (`tokens_` of
  // the part's accounting), as the input says them.
  bool is_date_token(std::size_t i) const {
    return in_.is_date_token && &tokens_ == &in_.tokens && in_.is_date_token(i);
  }

  // Asked many times of the same words: each word's elements once.
  const std::vector<NamedElement>& named_by(const AskToken& t) const {
    static const std::vector<NamedElement> none;
    if (!in_.naming) return none;
    const std::string key = t.lower + "\t" + t.lemma;
    if (auto it = named_cache_.find(key); it != named_cache_.end()) return it->second;
    std::vector<NamedElement> out = in_.naming->named_by(t.lower);
    if (t.lemma != t.lower)
      for (const NamedElement& e : in_.naming->named_by(t.lemma))
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return named_cache_.emplace(key, std::move(out)).first->second;
  }

  bool element_used(const NamedElement& e) const {
    if (e.column.empty()) return r_.reads_table(e.table);
    return r_.uses({e.table, e.column});
  }

  // The elements a word of the lexicon's phrases for them points to.
  std::vector<NamedElement> hinted_by(const AskToken& t) const {
    if (!in_.naming) return {};
    std::vector<NamedElement> hinted = in_.naming->hinted_by(t.lower);
    if (t.lemma != t.lower)
      for (const NamedElement& e : in_.naming->hinted_by(t.lemma)) hinted.push_back(e);
    return hinted;
  }

  // "the web address" of a column url: each word of a phrase the lexicon
  // or the thesaurus gives for an element names nothing alone, but written
  // together, word after word, they name the element; where the statement
  // uses it, both are read. (A verb's form names what it does, read by the
  // constructs of relations.)
  bool in_a_phrase_of_a_used_element(std::size_t i) const {
    const auto names_a_thing = [&](std::size_t k) {
      return !tokens_[k].quoted && (tokens_[k].pos == "NOUN" || tokens_[k].pos == "ADJ" || tokens_[k].pos == "PROPN");
    };
    if (!names_a_thing(i)) return false;
    const std::vector<NamedElement> hinted = hinted_by(tokens_[i]);
    if (hinted.empty()) return false;
    const auto shares_a_used_element = [&](std::size_t k) {
      if (k >= tokens_.size() || !names_a_thing(k)) return false;
      const std::vector<NamedElement> other = hinted_by(tokens_[k]);
      return std::any_of(hinted.begin(), hinted.end(), [&](const NamedElement& e) {
        return element_used(e) && std::find(other.begin(), other.end(), e) != other.end();
      });
    };
    return (i > 0 && shares_a_used_element(i - 1)) || shares_a_used_element(i + 1);
  }

  bool hints_only_at_unused_elements(const AskToken& t) const {
    const std::vector<NamedElement> hinted = hinted_by(t);
    return !hinted.empty() && !any_used(hinted);
  }

  bool any_used(const std::vector<NamedElement>& elements) const {
    return std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) { return element_used(e); });
  }

  // A column the word names that the statement compares, orders by or
  // summarises: more than a list of its values.
  bool names_compared_or_ordered_column(const std::vector<NamedElement>& elements) const {
    for (const NamedElement& e : elements) {
      if (e.column.empty()) continue;
      for (const ColumnUse& u : r_.columns)
        if (!u.summaries.empty() && same_name(u.column.column, e.column) && same_name(u.column.table, e.table))
          return true;
      for (const Comparison& c : r_.comparisons)
        if (!is_join(c) && same_name(c.column.column, e.column) && same_name(c.column.table, e.table)) return true;
      for (const OrderKey& k : r_.order)
        if (k.column && same_name(k.column->column, e.column) && same_name(k.column->table, e.table)) return true;
    }
    return false;
  }

  // ---- phrases that ask for a construct

  // "the number of products" where a column holds that number
  // (Number_items), "the total number of pages" of a column of pages:
  // the column is the number asked for.
  bool counts_a_used_column(const DemandPhrase& p) const {
    const std::string& last = tokens_[p.last].lower;
    if (!is_plain_of(last)) return false;  // "how many" counts rows
    // "the truck number of the depot": the word before names the column
    // (Count_of_Trucks) whose name the counting word ends.
    if (p.first > 0)
      for (const NamedElement& e : named_by(tokens_[p.first - 1]))
        if (!e.column.empty() && element_used(e) && holds_a_number_of_things(e)) return true;
    const std::optional<std::size_t> noun = first_word_after(p);
    if (!noun) return false;
    for (const NamedElement& e : named_by(tokens_[*noun]))
      if (!e.column.empty() && element_used(e) &&
          (holds_a_number_of_things(e) || named_by_the_plural_it_counts(e, *noun)))
        return true;
    return false;
  }

  // "the highest pollen count" of a column pollen_count: the counting word
  // ends the name of a column the statement uses, written whole with the
  // words right before it. It names that column; a count the statement
  // makes besides is asked by no word.
  bool counting_word_ends_a_used_column_name(const DemandPhrase& p) const {
    if (p.first != p.last || p.first == 0) return false;
    const AskToken& word = tokens_[p.first];
    for (const NamedElement& e : named_by(tokens_[p.first - 1])) {
      if (e.column.empty() || !element_used(e)) continue;
      const std::vector<std::string> name = schema_loader::read_name(e.column).words;
      if (name.size() < 2 || p.first + 1 < name.size()) continue;
      bool written = true;
      for (std::size_t j = 0; j < name.size() && written; ++j) {
        const AskToken& t = tokens_[p.first + 1 - name.size() + j];
        const std::string n = lexicon::folded(name[j]);
        written = n == lexicon::folded(t.text) || n == lexicon::folded(t.lemma);
      }
      if (written && lexicon::folded(name.back()) == lexicon::folded(word.text)) return true;
    }
    return false;
  }

  // "the number of bunks", "the number of deck bunks" of a column bunks,
  // deck_bunks: a column of numbers whose name ends in the plural noun
  // counted (the first word after the phrase or one of the two after it)
  // keeps how many of them.
  bool named_by_the_plural_it_counts(const NamedElement& e, std::size_t first) const {
    if (!in_.naming || !in_.naming->holds_numbers(e.table, e.column) || in_.naming->is_key(e.table, e.column))
      return false;
    const std::vector<std::string> name = schema_loader::read_name(e.column).words;
    if (name.empty()) return false;
    const std::string last = lexicon::folded(name.back());
    for (std::size_t k = first; k < tokens_.size() && k <= first + 2; ++k) {
      const AskToken& t = tokens_[k];
      const bool plural = t.tag == "NNS" || t.tag == "NNPS" || (t.lemma != t.lower && t.pos == "NOUN") ||
                          (is_spanish(in_.locale) && !t.lower.empty() && t.lower.back() == 's');
      if (plural && lexicon::folded(t.text) == last) return true;
      if (is_function_word(in_.locale, t.lower)) return false;
    }
    return false;
  }

  // "the number of their orders", "el número de sus pedidos": counted per
  // record of those the ask lists.
  bool counts_per_owner(const DemandPhrase& p) const {
    return p.last + 1 < tokens_.size() && is_word_of_class(in_.locale, WordClass::Possessive, tokens_[p.last + 1].lower);
  }

  // The first word after the phrase that is no function word, within three
  // words: the noun a counting phrase counts ("how many [the] trucks").
  std::optional<std::size_t> first_word_after(const DemandPhrase& p) const {
    for (std::size_t k = p.last + 1; k < tokens_.size() && k <= p.last + 3; ++k)
      if (!is_function_word(in_.locale, tokens_[k].lower)) return k;
    return std::nullopt;
  }

  // "how many trucks are there?" of a column Number_trucks, summed: each
  // row holds how many, and their total is the count asked for; "how many
  // guards does each gallery have?" of a column Num_of_Guards shown per
  // gallery (grouped by the gallery's key, one value per group): the count of
  // each.
  bool sums_the_counted_column(const DemandPhrase& p) const {
    const std::optional<std::size_t> noun = first_word_after(p);
    if (!noun) return false;
    const std::vector<NamedElement>& named = named_by(tokens_[*noun]);
    if (sums_the_figure_of_the_counted_table(named, tokens_[*noun])) return true;
    // (a noun that also names a table may count its records)
    const bool names_a_table =
        std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); });
    for (const NamedElement& e : named) {
      if (e.column.empty()) continue;
      // "how many visitors came in 2019" of a column Visitors, summed: the
      // column is named by the plural it counts.
      if (!names_a_table && summarised_by(e, "sum") && named_by_the_plural_it_counts(e, tokens_[*noun])) return true;
      if (!named_as_a_number_of_things(e)) continue;
      if (summarised_by(e, "sum")) return true;
      if (groups_by_the_key_of(e.table) && (summarised_by(e, "max") || summarised_by(e, "min")))
        return true;
    }
    return false;
  }

  // The figure a table is named after, summed: "how many points" of
  // points.points, "the number of attendance" of attendance.attendance. The
  // noun names the records and their figure alike; said in the plural of a
  // figure in the singular ("how many scores" of score), it counts records.
  bool sums_the_figure_of_the_counted_table(const std::vector<NamedElement>& named, const AskToken& noun) const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      if (u.query_depth != 0 || std::find(u.summaries.begin(), u.summaries.end(), "sum") == u.summaries.end() ||
          !schema_loader::column_named_as_its_table(u.column.column, u.column.table))
        return false;
      const bool of_the_named_table = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
        return same_table_name(e.table, u.column.table);
      });
      return of_the_named_table && (schema_loader::name_ends_in_the_plural(u.column.column) || !is_plural_noun(noun));
    });
  }

  // "the mean number of seats" of a column of seats: the count is said
  // inside the summary word before it, and the column it names is the one
  // summarised.
  bool summarises_the_counted_column(const DemandPhrase& p) const {
    const std::optional<std::size_t> noun = first_word_after(p);
    if (!noun || p.first == 0 || !in_.is_keyword || !in_.is_keyword(tokens_[p.first - 1].lower)) return false;
    for (const NamedElement& e : named_by(tokens_[*noun]))
      if (!e.column.empty() && !summarised_by(e, "count") &&
          (summarised_by(e, "avg") || summarised_by(e, "max") || summarised_by(e, "min") || summarised_by(e, "sum")))
        return true;
    return false;
  }

  // True when the word at `word` follows the ask's question word ("which
  // colour", "qué color") and an extreme of counts is said of it: the verb
  // after it is followed by the extreme with no noun between ("which colour
  // has the most sales", not "which venue held the gala with the most
  // speakers", where the extreme ranks the galas).
  bool asked_by_the_question_word_before_an_extreme_of_counts(std::size_t word) const {
    if (word == 0) return false;
    const std::string& before = tokens_[word - 1].lower;
    const bool question_word =
        tokens_[word - 1].tag == "WDT" || reading::is_word_in_either_language(reading::Construct::Question, before);
    if (!question_word) return false;
    return std::any_of(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& p) {
      if (p.demand != Demand::Extreme || p.first <= word || !counts(p)) return false;
      bool after_the_verb = false;
      for (std::size_t i = word + 1; i < p.first; ++i) {
        const std::string& pos = tokens_[i].pos;
        if (pos == "VERB" || pos == "AUX") after_the_verb = true;
        else if (after_the_verb && (pos == "NOUN" || pos == "PROPN")) return false;
      }
      return after_the_verb;
    });
  }

  bool groups_by_the_key_of(const std::string& table) const {
    return in_.naming && std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& g) {
             return g.clause == Clause::GroupBy && g.query_depth == 0 && same_name(g.column.table, table) &&
                    in_.naming->is_key(g.column.table, g.column.column);
           });
  }

  // "¿cuántas horas se trabajaron en total?" of a column of hours: the
  // count asks how much of a measure there is, the total that it adds up,
  // and the statement sums the column the counted noun names.
  bool totals_the_measure_counted(const DemandPhrase& p) const {
    if (!in_.naming || std::none_of(phrases_.begin(), phrases_.end(), [](const DemandPhrase& q) {
          return q.demand == Demand::Sum;
        }))
      return false;
    const std::optional<std::size_t> noun = first_word_after(p);
    if (!noun) return false;
    const std::vector<NamedElement>& named = named_by(tokens_[*noun]);
    if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); })) return false;
    return std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
      return in_.naming->holds_numbers(e.table, e.column) && !in_.naming->is_key(e.table, e.column) &&
             summarised_by(e, "sum");
    });
  }

  // "how many units were ordered?" answered by the count of a column
  // Quantity: the rows that hold how many were counted, not the units.
  bool counts_a_column_of_how_many(const DemandPhrase& p) const {
    const std::optional<std::size_t> noun = first_word_after(p);
    if (!noun) return false;
    const std::vector<NamedElement>& named = named_by(tokens_[*noun]);
    // "how many orders": the records themselves.
    if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); })) return false;
    return std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
      return named_as_a_number_of_things(e) && summarised_by(e, "count");
    });
  }

  bool summarised_by(const NamedElement& e, const char* summary) const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return same_name(u.column.column, e.column) && same_name(u.column.table, e.table) &&
             std::find(u.summaries.begin(), u.summaries.end(), summary) != u.summaries.end();
    });
  }

  bool says_total(const DemandPhrase& p) const {
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k)
      if (reading::construct_file_value(in_.locale, reading::Construct::Sum, tokens_[k].lower)) return true;
    return false;
  }

  // A column that holds how many there are: named so ("Number_items",
  // "num_of_seats", "stop_count"), or summed ("the total number of pages").
  // The title of the records counted holds no count of them.
  bool holds_a_number_of_things(const NamedElement& e) const {
    return named_as_a_number_of_things(e) || summarised_by(e, "sum");
  }

  // A column of numbers, no key, whose name ends with the plural the ask
  // counts, as written ("visitors" of Visitors, of annual_visitors).
  bool named_by_the_plural_it_counts(const NamedElement& e, const AskToken& counted) const {
    if (!in_.naming || !is_plural_noun(counted) || !in_.naming->holds_numbers(e.table, e.column) ||
        in_.naming->is_key(e.table, e.column))
      return false;
    const std::vector<std::string> words = schema_loader::read_name(e.column).words;
    return !words.empty() && lexicon::folded(words.back()) == lexicon::folded(counted.lower);
  }

  // By the words of its name, not their letters: "country", "county" and
  // "discount" hold no count. A number said last of a thing ("van_no",
  // "flight_number") names each record; a key counts nothing.
  bool named_as_a_number_of_things(const NamedElement& e) const {
    if (in_.naming && in_.naming->is_key(e.table, e.column)) return false;
    // A schema's names are in either language, whatever the ask's.
    static const auto english = reading::Vocabulary::of("en");
    static const auto spanish = reading::Vocabulary::of("es");
    const std::vector<std::string> words = schema_loader::read_name(e.column).words;
    for (std::size_t k = 0; k < words.size(); ++k) {
      const std::string word = lexicon::folded(lowered(words[k]));
      std::optional<std::string> counter = english->value_of(reading::Construct::Counter, word);
      if (!counter) counter = spanish->value_of(reading::Construct::Counter, word);
      if (!counter) continue;
      const bool last_of_several = k > 0 && k + 1 == words.size();
      if (!(last_of_several && *counter == reading::kNamesOneLast)) return true;
    }
    return false;
  }

  // The superlative counts the records its noun names ("the most car
  // makers"), or how often a value occurs ("the most common nationality").
  bool counts(const DemandPhrase& p) const {
    if (p.counts_following_noun) return true;
    // "the highest number of gigs", "el mayor número de conciertos": the
    // count of what follows, ranked among groups.
    if (p.last + 2 < tokens_.size()) {
      const std::string& noun = tokens_[p.last + 1].lower;
      const std::string& of = tokens_[p.last + 2].lower;
      if (reading::is_word_in_either_language(reading::Construct::CountingNoun, noun) && is_plain_of(of)) return true;
    }
    for (std::size_t k = p.first; k <= p.last; ++k) {
      const std::string& w = tokens_[k].lower;
      // "con más facturas" where the tagger read the noun as an adjective.
      if (k > p.first) {
        const std::vector<NamedElement> named = named_by(tokens_[k]);
        if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); }))
          return true;
      }
      if (reading::is_word_in_either_language(reading::Construct::Frequency, w)) return true;
    }
    return false;
  }

  // "the voyage with the fewest nights at sea": the noun after the
  // superlative names a column of the records, no table of them, and the
  // statement takes that column's extreme: the column keeps how many, so
  // nothing is counted.
  bool measures_the_column_after(const DemandPhrase& p) const {
    return p.counts_following_noun && !measures(p).empty() && extreme_on_measure(p, "");
  }

  // The counting phrase of several words ("number of") that opens at `k`.
  const DemandPhrase* counting_phrase_at(std::size_t k) const {
    for (const DemandPhrase& p : phrases_)
      if (p.demand == Demand::Count && p.first == k && p.last > p.first) return &p;
    return nullptr;
  }

  // The columns a superlative or an extreme measures: those the words right
  // after it name ("the highest mpg", "the maximum torque"), else those
  // named by what its adjective measures ("youngest" -> age, "tallest" ->
  // height). None when neither says: any measure then stands.
  std::vector<NamedElement> measures(const DemandPhrase& p) const {
    std::vector<NamedElement> out;
    // Spanish names the measure before its superlative: "el límite de
    // crédito más alto".
    if (is_spanish(in_.locale))
      for (std::size_t k = p.first; k-- > 0 && k + 4 >= p.first;) {
        const AskToken& t = tokens_[k];
        if (is_function_word(in_.locale, t.lower) || !py_text::has_letter_or_digit(t.text)) continue;
        const std::vector<NamedElement> named = named_by(t);
        if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); })) break;
        for (const NamedElement& e : named)
          if (!e.column.empty()) out.push_back(e);
        if (!out.empty()) return out;
        break;
      }
    std::size_t reach = p.last + 3;
    for (std::size_t k = p.last + 1; k < tokens_.size() && k <= reach; ++k) {
      const AskToken& t = tokens_[k];
      if (is_function_word(in_.locale, t.lower) || !py_text::has_letter_or_digit(t.text)) continue;
      // "the largest and smallest number of berths": an extreme is of what
      // the count after it counts; the count's head ("number") names no
      // measure, though a column of the schema may share the word.
      if (const DemandPhrase* count = counting_phrase_at(k)) {
        reach += count->last - count->first + 1;
        k = count->last;
        continue;
      }
      const std::vector<NamedElement> named = named_by(t);
      // "the highest invoice total": the table's name before the column's.
      const bool names_table = std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); });
      if (names_table && k + 1 < tokens_.size() && !is_function_word(in_.locale, tokens_[k + 1].lower)) continue;
      for (const NamedElement& e : named)
        if (!e.column.empty() && !names_table) out.push_back(e);
      break;
    }
    if (!out.empty() || !in_.naming || !in_.measured_nouns) return out;
    // "most expensive", "más alta": the adjective after "most" / "más". A
    // limit word measures only what the statement's tables hold.
    const std::size_t last = std::min(p.last, tokens_.size() - 1);
    bool limit_words = true;
    for (std::size_t k = p.first; k <= last; ++k) {
      if (!in_.is_limit_word || !in_.is_limit_word(tokens_[k].lower)) limit_words = false;
      for (const std::string& noun : in_.measured_nouns(tokens_[k].lower))
        for (const NamedElement& e : in_.naming->named_by(noun))
          if (!e.column.empty() && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    }
    if (limit_words) std::erase_if(out, [&](const NamedElement& e) { return !r_.reads_table(e.table); });
    return out;
  }

  // The statement's column is the named one (a column written without its
  // table stands for any table's).
  static bool is_element(const NamedElement& e, const ColumnRef& column) {
    return same_name(e.column, column.column) && (column.table.empty() || same_name(e.table, column.table));
  }

  // A condition (no join) compares the column, or for a table any of its columns.
  bool compares_element(const NamedElement& e) const {
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return !is_join(c) && same_name(c.column.table, e.table) && (e.column.empty() || same_name(c.column.column, e.column));
    });
  }

  static bool is_measure(const std::vector<NamedElement>& measures, const ColumnRef& column) {
    return std::any_of(measures.begin(), measures.end(), [&](const NamedElement& e) { return is_element(e, column); });
  }

  // An extreme of the measure: ordered by it, or its MAX/MIN (`function`;
  // either when empty), also as the nested query a comparison stands in for.
  bool extreme_on_measure(const DemandPhrase& p, const std::string& function) const {
    const std::vector<NamedElement> m = measures(p);
    const auto wanted = [&](const std::vector<std::string>& summaries) {
      for (const std::string& f : summaries)
        if (function.empty() ? (f == "max" || f == "min") : f == function) return true;
      return false;
    };
    for (const ColumnUse& u : r_.columns)
      if (!u.joins && wanted(u.summaries) && (m.empty() || is_measure(m, u.column))) return true;
    for (const OrderKey& k : r_.order)
      if (m.empty() || (k.column && is_measure(m, *k.column))) return true;
    for (const Comparison& c : r_.comparisons)
      if (c.with_query && (m.empty() || is_measure(m, c.column))) return true;
    return m.empty() && function.empty() && r_.limit.has_value();
  }

  // "the most expensive shipment" ranked by a column price_per_crate beside
  // a column crates: the measure is a rate of what another number column of
  // the records counts, and the record's own amount is their product. The
  // rate answers when the ask names its unit ("per crate", "a crate").
  bool ranks_by_a_rate_of_another_column(const DemandPhrase& p) const {
    if (!in_.naming) return false;
    const std::vector<NamedElement> m = measures(p);
    const auto said = [&](const std::string& word) {
      return std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) {
        const std::vector<std::string> forms = lexicon::folded_singular_forms(t.lower);
        return std::find(forms.begin(), forms.end(), word) != forms.end();
      });
    };
    const auto a_rate = [&](const ColumnRef& column) {
      if (!m.empty() && !is_measure(m, column)) return false;
      const std::vector<std::string> name = schema_loader::read_name(column.column).words;
      for (std::size_t j = 1; j + 1 < name.size(); ++j) {
        if (!reading::is_word_in_either_language(reading::Construct::RateJoint, lexicon::folded(name[j]))) continue;
        const std::vector<std::string> unit = lexicon::folded_singular_forms(name[j + 1]);
        if (unit.empty() || std::any_of(unit.begin(), unit.end(), said)) return false;
        for (const NamedElement& other : in_.naming->columns_of_table(column.table)) {
          if (same_name(other.column, column.column) || !in_.naming->holds_numbers(other.table, other.column) ||
              in_.naming->is_key(other.table, other.column))
            continue;
          for (const std::string& w : schema_loader::read_name(other.column).words) {
            const std::vector<std::string> forms = lexicon::folded_singular_forms(w);
            if (std::any_of(forms.begin(), forms.end(), [&](const std::string& f) {
                  return std::find(unit.begin(), unit.end(), f) != unit.end();
                }))
              return true;
          }
        }
      }
      return false;
    };
    for (const OrderKey& k : r_.order)
      if (k.column && a_rate(*k.column)) return true;
    for (const Comparison& c : r_.comparisons)
      if (c.with_query && a_rate(c.column)) return true;
    return false;
  }

  // "how many visits did the clinic with the largest staff have" answered
  // by the count of every visit, ordered by the largest staff: the
  // statement is not grouped and shows only summaries, one row, which its
  // order ranks among nothing. (A nested query picking the record, or the
  // largest value shown, answers the superlative.)
  bool ranks_one_summary_row(const DemandPhrase& p) const {
    if (r_.grouped || r_.order.empty() || r_.nested_queries > 0) return false;
    const std::vector<NamedElement> m = measures(p);
    bool summarised = false;
    for (const ColumnUse& u : r_.columns) {
      if (u.query_depth != 0 || u.clause != Clause::Select) continue;
      if (u.summaries.empty()) return false;
      const std::string& f = u.summaries.front();
      if ((f == "max" || f == "min") && (m.empty() || is_measure(m, u.column))) return false;
      summarised = true;
    }
    return summarised;
  }

  // "the cheapest product in each category" answered by the category whose
  // prices are lowest: grouped, the statement shows no record of the table
  // the superlative's noun names, only its groups.
  bool ranks_groups_instead_of(const DemandPhrase& p) const {
    if (!r_.grouped || !in_.naming) return false;
    const std::optional<std::size_t> noun = first_word_after(p);
    if (!noun) return false;
    std::vector<std::string> tables;
    for (const NamedElement& e : named_by(tokens_[*noun]))
      if (e.column.empty()) tables.push_back(e.table);
    if (tables.empty()) return false;
    const auto group_key = [&](const ColumnRef& column) {
      return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& g) {
        return g.clause == Clause::GroupBy && g.query_depth == 0 && g.column == column;
      });
    };
    for (const std::string& table : tables)
      for (const ColumnUse& u : r_.columns)
        if (u.clause == Clause::Select && u.query_depth == 0 && u.summaries.empty() && !u.joins &&
            same_name(u.column.table, table) &&
            (!group_key(u.column) || in_.naming->is_key(u.column.table, u.column.column)))
          return false;
    return true;
  }

  // An adjective of the phrase measures a speed ("fastest", "más rápido",
  // "slower").
  bool grades_a_speed(const DemandPhrase& p) const {
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k)
      if (measures_a_speed(in_.measured_nouns, tokens_[k].lower)) return true;
    return false;
  }

  // A speed said of a column named for a time that keeps no numbers of it
  // (a moment, a text "1:45.3"): which end is the faster is not told soundly.
  bool speed_of_an_unnumbered_time(const DemandPhrase& p, const ColumnRef& column) const {
    return in_.naming && grades_a_speed(p) && !in_.naming->speed_runs_the_other_way(column.table, column.column);
  }

  // The speed of the phrase ranks the column the other way round ("the
  // fastest lap" of a lap_time is its low end: the faster took less); also
  // where which end is the faster is not told, which the comparisons decline.
  bool speed_turned_on(const DemandPhrase& p, const ColumnRef& column) const {
    return in_.naming && grades_a_speed(p) &&
           in_.naming->speed_runs_the_other_way(column.table, column.column).value_or(true);
  }

  // "the cheapest product" answered by the highest price: the statement's
  // extremes and orders on the measure all go the other way than the
  // superlative says. Age words are left out (their end depends on whether
  // the measure is an age or a date), and so are the words of quantity
  // ("most", "más"): the adjective after them says the end ("más bajo",
  // "most expensive").
  bool measured_the_other_way(const DemandPhrase& p) const {
    int direction = 0;  // +1 the low end, -1 the high end
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size() && direction == 0; ++k) {
      if (reading::grades_an_adjective(vocabulary(), tokens_[k].lower)) continue;
      const reading::End end = end_said_by(vocabulary(), !is_spanish(in_.locale), tokens_[k].lower);
      if (!is_age_end(end)) direction = direction_of_first_end(end, false);
    }
    if (direction == 0) return false;
    const std::vector<NamedElement> m = measures(p);
    bool same_way = false, other_way = false;
    const auto note = [&](bool low, const ColumnRef& column) {
      if (speed_turned_on(p, column)) low = !low;
      (low == (direction > 0) ? same_way : other_way) = true;
    };
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || (!m.empty() && !is_measure(m, u.column))) continue;
      for (const std::string& f : u.summaries)
        if (f == "max" || f == "min") note(f == "min", u.column);
    }
    for (const OrderKey& k : r_.order)
      if (k.column && (m.empty() || is_measure(m, *k.column))) note(!k.descending, *k.column);
    return other_way && !same_way;
  }

  // +1 for "more than", "after", "at least"; -1 for "less than", "before",
  // "at most"; 0 for "between" and what says no direction.
  // "exactly", "igual a": the phrase's comparison is an equality.
  bool says_equal(const DemandPhrase& p) const {
    std::vector<std::string> words;
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k) words.push_back(tokens_[k].lower);
    const reading::VocabularyRow* row = vocabulary().longest_at(
        words, 0, {reading::Construct::Comparison, reading::Construct::ComparisonAfter});
    return row && row->words.size() == words.size() && reading::compare_value(*row) == reading::CompareOp::Eq;
  }

  // "with exactly two airports", "exactly 3 times": an equality with the
  // number written right after the phrase (in digits or in a word), of a
  // count or of a column. None written: no equality of a number answers.
  bool compares_the_number_said_after(const DemandPhrase& p) const {
    if (p.last + 1 >= tokens_.size()) return false;
    const AskToken& next = tokens_[p.last + 1];
    std::optional<std::string> number;
    if (detail::is_numeric_word(next.text)) number = next.text;
    else number = vocabulary().value_of(reading::Construct::Numeral, next.lower);
    if (!number) return false;
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return !is_join(c) && !c.negated && c.op == "=" &&
             std::find(c.numbers.begin(), c.numbers.end(), *number) != c.numbers.end();
    });
  }

  int comparison_direction(const DemandPhrase& p) const {
    std::vector<std::string> words;
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k) words.push_back(tokens_[k].lower);
    bool no = false;
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (const reading::VocabularyRow* row = vocabulary().longest_at(
              words, k, {reading::Construct::Comparison, reading::Construct::ComparisonAfter})) {
        const std::optional<reading::CompareOp> op = reading::compare_value(*row);
        if (op == reading::CompareOp::Gt || op == reading::CompareOp::Ge) return no ? -1 : 1;
        if (op == reading::CompareOp::Lt || op == reading::CompareOp::Le) return no ? 1 : -1;
        return 0;
      }
      if (reading::negates_what_follows(vocabulary(), words[k])) {
        no = true;
        continue;
      }
      // A comparative read by its tag ("heavier than"): the end it points at.
      const int end = reading::end_direction(end_said_by(vocabulary(), !is_spanish(in_.locale), words[k]), false);
      if (end != 0) return no ? -end : end;
    }
    return 0;
  }

  // "how much does the oldest horse weigh": a word after the phrase names a
  // column of numbers the statement shows. Kinds, names and codes measure
  // nothing: "how much tea came from bush B7" said of a column of tea types
  // and one of bush codes asks for an amount neither shows.
  bool names_a_shown_measure(const DemandPhrase& p) const {
    const auto measures = [&](const NamedElement& e) {
      if (!in_.naming) return true;
      if (in_.naming->identifies_records(e.table, e.column)) return false;
      return in_.naming->holds_numbers(e.table, e.column) ||
             (in_.keeps_marked_numbers && in_.keeps_marked_numbers({e.table, e.column}));
    };
    for (std::size_t k = p.last + 1; k < tokens_.size() && k <= p.last + 5; ++k) {
      if (is_function_word(in_.locale, tokens_[k].lower)) continue;
      for (const NamedElement& e : named_by(tokens_[k]))
        if (!e.column.empty() && element_used(e) && measures(e)) return true;
    }
    return false;
  }

  // "the numbers of coasters for each status", "los números de pedidos por
  // cliente": a counting phrase with its noun in the plural (the lemma
  // spells the phrase) asks for a count of each group, which a grouped
  // statement shows. A noun before it makes it a name's ("the phone
  // numbers of the staff").
  bool counts_per_group_in_the_plural(std::size_t i) const {
    const AskToken& t = tokens_[i];
    if (i + 1 >= tokens_.size() || t.pos != "NOUN" || t.lemma == t.lower || !r_.grouped) return false;
    if (i > 0 && (tokens_[i - 1].pos == "NOUN" || tokens_[i - 1].pos == "PROPN")) return false;
    const std::vector<std::string> words = {t.lemma, tokens_[i + 1].lower};
    const reading::VocabularyRow* row = vocabulary().longest_at(words, 0, {reading::Construct::Count});
    if (!row || row->words.size() != words.size()) return false;
    return std::any_of(r_.columns.begin(), r_.columns.end(), [](const ColumnUse& u) {
      return u.query_depth == 0 && u.clause == Clause::Select &&
             std::find(u.summaries.begin(), u.summaries.end(), "count") != u.summaries.end();
    });
  }

  // "how long", "how heavy": the adjective of the phrase names a measure
  // of its own.
  bool asks_by_an_adjective_of_measure(const DemandPhrase& p) const {
    if (!in_.measured_nouns) return false;
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k)
      if (!in_.measured_nouns(tokens_[k].lower).empty()) return true;
    return false;
  }

  // "how long did the crossings of the Aurora take in all", "how heavy
  // are the crates sent to Oban": a column the adjective measures, shown in
  // the outer query, summarised, or as it is for the records a condition, a
  // limit or a group picks. A count says how many, not how long.
  bool shows_what_the_adjective_measures(const DemandPhrase& p) const {
    if (!in_.naming) return false;
    std::vector<NamedElement> measured;
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k)
      for (const std::string& noun : in_.measured_nouns(tokens_[k].lower))
        for (const NamedElement& e : in_.naming->named_by(noun))
          if (!e.column.empty() && r_.reads_table(e.table)) measured.push_back(e);
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.joins || !is_measure(measured, u.column)) return false;
      if (u.summaries.empty()) return measures_chosen_records();
      const std::string& f = u.summaries.back();
      return f == "sum" || f == "avg" || f == "max" || f == "min";
    });
  }

  // "a slower delivery than the average" over a column delivery_mins: the
  // adjective measures something (a speed) that names no compared column,
  // and the column compared with another value (an average, another
  // record's) keeps a time, whose direction the adjective does not say (a
  // slower delivery takes more minutes). "Fewer than 38 weekly hours" says
  // its direction with the number.
  bool compares_a_time_by_another_measure(const DemandPhrase& p) const {
    if (!in_.measured_nouns || !in_.naming) return false;
    std::vector<std::string> measured;
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k)
      for (const std::string& noun : in_.measured_nouns(tokens_[k].lower)) measured.push_back(noun);
    if (measured.empty()) return false;
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      if (is_join(c) || !is_ordering_comparison(c) || !(c.with_query || c.other_column)) return false;
      const std::optional<std::string> unit = unit_a_column_is_in(c.column.column);
      if (!unit || !in_either_language(reading::Construct::UnitKind, *unit, reading::kUnitOfTime)) return false;
      return std::none_of(measured.begin(), measured.end(), [&](const std::string& noun) {
        const std::vector<NamedElement>& named = in_.naming->named_by(noun);
        return std::any_of(named.begin(), named.end(), [&](const NamedElement& e) { return is_element(e, c.column); });
      });
    });
  }

  // "the flour milled per hour of work" over columns flour_kg and work_hours:
  // the group word is said right before (an article aside) a word naming a
  // number column the statement reads, each record's own; it asks for one
  // measure divided by the other, which no ungrouped statement writes.
  bool asks_for_a_rate(const DemandPhrase& p) const {
    if (!in_.naming || p.first != p.last) return false;
    std::size_t k = p.last + 1;
    if (k < tokens_.size() && tokens_[k].pos == "DET") ++k;
    if (k >= tokens_.size() || tokens_[k].quoted) return false;
    const std::vector<NamedElement>& named = named_by(tokens_[k]);
    // "every pet" names the records, whatever column pet_age it also names.
    if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); })) return false;
    return std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
      return !e.column.empty() && element_used(e) && in_.naming->holds_numbers(e.table, e.column) &&
             !in_.naming->is_key(e.table, e.column);
    });
  }

  // "the grains stored at every mill", "the songs sung by every choir": after
  // a preposition other than "for" or "of", "every" asks for what all of
  // them share, which no listing of each record with its own answers. ("For
  // every mill, its grains", "the grains of every mill" list them.)
  bool asks_for_every_one(const DemandPhrase& p) const {
    if (p.first != p.last || p.first == 0 || !reading::is_word_in_either_language(reading::Construct::EveryOne, tokens_[p.first].lower))
      return false;
    const AskToken& before = tokens_[p.first - 1];
    if (before.pos != "ADP" || is_plain_of(before.lower)) return false;
    // "for every" opens a group: each of them is listed with its own.
    const std::vector<std::string> both = {before.lower, tokens_[p.first].lower};
    const reading::VocabularyRow* group = vocabulary().longest_at(both, 0, {reading::Construct::Group});
    return !group || group->words.size() != both.size();
  }

  // "how much flour was milled in May", "cuánta harina": the phrase's own
  // noun names the shown measure; the ask is for an amount of it, which the
  // records a period or a condition picks add up to.
  bool names_the_measure_right_after(const DemandPhrase& p) const {
    const std::size_t k = p.last + 1;
    if (k >= tokens_.size() || tokens_[k].pos != "NOUN") return false;
    const std::vector<NamedElement>& named = named_by(tokens_[k]);
    return std::any_of(named.begin(), named.end(),
                       [&](const NamedElement& e) { return !e.column.empty() && element_used(e); });
  }

  // "how much flour did the largest sack hold": a rank picks the record
  // whose measure is shown as it is.
  bool ranks_one_record() const {
    return r_.limit.has_value() || std::any_of(phrases_.begin(), phrases_.end(), [](const DemandPhrase& q) {
             return q.demand == Demand::Extreme || q.demand == Demand::Maximum || q.demand == Demand::Minimum;
           });
  }

  // "how much did the Leeds order cost", "how much does each item cost":
  // a measure shown answers "how much" of the records a condition, a limit
  // or a word of each picks. Shown for every record of a table it answers
  // none: "how much tax was paid in all" asks for one amount.
  bool measures_chosen_records() const {
    const bool compares = std::any_of(r_.comparisons.begin(), r_.comparisons.end(),
                                      [](const Comparison& c) { return !is_join(c); });
    const bool per_record = std::any_of(phrases_.begin(), phrases_.end(), [](const DemandPhrase& q) {
      return q.demand == Demand::Group || q.demand == Demand::Order || q.demand == Demand::Extreme;
    });
    return compares || r_.limit.has_value() || !r_.order.empty() || r_.grouped || r_.nested_queries > 0 || per_record;
  }

  bool ages(const DemandPhrase& p) const {
    for (std::size_t k = p.first; k <= p.last; ++k) {
      const reading::End end = end_said_by(vocabulary(), !is_spanish(in_.locale), tokens_[k].lower);
      if (is_age_end(end)) return true;
    }
    return false;
  }

  // "both 'ELM' and 'KRK'": a nested query keeps the groups whose rows hold
  bool counts_the_records_of_one_table() const {
    return in_.naming && counts_one_keyed_table_whole(r_, *in_.naming);
  }

  // two distinct values of a column (HAVING COUNT(DISTINCT ...) = 2).
  bool keeps_groups_of_two_distinct_values() const {
    const bool counts_distinct = std::any_of(r_.columns.begin(), r_.columns.end(), [](const ColumnUse& use) {
      return use.clause == Clause::Having && use.query_depth > 0 && use.distinct &&
             std::find(use.summaries.begin(), use.summaries.end(), "count") != use.summaries.end();
    });
    return counts_distinct && std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [](const Comparison& c) {
             return c.clause == Clause::Having && c.query_depth > 0 && c.op == "=" && !c.negated &&
                    c.numbers == std::vector<std::string>{"2"} &&
                    std::find(c.summaries.begin(), c.summaries.end(), "count") != c.summaries.end();
           });
  }

  // "the flags shared by over two vessels", "the hull colour most vessels
  // share": a value several records hold, its groups kept by how
  // many records hold it, and no value written to be held together.
  bool keeps_values_by_how_many_hold_them() const {
    if (!r_.grouped) return false;
    bool by_count = false;
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c)) continue;
      if (c.query_depth == 0 && c.clause != Clause::Having && (!c.texts.empty() || !c.numbers.empty())) return false;
      if (c.clause == Clause::Having && c.query_depth == 0 && c.summaries == std::vector<std::string>{"count"})
        by_count = true;
    }
    return by_count;
  }

  // "both riders past 40 and riders under 20": the groups whose
  // highest value of a column is over one bound and whose lowest is under
  // another.
  bool keeps_groups_on_both_sides() const {
    auto bound = [&](const char* summary, bool over) {
      return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        const bool op_over = c.op == ">" || c.op == ">=", op_under = c.op == "<" || c.op == "<=";
        return c.clause == Clause::Having && c.query_depth == 0 && !c.negated && c.summaries == std::vector<std::string>{summary} &&
               (over ? op_over : op_under);
      });
    };
    return bound("max", true) && bound("min", false);
  }

  // The words of the noun phrase right after a phrase ("for every customer",
  // "for each product type"): up to the next function word or punctuation.
  std::vector<std::size_t> noun_after(const DemandPhrase& p) const {
    std::vector<std::size_t> out;
    for (std::size_t k = p.last + 1; k < tokens_.size(); ++k) {
      const AskToken& t = tokens_[k];
      if (t.quoted || t.pos == "PUNCT") break;
      if (is_function_word(in_.locale, t.lower) || t.pos == "DET") {
        if (out.empty()) continue;
        break;
      }
      out.push_back(k);
    }
    return out;
  }

  // "the town and the number of orders for every customer": a group of the records
  // a table word names is a group of each of them, by a column that tells
  // them apart (the key other tables join on, or a column the phrase names),
  // not by another column of theirs shared by several (their town).
  bool groups_the_records_it_names(const DemandPhrase& p) const {
    const std::vector<std::size_t> noun = noun_after(p);
    std::set<std::string> tables;
    for (std::size_t k : noun)
      for (const NamedElement& e : named_by(tokens_[k]))
        if (e.column.empty()) tables.insert(lexicon::folded(e.table));
    if (tables.empty()) return true;
    for (const ColumnUse& g : r_.columns) {
      if (g.clause != Clause::GroupBy || g.query_depth != 0) continue;
      if (!tables.count(lexicon::folded(g.column.table))) return true;  // grouped by what the phrase does not name
      for (std::size_t k : noun)
        if (names_column(tokens_[k], g.column)) return true;
      const bool joined_on = std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
        return u.joins && u.query_depth == 0 && same_name(u.column.table, g.column.table) &&
               same_name(u.column.column, g.column.column);
      });
      if (joined_on || shown_as_its_title(g.column)) return true;
    }
    return false;
  }

  // A column of the records' names or keys: named as its table, or by the
  // words that name records ("name", "title", "id", "code").
  bool shown_as_its_title(const ColumnRef& column) const {
    if (named_as_its_table(column)) return true;
    const std::vector<std::string> words = name_words(column.column);
    return calls_its_records(column) || std::any_of(words.begin(), words.end(), [](const std::string& w) {
             return in_either_language(reading::Construct::TitleWord, w, reading::kTitleOfAKey);
           });
  }

  // A column of what the records are called: named as its table, or by a
  // word of a name ("name", "title").
  bool calls_its_records(const ColumnRef& column) const {
    if (named_as_its_table(column)) return true;
    const std::vector<std::string> words = name_words(column.column);
    return std::any_of(words.begin(), words.end(), [](const std::string& w) {
      const std::string* title = reading::either_language_value(reading::Construct::TitleWord, w);
      return title && *title != reading::kTitleOfAKey;
    });
  }

  // "show our trades in alphabetical order": records put in the order of
  // their letters are put in the order of what they are called, a column
  // the statement shows, of the records the ask lists (those it names
  // first: not the hall of "the amenities of a hall in alphabetical order").
  bool orders_the_records_by_what_they_are_called(const DemandPhrase& p, const ColumnRef& column) const {
    bool alphabetical = false;
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k)
      alphabetical = alphabetical || vocabulary().is(reading::Construct::Alphabet, tokens_[k].lower);
    if (!alphabetical || !calls_its_records(column) || !first_named_tables().count(lowered(column.table))) return false;
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return u.query_depth == 0 && u.clause == Clause::Select && u.summaries.empty() && u.column == column;
    });
  }

  // "the breeds with their largest frame count": a possessive before the
  // superlative asks for the extreme of each owner's records, one a group.
  // An ungrouped statement keeps no extreme of each: every record in the
  // order of the measure is a sorted list, and the largest of all records
  // is one owner's. Nor does a grouped one that picks the group of the
  // largest ("each maker with its longest hull" is every maker). (Of one
  // owner the ask names, "Ana and her longest job", the records compared
  // to that owner's value hold its extreme.)
  bool only_sorts_for_each_owners_extreme(const DemandPhrase& p) const {
    if (p.first == 0) return false;
    const AskToken& before = tokens_[p.first - 1];
    // An owner's, not the asker's ("our oldest guest" is the oldest of all).
    if (!is_word_of_class(in_.locale, WordClass::Possessive, before.lower)) return false;
    if (r_.grouped)
      return r_.limit.has_value() || std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [](const Comparison& c) {
               return c.query_depth == 0 && c.clause == Clause::Having && c.with_query;
             });
    return std::none_of(r_.comparisons.begin(), r_.comparisons.end(), [](const Comparison& c) {
      return c.query_depth == 0 && !c.with_query && (!c.texts.empty() || !c.numbers.empty());
    });
  }

  // A column read as keeping the count the ask says, used uncounted by the
  // statement: its values are the count.
  bool uses_a_stored_count() const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return std::find(u.summaries.begin(), u.summaries.end(), "count") == u.summaries.end() &&
             among_columns(u.column, in_.stored_count_columns);
    });
  }

  bool satisfied(const DemandPhrase& p) const {
    const auto has = [&](const char* s) { return r_.summaries.count(s) > 0; };
    switch (p.demand) {
      case Demand::Count:
        // "the customers and the number of their orders": a count per record.
        if (counts_per_owner(p) && !r_.grouped) return false;
        return (has("count") && !counts_a_column_of_how_many(p)) || counts_a_used_column(p) ||
               sums_the_counted_column(p) || summarises_the_counted_column(p) || uses_a_stored_count() ||
               totals_the_measure_counted(p);
      case Demand::Sum: return has("sum") || has("count");
      case Demand::Average: return has("avg");
      case Demand::Maximum: return extreme_on_measure(p, "max") && !only_sorts_for_each_owners_extreme(p);
      case Demand::Minimum: return extreme_on_measure(p, "min") && !only_sorts_for_each_owners_extreme(p);
      case Demand::Extreme: {
        if (only_sorts_for_each_owners_extreme(p)) return false;
        if (counts(p) && !measures_the_column_after(p)) {
          // A count is an extreme among the counts of groups: ungrouped, a
          // statement counts once and its order orders one row.
          const bool extreme = has("max") || has("min") || !r_.order.empty() || r_.limit.has_value();
          return extreme && has("count") && (r_.grouped || r_.nested_queries > 0);
        }
        return extreme_on_measure(p, "") && !measured_the_other_way(p) && !ranks_groups_instead_of(p) &&
               !ranks_one_summary_row(p) && !ranks_by_a_rate_of_another_column(p);
      }
      case Demand::Group:
        if (asks_for_every_one(p) && r_.summaries.empty() && !r_.grouped) return false;
        if (asks_for_a_rate(p) && !r_.grouped) return false;
        return (r_.grouped && groups_the_records_it_names(p)) || r_.summaries.empty();
      case Demand::Distinct:
        return (r_.distinct || r_.grouped || counts_the_records_of_one_table()) &&
               !counts_repeats_of_the_column_after(p) && !shows_the_column_after_once_a_record(p);
      case Demand::Order:
        return std::any_of(r_.order.begin(), r_.order.end(), [](const OrderKey& k) { return k.query_depth == 0; });
      case Demand::Negation:
        if (negated_beyond_what_the_statement_negates(p)) return false;
        return r_.negation() ||
               std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [](const Comparison& c) { return c.op == "is"; }) ||
               holds_the_other_state(p);
      case Demand::Comparison: {
        if (compares_a_time_by_another_measure(p)) return false;
        if (says_equal(p)) return compares_the_number_said_after(p);
        if (p.first == p.last && tells_a_joined_end(tokens_[p.first])) return true;
        const int direction = comparison_direction(p);
        return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
          if (is_join(c) || !is_ordering_comparison(c)) return false;
          if (speed_of_an_unnumbered_time(p, c.column)) return false;
          if (direction == 0 || c.op == "between") return true;
          // "older"/"younger" than a date or a year compare the other way round.
          if (ages(p) && (!c.texts.empty() || holds_moments(c.column))) return true;
          bool greater = c.op == ">" || c.op == ">=";
          // "faster than 400" of a finish_time: less time than it.
          if (speed_turned_on(p, c.column)) greater = !greater;
          return greater == (direction > 0);
        });
      }
      case Demand::Amount:
        if (asks_by_an_adjective_of_measure(p)) return shows_what_the_adjective_measures(p);
        if (has("sum") || has("count") || has("avg")) return true;
        if (!names_a_shown_measure(p)) return false;
        return names_the_measure_right_after(p) ? ranks_one_record() : measures_chosen_records();
      case Demand::Place: return shows_a_place(r_);
      case Demand::Both:
        return std::count(r_.set_operations.begin(), r_.set_operations.end(), "intersect") > 0 ||
               r_.nested_queries >= 2 || keeps_groups_of_two_distinct_values() || keeps_groups_on_both_sides() ||
               keeps_values_by_how_many_hold_them();
      case Demand::Either: {
        // "Madrid or Madrid" asks for one value; "not A or B" is neither.
        if (p.first > 0 && p.last + 1 < tokens_.size() &&
            tokens_[p.first - 1].lower == tokens_[p.last + 1].lower)
          return true;
        if (names_one_column_two_ways(p)) return true;
        const auto negated = std::count_if(r_.comparisons.begin(), r_.comparisons.end(),
                                           [](const Comparison& c) { return c.negated && !is_join(c); });
        return r_.disjunction || negated >= 2;
      }
    }
    return false;
  }

  // "the couriers who are not cyclists and have no depot": each negation
  // that stands on its own negates a condition of its own. A statement that
  // negates fewer things (a negated value or block of related rows, a value
  // found missing, a state held the other way, rows taken away) answers the
  // first ones and lists what the others would leave out: those are unmet.
  bool negated_beyond_what_the_statement_negates(const DemandPhrase& p) const {
    std::vector<std::size_t> said;
    for (const DemandPhrase& q : phrases_) {
      if (q.demand != Demand::Negation) continue;
      const std::optional<std::string> kind =
          vocabulary().value_of(reading::Construct::Negation, detail::lower(phrase_text(q)));
      if (kind && (*kind == reading::kNegatesWhatFollows || *kind == reading::kNegatesAlone)) said.push_back(q.first);
    }
    if (said.size() < 2) return false;
    std::size_t written = static_cast<std::size_t>(r_.negations) +
                          static_cast<std::size_t>(std::count(r_.set_operations.begin(), r_.set_operations.end(), "except"));
    for (const Comparison& c : r_.comparisons)
      if (!is_join(c) && (c.op == "is" || (c.truth && !*c.truth && !c.negated))) ++written;
    const auto at = std::find(said.begin(), said.end(), p.first);
    return at != said.end() && static_cast<std::size_t>(at - said.begin()) >= written;
  }

  // "the elevation (or altitude) of the peaks": the words on either side of
  // "or", brackets aside, name one column the statement uses, the same
  // one; the ask gives it two names, not two values to take either of.
  bool names_one_column_two_ways(const DemandPhrase& p) const {
    const auto content_word = [&](std::size_t k, int step) -> std::optional<std::size_t> {
      for (; k < tokens_.size(); k += step)
        if (tokens_[k].pos != "PUNCT" && py_text::has_letter_or_digit(tokens_[k].text)) return k;
      return std::nullopt;
    };
    if (p.first == 0) return false;
    const std::optional<std::size_t> before = content_word(p.first - 1, -1), after = content_word(p.last + 1, 1);
    if (!before || !after) return false;
    const AskToken& a = tokens_[*before];
    const AskToken& b = tokens_[*after];
    if (a.quoted || b.quoted || in_compared_literal(a) || in_compared_literal(b)) return false;
    const std::vector<NamedElement> first = columns_a_word_names(a), second = columns_a_word_names(b);
    return std::any_of(first.begin(), first.end(), [&](const NamedElement& e) {
      return element_used(e) && std::find(second.begin(), second.end(), e) != second.end();
    });
  }

  // The columns a word names: by the schema's names, or as a word of the
  // phrase an element of the statement was found for.
  std::vector<NamedElement> columns_a_word_names(const AskToken& t) const {
    std::vector<NamedElement> out;
    for (const NamedElement& e : named_by(t))
      if (!e.column.empty()) out.push_back(e);
    for (const ElementWords& e : in_.elements)
      if (!e.element.column.empty() && std::find(e.words.begin(), e.words.end(), t.lower) != e.words.end() &&
          std::find(out.begin(), out.end(), e.element) == out.end())
        out.push_back(e.element);
    return out;
  }

  // "how many different ranks and how many different home ports": the
  // column the words after "different" name is counted with its values
  // repeated (COUNT(rank)), whatever else the statement keeps distinct.
  bool counts_repeats_of_the_column_after(const DemandPhrase& p) const {
    for (std::size_t k = p.last + 1; k < tokens_.size() && k <= p.last + 2; ++k)
      for (const NamedElement& e : named_by(tokens_[k])) {
        if (e.column.empty() || (in_.naming && in_.naming->is_key(e.table, e.column))) continue;
        const bool repeated = std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
          return !u.joins && u.query_depth == 0 && is_element(e, u.column) && !u.distinct && !u.summaries.empty() &&
                 u.summaries.front() == "count";
        });
        if (repeated) return true;
      }
    return false;
  }

  // "the different first names of the members with two loans or more":
  // grouped by the members' key, the statement shows one row a member, and
  // two members of one first name show it twice; a count of distinct loans
  // beside it keeps no first name once either.
  bool shows_the_column_after_once_a_record(const DemandPhrase& p) const {
    if (!in_.naming) return false;
    for (std::size_t k = p.last + 1; k < tokens_.size() && k <= p.last + 2; ++k)
      for (const NamedElement& e : named_by(tokens_[k])) {
        if (e.column.empty() || in_.naming->identifies_records(e.table, e.column)) continue;
        if (!shown_as_is(e)) continue;
        const bool by_records = std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
          return u.clause == Clause::GroupBy && u.query_depth == 0 && same_name(u.column.table, e.table) &&
                 in_.naming->identifies_records(u.column.table, u.column.column);
        });
        if (by_records) return true;
      }
    return false;
  }

  // "total fare per driver" of a column total_fare, shown per driver by its
  // largest value that no word asks for: "total" is no mere word of the
  // column's name there, it asks for the fares added up.
  bool shown_by_an_unasked_extreme(const std::vector<NamedElement>& elements) const {
    if (std::any_of(phrases_.begin(), phrases_.end(), [](const DemandPhrase& q) {
          return q.demand == Demand::Maximum || q.demand == Demand::Minimum || q.demand == Demand::Extreme;
        }))
      return false;
    for (const NamedElement& e : elements) {
      if (e.column.empty()) continue;
      for (const ColumnUse& u : r_.columns)
        if (u.clause == Clause::Select && u.query_depth == 0 && !u.summaries.empty() &&
            (u.summaries.back() == "max" || u.summaries.back() == "min") && same_name(u.column.column, e.column) &&
            same_name(u.column.table, e.table))
          return true;
    }
    return false;
  }

  // "the total amount of the orders", "el importe total de los pedidos": the
  // words after "total" (and its column's) lead to "of" and a plural noun
  // naming a table: a sum over those records, whatever a column is called.
  bool total_of_records(const DemandPhrase& p, const std::vector<NamedElement>& columns) const {
    std::size_t k = p.last + 1;
    while (k < tokens_.size() && k <= p.last + 3) {
      const std::vector<NamedElement> named = named_by(tokens_[k]);
      const bool same_column = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
        return std::find(columns.begin(), columns.end(), e) != columns.end();
      });
      if (!same_column) break;
      ++k;
    }
    if (k >= tokens_.size()) return false;
    const std::string& of = tokens_[k].lower;
    if (!reading::is_word_in_either_language(reading::Construct::Of, of)) return false;
    for (++k; k < tokens_.size() && is_function_word(in_.locale, tokens_[k].lower); ++k) {
    }
    if (k >= tokens_.size()) return false;
    const AskToken& noun = tokens_[k];
    const bool plural = noun.tag == "NNS" || noun.tag == "NNPS" ||
                        (is_spanish(in_.locale) && !noun.lower.empty() && noun.lower.back() == 's');
    const std::vector<NamedElement> named = named_by(noun);
    return plural && std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); });
  }

  // "the total score of the riders" beside a hill score and a flat score:
  // the word tells the column from the others of its table its noun names,
  // and asks for no sum of it.
  bool tells_columns_apart(const DemandPhrase& p, const std::vector<NamedElement>& elements) const {
    if (p.last + 1 >= tokens_.size()) return false;
    const std::vector<NamedElement>& by_noun = named_by(tokens_[p.last + 1]);
    for (const NamedElement& e : elements) {
      if (e.column.empty() || std::none_of(by_noun.begin(), by_noun.end(),
                                           [&](const NamedElement& n) { return same_element(n, e); }))
        continue;
      const auto of_its_table = std::count_if(by_noun.begin(), by_noun.end(), [&](const NamedElement& n) {
        return !n.column.empty() && same_table_name(n.table, e.table);
      });
      if (of_its_table > 1) return true;
    }
    return false;
  }

  void judge_phrase(const DemandPhrase& p) {
    // A word of the phrase that is part of a column's name the statement
    // uses ("Top_Score", a column "Lowest", "the Line Total") is that
    // column's; "total" asks for a sum of the records it is said of.
    if (p.demand == Demand::Count && counting_word_ends_a_used_column_name(p) && r_.summaries.count("count")) {
      add(phrase_text(p));
      return;
    }
    if (p.first == p.last) {
      const std::vector<NamedElement> elements = named_by(tokens_[p.first]);
      const bool total = p.demand == Demand::Sum;
      if (any_used(elements) && !(total && shown_by_an_unasked_extreme(elements)) &&
          (!total || names_compared_or_ordered_column(elements) || !total_of_records(p, elements) ||
           tells_columns_apart(p, elements)))
        return;
    }
    if (p.demand == Demand::Group && inside_the_name_of_a_used_column(p)) return;
    if (p.demand == Demand::Count && ends_the_name_of_a_used_column(p)) return;
    if (p.demand == Demand::Extreme && measures_nothing_of_the_schema(p)) {
      add(phrase_text(p));
      return;
    }
    // A superlative the conversion read itself stands, unless the statement
    // goes to the other end, ranks groups where records were asked or ranks
    // one summary row.
    if (in_.read_words.count(tokens_[p.first].lower) && p.demand == Demand::Extreme) {
      if (!counts(p) && (measured_the_other_way(p) || ranks_groups_instead_of(p) || ranks_one_summary_row(p) ||
                         ranks_by_a_rate_of_another_column(p) || only_sorts_for_each_owners_extreme(p)))
        add(phrase_text(p));
      return;
    }
    if (!satisfied(p)) {
      add(phrase_text(p));
      return;
    }
    // A verb that says values are held together ("shared") is read by the
    // groups that meet it, as a counting phrase's noun is.
    if (p.demand == Demand::Count || p.demand == Demand::Both) read_the_words_of(p);
  }

  // "the phone number of Ana", "the paddle number of the bidder": after a
  // noun (or a word of the column's own name, however it is tagged), the
  // counting phrase's first word ends the name of a column the statement
  // uses, the binding having found the column by it; nothing is counted.
  bool ends_the_name_of_a_used_column(const DemandPhrase& p) const {
    if (p.first == 0 || p.first == p.last) return false;
    const AskToken& before = tokens_[p.first - 1];
    const std::string& word = tokens_[p.first].lower;
    return std::any_of(in_.elements.begin(), in_.elements.end(), [&](const ElementWords& e) {
      return !e.element.column.empty() && element_used(e.element) &&
             std::find(e.words.begin(), e.words.end(), word) != e.words.end() &&
             (before.pos == "NOUN" || word_names_element(before.lower, e.element, false));
    });
  }

  // "the highest price per metre" of a column price_per_metre: a group
  // word the binding read inside a column's name, with the words before and
  // after it, is a word of that name; it asks for no breakdown.
  bool inside_the_name_of_a_used_column(const DemandPhrase& p) const {
    if (p.first != p.last || p.first == 0 || p.first + 1 >= tokens_.size()) return false;
    const auto holds = [](const std::vector<std::string>& words, const AskToken& t) {
      return std::find(words.begin(), words.end(), t.lower) != words.end();
    };
    return std::any_of(in_.elements.begin(), in_.elements.end(), [&](const ElementWords& e) {
      return !e.element.column.empty() && element_used(e.element) && holds(e.words, tokens_[p.first]) &&
             holds(e.words, tokens_[p.first - 1]) && holds(e.words, tokens_[p.first + 1]);
    });
  }

  // "how many times", "el número de veces": the noun inside a counting
  // phrase counts the occurrences, the records the statement counts; it
  // names nothing of its own that another reading of the words should find.
  void read_the_words_of(const DemandPhrase& p) {
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k)
      if (!is_function_word(in_.locale, tokens_[k].lower)) read_by_a_construct_.insert(k);
  }

  // "the most elegant designs": an adjective after "most"/"least" (or "más"/
  // "menos") that names no column and measures none of the schema's, with
  // no column named after it, says what no order of the rows tells; a
  // superlative without its measure is no answer, whatever the rows are
  // ordered by.
  bool measures_nothing_of_the_schema(const DemandPhrase& p) const {
    if (p.counts_following_noun || p.last == p.first || p.last >= tokens_.size() || !in_.naming || counts(p))
      return false;
    const AskToken& adjective = tokens_[p.last];
    const bool is_adjective =
        adjective.pos.empty() ? lexicon::Lexicon::instance().is_adjective(adjective.lower) : adjective.pos == "ADJ";
    if (!is_adjective || (in_.is_limit_word && in_.is_limit_word(adjective.lower))) return false;
    if (!named_by(adjective).empty() || !measures(p).empty()) return false;
    if (in_.measured_nouns)
      for (const std::string& noun : in_.measured_nouns(adjective.lower))
        if (!in_.naming->named_by(noun).empty()) return false;
    return true;
  }

  // ---- the other words

  // The forms a word of the ask may take in the statement: as written, in
  // the singular ("files" of 'PDF report file') and in the other language:
  // for a Spanish ask in English ("Brasil" of 'Brazil', "clientes" of a
  // record found as "customer"), for an English one the Spanish nouns and
  // adjectives of the word ("cats" of 'gato').
  std::vector<std::string> forms(const AskToken& t) const {
    std::vector<std::string> out;
    if (in_.naming) out = in_.naming->forms_of(t.text);
    const std::string folded = lexicon::folded(t.text);
    if (std::find(out.begin(), out.end(), folded) == out.end()) out.insert(out.begin(), folded);
    const auto add = [&](const std::string& lemma) {
      const std::string form = lexicon::folded(lemma);
      if (std::find(out.begin(), out.end(), form) == out.end()) out.push_back(form);
    };
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    if (is_spanish(in_.locale))
      for (const std::string& spanish : {t.lower, t.lemma})  // "perros" of 'dog' by its lemma
        for (const lexicon::Translation& tr : lex.english_of_spanish(spanish)) add(tr.lemma);
    if (in_.locale == "en")
      for (const std::string& english : {t.lower, t.lemma})
        for (const lexicon::Translation& tr : lex.spanish_of_english(english))
          if (tr.pos == "n" || tr.pos == "adj" || tr.pos == "np") add(tr.lemma);
    std::erase_if(out, [](const std::string& f) { return f.empty(); });
    return out;
  }

  // "the color of the product 'Laptop Pro 14'": a quoted value is one value,
  // compared whole; its words compared one by one, with a column that holds
  // none of them, are no comparison of it.
  bool quoted_run_compared_whole(std::size_t i) const {
    std::size_t first = i, last = i;
    while (first > 0 && tokens_[first - 1].quoted) --first;
    while (last + 1 < tokens_.size() && tokens_[last + 1].quoted) ++last;
    std::string run;
    for (std::size_t k = first; k <= last; ++k) {
      const std::string word = lexicon::folded(tokens_[k].text);
      if (!word.empty()) run += (run.empty() ? "" : " ") + word;
    }
    if (run.empty()) return true;
    return a_compared_text_holds({run}) || compared_as_the_parts_of_a_name(run);
  }

  // "the student named 'Ana Ruiz'" over columns of a first and a last name:
  // the two words of the quoted name, each held equal to a name column of
  // its own in one table, are the one value.
  bool compared_as_the_parts_of_a_name(const std::string& run) const {
    const std::size_t blank = run.find(' ');
    if (blank == std::string::npos || run.find(' ', blank + 1) != std::string::npos) return false;
    const std::string words[2] = {run.substr(0, blank), run.substr(blank + 1)};
    std::optional<ColumnRef> columns[2];
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c) || c.pattern || c.negated || (c.op != "=" && c.op != "like") || c.texts.size() != 1) continue;
      const std::vector<std::string>& column_words = name_words(c.column.column);
      // Told by the English word of a name alone, as these columns have always been.
      if (std::none_of(column_words.begin(), column_words.end(), [](const std::string& w) {
            const std::string* title = reading::construct_file_value("en", reading::Construct::TitleWord, w);
            return title && *title == reading::kTitleOfAName;
          }))
        continue;
      for (int w = 0; w < 2; ++w)
        if (lexicon::folded(c.texts.front()) == words[w]) columns[w] = c.column;
    }
    return columns[0] && columns[1] && same_name(columns[0]->table, columns[1]->table) &&
           !same_name(columns[0]->column, columns[1]->column);
  }

  // Some text compared holds one of the folded phrases, whole words ("pro"
  // in 'Laptop Pro 14').
  bool a_compared_text_holds(const std::vector<std::string>& folded_phrases) const {
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(),
                       [&](const Comparison& c) { return a_text_of(c, folded_phrases); });
  }

  // A text the comparison compares holds one of the folded phrases, whole words.
  static bool a_text_of(const Comparison& c, const std::vector<std::string>& folded_phrases) {
    for (const std::string& text : c.texts) {
      const std::string value = " " + lexicon::folded(text) + " ";
      for (const std::string& phrase : folded_phrases)
        if (value.find(" " + phrase + " ") != std::string::npos) return true;
    }
    return false;
  }

  bool in_compared_literal(const AskToken& t) const { return a_compared_text_holds(forms(t)); }

  // The word, in one of its forms, is a word of the phrase a record the
  // statement uses was found for, or a part of one of its compound words
  // ("play" of "playlist", "listas de reproducción" read as one).
  // The English names of the Spanish phrases of two or three words around
  // token `i` ("listas de reproducción" -> "playlist").
  std::vector<std::string> phrase_translations(std::size_t i) const {
    std::vector<std::string> out;
    if (!is_spanish(in_.locale)) return out;
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    const std::size_t n = tokens_.size();
    for (std::size_t first = i >= 2 ? i - 2 : 0; first <= i; ++first)
      for (std::size_t last = std::max(first + 1, i); last < n && last <= first + 2; ++last) {
        std::vector<std::string> heads = lexicon::spanish_singular_candidates(tokens_[first].lower);
        heads.push_back(tokens_[first].lower);
        for (const std::string& head : heads) {
          std::string phrase = head;
          for (std::size_t k = first + 1; k <= last; ++k) phrase += " " + tokens_[k].lower;
          for (const lexicon::Translation& tr : lex.english_of_spanish(phrase)) out.push_back(lexicon::folded(tr.lemma));
        }
      }
    return out;
  }

  // The element was found for its phrase by what names it: a word of the
  // phrase (or two written as one, "play list") is a name, a label, a
  // synonym of the vocabulary or a lexical form of the element's name, or a
  // synonym of one; for a Spanish ask, the phrase's English name. A phrase
  // matched by a loose likeness of spelling ("elegant" for a column
  // "builder") explains none of its words.
  bool found_by_its_names(const ElementWords& e) const {
    if (!in_.naming) return true;
    const std::size_t at = static_cast<std::size_t>(&e - in_.elements.data());
    if (at < in_.elements.size()) {
      if (found_by_names_.size() != in_.elements.size()) found_by_names_.assign(in_.elements.size(), std::nullopt);
      if (!found_by_names_[at]) found_by_names_[at] = element_found_by_its_names(e);
      return *found_by_names_[at];
    }
    return element_found_by_its_names(e);
  }

  // Whether the word names the element by one of its names, or, with
  // `synonyms`, by a one-word synonym the lexicon gives for it.
  bool word_names_element(const std::string& word, const NamedElement& element, bool synonyms = true) const {
    const auto names = [&](const std::string& w) {
      const std::vector<NamedElement> named = in_.naming->named_by(w);
      return std::find(named.begin(), named.end(), element) != named.end();
    };
    if (names(word)) return true;
    if (!synonyms) return false;
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    for (const std::string& base : lex.noun_bases(word))
      for (const std::string& synonym : lex.synonyms(base))
        if (synonym.find(' ') == std::string::npos && names(synonym)) return true;
    return false;
  }

  bool element_found_by_its_names(const ElementWords& e) const {
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    for (std::size_t k = 0; k < e.words.size(); ++k) {
      const std::string& w = e.words[k];
      if (word_names_element(w, e.element) ||
          (k + 1 < e.words.size() && word_names_element(w + e.words[k + 1], e.element, false)))
        return true;
      // "per month", "por año": the period a date column is grouped by.
      if (data_substrate::read_period_unit(w) && groups_by_column(e.element)) return true;
    }
    if (!is_spanish(in_.locale) && !e.element.column.empty() && spells_its_initials(e)) return true;
    if (is_spanish(in_.locale) && e.words.size() >= 2) {
      std::vector<std::string> heads = lexicon::spanish_singular_candidates(e.words.front());
      heads.push_back(e.words.front());
      for (const std::string& head : heads) {
        std::string phrase = head;
        for (std::size_t k = 1; k < e.words.size(); ++k) phrase += " " + e.words[k];
        for (const lexicon::Translation& tr : lex.english_of_spanish(phrase)) {
          std::string english = lexicon::folded(tr.lemma);
          english.erase(std::remove(english.begin(), english.end(), ' '), english.end());
          if (word_names_element(english, e.element, false)) return true;
        }
      }
    }
    return false;
  }

  // Some run of the element's words is the initials of a word of its name
  // ("gross domestic product" of GDP).
  // The column identifies its table's records and the outer query shows it
  // as it is, neither summarised nor ordered by.
  bool key_shown_as_it_is(const ColumnRef& column) const {
    if (!in_.naming || !in_.naming->identifies_records(column.table, column.column)) return false;
    const auto is_it = [&](const ColumnRef& c) {
      return same_name(c.column, column.column) && same_name(c.table, column.table);
    };
    const bool summarised = std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return is_it(u.column) && !u.joins && !u.summaries.empty();
    });
    const bool ordered = std::any_of(r_.order.begin(), r_.order.end(), [&](const OrderKey& k) {
      return k.column && is_it(*k.column);
    });
    return !summarised && !ordered;
  }

  // "the annual percentage rate" of a column apr, wherever the phrase the
  // column was found for begins.
  bool initials_in_the_ask(const std::string& column) const {
    constexpr std::size_t kFewest = 3, kMost = 4;
    for (std::size_t n = kFewest; n <= kMost; ++n)
      for (std::size_t k = 0; k + n <= tokens_.size(); ++k) {
        std::vector<std::string> run;
        for (std::size_t j = k; j < k + n; ++j) run.push_back(lexicon::folded(tokens_[j].lower));
        if (schema_loader::initials_spell_a_name_word(run, column)) return true;
      }
    return false;
  }

  bool spells_its_initials(const ElementWords& e) const {
    constexpr std::size_t kFewest = 3, kMost = 4;
    for (std::size_t n = kFewest; n <= kMost; ++n)
      for (std::size_t k = 0; k + n <= e.words.size(); ++k) {
        std::vector<std::string> run;
        for (std::size_t j = k; j < k + n; ++j) run.push_back(lexicon::folded(e.words[j]));
        if (schema_loader::initials_spell_a_name_word(run, e.element.column)) return true;
      }
    return false;
  }

  // "how many visits per year", grouped by the year of a column of moments:
  // the period right after the group word is what the statement groups by,
  // whatever other column of the schema its word names (a birth year). Only
  // records counted per period: a measure per period may be a rate ("the
  // price per day").
  bool names_the_period_grouped_by(std::size_t i) const {
    const auto unit = data_substrate::read_period_unit(tokens_[i].lower);
    if (!unit || unit->adjective) return false;
    if (r_.summaries.empty() || std::any_of(r_.summaries.begin(), r_.summaries.end(),
                                            [](const std::string& f) { return f != "count"; }))
      return false;
    const bool after_a_group_word = std::any_of(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& p) {
      return p.demand == Demand::Group && p.last + 1 == i;
    });
    return after_a_group_word && std::any_of(r_.columns.begin(), r_.columns.end(), [](const ColumnUse& u) {
             return u.clause == Clause::GroupBy && u.query_depth == 0 && holds_moments(u.column);
           });
  }

  bool groups_by_column(const NamedElement& e) const {
    return !e.column.empty() && std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
             return u.clause == Clause::GroupBy && same_name(u.column.column, e.column) &&
                    (u.column.table.empty() || same_name(u.column.table, e.table));
           });
  }

  bool in_words_of_a_used_element(std::size_t i) const {
    const AskToken& t = tokens_[i];
    // "collected in June" found a column collected_on: the month is no name
    // of the column but a period the statement must hold, which a month
    // without its year is not (it reads as no date words of the ask).
    if (!is_date_token(i) &&
        data_substrate::read_period(t.lower, {.languages = data_substrate::date_languages_for(in_.locale)}))
      return false;
    std::vector<std::string> word_forms = forms(t);
    for (std::string& phrase : phrase_translations(i)) {
      phrase.erase(std::remove(phrase.begin(), phrase.end(), ' '), phrase.end());
      word_forms.push_back(phrase);
    }
    const auto holds_the_word = [&](const ElementWords& e) {
      for (const std::string& w : e.words) {
        const std::string word = lexicon::folded(w);
        for (const std::string& f : word_forms)
          if (f == word || (f.size() >= 4 && word.size() > f.size() &&
                            (word.compare(0, f.size(), f) == 0 ||
                             word.compare(word.size() - f.size(), f.size(), f) == 0)))
            return true;
      }
      return false;
    };
    for (const ElementWords& e : in_.elements)
      if (element_used(e.element) && holds_the_word(e) && found_by_its_names(e) && !rides_on_a_common_word(e, t) &&
          !lends_a_noun_to_one_of_twins(e, t) && !rides_as_an_unknown_word(e, t))
        return true;
    return false;
  }

  // "the LLC customers" found for a column customer by "customers": the
  // word before it, written in capitals, is none the lexicon knows and names
  // nothing of the schema (a code, a short form, a value not stored), so the
  // column's name does not explain it; it may say which customers. (A word
  // in small letters the lexicon does not know is more often a misspelling
  // of a word of the name.)
  bool rides_as_an_unknown_word(const ElementWords& e, const AskToken& t) const {
    if (!in_.naming || is_spanish(in_.locale) || e.words.size() < 2 || t.text.size() < 2) return false;
    if (!std::all_of(t.text.begin(), t.text.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return false;
    if (word_names_element(t.lower, e.element) || word_names_element(t.lemma, e.element)) return false;
    if (!named_by(t).empty() || !hinted_by(t).empty()) return false;
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    for (const std::string* w : {&t.lower, &t.lemma})
      if (lex.is_noun(*w) || lex.is_adjective(*w) || !lex.verb_bases(*w).empty()) return false;
    // Written together with the word beside it, it may name the element
    // ("play list").
    for (std::size_t k = 0; k + 1 < e.words.size(); ++k)
      if ((e.words[k] == t.lower || e.words[k + 1] == t.lower) &&
          word_names_element(e.words[k] + e.words[k + 1], e.element, false))
        return false;
    return true;
  }

  // "the temperature range" found for max_temperature beside min_temperature
  // and mean_temperature: the phrase was found by "temperature", which names
  // each of the columns, and "range" is a noun of its own that names nothing
  // of the schema: it says what none of the columns is, not which of them.
  bool lends_a_noun_to_one_of_twins(const ElementWords& e, const AskToken& t) const {
    if (!in_.naming || e.element.column.empty() || e.words.size() < 2 || t.pos != "NOUN") return false;
    if (is_spanish(in_.locale)) return false;
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    if (!lex.is_noun(t.lower) && !lex.is_noun(t.lemma)) return false;
    // A word for a kind ("payment type" of a payment method code) names the
    // column of kinds among them.
    if (schema_loader::is_kind_word(t.lemma) || schema_loader::is_kind_word(t.lower)) return false;
    if (!in_.naming->named_by(t.lower).empty() || !in_.naming->named_by(t.lemma).empty()) return false;
    const std::vector<std::string>& own = name_words(e.element.column);
    if (std::find(own.begin(), own.end(), lexicon::folded(t.lemma)) != own.end() ||
        std::find(own.begin(), own.end(), lexicon::folded(t.lower)) != own.end())
      return false;
    for (const std::string& w : e.words) {
      if (w == t.lower || w == t.lemma) continue;
      for (const NamedElement& other : in_.naming->named_by(w))
        if (!other.column.empty() && same_table_name(other.table, e.element.table) &&
            !same_name(other.column, e.element.column))
          return true;
    }
    return false;
  }

  // "the invoice id" found for a column sheet_id: the phrase was found by
  // "id" alone, a word of the keys of many tables, and "invoice" names
  // nothing of the column; it is no word of its name that the phrase lends
  // it. A word the lexicon gives for the column ("family" of "family name"
  // for a last name) is.
  bool rides_on_a_common_word(const ElementWords& e, const AskToken& t) const {
    if (!in_.naming || e.element.column.empty() || e.words.size() < 2) return false;
    if (word_names_element(t.lower, e.element) || word_names_element(t.lemma, e.element)) return false;
    for (std::size_t k = 0; k < e.words.size(); ++k) {
      const std::string& w = e.words[k];
      if (w == t.lower || w == t.lemma) continue;
      if (k + 1 < e.words.size() && word_names_element(w + e.words[k + 1], e.element, false)) return false;
      if (word_names_element(w, e.element) && !common_to_many_tables(w)) return false;
    }
    return true;
  }

  // A word that names the keys of more than one table ("id"): what it
  // identifies is told by the words beside it.
  bool common_to_many_tables(const std::string& word) const {
    std::set<std::string> tables;
    for (const NamedElement& e : in_.naming->named_by(word))
      if (!e.column.empty() && in_.naming->is_key(e.table, e.column)) tables.insert(lowered(e.table));
    return tables.size() > 1;
  }

  // "how many sales are pending?": a participle that ends its clause after
  // a copula says a state of the records, which only a condition says; it
  // joins no words.
  // "¿cuántas facturas están pagadas?" likewise, and so the passive of a
  // verb of any tense ("¿cuántas facturas se anularon?").
  bool states_the_records(std::size_t i) const {
    if (i == 0) return false;
    const std::string& before = tokens_[i - 1].lower;
    if (is_word_of_class(in_.locale, WordClass::Passive, before)) {
      if (tokens_[i].pos != "VERB") return false;
    } else if (!is_word_of_class(in_.locale, WordClass::Copula, before) ||
               (is_spanish(in_.locale) ? !is_spanish_participle(tokens_[i])
                                       : tokens_[i].tag != "VBG" && tokens_[i].tag != "VBN")) {
      return false;
    }
    if (i + 1 == tokens_.size()) return true;
    const AskToken& next = tokens_[i + 1];
    return next.pos == "PUNCT" || joins_or_offers(next);
  }

  // "the kennels with no stays yet": a word that carries a negation into the
  // present is met by a negation of the ask that the statement writes.
  bool carries_a_met_negation(const AskToken& t) const {
    if (!vocabulary().is(reading::Construct::UntilNow, t.lower)) return false;
    return std::any_of(phrases_.begin(), phrases_.end(),
                       [&](const DemandPhrase& p) { return p.demand == Demand::Negation && satisfied(p); });
  }

  // "how many workshops are offered?": a participle that says only that the
  // records are there, said after a copula of the records the statement
  // reads (the noun before the copula names their table), is met by those
  // records. Not where the word could say a state of them: where it names a
  // column or, by its stem, a table ("offered" of a column offered, of a
  // table of offers), hints at an element, or is a value a read table
  // stores.
  bool says_the_read_records_are_there(std::size_t i, const std::vector<NamedElement>& elements) const {
    const AskToken& t = tokens_[i];
    if (i < 2 || !in_.naming || !vocabulary().is(reading::Construct::Presence, t.lower) || !states_the_records(i))
      return false;
    if (!elements.empty() || !tables_named_by_the_stem(t).empty() || !in_.naming->hinted_by(t.lower).empty() ||
        !in_.naming->hinted_by(t.lemma).empty() || stored_by_a_read_table(t))
      return false;
    const std::vector<NamedElement>& subject = named_by(tokens_[i - 2]);
    return std::any_of(subject.begin(), subject.end(),
                       [&](const NamedElement& e) { return e.column.empty() && r_.reads_table(e.table); });
  }

  // The word, as written or (unless `as_written`) by its lemma, is a stored
  // value of a column of a table the statement reads.
  bool stored_by_a_read_table(const AskToken& t, bool as_written = false) const {
    if (!in_.stored_value) return false;
    for (const auto& [owner, column] : in_.naming->columns()) {
      const std::string table = in_.naming->table_of(owner.first);
      if (!r_.reads_table(table)) continue;
      for (const std::string* text : {&t.text, &t.lemma})
        if (!text->empty() && (!as_written || text == &t.text) &&
            in_.stored_value({table, column}, *text).value_or(false))
          return true;
    }
    return false;
  }

  // A Spanish participle by its ending ("pagadas", "vencido", "cancelados").
  static bool is_spanish_participle(const AskToken& t) {
    if (t.pos != "VERB" && t.pos != "ADJ") return false;
    return ending_of(endings_of<reading::kEndsAParticiple>(), t.lower, 2) != nullptr;
  }

  // "the mean weight of the fruit sold" where a category is stored as
  // "fruit": the noun is a value of a table the statement reads, and no
  // condition compares it (the phrase it was read in is no condition).
  // "which shows in Leeds are farces?" tags the plural noun after the copula
  // as a verb: written as the plural of a value a read table stores
  // ("farce" of a genre), it is that value all the same.
  bool is_an_uncompared_stored_value(const AskToken& t) const {
    if (!in_.naming) return false;
    if (t.pos == "NOUN" || t.pos == "PROPN") return stored_by_a_read_table(t);
    if (t.pos != "VERB" || t.quoted || !in_.stored_value) return false;
    for (const std::string& singular : lexicon::folded_singular_forms(t.lower)) {
      if (singular == lexicon::folded(t.lower)) continue;
      for (const auto& [owner, column] : in_.naming->columns()) {
        const std::string table = in_.naming->table_of(owner.first);
        if (r_.reads_table(table) && in_.stored_value({table, column}, singular).value_or(false)) return true;
      }
    }
    return false;
  }

  // "which pupils failed two tests?" where the tests' outcome stores "fail":
  // the verb, as written or by its lemma, is the state a condition on that
  // column must say, though it relates two things the statement joins
  // ("how many pupils passed a test?"); a statement that compares no such
  // value keeps every test, failed or passed.
  // "how many rentals did each member cancel?" of a status "cancelled": the
  // state is stored as the verb's participle as well.
  // "which loans are returned?" of a status 'returned': the participle as
  // written is the state, also of a verb that frames asks ("return the").
  bool is_a_verb_stored_as_an_uncompared_state(const AskToken& t) const {
    if (t.quoted || is_word_of_class(in_.locale, WordClass::Copula, t.lower) ||
        is_word_of_class(in_.locale, WordClass::Having, t.lower) || in_compared_literal(t))
      return false;
    if (t.pos == "VERB" && t.tag == "VBN" && stored_by_a_read_table(t, true)) return true;
    if (!is_a_verb_of_content(t)) return false;
    if (stored_by_a_read_table(t)) return true;
    if (!in_.stored_value || is_spanish(in_.locale)) return false;
    const std::vector<std::string> participles = regular_participles(lexicon::folded(t.lemma));
    if (a_compared_text_holds(participles)) return false;
    for (const std::string& participle : participles)
      for (const std::string& read : r_.tables)
        for (const NamedElement& c : in_.naming->columns_of_table(read))
          if (in_.stored_value({c.table, c.column}, participle).value_or(false)) return true;
    return false;
  }

  // The past participles English makes of a verb by its regular endings:
  // "complete" -> "completed", "drop" -> "dropped", "cancel" -> "cancelled"
  // (and "canceled"), "bury" -> "buried". The consonant is doubled wherever
  // it may be ("admitted"; "visitted" is never stored, and so harmless).
  static std::vector<std::string> regular_participles(const std::string& lemma) {
    if (lemma.size() < 3) return {};
    std::vector<std::string> out;
    for (const std::string& ending : endings_of<reading::kEndsAPast>()) {
      // The spelling: a final "e" is the ending's own, a "y" after a
      // consonant is written "i" before it, a final consonant may double.
      if (lemma.back() == 'e' && ending.front() == 'e') {
        out.push_back(lemma + ending.substr(1));
      } else if (lemma.back() == 'y' &&
                 std::string_view("aeiou").find(lemma[lemma.size() - 2]) == std::string_view::npos) {
        out.push_back(lemma.substr(0, lemma.size() - 1) + "i" + ending);
      } else {
        out.push_back(lemma + ending);
        if (ends_in_a_doubling_consonant(lemma)) out.push_back(lemma + lemma.back() + ending);
      }
    }
    return out;
  }

  // "¿qué clientes usaron tarjeta?" where the invoices store "tarjeta": a
  // word that could say how the answer is shown ("card") is a stored value
  // of the schema there, whatever table the statement reads.
  bool is_a_stored_value_anywhere(const AskToken& t) const {
    if (!in_.stored_value || !in_.naming || (t.pos != "NOUN" && t.pos != "PROPN")) return false;
    for (const auto& [owner, column] : in_.naming->columns()) {
      const std::string table = in_.naming->table_of(owner.first);
      for (const std::string* text : {&t.text, &t.lemma})
        if (!text->empty() && in_.stored_value({table, column}, *text).value_or(false)) return true;
    }
    return false;
  }

  // "departing", "arriving", "desde": the end of a movement a join of the
  // statement goes by (a column holding a flight's source depot), or that
  // of a column the statement compares with a value ("desde DUN" of an
  // origin port).
  bool tells_a_joined_end(const AskToken& t) const {
    LinkRole role = role_of_word_before_value(in_.locale, t.lower);
    if (role == LinkRole::None) role = role_of_word(t.lemma);
    if (role == LinkRole::None) return false;
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      if (!is_join(c)) return !c.texts.empty() && role_of_column(c.column.column) == role;
      return role_of_column(c.column.column) == role || role_of_column(c.other_column->column) == role;
    });
  }

  // "the parcels sent from North Hub" over a column sent_on: the verb says
  // the movement whose end the word after it names, and the statement joins
  // by the column holding that end; the moment the column of its name
  // keeps is not asked for.
  bool moves_to_the_joined_end_said_after(std::size_t i) const {
    return i + 1 < tokens_.size() && !tokens_[i + 1].quoted && tells_a_joined_end(tokens_[i + 1]);
  }

  // "a flight with source depot LYS": the word names the column a join
  // goes by, of two tables related in several ways.
  bool names_a_chosen_link(const std::vector<NamedElement>& elements) const {
    if (!in_.links_between) return false;
    for (const Comparison& c : r_.comparisons) {
      if (!is_join(c)) continue;
      const bool named = std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) {
        const auto is = [&](const ColumnRef& column) {
          return same_name(e.table, column.table) && same_name(e.column, column.column);
        };
        return !e.column.empty() && (is(c.column) || is(*c.other_column));
      });
      if (named && in_.links_between(c.column.table, c.other_column->table).size() >= 2) return true;
    }
    return false;
  }

  // "the male people with no wedding" of a wedding's male_id and a
  // person's is_male: choosing the link leaves unsaid the column of the
  // records read that the word also names.
  bool names_an_unused_column_of_a_read_table(const std::vector<NamedElement>& elements) const {
    const auto on_a_link = [&](const NamedElement& e) {
      return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        if (!is_join(c)) return false;
        const auto is = [&](const ColumnRef& column) {
          return same_name(e.table, column.table) && same_name(e.column, column.column);
        };
        return is(c.column) || is(*c.other_column);
      });
    };
    return std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) {
      if (e.column.empty() || on_a_link(e) || element_used(e)) return false;
      return std::any_of(r_.tables.begin(), r_.tables.end(), [&](const std::string& t) { return same_name(t, e.table); });
    });
  }

  // An imperative or question word that frames the ask ("List name and
  // id", "lista los nombres") asks for the answer, whatever else it could
  // name (no table of lists).
  bool frames_the_ask(std::size_t i) const {
    const AskToken& t = tokens_[i];
    return is_frame_word(in_.locale, t.lower) && !follows_a_relative_pronoun(i) && !relates_the_records_to(i) &&
           (i == 0 || starts_a_clause(i) || t.pos == "VERB" || t.pos == "AUX" || t.pos == "PRON" ||
            t.pos == "DET" || t.pos == "ADV");
  }

  // "the clerks who report to Ana Ruiz": the verb of a relative clause says
  // something of the records, it asks for nothing.
  bool follows_a_relative_pronoun(std::size_t i) const {
    return i > 0 && is_word_of_class(in_.locale, WordClass::Relative, tokens_[i - 1].lower);
  }

  // "Which clerks report to Ana Ruiz?": a word of the frame between the
  // records and a "to" is the verb relating them to the records that
  // follow, said of them; it asks for nothing.
  bool relates_the_records_to(std::size_t i) const {
    return i > 0 && i + 1 < tokens_.size() && !is_frame_word(in_.locale, tokens_[i - 1].lower) &&
           reading::is_word_in_either_language(reading::Construct::Recipient, tokens_[i + 1].lower);
  }

  // The stems a verb's form may have: its lemma, or, where the tagger gave
  // it none (the form itself), the form without its ending ("starting":
  // start, starte; "fined": fine, fin). None for another form with no lemma.
  static std::vector<std::string> stems_of_a_verb_form(const AskToken& t) {
    const std::string& w = t.lower;
    if (t.lemma != w) return {t.lemma};
    if (const std::string* ing = ending_of(endings_of<reading::kEndsAGerund>(), w, 2)) {
      const std::string stem = w.substr(0, w.size() - ing->size());
      return {stem, stem + "e"};
    }
    // The ending's first letter may be the stem's ("fined": fine).
    if (const std::string* ed = ending_of(endings_of<reading::kEndsAPast>(), w, 2))
      return {w.substr(0, w.size() - ed->size() + 1), w.substr(0, w.size() - ed->size())};
    return {};
  }

  // "in order of their starting date" of a column mate_start_date: a verb's
  // form before a noun whose stem, with that noun, is words of the name of
  // a column the statement uses is that column's word. The tagger may read
  // the form as a noun and give it no lemma: its stem is then the form
  // without its ending ("starting": start, "closing": close).
  bool names_a_used_column_with_the_noun_after(std::size_t i) const {
    const AskToken& t = tokens_[i];
    if (i + 1 >= tokens_.size() || (t.pos != "VERB" && t.pos != "ADJ" && t.pos != "NOUN")) return false;
    const AskToken& noun = tokens_[i + 1];
    if (noun.pos != "NOUN") return false;
    std::vector<std::string> stems = stems_of_a_verb_form(t);
    std::erase_if(stems, [](const std::string& stem) { return stem.size() < 3; });
    if (stems.empty()) return false;
    const std::vector<std::string> noun_forms = lexicon::folded_singular_forms(noun.lower);
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      if (u.joins) return false;
      const std::vector<std::string>& words = name_words(u.column.column);
      const auto holds = [&](const std::string& word) {
        return std::find(words.begin(), words.end(), lexicon::folded(word)) != words.end();
      };
      return std::any_of(stems.begin(), stems.end(), holds) && std::any_of(noun_forms.begin(), noun_forms.end(), holds);
    });
  }

  // "which first and last names do the sailors have": the second of two words
  // joined before one noun says with that noun a column the statement shows
  // as it is (a last name), as the first word says another shown column (a
  // first name): it is that column's word, not a word of its own ("last"
  // asks for no last record there).
  bool shares_the_noun_with_a_shown_column(std::size_t i) const {
    if (i < 2 || i + 1 >= tokens_.size() || tokens_[i - 1].pos != "CCONJ" || in_phrase_[i - 1]) return false;
    const AskToken& noun = tokens_[i + 1];
    if (noun.pos != "NOUN") return false;
    const std::vector<std::string> noun_forms = lexicon::folded_singular_forms(noun.lower);
    const auto shown_with_the_noun = [&](const AskToken& word) -> std::optional<ColumnRef> {
      const std::string folded = lexicon::folded(word.lower);
      for (const ColumnUse& u : r_.columns) {
        if (u.query_depth != 0 || u.clause != Clause::Select || u.joins || !u.summaries.empty()) continue;
        const std::vector<std::string>& words = name_words(u.column.column);
        const auto holds = [&](const std::string& w) { return std::find(words.begin(), words.end(), w) != words.end(); };
        if (holds(folded) && std::any_of(noun_forms.begin(), noun_forms.end(), holds)) return u.column;
      }
      return std::nullopt;
    };
    const std::optional<ColumnRef> second = shown_with_the_noun(tokens_[i]);
    const std::optional<ColumnRef> first = shown_with_the_noun(tokens_[i - 2]);
    return second && first && !(same_name(first->table, second->table) && same_name(first->column, second->column));
  }

  // "For each region, show its code": a word after a comma, a semicolon, a
  // colon or "then" opens a request of its own, as the first word does.
  bool starts_a_clause(std::size_t i) const {
    if (i == 0) return true;
    const std::string& before = tokens_[i - 1].lower;
    return before == "," || before == ";" || before == ":" || reading::is_word_in_either_language(reading::Construct::Sequel, before);
  }

  // A verb joins the words that name things. A "verb" whose lemma is one
  // letter is a word the tagger took for a past form ("red" -> "r"): no verb
  // at all, so it is read as a word of its own.
  bool is_glue_verb(const AskToken& t) const {
    return (t.pos == "VERB" || t.pos == "AUX") &&
           (t.pos == "AUX" || (t.lemma.size() > 1 && !is_noun_read_as_participle(t) && !is_noun_read_as_a_command(t) &&
                               !is_noun_read_as_a_past_tense(t) && !is_noun_ending_a_compound(t)));
  }

  // "the tools with saw in the name": a verb in the past tense never stands
  // right after a preposition; the tagger read a noun ("saw") as one. It is
  // a word of content, which some element must answer.
  bool is_noun_read_as_a_past_tense(const AskToken& t) const {
    if (is_spanish(in_.locale) || t.tag != "VBD" || t.quoted) return false;
    if (&t <= tokens_.data() || &t >= tokens_.data() + tokens_.size()) return false;
    return (&t - 1)->pos == "ADP";
  }

  // "Show pay of the handler of ...", "Explain cost of each ...": right
  // after the command that opens the ask and before "of", the tagger may
  // read the noun asked for as a second verb in the base form. No verb
  // joins anything there: it is a word of content, which some element
  // must answer.
  bool is_noun_read_as_a_command(const AskToken& t) const {
    if (in_.locale.substr(0, 2) != "en" || t.tag != "VB" || t.quoted || tokens_.size() < 3 || &t != &tokens_[1])
      return false;
    return tokens_[0].pos == "VERB" && is_of_word(tokens_[2].lower);
  }

  // Whether the token of the ask is followed by a noun.
  bool before_a_noun(const AskToken& t) const {
    if (tokens_.empty() || &t < tokens_.data() || &t >= tokens_.data() + tokens_.size()) return false;
    const std::size_t next = static_cast<std::size_t>(&t - tokens_.data()) + 1;
    return next < tokens_.size() && (tokens_[next].pos == "NOUN" || tokens_[next].pos == "PROPN");
  }

  // "Which blends have mint in them?": the tagger reads the noun after
  // "have" as a past participle (and lemmatizes it as one: "mint" ->
  // "mind"). One with neither an "-ed" ending nor an irregular form of a
  // verb the lexicon knows, that is no participle written like its verb
  // ("read", "put"), is a word of content: no verb joins anything by it.
  // Before a noun ("has licence number ...") it is a word of that noun's
  // name, which the element found for the phrase answers for.
  bool is_noun_read_as_participle(const AskToken& t) const {
    if (is_spanish(in_.locale) || t.tag != "VBN" || t.quoted || ends_in(endings_of<reading::kEndsAPast>(), t.lower))
      return false;
    if (before_a_noun(t)) return false;
    if (is_unchanged_participle(t.lower) || is_frame_word(in_.locale, t.lower)) return false;
    const lexicon::Lexicon& lexicon = lexicon::Lexicon::instance();
    return !lexicon.empty() && lexicon.verb_bases(t.lower).empty();
  }

  // The words of a column's name, each in the forms it is compared in.
  const std::vector<std::string>& name_words(const std::string& column) const {
    auto it = name_words_.find(column);
    if (it != name_words_.end()) return it->second;
    std::vector<std::string> out;
    for (const std::string& w : schema_loader::read_name(column).singular_words) out.push_back(lexicon::folded(w));
    return name_words_.emplace(column, std::move(out)).first->second;
  }

  bool ask_says(const std::string& word) const {
    if (!ask_forms_) {
      ask_forms_.emplace();
      for (const AskToken& t : tokens_)
        if (!t.quoted)
          for (const std::string& f : in_.naming ? in_.naming->forms_of(t.text) : std::vector<std::string>{t.lower})
            ask_forms_->insert(f);
    }
    return ask_forms_->count(word) > 0;
  }

  // "the name and the launch year of the vessel" over columns Name and
  // Vessel_Name: every word of an unused column's longer name is in the ask,
  // so the word is that column's, not the shorter one's the statement uses.
  // The word before names the used column's table ("the arena name"): the
  // ask says whose name it is.
  bool named_more_fully_unused(std::size_t i, const std::vector<NamedElement>& elements) const {
    if (std::none_of(elements.begin(), elements.end(),
                     [&](const NamedElement& e) { return !e.column.empty() && !element_used(e); }))
      return false;
    std::size_t used_words = 0;
    for (const NamedElement& e : elements)
      if (!e.column.empty() && element_used(e)) used_words = std::max(used_words, name_words(e.column).size());
    if (used_words == 0) return false;
    // The word before or the noun of the "of" after it names the used
    // column's table ("the arena name", "the names of the performers"): the
    // ask says whose it is.
    const auto names_used_table = [&](const AskToken& t) {
      for (const NamedElement& named : named_by(t))
        if (named.column.empty())
          for (const NamedElement& e : elements)
            if (!e.column.empty() && element_used(e) && same_name(e.table, named.table)) return true;
      return false;
    };
    if (i > 0 && names_used_table(tokens_[i - 1])) return false;
    // "the name and size of the depot": the "of" may follow the other
    // columns listed with it.
    std::size_t of = i + 1;
    while (of < tokens_.size() && of <= i + 6 && !is_plain_of(tokens_[of].lower) &&
           (tokens_[of].pos == "NOUN" || tokens_[of].pos == "CCONJ" || tokens_[of].pos == "DET" ||
            tokens_[of].text == ","))
      ++of;
    if (of < tokens_.size() && is_plain_of(tokens_[of].lower))
      for (std::size_t k = of + 1; k < tokens_.size() && k <= of + 3; ++k) {
        if (is_function_word(in_.locale, tokens_[k].lower)) continue;
        if (names_used_table(tokens_[k])) return false;
        break;
      }
    for (const NamedElement& e : elements) {
      if (e.column.empty() || element_used(e)) continue;
      const std::vector<std::string> words = name_words(e.column);
      if (words.size() <= used_words || words.size() < 2) continue;
      if (std::all_of(words.begin(), words.end(), [&](const std::string& w) { return ask_says(w); })) return true;
    }
    return false;
  }

  // "wines whose grape is ..." over tables Wines and wine_grape: the word is
  // the whole name of a table the statement leaves unread, and only a word
  // of the longer names of the tables it reads. Said alone, with no other
  // word of those names beside it, it asks for the records of its own
  // table; reading the others answers for other records.
  bool names_an_unread_table_wholly(std::size_t i, const std::vector<NamedElement>& elements) const {
    bool unread_whole = false;
    bool used_in_part = false;
    for (const NamedElement& e : elements) {
      const std::size_t words = name_words(e.table).size();
      if (!e.column.empty()) {
        if (element_used(e)) return false;
        continue;
      }
      if (element_used(e)) {
        if (words < 2) return false;
        used_in_part = true;
      } else if (words == 1) {
        unread_whole = true;
      }
    }
    if (!unread_whole || !used_in_part) return false;
    // "the wine grape of ...", "las líneas de pedido": another word of a
    // read table's name beside the word, or across a preposition, makes it a
    // word of that name.
    const auto beside_names_a_read_table = [&](bool after) {
      const auto step = [&](std::size_t k) -> std::optional<std::size_t> {
        if (after) return k + 1 < tokens_.size() ? std::optional<std::size_t>(k + 1) : std::nullopt;
        return k > 0 ? std::optional<std::size_t>(k - 1) : std::nullopt;
      };
      std::optional<std::size_t> k = step(i);
      if (k && tokens_[*k].pos == "ADP") k = step(*k);
      if (!k || tokens_[*k].quoted) return false;
      const std::vector<std::string> near = forms(tokens_[*k]);
      for (const NamedElement& e : elements) {
        if (!e.column.empty() || !element_used(e)) continue;
        for (const std::string& w : name_words(e.table))
          if (std::find(near.begin(), near.end(), w) != near.end()) return true;
      }
      return false;
    };
    return !beside_names_a_read_table(false) && !beside_names_a_read_table(true);
  }

  // "los clubes con sede en Sevilla", "its headquarters in Lyon": a noun of
  // places said right before the value a column of places is compared with
  // says what kind of value it is.
  bool places_a_compared_value(std::size_t i) const {
    if (!is_place_noun(tokens_[i].lower) && !is_place_noun(lexicon::folded(tokens_[i].text))) return false;
    for (std::size_t k = i + 1; k < tokens_.size() && k <= i + 3; ++k) {
      if (is_function_word(in_.locale, tokens_[k].lower)) continue;
      const std::vector<std::string> value = forms(tokens_[k]);
      return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        if (is_join(c) || c.negated || !a_text_of(c, value)) return false;
        const std::vector<std::string> words = name_words(c.column.column);
        return std::any_of(words.begin(), words.end(), [](const std::string& w) { return is_place_noun(w); });
      });
    }
    return false;
  }

  // "more than 20 km", "menos de 45 minutos": the unit written right after a
  // number the statement compares with a column whose name ends with that
  // unit ("distancia_km", "tiempo_min") says what the column's values count.
  bool says_the_unit_of_a_compared_number(std::size_t i) const {
    if (i == 0 || tokens_[i].quoted) return false;
    const std::optional<std::pair<std::string, std::size_t>> said = unit_said_after_a_number(i);
    if (!said) return false;
    const std::optional<std::string> unit = said->first;
    const std::optional<std::string> number = detail::number_of_token(tokens_[said->second].text, in_.locale);
    if (!number) return false;
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return !is_join(c) && std::find(c.numbers.begin(), c.numbers.end(), *number) != c.numbers.end() &&
             unit_a_column_is_in(c.column.column) == unit;
    });
  }

  static bool is_square_word(const std::string& lowered) {
    return reading::is_word_in_either_language(reading::Construct::Square, lowered);
  }

  // The unit token `i` says after a number, with where the number is: the
  // unit alone ("20 km"), or a unit of length with the word that squares it
  // before it ("1500 square metres") or after it ("1500 metros cuadrados"),
  // either word of the two being `i`: the unit of an area (m2).
  std::optional<std::pair<std::string, std::size_t>> unit_said_after_a_number(std::size_t i) const {
    const auto square = [&](std::size_t k) { return k < tokens_.size() && is_square_word(tokens_[k].lower); };
    const auto unit_at = [&](std::size_t k) {
      return k < tokens_.size() ? unit_of_measure_written(tokens_[k].lower) : std::nullopt;
    };
    if (const std::optional<std::string> unit = unit_at(i)) {
      if (i >= 2 && square(i - 1)) return std::make_pair(*unit + "2", i - 2);
      return std::make_pair(square(i + 1) ? *unit + "2" : *unit, i - 1);
    }
    if (!square(i)) return std::nullopt;
    if (const std::optional<std::string> unit = unit_at(i + 1)) return std::make_pair(*unit + "2", i - 1);
    if (i >= 2)
      if (const std::optional<std::string> unit = unit_at(i - 1)) return std::make_pair(*unit + "2", i - 2);
    return std::nullopt;
  }

  // "the price per kilo" of a column price_kg, "el peso en kilos" of
  // peso_kg: a unit said after a preposition, right after a word naming a
  // column the statement reads whose name ends with that unit, is the rest
  // of that column's name.
  bool says_the_unit_of_a_named_column(std::size_t i) const {
    if (i < 2 || tokens_[i].quoted || tokens_[i - 1].pos != "ADP") return false;
    const std::optional<std::string> unit = unit_of_measure_written(tokens_[i].lower);
    if (!unit) return false;
    for (const NamedElement& e : named_by(tokens_[i - 2]))
      if (!e.column.empty() && element_used(e) && unit_a_column_is_in(e.column) == unit) return true;
    return false;
  }

  // "what percentage of the kilns are fired daily" over a column
  // efficiency_pct: the word names the column only by the unit its name
  // ends in, and the records after "of" are what a share is asked of; the
  // column's values answer no such share. ("the efficiency percentage of
  // kiln 4" names the column with the word before.)
  bool asks_a_share_of_records(std::size_t i, const std::vector<NamedElement>& elements) const {
    if (i + 2 >= tokens_.size() || tokens_[i + 1].pos != "ADP") return false;
    const bool by_its_unit = std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) {
      if (e.column.empty() || !element_used(e)) return false;
      const std::optional<std::string> unit = unit_a_column_is_in(e.column);
      if (!unit || !in_either_language(reading::Construct::UnitKind, *unit, reading::kUnitOfAShare)) return false;
      const std::vector<std::string> name = schema_loader::read_name(e.column).words;
      for (std::size_t j = 0; j + 1 < name.size(); ++j)
        if (lexicon::folded(name[j]) == lexicon::folded(tokens_[i].text) ||
            lexicon::folded(name[j]) == lexicon::folded(tokens_[i].lemma))
          return false;
      if (i == 0) return true;
      const std::vector<NamedElement>& before = named_by(tokens_[i - 1]);
      return std::find(before.begin(), before.end(), e) == before.end();
    });
    if (!by_its_unit) return false;
    std::size_t k = i + 2;
    if (k + 1 < tokens_.size() && tokens_[k].pos == "DET") ++k;
    const std::vector<NamedElement>& after = named_by(tokens_[k]);
    return std::any_of(after.begin(), after.end(), [](const NamedElement& e) { return e.column.empty(); });
  }

  // "in what year did the painter die?" over columns BirthYear and DeathYear:
  // the word is a part of the names of two columns of one table, the
  // statement uses one of them, and no other word of the ask names that one
  // and not the other, so which of them the ask means is a guess. Keys,
  // the columns records are called or coded by, a word the keys of many
  // tables share ("id") and a column named by the word alone are told by
  // their own rules.
  bool names_an_unused_sibling_as_well(std::size_t i, const std::vector<NamedElement>& elements) const {
    const AskToken& t = tokens_[i];
    if (!in_.naming || common_to_many_tables(t.lower) || common_to_many_tables(t.lemma)) return false;
    const auto plain = [&](const NamedElement& e) {
      return !e.column.empty() && !in_.naming->identifies_records(e.table, e.column) &&
             !shown_as_its_title({e.table, e.column});
    };
    const auto names_the_table = [&](const NamedElement& column) {
      return std::any_of(elements.begin(), elements.end(),
                         [&](const NamedElement& e) { return e.column.empty() && same_name(e.table, column.table); });
    };
    // Of the used columns the word names, one told apart from every unused
    // sibling explains it ("total points" beside a Floor_Points shown).
    bool guessed = false;
    for (const NamedElement& used : elements) {
      if (used.column.empty() || !element_used(used)) continue;
      // "clubs" of ClubLocation and ClubDesc names the table; a text the
      // statement compares the column with tells which column holds it.
      if (!plain(used) || name_words(used.column).size() < 2 || names_the_table(used) || compared_with_a_text(used) ||
          found_by_a_longer_phrase(used))
        return false;
      const bool undecided = std::any_of(elements.begin(), elements.end(), [&](const NamedElement& other) {
        return plain(other) && !element_used(other) && same_name(other.table, used.table) &&
               !said_more_fully(used, other) && !told_apart_by_another_word(i, used, other);
      });
      if (!undecided) return false;
      guessed = true;
    }
    return guessed;
  }

  bool compared_with_a_text(const NamedElement& e) const {
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return !is_join(c) && !c.texts.empty() && same_name(c.column.table, e.table) && same_name(c.column.column, e.column);
    });
  }

  // The ask says every word of the name of `one` ("total points" of
  // Total_Points beside Floor_Points), or more of them than of `other`'s.
  bool said_more_fully(const NamedElement& one, const NamedElement& other) const {
    const auto said = [&](const NamedElement& e) {
      const std::vector<std::string> words = name_words(e.column);
      const auto n = std::count_if(words.begin(), words.end(), [&](const std::string& w) { return ask_says(w); });
      return std::make_pair(n == static_cast<std::ptrdiff_t>(words.size()), n);
    };
    return said(one) > said(other);
  }

  // A word of the ask besides token `skipped` names `one` and not `other`.
  bool told_apart_by_another_word(std::size_t skipped, const NamedElement& one, const NamedElement& other) const {
    for (std::size_t k = 0; k < tokens_.size(); ++k) {
      if (k == skipped || is_function_word(in_.locale, tokens_[k].lower)) continue;
      const std::vector<NamedElement> named = named_by(tokens_[k]);
      if (std::find(named.begin(), named.end(), one) != named.end() &&
          std::find(named.begin(), named.end(), other) == named.end())
        return true;
    }
    return false;
  }

  // The binding found the column by a phrase of more words than the one
  // ("precio unitario", "due date"): the phrase names it whole.
  bool found_by_a_longer_phrase(const NamedElement& column) const {
    return std::any_of(in_.elements.begin(), in_.elements.end(),
                       [&](const ElementWords& e) { return e.element == column && e.words.size() > 1; });
  }

  // "fabricados en 1974", "made in 1980", "opened before 2009": the verb
  // that places the records in a year the statement compares says when,
  // whatever else it could name ("fabricar": a maker).
  bool places_a_compared_year(std::size_t i) const {
    // Between the verb and the year: the placing word, an article, and
    // the unit's noun with its "of" ("in the year of 1974").
    auto places = [&](const AskToken& w) {
      return reading::construct_file_value(in_.locale, reading::Construct::Placing, w.lower) ||
             vocabulary().is(reading::Construct::Definite, w.lower) || is_plain_of(w.lower) ||
             reading::is_word_in_either_language(reading::Construct::YearNoun, w.lower);
    };
    if (tokens_[i].pos != "VERB") return false;
    for (std::size_t k = i + 1; k < tokens_.size() && k <= i + 4; ++k) {
      const AskToken& w = tokens_[k];
      if (w.text.size() == 4 && detail::is_numeric_word(w.text))
        return std::find(r_.numbers.begin(), r_.numbers.end(), w.text) != r_.numbers.end();
      if (!places(w)) return false;
    }
    return false;
  }

  // A year the statement compares, written after the verb before the
  // clause ends (at another verb or a comma), with other words between.
  bool places_a_compared_year_further_on(std::size_t i) const {
    if (tokens_[i].pos != "VERB") return false;
    for (std::size_t k = i + 1; k < tokens_.size(); ++k) {
      const AskToken& w = tokens_[k];
      if (w.pos == "VERB" || w.pos == "AUX" || w.text == "," || w.text == ";") return false;
      if (w.text.size() == 4 && detail::is_numeric_word(w.text))
        return std::find(r_.numbers.begin(), r_.numbers.end(), w.text) != r_.numbers.end();
    }
    return false;
  }

  // "how many members renewed in 2023" over a signup date: a column of
  // moments named for how the records began (signed up, joined, founded,
  // born, built) dates only that beginning, and a verb of something else the
  // records did places them in no year of it; a verb of beginning
  // ("joined", "started") or one naming the column says it.
  bool places_in_another_moment(const AskToken& verb) const {
    // The words of how a record began, of either language's file (a schema
    // is named in either), folded as the column's words and the verb are.
    static const std::set<std::string> beginning = [] {
      std::set<std::string> words;
      for (const reading::VocabularyRow* row : reading::either_language_rows(reading::Construct::Beginning))
        if (row->words.size() == 1 && row->value != reading::kDatesTheRecordOnly)
          words.insert(lexicon::folded(row->words.front()));
      return words;
    }();
    const auto begins = [&](const std::string& w) { return beginning.count(lexicon::folded(w)) > 0; };
    const bool verb_begins = begins(verb.lower) || begins(verb.lemma);
    for (const Comparison& c : r_.comparisons) {
      if (c.query_depth != 0 || !in_.naming->holds_moments(c.column.table, c.column.column)) continue;
      const std::vector<std::string> words = schema_loader::read_name(c.column.column).singular_words;
      const bool named = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
        const std::string f = lexicon::folded(w);
        return f == lexicon::folded(verb.lemma) || f == lexicon::folded(verb.lower);
      });
      if (!named && !verb_begins && std::any_of(words.begin(), words.end(), begins)) return true;
    }
    return false;
  }

  // "the wells drilled in 2015" over wells with a year of survey and
  // drillings with a year of their own: the verb names by its lemma a table
  // the statement never reads, one that keeps moments of its own, so the
  // year may be that table's rather than the one the statement compares.
  bool names_an_unread_table_keeping_moments(const AskToken& verb) const {
    if (!in_.naming) return false;
    // The tagger leaves an irregular past as written ("dug", "drove"): its
    // base, from the lexicon, is what names the table.
    std::vector<NamedElement> elements = named_by(verb);
    for (const std::string& base : lexicon::Lexicon::instance().verb_bases(verb.lower))
      for (const NamedElement& e : in_.naming->named_by(base)) elements.push_back(e);
    for (const NamedElement& e : elements) {
      if (!e.column.empty() || element_used(e)) continue;
      for (const NamedElement& c : in_.naming->columns_of_table(e.table))
        if (in_.naming->holds_moments(c.table, c.column)) return true;
    }
    return false;
  }

  // "renewed in 2023", "quit before May 2024": right after the verb, past
  // its prepositions and articles, a year or a date the ask reads.
  bool placed_in_time_right_after(std::size_t i) const {
    for (std::size_t k = i + 1; k < tokens_.size() && k <= i + 4; ++k) {
      const AskToken& w = tokens_[k];
      if ((w.text.size() == 4 && detail::is_numeric_word(w.text)) || is_date_token(k)) return true;
      // The English noun of a year alone, as this reader has always read it.
      if (w.pos != "ADP" && w.pos != "DET" && !reading::construct_file_value("en", reading::Construct::YearNoun, w.lower))
        return false;
    }
    return false;
  }

  // "In 2019, how many boats were built?": the ask places the records in a
  // year the statement compares, or in a period it reads; a participle
  // that ends the clause then says when they came about, no state.
  bool places_the_records_in_time() const {
    for (std::size_t k = 0; k < tokens_.size(); ++k) {
      const AskToken& w = tokens_[k];
      if (w.text.size() == 4 && detail::is_numeric_word(w.text) &&
          std::find(r_.numbers.begin(), r_.numbers.end(), w.text) != r_.numbers.end())
        return true;
      if (is_date_token(k)) return true;
    }
    return false;
  }

  // "each booking date in May 2025" held to the whole of 2025: the month
  // the word names is the month of no day the statement compares a date
  // with, and those days all open whole years, so the period read is the
  // year alone, not the month asked.
  bool month_left_out(const AskToken& t) const {
    if (detail::is_numeric_word(t.text)) return false;
    const auto period =
        data_substrate::read_period(t.lower, {.languages = data_substrate::date_languages_for(in_.locale)});
    if (!period || period->grain != data_substrate::DateGrain::month || !period->begin) return false;
    const std::string month = hostkit::format_datetime(*period->begin).substr(5, 2);
    const auto is_day = [](const std::string& text) {
      return text.size() >= 10 && text[4] == '-' && text[7] == '-' &&
             std::all_of(text.begin(), text.begin() + 4, [](unsigned char c) { return std::isdigit(c); });
    };
    bool compares_days = false;
    for (const Comparison& c : r_.comparisons)
      for (const std::string& text : c.texts) {
        if (!is_day(text)) continue;
        if (text.compare(5, 2, month) == 0 || text.compare(5, 5, "01-01") != 0) return false;
        compares_days = true;
      }
    return compares_days;
  }

  // "how many shifts fall on Tuesday?" answered by a count of every shift:
  // a day or a month named (not a number, not a unit of periods) says
  // when, and a statement that compares nothing and groups nothing keeps
  // no when of its records.
  bool places_nothing_in_time(const AskToken& t) const {
    if (detail::is_numeric_word(t.text) || data_substrate::read_period_unit(t.lower)) return false;
    if (r_.grouped) return false;
    return std::none_of(r_.comparisons.begin(), r_.comparisons.end(),
                        [](const Comparison& c) { return !c.other_column || c.with_query; });
  }

  bool asks_for_names(const AskToken& t) const {
    const std::vector<std::string> f = in_.naming ? in_.naming->forms_of(t.text) : std::vector<std::string>{t.lower};
    return std::any_of(f.begin(), f.end(), [&](const std::string& form) {
      const std::string* title = reading::construct_file_value(in_.locale, reading::Construct::TitleWord, form);
      return title && *title == reading::kTitleOfAName;
    });
  }

  // "the keepers' full names", "su nombre completo": a word asking for
  // a name in all its parts, beside a noun of names, is met where the
  // statement shows a given name and the family name beside it.
  bool says_the_name_whole(std::size_t i) const {
    std::vector<std::string> words;
    for (const AskToken& t : tokens_) words.push_back(t.lower);
    return reading::asks_for_a_whole_name(vocabulary(), words, i) && shows_a_given_and_a_family_name();
  }

  bool shows_a_given_and_a_family_name() const {
    const auto shown = [](const ColumnUse& u) {
      return u.query_depth == 0 && u.clause == Clause::Select && !u.joins && u.summaries.empty();
    };
    for (const ColumnUse& given : r_.columns) {
      if (!shown(given)) continue;
      std::vector<std::string> beside;
      for (const ColumnUse& u : r_.columns)
        if (shown(u) && same_name(u.column.table, given.column.table) &&
            std::find(beside.begin(), beside.end(), u.column.column) == beside.end())
          beside.push_back(u.column.column);
      if (schema_loader::family_name_beside(given.column.column, beside)) return true;
    }
    return false;
  }

  // "the carrier names" of a table carriers with a column Carrier: a column
  // named as its table holds the names of its records, and the statement
  // shows it.
  bool shows_a_title_column() const {
    for (const ColumnUse& u : r_.columns) {
      if (u.query_depth != 0 || u.clause != Clause::Select || u.joins || !u.summaries.empty()) continue;
      if (named_as_its_table(u.column)) return true;
    }
    return false;
  }

  // "the largest enrollment of all the colleges" over a table whose column
  // College gives its key College_ID its name, "the shop branches" of a key
  // branch_id: a plural noun naming the column that names the records of a
  // table the statement reads (its key, or the column its key is named
  // after) stands for those records.
  // The word names the records, not the key's own "id" ("the student ids"
  // asks for the key itself): it is, in the singular, the one word the key
  // is named for.
  bool names_the_records_of_a_read_table(const AskToken& t, const std::vector<NamedElement>& elements) const {
    if (!in_.naming || !is_plural_noun(t)) return false;
    const std::vector<std::string> forms = lexicon::folded_singular_forms(t.lower);
    const auto said = [&](const std::vector<std::string>& words) {
      return words.size() == 1 && std::find(forms.begin(), forms.end(), words.front()) != forms.end();
    };
    return std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) {
      if (e.column.empty() || !r_.reads_table(e.table)) return false;
      // A key that holds another table's keys (a part of a table of links'
      // key) names those records, not the rows that link them.
      if (in_.naming->is_key(e.table, e.column))
        return said(words_before_id(name_words(e.column))) && !refers_to_another_tables_key({e.table, e.column});
      return said(name_words(e.column)) && names_the_key_of_its_table(e);
    });
  }

  // The words of a key's name before its closing "id" ("branch" of
  // branch_id); none when it does not close so.
  static std::vector<std::string> words_before_id(const std::vector<std::string>& words) {
    if (words.size() < 2 || !makes_a_reference(words.back())) return {};
    return {words.begin(), words.end() - 1};
  }

  // The key of the column's table is named as the column and "id".
  bool names_the_key_of_its_table(const NamedElement& e) const {
    const std::vector<NamedElement> columns = in_.naming->columns_of_table(e.table);
    return std::any_of(columns.begin(), columns.end(), [&](const NamedElement& c) {
      return in_.naming->is_key(c.table, c.column) && words_before_id(name_words(c.column)) == name_words(e.column);
    });
  }

  // "list the keepers" over the lighthouses' keeper_id, which refers to a
  // table of keepers the statement never reads: a plural noun that names
  // references by the records they refer to asks for those records, not for
  // the rows that hold the references. Counted, the references count them.
  // A table read by another of its references is not read by this one: "the
  // buyers of the lots sold by Ada" reads the persons by the seller, and
  // the buyer's key shown is no buyer.
  bool names_references_to_unread_records(const AskToken& t, const std::vector<NamedElement>& elements) const {
    if (!is_plural_noun(t) || !in_.links_between || !in_.naming) return false;
    bool any = false;
    for (const NamedElement& e : elements) {
      if (e.column.empty()) return false;
      if (!element_used(e)) continue;
      // "the keeper ids", "the keeper numbers": the reference's own word.
      const std::vector<std::string>& name = name_words(e.column);
      if (name.empty() || lexicon::folded(t.lemma) == lexicon::folded(name.back())) return false;
      const std::optional<std::string> kind = vocabulary().value_of(reading::Construct::Kind, t.lower);
      if (kind && !kind->empty()) return false;
      bool refers = false;
      for (const auto& [entity_type, table] : in_.naming->tables())
        for (const auto& [referring, referred] : in_.links_between(e.table, table)) {
          if (!same_name(referring.table, e.table) || !same_name(referring.column, e.column) ||
              same_name(referred.table, e.table))
            continue;
          if (r_.reads_table(referred.table) && follows_reference(e)) return false;
          refers = true;
        }
      if (!refers) return false;
      const bool summarised = std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
        return !u.summaries.empty() && same_name(u.column.column, e.column) && same_name(u.column.table, e.table);
      });
      if (summarised) return false;
      any = true;
    }
    return any;
  }

  // The statement joins by the column: it reads the record the column
  // points at.
  bool follows_reference(const NamedElement& e) const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return u.joins && same_name(u.column.column, e.column) && same_name(u.column.table, e.table);
    });
  }

  // "how many members borrowed?": a verb that names nothing of the schema
  // and ends the ask right after the noun of the records the statement
  // reads says what they did, which only a condition on what they did
  // answers; it glues nothing. ("How many members are there" has no verb
  // of its own.)
  bool says_what_the_records_did(std::size_t i) const {
    const AskToken& t = tokens_[i];
    if (i == 0 || t.pos != "VERB" || t.quoted || t.seeded) return false;
    for (std::size_t k = i + 1; k < tokens_.size(); ++k)
      if (tokens_[k].pos != "PUNCT") return false;
    if (vocabulary().is(reading::Construct::Presence, t.lower)) return false;
    // past its auxiliaries ("how many nurses have resigned", "¿cuántas
    // herramientas se han reparado?")
    std::size_t noun = i - 1;
    const auto auxiliary = [](const AskToken& w) {
      // Of either language, whatever the ask's.
      return w.pos == "AUX" || is_word_of_class("", WordClass::AuxiliaryLemma, w.lemma) ||
             (w.pos == "PRON" && is_word_of_class("", WordClass::Passive, w.lower));
    };
    while (noun > 0 && auxiliary(tokens_[noun])) --noun;
    // "the launches that failed", "a Falcon Hawk that failed": past a
    // relative pronoun the verb says what the records of the noun before it
    // did, also where that noun is a value the statement compares.
    if (noun > 0 && (tokens_[noun].tag == "WDT" || tokens_[noun].tag == "WP")) {
      --noun;
      if (in_compared_literal(tokens_[noun])) return true;
    }
    const std::vector<NamedElement>& before = named_by(tokens_[noun]);
    return std::any_of(before.begin(), before.end(),
                       [&](const NamedElement& e) { return e.column.empty() && r_.reads_table(e.table); });
  }

  // "all the hull types of the owner Ada": a plural noun of the kinds a
  // column sorts its records into asks for the kinds. Shown beside the key
  // of the column's table, one row a record, a kind two of the records share
  // is listed twice. A word naming the records themselves, apart from the
  // nouns before the kind ("the boats and their hull types"), asks for them.
  bool lists_a_kind_once_a_record(std::size_t i, const std::vector<NamedElement>& elements) const {
    const AskToken& t = tokens_[i];
    if (!in_.naming || r_.distinct || r_.grouped || !is_plural_noun(t) ||
        !schema_loader::classifies_its_records(t.lemma))
      return false;
    std::size_t first_of_phrase = i;
    while (first_of_phrase > 0 && tokens_[first_of_phrase - 1].pos == "NOUN") --first_of_phrase;
    const auto names_the_table = [&](const std::string& table) {
      return std::any_of(elements.begin(), elements.end(),
                         [&](const NamedElement& n) { return n.column.empty() && same_name(n.table, table); });
    };
    for (const NamedElement& e : elements) {
      // A table of the kinds themselves ("the boat types" of a table
      // boat_type): its records are the kinds.
      if (e.column.empty() || names_the_table(e.table) || !shown_as_is(e) || !shows_a_key_of(e.table)) continue;
      bool records_named = false;
      for (std::size_t k = 0; k < tokens_.size() && !records_named; ++k) {
        if (k >= first_of_phrase && k <= i) continue;
        const std::vector<NamedElement>& named = named_by(tokens_[k]);
        records_named = std::any_of(named.begin(), named.end(), [&](const NamedElement& n) {
          return n.column.empty() && same_name(n.table, e.table);
        });
      }
      if (!records_named) return true;
    }
    return false;
  }

  // The column is shown at the outermost query, with no summary and not
  // kept distinct.
  bool shown_as_is(const NamedElement& e) const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::Select && u.query_depth == 0 && u.summaries.empty() && !u.distinct &&
             is_element(e, u.column);
    });
  }

  // The outermost query shows a column that tells the table's records apart.
  bool shows_a_key_of(const std::string& table) const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::Select && u.query_depth == 0 && u.summaries.empty() &&
             same_name(u.column.table, table) && in_.naming->identifies_records(u.column.table, u.column.column);
    });
  }

  bool is_plural_noun(const AskToken& t) const {
    if (t.pos != "NOUN" && t.pos != "PROPN") return false;
    if (is_spanish(in_.locale)) return t.lower.size() > 3 && t.lower.back() == 's' && t.lemma != t.lower;
    return t.tag == "NNS" || t.tag == "NNPS";
  }

  // A column whose name is its table's name in the singular (Carrier of carriers).
  bool named_as_its_table(const ColumnRef& column) const {
    const std::vector<std::string> words = name_words(column.column);
    std::vector<std::string> table;
    for (const std::string& w : schema_loader::read_name(column.table).singular_words) table.push_back(lexicon::folded(w));
    return !words.empty() && words == table;
  }

  bool names_a_join_column(const std::vector<NamedElement>& elements) const {
    const auto is_element = [&](const ColumnRef& c) {
      return std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) {
        return !e.column.empty() && same_name(e.column, c.column) && same_name(e.table, c.table);
      });
    };
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return is_join(c) && (is_element(c.column) || (c.other_column && is_element(*c.other_column)));
    });
  }

  // "List the players and the number of games they played": the records
  // the ask's command lists first, with more said beside them, are rows of
  // the answer; one summary over all of them (the statement groups nothing
  // and shows only summaries) lists none.
  bool lists_records_answered_by_one_summary(std::size_t i, const std::vector<NamedElement>& elements) const {
    if (r_.grouped || !r_.set_operations.empty() || r_.columns.empty()) return false;
    const bool summaries_only = std::all_of(r_.columns.begin(), r_.columns.end(), [](const ColumnUse& u) {
      return u.clause != Clause::Select || u.query_depth != 0 || !u.summaries.empty();
    });
    if (!summaries_only) return false;
    if (std::none_of(elements.begin(), elements.end(),
                     [&](const NamedElement& e) { return e.column.empty() && r_.reads_table(e.table); }))
      return false;
    std::size_t first = 0;
    while (first < tokens_.size() && tokens_[first].pos == "PUNCT") ++first;
    if (first >= i || !is_frame_word(in_.locale, tokens_[first].lower)) return false;
    for (std::size_t k = first + 1; k < i; ++k)
      if (!is_function_word(in_.locale, tokens_[k].lower) && tokens_[k].pos != "DET") return false;
    if (i + 1 >= tokens_.size()) return false;
    const AskToken& next = tokens_[i + 1];
    return next.lower == "," || is_word_of_class(in_.locale, WordClass::Coordinator, next.lower);
  }

  // "the mentor of each trainee", "whose coach lives in Ely" of a column by
  // which a record points at another record of its own table (a key of
  // numbers): the word names the record pointed at, and a statement that
  // shows or groups by the stored key, never following the reference,
  // answers with numbers nobody asked for, about the wrong record where
  // something more is said of the one pointed at; grouped, its rows also
  // count the records that point nowhere as one group. So for a key of
  // another table's records, where one record picked by its name is asked
  // about ("the skipper of the Gannets"), something is said of the one
  // pointed at ("whose skipper lives in Ely"), or each record's is listed
  // ("the skipper of each boat"). Said with the key's own word
  // anywhere ("the mentor ids", "the skipper number") the key is what is
  // asked.
  bool names_a_reference_shown_as_its_key(const std::vector<NamedElement>& elements) const {
    if (!in_.links_between || !in_.naming || elements.empty()) return false;
    bool any = false;
    for (const NamedElement& e : elements) {
      if (!element_used(e)) continue;
      if (e.column.empty() || !shown_raw(e)) return false;
      if (key_said_of(e)) return false;
      if (!refers_to_its_own_table(e) &&
          !(refers_to_another_table(e) &&
            (picks_its_records_by_their_name(e.table) || said_after_whose(e) || said_of_each_record(e))) &&
          !names_the_unread_table_it_refers_to(e, elements))
        return false;
      any = true;
    }
    return any;
  }

  // "At which recitals was the hymn sung?" answered by the rows of a table
  // of links: the word names the table of the records asked for, which the
  // statement never reads, and shows a link's stored key in its place.
  bool names_the_unread_table_it_refers_to(const NamedElement& e, const std::vector<NamedElement>& elements) const {
    return std::any_of(elements.begin(), elements.end(), [&](const NamedElement& named) {
      return named.column.empty() && !same_name(named.table, e.table) && !r_.reads_table(named.table) &&
             refers_to_the_key_of({e.table, e.column}, named.table);
    });
  }

  // The column is shown or grouped by as it is stored, in the outer query,
  // never joined, summarised, compared or ordered by.
  bool shown_raw(const NamedElement& e) const {
    bool shown = false;
    for (const ColumnUse& u : r_.columns) {
      if (!same_name(u.column.column, e.column) || !same_name(u.column.table, e.table)) continue;
      if (u.joins || !u.summaries.empty() || u.query_depth != 0) return false;
      if (u.clause == Clause::Select || u.clause == Clause::GroupBy) shown = true;
    }
    return shown && !compares_element(e) && std::none_of(r_.order.begin(), r_.order.end(), [&](const OrderKey& k) {
             return k.column && same_name(k.column->column, e.column) && same_name(k.column->table, e.table);
           });
  }

  // "the winner name of each bout" read as a bout's winner_id: a word that
  // asks for a name, read as a reference shown as its stored key, gets a
  // number where the name of the record pointed at was asked.
  void judge_keys_shown_for_names() {
    if (!in_.links_between || !in_.naming) return;
    for (const ElementWords& w : in_.elements) {
      const NamedElement& e = w.element;
      if (e.column.empty() || !element_used(e) || !shown_raw(e) || schema_loader::names_its_records(e.column)) continue;
      if (!refers_to_its_own_table(e) && !refers_to_another_table(e)) continue;
      for (const std::string& word : w.words)
        if (schema_loader::names_its_records(word)) add(word);
    }
  }

  // "the properties whose owner lives in Ely": what follows is said of the
  // record the column points at.
  bool said_after_whose(const NamedElement& e) const {
    for (std::size_t k = 1; k < tokens_.size(); ++k) {
      if (!is_word_of_class(in_.locale, WordClass::Whose, tokens_[k - 1].lower)) continue;
      const std::vector<NamedElement> named = named_by(tokens_[k]);
      if (std::any_of(named.begin(), named.end(), [&](const NamedElement& n) {
            return same_name(n.table, e.table) && same_name(n.column, e.column);
          }))
        return true;
    }
    return false;
  }

  // "the winner of each bout", "the sender and the recipient of every
  // letter", "every letter with its sender": the word of the reference,
  // with the words it is listed with, is said of each record that holds
  // it; each row answers with the record pointed at.
  bool said_of_each_record(const NamedElement& e) const {
    const auto names_the_holder = [&](const AskToken& t) {
      const std::vector<NamedElement> holder = named_by(t);
      return std::any_of(holder.begin(), holder.end(),
                         [&](const NamedElement& n) { return n.column.empty() && same_name(n.table, e.table); });
    };
    for (std::size_t k = 0; k < tokens_.size(); ++k) {
      const std::vector<NamedElement> named = named_by(tokens_[k]);
      if (std::none_of(named.begin(), named.end(), [&](const NamedElement& n) {
            return same_name(n.table, e.table) && same_name(n.column, e.column);
          }))
        continue;
      // "its", "their" after the holder's noun: the holder's own reference
      if (k >= 2 && is_word_of_class(in_.locale, WordClass::Possessive, tokens_[k - 1].lower) &&
          std::any_of(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(k - 1), names_the_holder))
        return true;
      std::size_t w = k + 1;
      while (w < tokens_.size() && tokens_[w].pos != "ADP" &&
             (tokens_[w].pos == "NOUN" || tokens_[w].pos == "DET" ||
              is_word_of_class(in_.locale, WordClass::Coordinator, tokens_[w].lower)))
        ++w;
      if (w + 2 >= tokens_.size() || tokens_[w].pos != "ADP") continue;
      if (vocabulary().is(reading::Construct::Group, tokens_[w + 1].lower) && names_the_holder(tokens_[w + 2]))
        return true;
    }
    return false;
  }

  // A word naming the column is, or stands beside, a word that names a key.
  bool key_said_of(const NamedElement& e) const {
    for (std::size_t k = 0; k < tokens_.size(); ++k) {
      const std::vector<NamedElement> named = named_by(tokens_[k]);
      if (std::none_of(named.begin(), named.end(), [&](const NamedElement& n) {
            return same_name(n.table, e.table) && same_name(n.column, e.column);
          }))
        continue;
      for (std::size_t w = k == 0 ? 0 : k - 1; w < tokens_.size() && w <= k + 1; ++w)
        if (says_a_key(tokens_[w].lower)) return true;
    }
    return false;
  }

  // The column holds keys of numbers pointing at another table's records.
  bool refers_to_another_table(const NamedElement& e) const {
    if (in_.naming->is_key(e.table, e.column) || !in_.naming->holds_numbers(e.table, e.column)) return false;
    for (const auto& [entity_type, table] : in_.naming->tables()) {
      if (same_name(table, e.table)) continue;
      for (const auto& [referring, referred] : in_.links_between(e.table, table))
        if (same_name(referring.table, e.table) && same_name(referring.column, e.column) &&
            in_.naming->is_key(referred.table, referred.column))
          return true;
    }
    return false;
  }

  // "the captain of the Owls", "the editor of Slow Rivers": the statement
  // keeps the table's records to the name or title they are called by (a
  // text compared with the column that names them), each shown once.
  bool picks_its_records_by_their_name(const std::string& table) const {
    if (r_.distinct) return false;
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return !is_join(c) && c.query_depth == 0 && same_name(c.column.table, table) &&
             names_the_records(c.column.column) &&
             std::any_of(c.texts.begin(), c.texts.end(), [](const std::string& text) { return has_letter(text); });
    });
  }

  // The column holds keys of numbers pointing at records of its own table,
  // not being its table's key.
  bool refers_to_its_own_table(const NamedElement& e) const {
    if (in_.naming->is_key(e.table, e.column) || !in_.naming->holds_numbers(e.table, e.column)) return false;
    for (const auto& [referring, referred] : in_.links_between(e.table, e.table))
      if (same_name(referring.table, e.table) && same_name(referring.column, e.column) &&
          same_name(referred.table, e.table) && in_.naming->is_key(referred.table, referred.column))
        return true;
    return false;
  }

  // A word that names a key itself ("id", "number", "code").
  bool says_a_key(const std::string& lowered_word) const {
    if (reading::is_word_in_either_language(reading::Construct::KeyNoun, lowered_word)) return true;
    // A kind of value whose other word is a key's ("number": "id").
    const std::optional<std::string> kind = vocabulary().value_of(reading::Construct::Kind, lowered_word);
    return kind && reading::is_word_in_either_language(reading::Construct::KeyNoun, *kind);
  }

  // "Who supervises Tobias?" of a column supervisor_id by which a row of a
  // table points at another row of it: the verb (its stem begins a word of
  // the column's name) relates two records of the table, and a statement
  // that never follows that reference answers about Tobias himself.
  bool relates_by_an_unfollowed_self_reference(const AskToken& t) const {
    if (!in_.links_between) return false;
    const std::vector<std::string> stems = stems_naming_an_agent(t);
    if (stems.empty()) return false;
    for (const std::string& table : r_.tables)
      for (const auto& [from, to] : in_.links_between(table, table)) {
        if (!same_name(from.table, to.table) || r_.uses(from)) continue;
        for (const std::string& word : name_words(from.column))
          for (const std::string& stem : stems)
            if (word.starts_with(stem) || holds_the_noun(stem, word)) return true;
      }
    return false;
  }

  // "How many drivers does Sophie Girard supervise?" read over the drivers
  // alone, kept to the one called Sophie Girard: the verb relates the
  // records the ask counts or lists to another record of their own table,
  // named, and a statement that reads that table once answers about the
  // named record itself. (Said of a column of that record, "what city does
  // the customer Ana live in", the noun of the table stands right before
  // the name and the ask is about her.)
  bool relates_a_named_record_to_others_of_its_table(std::size_t i) const {
    const AskToken& t = tokens_[i];
    if (t.pos != "VERB" || t.quoted || !is_glue_verb(t) || r_.tables.size() != 1) return false;
    if (is_word_of_class(in_.locale, WordClass::Copula, t.lower) ||
        is_word_of_class(in_.locale, WordClass::Having, t.lower) ||
        vocabulary().is(reading::Construct::Presence, t.lower))
      return false;
    const std::string& table = r_.tables.front();
    if (!shows_only_the_records_or_their_count()) return false;
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c) || c.texts.empty() || !same_name(c.column.table, table) || !names_the_records(c.column.column))
        continue;
      for (const std::string& text : c.texts) {
        const std::optional<std::pair<std::size_t, std::size_t>> at = value_position(text);
        if (!at || (i >= at->first && i <= at->second)) continue;
        if (asks_for_records_of(table, std::min(i, at->first), at->first)) return true;
      }
    }
    return false;
  }

  // The outer query shows the records by what names them, or counts them:
  // the ask is about the records, not about a column of the named one.
  bool shows_only_the_records_or_their_count() const {
    return std::all_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      if (u.query_depth != 0 || u.clause != Clause::Select || u.joins) return true;
      const bool counted = std::find(u.summaries.begin(), u.summaries.end(), "count") != u.summaries.end();
      return counted || names_the_records(u.column.column);
    });
  }

  // A noun naming the table's records before token `before`, not right
  // before the name written at `name` (which it would only qualify).
  bool asks_for_records_of(const std::string& table, std::size_t before, std::size_t name) const {
    for (std::size_t k = 0; k < before; ++k) {
      if (k + 1 == name || (tokens_[k].pos != "NOUN" && tokens_[k].pos != "PROPN")) continue;
      const std::vector<NamedElement>& named = named_by(tokens_[k]);
      if (std::any_of(named.begin(), named.end(),
                      [&](const NamedElement& e) { return e.column.empty() && same_name(e.table, table); }))
        return true;
    }
    return false;
  }

  // "apadrin" of "apadrinar" holds "padrin" of "padrino": a verb made of
  // the noun of one of the two roles, with a prefix before it.
  static bool holds_the_noun(const std::string& stem, const std::string& noun) {
    return noun.size() >= 6 && stem.find(noun.substr(0, noun.size() - 1)) != std::string::npos;
  }

  // The stems of a verb's lemma that begin the noun of who does it
  // ("supervis" of "supervise" and "supervisar", "manag" of "manage"); none
  // of a short lemma, which would begin too many words.
  static std::vector<std::string> stems_naming_an_agent(const AskToken& t) {
    const std::string lemma = lexicon::folded(t.lemma.empty() ? t.lower : t.lemma);
    if (lemma.size() < 5) return {};
    std::vector<std::string> out{lemma};
    for (const std::string& ending : endings_of<reading::kEndsALemma>())
      if (lemma.ends_with(ending) && lemma.size() - ending.size() >= 5)
        out.push_back(lemma.substr(0, lemma.size() - ending.size()));
    return out;
  }

  // A verb form names the elements only through its lemma or a translation
  // of it ("made", "fabricados" of a column "make"): no word of their names
  // is the form as written (or a singular of it), so the verb says how the
  // records came about, not which column to read. "shipped" of a column
  // "ShippedDate", "states" of "state" and "categorías" of "category" name
  // them.
  static bool names_only_through_its_lemma(const AskToken& t, const std::vector<NamedElement>& elements) {
    const std::string written = lexicon::folded(t.text);
    // "clerks who report to ..." of a column reports_to: the verb as
    // written, in its third person, is the column's word.
    std::vector<std::string> forms{written, lexicon::english_regular_plural(written)};
    for (std::string& form : lexicon::english_singular_candidates(written)) forms.push_back(std::move(form));
    for (const std::string& form : lexicon::spanish_singular_candidates(written)) forms.push_back(lexicon::folded(form));
    // A Spanish noun the tagger took for a verb ("categorías") names what
    // its English noun names.
    const lexicon::Lexicon& lexicon = lexicon::Lexicon::instance();
    std::vector<std::string> spanish{lexicon::folded(t.lower)};
    for (const std::string& lemma : lexicon.spanish_lemmas(t.lower)) spanish.push_back(lemma);
    for (const std::string& form : lexicon::spanish_singular_candidates(t.lower)) spanish.push_back(form);
    for (const std::string& word : spanish)
      for (const lexicon::Translation& translation : lexicon.english_of_spanish(word))
        if (translation.pos == "n") forms.push_back(lexicon::folded(translation.lemma));
    for (const NamedElement& e : elements)
      for (const std::string& word : schema_loader::name_words(e.column.empty() ? e.table : e.column))
        if (std::find(forms.begin(), forms.end(), lexicon::folded(word)) != forms.end()) return false;
    return true;
  }

  // "how many exams did each pupil pass?" over sittings with a yes/no column
  // passed: the verb says the state that column keeps, of the records a
  // read table holds, and a statement that never compares the column counts
  // every sitting, passed or not.
  bool says_an_uncompared_state_of_a_read_table(const AskToken& t) const {
    if (!in_.naming || !in_.keeps_yes_or_no || t.pos != "VERB" || t.quoted || t.lemma.size() < 3) return false;
    const lexicon::Lexicon& lexicon = lexicon::Lexicon::instance();
    const std::string lemma = lexicon::folded(t.lemma);
    for (const std::string& table : r_.tables)
      for (const NamedElement& e : in_.naming->columns_of_table(table)) {
        const ColumnRef column{e.table, e.column};
        if (r_.uses(column) || !in_.keeps_yes_or_no(column)) continue;
        for (const std::string& word : schema_loader::name_words(e.column)) {
          const std::string folded = lexicon::folded(word);
          if (folded == lemma) return true;
          for (const std::string& base : lexicon.verb_bases(folded))
            if (lexicon::folded(base) == lemma) return true;
        }
      }
    return false;
  }

  // "drivers who got fined", "hotels that were reviewed": a verb whose
  // lemma or stem names a table says the records have related rows there,
  // so it is read only when the statement reads that table; not glue.
  bool names_an_unread_table(const AskToken& t, const std::vector<NamedElement>& elements) const {
    for (const NamedElement& e : elements)
      if (e.column.empty() && !r_.reads_table(e.table)) return true;
    for (const std::string& table : tables_named_by_the_stem(t))
      if (!r_.reads_table(table)) return true;
    return false;
  }

  // "the keepers who have one horse": a number written as a word before a
  // noun naming records counts them; a statement that compares no value with
  // that number keeps records whatever their count.
  bool counts_records_no_comparison_counts(std::size_t i) const {
    const AskToken& t = tokens_[i];
    if (t.pos != "NUM" || i + 1 >= tokens_.size()) return false;
    const std::optional<std::string> number = vocabulary().value_of(reading::Construct::Numeral, t.lower);
    if (!number) return false;
    const std::vector<NamedElement>& next = named_by(tokens_[i + 1]);
    if (std::none_of(next.begin(), next.end(), [](const NamedElement& e) { return e.column.empty(); })) return false;
    return std::none_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return std::find(c.numbers.begin(), c.numbers.end(), *number) != c.numbers.end();
    });
  }

  // "the describing notes", "its running costs": a verb's -ing form
  // between a determiner, a possessive, a conjunction or the ask's opening
  // verb (and its "me") and a noun qualifies that noun as an adjective does.
  // It joins no records, so it is read only through what it names of the
  // statement.
  bool qualifies_the_noun_after(std::size_t i) const {
    const AskToken& t = tokens_[i];
    if (t.tag != "VBG" || i + 1 >= tokens_.size() || tokens_[i + 1].pos != "NOUN") return false;
    if (i == 0) return true;
    const AskToken& before = tokens_[i - 1];
    if (before.pos == "DET" || before.pos == "ADJ" || before.pos == "CCONJ" || before.pos == "PUNCT" ||
        before.tag == "PRP$")
      return true;
    const auto opens_the_ask = [&](std::size_t k) {
      return tokens_[k].pos == "VERB" &&
             std::all_of(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(k),
                         [](const AskToken& w) { return w.pos == "PUNCT"; });
    };
    if (opens_the_ask(i - 1)) return true;
    return i >= 2 && before.tag == "PRP" && opens_the_ask(i - 2);
  }

  // "the ward numbers" over a table of wards and a column pager_number of
  // its nurses: a noun of a kind of value right after a
  // table's word is a value of that table's records; a column of another
  // table whose name merely ends in the kind is not what it says.
  bool kinds_another_tables_records(std::size_t i) const {
    if (i == 0 || !vocabulary().is(reading::Construct::Kind, tokens_[i].lower)) return false;
    const std::vector<NamedElement>& before = named_by(tokens_[i - 1]);
    const auto of_a_table_before = [&](const NamedElement& e) {
      return std::any_of(before.begin(), before.end(), [&](const NamedElement& named) {
        return named.column.empty() && lowered(named.table) == lowered(e.table);
      });
    };
    bool bound = false;
    for (const ElementWords& e : in_.elements) {
      if (!element_used(e.element) || std::find(e.words.begin(), e.words.end(), tokens_[i].lower) == e.words.end())
        continue;
      // Found by a phrase of other words ("rider name"): the kind written
      // elsewhere in the ask.
      if (e.words.size() > 1) continue;
      if (e.element.column.empty() || of_a_table_before(e.element) || holds_the_word_before(i, e.element.column))
        return false;
      bound = true;
    }
    return bound && std::any_of(before.begin(), before.end(), [](const NamedElement& e) { return e.column.empty(); });
  }

  // "the state codes" of a column parcel_state_code, "the kind codes" of
  // a column tool_kind_code: the column's own name holds the word before
  // the kind (or the name of a table it names), so the column keeps that
  // word's value.
  bool holds_the_word_before(std::size_t i, const std::string& column) const {
    const std::string name = lowered(column);
    const AskToken& before = tokens_[i - 1];
    const auto holds = [&](const std::string& word) {
      return word.size() >= 3 && name.find(word) != std::string::npos;
    };
    if (holds(before.lower) || holds(before.lemma)) return true;
    for (const NamedElement& e : named_by(before)) {
      if (!e.column.empty()) continue;
      std::string table = lowered(e.table);
      if (!table.empty() && table.back() == 's') table.pop_back();
      if (holds(table)) return true;
    }
    return false;
  }

  // The conversion bound the word itself to an element the statement uses
  // ("describing" of a column lamp_description).
  bool bound_to_a_used_element(const AskToken& t) const {
    return std::any_of(in_.elements.begin(), in_.elements.end(), [&](const ElementWords& e) {
      return element_used(e.element) && std::find(e.words.begin(), e.words.end(), t.lower) != e.words.end();
    });
  }

  bool is_the_whole_name_of_a_column(const std::string& lowered) const {
    if (!in_.naming) return false;
    const std::string folded = lexicon::folded(lowered);
    return std::any_of(in_.naming->columns().begin(), in_.naming->columns().end(), [&](const auto& named) {
      const std::vector<std::string> words = schema_loader::name_words(named.second);
      return words.size() == 1 && lexicon::folded(words.front()) == folded;
    });
  }

  // "the loan dates and return dates of all loans" of a column
  // return_date: the word and the ones after it spell the whole name of a
  // column of a table the statement reads (the last perhaps in the plural),
  // and the statement leaves that column unused. Read as an imperative
  // ("... and return the dates"), the name is lost: the word frames
  // nothing then.
  bool opens_the_name_of_an_unused_column(std::size_t i) const {
    if (!in_.naming) return false;
    const auto same_word = [&](std::size_t k, const std::string& word) {
      const std::string folded = lexicon::folded(word);
      return lexicon::folded(tokens_[k].lower) == folded || lexicon::folded(tokens_[k].lemma) == folded;
    };
    for (const auto& [owner, column] : in_.naming->columns()) {
      const std::vector<std::string> words = schema_loader::name_words(column);
      if (words.size() < 2 || i + words.size() > tokens_.size()) continue;
      bool spelled = true;
      for (std::size_t w = 0; w < words.size() && spelled; ++w) spelled = same_word(i + w, words[w]);
      if (!spelled) continue;
      const auto table = in_.naming->tables().find(owner.first);
      if (table == in_.naming->tables().end() || !r_.reads_table(table->second)) continue;
      if (!r_.uses({table->second, column})) return true;
    }
    return false;
  }

  // The word frames the ask (an imperative or a question word: "list",
  // "show", "what"), whatever else it could name: at the start, as a verb or
  // a function word, or naming nothing of the schema.
  bool frames_the_ask(std::size_t i, const std::vector<NamedElement>& elements) const {
    const AskToken& t = tokens_[i];
    // "How many regions are listed?", "the values shown": a participle of
    // a verb that frames asks. Not that of an auxiliary ("done" of "do"):
    // "how many tasks are done?" says a state of them; nor one that names a
    // column of the records read: "how many loans were returned" says a
    // state of them (their return date), which only a condition answers.
    // Nor one that is the whole name of a column of any table ("how many
    // cameras were returned?" of the sales' column returned), nor a value a
    // read table stores ("which loans are returned?" of a status 'returned').
    if (t.tag == "VBN" && t.lemma != t.lower && is_frame_word(in_.locale, t.lemma) &&
        !is_function_word(in_.locale, t.lemma))
      return !is_the_whole_name_of_a_column(t.lower) && !stored_by_a_read_table(t, true) &&
             std::none_of(elements.begin(), elements.end(),
                          [&](const NamedElement& e) { return !e.column.empty() && r_.reads_table(e.table); });
    if (!is_frame_word(in_.locale, t.lower)) return false;
    if (opens_the_name_of_an_unused_column(i)) return false;
    if (follows_a_relative_pronoun(i) && !elements.empty()) return false;
    if (relates_the_records_to(i)) return false;
    if (is_the_verb_after_do_support(i) && r_.tables.size() < 2) return false;
    // "the apartment kind code": a kind word inside a compound of nouns is a
    // word of the name, no "what kind of".
    if (i > 0 && i + 1 < tokens_.size() && t.pos == "NOUN" && tokens_[i - 1].pos == "NOUN" &&
        tokens_[i + 1].pos == "NOUN" && schema_loader::is_kind_word(lexicon::folded(t.lower)))
      return false;
    // "of each kind", "for every type": a kind word right after a word of
    // grouping says what the groups are, a column of kinds; a grouping by
    // anything else (each record by its key) does not answer it.
    if (i > 0 && vocabulary().is(reading::Construct::Group, tokens_[i - 1].lower) &&
        (schema_loader::is_kind_word(lexicon::folded(t.lower)) || schema_loader::is_kind_word(lexicon::folded(t.lemma))))
      return false;
    return starts_a_clause(i) || elements.empty() || t.pos == "VERB" || t.pos == "AUX" || t.pos == "PRON" ||
           t.pos == "DET" || t.pos == "ADV";
  }

  // "the total hours for each boat make": a verb in its base form right
  // after a singular noun led by a word of grouping ("each", "every") is
  // no verb of that noun, which would agree with it ("each boat makes"); the
  // tagger read the last noun of a compound as one. Where it names an
  // element of the schema, it is a word of content, which some element must
  // answer, and relates nothing. After an auxiliary of its clause ("how
  // many trials did each coach judge?") the bare form is the verb's own.
  bool is_noun_ending_a_compound(const AskToken& t) const {
    if (is_spanish(in_.locale) || t.quoted || (t.tag != "VB" && t.tag != "VBP")) return false;
    if (&t < tokens_.data() + 2 || &t >= tokens_.data() + tokens_.size()) return false;
    const std::size_t i = static_cast<std::size_t>(&t - tokens_.data());
    if (tokens_[i - 1].tag != "NN" || !vocabulary().is(reading::Construct::Group, tokens_[i - 2].lower)) return false;
    for (std::size_t k = i - 2; k-- > 0;) {
      const AskToken& w = tokens_[k];
      if (w.pos == "AUX") return false;
      if (w.pos == "PUNCT" || w.pos == "VERB") break;
    }
    return !named_by(t).empty();
  }

  // "What did Ada find?", "which rooms does the plan show?": a verb in its
  // base form after a "do" of the question (and its subject) is the
  // question's own verb, saying what the records did; it asks for no answer
  // as "find the rooms" does, and only a statement that relates the records
  // to others ("how many marks did each judge give?") answers it.
  bool is_the_verb_after_do_support(std::size_t i) const {
    if (is_spanish(in_.locale) || tokens_[i].tag != "VB") return false;
    for (std::size_t k = i; k-- > 0;) {
      const AskToken& w = tokens_[k];
      if (w.pos == "PUNCT" || w.pos == "VERB") return false;
      if (w.pos == "AUX" && is_word_of_class(in_.locale, WordClass::DoSupport, w.lemma)) return k > 0;
    }
    return false;
  }

  // "How many stores does the chain have?", "the animals in the zoo": one
  // known thing ending the ask, said with the definite article after a
  // verb or a preposition, that names nothing of the schema and no stored
  // value, holds every record asked about. It asks for no condition, and
  // only a statement without one, over the records whole, answers it.
  bool names_the_holder_of_every_record(std::size_t i, const std::vector<NamedElement>& elements) const {
    const AskToken& t = tokens_[i];
    if (t.pos != "NOUN" || t.tag != "NN" || t.quoted || !elements.empty() || i < 2) return false;
    // "Which vault is the coldest?": a graded adjective the parse took for a
    // noun ranks the records; it holds none.
    const std::string base = lexicon::Lexicon::instance().adjective_base(t.lower);
    if (!base.empty() && base != t.lower) return false;
    if (!vocabulary().is(reading::Construct::Definite, tokens_[i - 1].lower)) return false;
    const std::string& before = tokens_[i - 2].pos;
    if (before != "ADP" && before != "AUX" && before != "VERB") return false;
    // "the animals in the zoo" keeps the records in the thing; "sent to the
    // lab", "came from the depot" move some of them to or from it, and say
    // which ones, a condition nothing of the schema reads.
    if (before == "ADP" && !is_word_of_class(in_.locale, WordClass::Inside, tokens_[i - 2].lower)) return false;
    // Nothing but the closing verb ("... have?") and punctuation after it.
    std::size_t k = i + 1;
    if (k < tokens_.size() && (tokens_[k].pos == "VERB" || tokens_[k].pos == "AUX")) ++k;
    for (; k < tokens_.size(); ++k)
      if (tokens_[k].pos != "PUNCT") return false;
    if (is_a_stored_value_anywhere(t) || hints_only_at_unused_elements(t)) return false;
    return r_.comparisons.empty() && !r_.grouped && !r_.limit && r_.order.empty() && r_.set_operations.empty() &&
           !r_.exists && r_.nested_queries == 0;
  }

  // "the value of each sale", "el valor de cada venta": a record noun said
  // of the records of a table the statement reads asks for their worth,
  // which it names no column of, not for the records. ("The 'Yes' value",
  // "the value of the fuel" name a stored value and a column.)
  bool asks_the_worth_of_a_record(std::size_t i) const {
    if (vocabulary().value_of(reading::Construct::Record, tokens_[i].lower) != reading::kWorthOfARecord) return false;
    if (i + 1 >= tokens_.size() || tokens_[i + 1].pos != "ADP") return false;
    // "the insured value for all boats": a word of a column read.
    if (any_used(named_by(tokens_[i])) || in_a_phrase_of_a_used_element(i)) return false;
    for (std::size_t k = i + 2; k < tokens_.size(); ++k) {
      const AskToken& w = tokens_[k];
      if (w.pos == "DET" || is_function_word(in_.locale, w.lower)) continue;
      const std::vector<NamedElement>& elements = named_by(w);
      return std::any_of(elements.begin(), elements.end(),
                         [&](const NamedElement& e) { return e.column.empty() && element_used(e); });
    }
    return false;
  }

  // The owner before the possessive ending at `i` is said with "each" or
  // "every" within the few words of its noun.
  bool owner_said_of_each(std::size_t i) const {
    constexpr std::size_t kOwnerWords = 3;
    for (std::size_t k = i, n = 0; k-- > 0 && n < kOwnerWords; ++n) {
      if (vocabulary().is(reading::Construct::Group, tokens_[k].lower)) return true;
      if (tokens_[k].pos != "NOUN" && tokens_[k].pos != "PROPN" && tokens_[k].pos != "ADJ") return false;
    }
    return false;
  }

  void judge_word(std::size_t i) {
    const AskToken& t = tokens_[i];
    if (!py_text::has_letter_or_digit(t.text) || t.pos == "PUNCT" || t.pos == "SYM") return;
    // Numbers ("12", "12.5", "10,000") are judged by the statement's numbers.
    if (detail::is_numeric_word(t.text) || detail::number_of_token(t.text, in_.locale)) return;
    // "the five oldest": a number of rows written as a word is the number
    // of rows the statement keeps.
    if (!t.quoted && r_.limit && reading::rows_counted_by(in_.locale, t.text) == *r_.limit) return;
    if (t.quoted) {
      if (!in_compared_literal(t) || !quoted_run_compared_whole(i)) add(t.text);
      return;
    }
    // "in May 2025": a month is no modal verb, though written as one.
    if ((is_function_word(in_.locale, t.lower) || is_function_word(in_.locale, t.text)) &&
        !is_capital_letter_named(t.pos, t.text) && !is_date_token(i))
      return;
    // "Dov's shows": the possessive ending only ties its owner to the noun
    // after it; both are judged as words of their own. Not of an owner said
    // of each record ("each pupil's surname"): whether the values said of
    // every one repeat or are listed once is left open. Only after a name
    // ("Dov's", not "the 1980s", a decade, nor "the heaviest parcel's
    // sender", whose owner is one record picked by what the ask says of it,
    // which the rest of the ask must show).
    if (t.tag == "POS" && !owner_said_of_each(i) && i > 0 && tokens_[i - 1].pos == "PROPN" &&
        !detail::is_numeric_word(tokens_[i - 1].text))
      return;
    if (carries_a_met_negation(t)) {
      read_by_a_construct_.insert(i);
      return;
    }
    // Reading the records answers no ask to delete them.
    if (asks_to_delete(in_.locale, t)) {
      add(t.text);
      return;
    }
    if (asks_the_worth_of_a_record(i)) {
      add(t.text);
      return;
    }
    // Read as a period by the conversion, a month still has to hold the
    // days the statement compares.
    if (is_date_token(i) && month_left_out(t)) {
      add(t.text);
      return;
    }
    if (in_.read_words.count(t.lower)) return;
    if (names_the_period_grouped_by(i)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if (says_the_unit_of_a_compared_number(i) || places_a_compared_value(i) || says_the_unit_of_a_named_column(i)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if (counts_per_group_in_the_plural(i)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if (counts_records_no_comparison_counts(i)) {
      add(t.text);
      return;
    }
    const std::vector<NamedElement> elements = named_by(t);
    // An imperative that frames the ask ("lista los nombres") asks for the
    // answer, whatever else the word could name.
    if (frames_the_ask(i, elements)) return;
    if (completes_a_verb_idiom(in_.locale, tokens_, i)) return;
    if (!any_used(elements) && relates_a_named_record_to_others_of_its_table(i)) {
      add(t.text);
      return;
    }
    if (lists_records_answered_by_one_summary(i, elements)) {
      add(t.text);
      return;
    }
    if (lists_a_kind_once_a_record(i, elements)) {
      add(t.text);
      return;
    }
    if (names_a_reference_shown_as_its_key(elements) || names_references_to_unread_records(t, elements)) {
      add(t.text);
      return;
    }
    if (names_the_holder_of_every_record(i, elements)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if (asks_a_share_of_records(i, elements)) {
      add(t.text);
      return;
    }
    if (in_a_phrase_of_a_used_element(i)) return;
    if (names_a_used_column_with_the_noun_after(i)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if (shares_the_noun_with_a_shown_column(i)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if ((qualifies_the_noun_after(i) && !any_used(elements) && !bound_to_a_used_element(t)) ||
        kinds_another_tables_records(i)) {
      add(t.text);
      return;
    }
    // "how many pitches were let at the north field in 2021" over the
    // field's opening year: a year further on in the verb's clause is said
    // of what the verb tells as much as one right after it.
    if (places_a_compared_year_further_on(i) && (any_used(elements) || names_only_through_its_lemma(t, elements)) &&
        places_in_another_moment(t)) {
      add(t.text);
      return;
    }
    // The verb placing a compared year says when, unless its written form
    // names another column ("shipped in 1990" of a column shipped_on).
    if (places_a_compared_year(i) && (any_used(elements) || names_only_through_its_lemma(t, elements))) {
      if (!places_in_another_moment(t) && !names_an_unread_table_keeping_moments(t)) return;
      add(t.text);
      return;
    }
    if (says_a_compared_code(t)) {
      read_by_a_construct_.insert(i);
      return;
    }
    // (A verb naming a column the statement uses, "aging" of months aged,
    // is that column's word, whatever state a status spells alike.)
    if (is_glue_verb(t) && (says_an_uncompared_state_of_a_read_table(t) ||
                            (!any_used(elements) && is_a_verb_stored_as_an_uncompared_state(t)))) {
      add(t.text);
      return;
    }
    if (relates_what_the_statement_links(i, elements)) {
      related_by_a_verb_.insert(i);
      read_by_a_construct_.insert(i);
      return;
    }
    if (kinds_a_used_column(i, elements) || kinds_a_shown_column_of_its_table(i)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if (kinds_only_a_referring_tables_column(i, elements)) {
      add(t.text);
      return;
    }
    if (says_the_name_whole(i)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if (says_the_read_records_are_there(i, elements)) {
      read_by_a_construct_.insert(i);
      return;
    }
    // "how many invoices are paid?": the state only a condition says, whatever
    // columns the participle's lemma may name ("paid" of a payment's amount).
    if ((is_glue_verb(t) || t.pos == "ADJ") && states_the_records(i) && !in_compared_literal(t) &&
        !names_compared_or_ordered_column(elements) && !names_a_read_table(t, elements) &&
        !places_the_records_in_time()) {
      add(t.text);
      return;
    }
    if (is_glue_verb(t) && moves_to_the_joined_end_said_after(i)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if (!elements.empty()) {
      if (any_used(elements) && (named_more_fully_unused(i, elements) || names_an_unread_table_wholly(i, elements))) {
        add(t.text);
        return;
      }
      if (names_an_unused_sibling_as_well(i, elements)) {
        add(t.text);
        return;
      }
      if (any_used(elements) || in_compared_literal(t)) return;
      if (names_a_chosen_link(elements) && !names_an_unused_column_of_a_read_table(elements)) return;
      // "the depots that lost trucks" over a column lost_at_depot: the verb
      // names the column the statement joins the two by.
      if (is_glue_verb(t) && names_a_join_column(elements)) return;
      if (asks_for_names(t) && shows_a_title_column()) return;
      if (names_the_records_of_a_read_table(t, elements)) return;
      if (is_glue_verb(t) && names_only_through_its_lemma(t, elements) && !names_an_unread_table(t, elements) &&
          !relates_by_an_unfollowed_self_reference(t))
        return;
      if (in_presentation_phrase(i)) return;
      add(t.text);
      return;
    }
    // A word the lexicon relates to an element only loosely answers by
    // nothing, and an answer without that element may miss what it meant.
    if (hints_only_at_unused_elements(t)) {
      add(t.text);
      return;
    }
    // "teams that got matched" tags the participle as an adjective.
    if ((is_glue_verb(t) || t.pos == "ADJ") && names_an_unread_table(t, elements)) {
      add(t.text);
      return;
    }
    // "how many books got loaned?": the participle, tagged as an adjective,
    // names the table whose rows the statement relates the records to.
    if (t.pos == "ADJ" && names_a_read_table(t, elements)) return;
    if (in_compared_literal(t)) return;
    if (is_an_uncompared_stored_value(t)) {
      add(t.text);
      return;
    }
    if (in_words_of_a_used_element(i)) return;
    if (names_the_doer_of_a_join(t)) {
      read_by_a_construct_.insert(i);
      return;
    }
    if (relates_in_one_of_several_ways(i) || relates_through_one_of_two_tables_of_links(i, elements)) {
      add(t.text);
      return;
    }
    if (is_glue_verb(t) && relates_by_an_unfollowed_self_reference(t)) {
      add(t.text);
      return;
    }
    if (is_glue_verb(t) && names_an_unread_table_of_its_doers(i)) {
      add(t.text);
      return;
    }
    if (says_what_the_records_did(i) ||
        (t.pos == "VERB" && placed_in_time_right_after(i) && places_in_another_moment(t))) {
      add(t.text);
      return;
    }
    if (is_glue_verb(t) || t.seeded) return;
    if (is_date_token(i)) {
      if (places_nothing_in_time(t)) add(t.text);
      return;
    }
    if (tells_a_joined_end(t)) return;
    // "bar chart", "table", "dashboard": how the answer is shown; never by a
    // noun the tagger read as a past tense ("saw" is no "see").
    if (in_.is_presentation_word && !is_a_stored_value_anywhere(t) && !is_noun_read_as_a_past_tense(t)) {
      const std::string before = i > 0 ? tokens_[i - 1].lower + " " : "";
      const std::string after = i + 1 < tokens_.size() ? " " + tokens_[i + 1].lower : "";
      // The word that opens the ask is its command, however it is tagged
      // ("Filter the customers ...").
      const bool opens_the_ask = std::all_of(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(i),
                                             [](const AskToken& before) { return before.pos == "PUNCT"; });
      const bool as_noun = t.pos == "NOUN" && in_.is_presentation_noun && !opens_the_ask;
      // "the highest fee paid for an order", "the rate of each order": a
      // noun of ordering said of one record of several (after "each", "an")
      // names records the schema does not call so, not how the answer is
      // laid out, whatever the statement orders by.
      if (as_noun && i > 0 &&
          (vocabulary().is(reading::Construct::Order, t.lower) || vocabulary().is(reading::Construct::Order, t.lemma))) {
        const std::string& before = tokens_[i - 1].lower;
        if (vocabulary().is(reading::Construct::Group, before) ||
            is_word_of_class(in_.locale, WordClass::Indefinite, before)) {
          add(t.text);
          return;
        }
      }
      const auto presents = [&](const std::string& words) {
        return as_noun ? in_.is_presentation_noun(words) : in_.is_presentation_word(words);
      };
      if (presents(t.lower) || (!before.empty() && presents(before + t.lower)) ||
          (!after.empty() && presents(t.lower + after)))
        return;
    }
    add(t.text);
  }

  // "line chart" over a schema that also has order lines: with the words
  // before or after it the word says how the answer is shown ("line chart",
  // "gráfico de líneas"), not which data; alone it still names the data.
  // Every word of the phrase is such a word or a function word: "product
  // line" names data. One of them names a way of showing (a chart, a
  // layout): the command and the noun it asks for ("show the seeing" of a
  // column seeing, read as a form of "see") are no such phrase.
  bool in_presentation_phrase(std::size_t i) const {
    if (!in_.is_presentation_word || !in_.is_presentation_word(tokens_[i].lower)) return false;
    const auto presentation = [&](std::size_t from, std::size_t to) {
      std::string phrase;
      int shown = 0;
      bool a_way_of_showing = !in_.is_presentation_noun;
      for (std::size_t k = from; k <= to; ++k) {
        const std::string& w = tokens_[k].lower;
        if (is_function_word(in_.locale, w)) {
          if (k == from || k == to) return false;
        } else if (in_.is_presentation_word(w)) {
          ++shown;
          a_way_of_showing = a_way_of_showing || in_.is_presentation_noun(w);
        } else {
          return false;
        }
        phrase += (phrase.empty() ? "" : " ") + w;
      }
      return shown >= 2 && a_way_of_showing && in_.is_presentation_word(phrase);
    };
    if (i + 1 < tokens_.size() && presentation(i, i + 1)) return true;
    if (i >= 1 && presentation(i - 1, i)) return true;
    return i >= 2 && presentation(i - 2, i);
  }

  // ---- a noun of what a value is

  // "the director names", "the phone numbers": a noun that says what kind
  // of value a column holds, after the word naming the column the statement
  // uses (and no table), is that column's. Where the two words name another
  // column together ("room number" of a column room_number) they name that
  // one. ("The number of rooms" is a count, read as its phrase.)
  bool kinds_a_used_column(std::size_t i, const std::vector<NamedElement>& elements) const {
    if (i == 0 || !vocabulary().is(reading::Construct::Kind, tokens_[i].lower)) return false;
    const std::vector<NamedElement>& before = named_by(tokens_[i - 1]);
    if (std::any_of(before.begin(), before.end(), [](const NamedElement& e) { return e.column.empty(); })) return false;
    for (const NamedElement& e : elements)
      if (!e.column.empty() && !element_used(e) && std::find(before.begin(), before.end(), e) != before.end())
        return false;
    // The noun says the values themselves: the column used as it is, not
    // only summarised ("the largest phone number" says its summary).
    return std::any_of(before.begin(), before.end(), [&](const NamedElement& e) {
      return !e.column.empty() && !kinds_the_record_referred_to(i, e) &&
             std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
               return !u.joins && u.summaries.empty() && is_element(e, u.column);
             });
    });
  }

  // "the rider names" of a column rider_id that refers to the members: a
  // kind that is no word of the reference's name is a value of the record
  // it refers to, which the reference does not hold ("the rider ids" are
  // the reference's own).
  bool kinds_the_record_referred_to(std::size_t i, const NamedElement& e) const {
    if (!in_.naming || !names_a_reference(e.column) || !refers_to_another_tables_key({e.table, e.column})) return false;
    const std::vector<std::string> kinds = lexicon::folded_singular_forms(tokens_[i].lower);
    const std::vector<std::string>& words = name_words(e.column);
    return std::none_of(kinds.begin(), kinds.end(), [&](const std::string& kind) {
      return std::find(words.begin(), words.end(), kind) != words.end();
    });
  }

  bool refers_to_another_tables_key(const ColumnRef& column) const {
    for (const auto& [entity_type, table] : in_.naming->tables())
      if (!same_name(table, column.table) && refers_to_the_key_of(column, table)) return true;
    return false;
  }

  // ---- a word kept as a letter

  // "the female students" over a column that keeps F and M: the word is the
  // letter the statement holds the column equal to, where the column keeps
  // the letter of the word's counterpart too; the letters are then that
  // pair, not a size or a grade that happens to share one.
  bool says_a_compared_code(const AskToken& t) const {
    if (!in_.stored_value) return false;
    for (const reading::VocabularyRow* row : vocabulary().phrases_at({t.lower}, 0)) {
      if (row->construct != reading::Construct::Code || row->words.size() != 1) continue;
      const std::optional<reading::CodePair> pair = reading::code_pair_named(row->value);
      if (!pair) continue;
      for (const Comparison& c : r_.comparisons) {
        if (is_join(c) || c.pattern || (c.op != "=" && c.op != "like" && c.op != "in")) continue;
        const bool holds_the_code = std::any_of(c.texts.begin(), c.texts.end(),
                                                [&](const std::string& text) { return lowered(text) == pair->code; });
        if (holds_the_code && in_.stored_value(c.column, pair->counterpart) == true) return true;
      }
    }
    return false;
  }

  // "the names of the ferries", "the depot names": a noun of a kind of
  // value said of a table (after "of", or right after the table's word) is
  // that table's column the statement shows whose name ends in the kind
  // (Title, bname, dept_name for "names"/"titles" of their tables).
  bool kinds_a_shown_column_of_its_table(std::size_t i) const {
    if (!in_.naming) return false;
    const std::optional<std::string> other_kind =
        vocabulary().value_of(reading::Construct::Kind, tokens_[i].lower);
    if (!other_kind) return false;
    const std::vector<std::string> tables = tables_the_kind_is_said_of(i);
    if (tables.empty()) return false;
    std::vector<std::string> kinds = lexicon::folded_singular_forms(tokens_[i].lower);
    // The other word only where no column of the tables ends in the kind
    // itself: "the apartment numbers" of a table with apt_number are those.
    if (!other_kind->empty() && !a_column_of_ends_in(tables, kinds)) kinds.push_back(*other_kind);
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      if (u.query_depth != 0 || u.clause != Clause::Select || u.joins || !u.summaries.empty()) return false;
      return names_a_kind(u.column.column, kinds) && std::any_of(tables.begin(), tables.end(), [&](const std::string& table) {
               return same_name(u.column.table, table) || refers_to_the_key_of(u.column, table);
             });
    });
  }

  // "the names of the guilds and their band names": a noun of a kind of
  // value said of a table after "of" names that table's column; a column
  // so named of a table whose rows refer to that table (the guild's bands,
  // many a guild) is another thing's value and does not answer it. The
  // record a row refers to may hold it (a member's name kept by the person
  // the member is).
  bool kinds_only_a_referring_tables_column(std::size_t i, const std::vector<NamedElement>& elements) const {
    if (!in_.naming || !in_.links_between || !vocabulary().is(reading::Construct::Kind, tokens_[i].lower)) return false;
    // "the guild names" may be a phrase of the column itself.
    if (i > 0 && !is_function_word(in_.locale, tokens_[i - 1].lower)) return false;
    const std::vector<std::string> tables = tables_the_kind_is_said_of(i);
    if (tables.empty()) return false;
    std::vector<std::string> kinds = lexicon::folded_singular_forms(tokens_[i].lower);
    if (const auto other_kind = vocabulary().value_of(reading::Construct::Kind, tokens_[i].lower);
        other_kind && !other_kind->empty())
      kinds.push_back(*other_kind);
    bool used = false;
    for (const NamedElement& e : elements) {
      if (!element_used(e)) continue;
      if (e.column.empty()) return false;
      // Nor does a column of the table named by a noun of its own (its byname).
      if (std::any_of(kinds.begin(), kinds.end(), [&](const std::string& kind) {
            return is_a_noun_of_its_own_ending_in(name_words(e.column), kind);
          }))
        continue;
      for (const std::string& table : tables)
        if (same_name(e.table, table) || !refers_to(e.table, table)) return false;
      used = true;
    }
    return used;
  }

  // A column name that ends in one of the kinds ("apt_number"); in Spanish
  // the kind is the first word of a name ("id_mudanza", "IdPlan").
  bool names_a_kind(const std::string& column, const std::vector<std::string>& kinds) const {
    const std::string folded = lexicon::folded(column);
    const std::vector<std::string> words = name_words(column);
    return std::any_of(kinds.begin(), kinds.end(), [&](const std::string& kind) {
      if (kind.size() < 2 || is_a_noun_of_its_own_ending_in(words, kind)) return false;
      return folded.ends_with(kind) || (is_spanish(in_.locale) && words.size() > 1 && words.front() == kind);
    });
  }

  // "Byname", "Subtitle": a column named by one noun of its own that
  // ends in the kind keeps another kind of value than the kind says; "the
  // names of the guilds" are not their bynames. A part of a person's
  // name ("surname") is still what the person is called.
  bool is_a_noun_of_its_own_ending_in(const std::vector<std::string>& words, const std::string& kind) const {
    return !is_spanish(in_.locale) && words.size() == 1 && schema_loader::is_a_noun_of_its_own_ending_in(words.front(), kind);
  }

  bool a_column_of_ends_in(const std::vector<std::string>& tables, const std::vector<std::string>& kinds) const {
    for (const std::string& table : tables)
      for (const NamedElement& c : in_.naming->columns_of_table(table))
        if (names_a_kind(c.column, kinds)) return true;
    return false;
  }

  // The column refers to the table's key ("the department numbers" of a
  // department_id the records keep).
  bool refers_to_the_key_of(const ColumnRef& column, const std::string& table) const {
    if (!in_.links_between || !in_.naming) return false;
    for (const auto& [referring, referred] : in_.links_between(column.table, table))
      if (same_name(referring.table, column.table) && same_name(referring.column, column.column) &&
          in_.naming->is_key(referred.table, referred.column))
        return true;
    return false;
  }

  // The tables the word right before the kind names ("the division
  // names"), or else the first word after its "of" that is no function
  // word ("the names of the ferries", "the name and tonnage of the ferries").
  std::vector<std::string> tables_the_kind_is_said_of(std::size_t i) const {
    const auto tables_named_by = [&](std::size_t k) {
      std::vector<std::string> out;
      for (const NamedElement& e : named_by(tokens_[k]))
        if (e.column.empty()) out.push_back(e.table);
      return out;
    };
    if (i > 0 && !is_function_word(in_.locale, tokens_[i - 1].lower))
      if (auto tables = tables_named_by(i - 1); !tables.empty()) return tables;
    // The kind may be the first of several things said of the table. Not
    // one an owner's pronoun gives ("each kiln, its type and also the town of
    // its yard"): that kind is said of the owner named before.
    if (i > 0 && tokens_[i - 1].tag == "PRP$") return {};
    std::size_t of = i + 1;
    while (of < tokens_.size() && of <= i + 6 && !is_of_word(tokens_[of].lower) && tokens_[of].pos != "VERB" &&
           tokens_[of].pos != "AUX" && tokens_[of].pos != "ADP")
      ++of;
    if (of >= tokens_.size() || !is_of_word(tokens_[of].lower)) return {};
    for (std::size_t k = of + 1; k < tokens_.size() && k <= of + 3; ++k) {
      if (tokens_[k].pos == "DET" || is_function_word(in_.locale, tokens_[k].lower) ||
          is_frame_word(in_.locale, tokens_[k].lower))
        continue;
      return tables_named_by(k);
    }
    return {};
  }

  // The locale's word that ties a noun to what it is of ("of", "de").
  bool is_of_word(const std::string& w) const {
    const std::string* of = reading::construct_file_value(in_.locale, reading::Construct::Of, w);
    return of && of->empty();
  }

  // ---- a verb that relates two things

  // "the students living in Lyon", "mills built by Dutch architects", "los
  // edificios gestionados por Ana": a verb or a participle between the noun
  // of a table the statement reads and what the noun's records are related
  // to says how they are related, and the statement says it by one link:
  // what follows is a value compared on a column of that table or of a
  // table linked to it, or a column grouped so, or a table so linked. A
  // link is one join the schema makes in one way only, or two through one
  // table joined to both. A verb whose link is absent or made in several
  // ways stays unexplained, as does one naming a table that the statement
  // reads off that link.
  bool relates_what_the_statement_links(std::size_t i, const std::vector<NamedElement>& elements) const {
    const AskToken& t = tokens_[i];
    if (!in_.naming || !is_relation_verb(i) || in_compared_literal(t)) return false;
    // "¿cuántas facturas anuladas tiene cada cliente?": the clause's own verb
    // right after the participle relates the records; the participle only
    // says a state of them, which no join says.
    if (followed_by_the_clause_verb(i)) return false;
    if (relates_through_one_of_two_tables_of_links(i, elements)) return false;
    // "the pupils tutored by Ana" kept as Ana herself: the verb names the
    // reference of the records to others of their table, which no join
    // follows; the records' link to themselves says nothing of it.
    if (relates_by_an_unfollowed_self_reference(t)) return false;
    if (joined_through_a_table_both_refer_to(i)) return false;
    std::vector<std::string> subjects = tables_named_before(i);
    const std::optional<std::string> measured = subjects.empty() ? table_of_the_measure_before(i) : std::nullopt;
    if (measured) subjects.push_back(*measured);
    if (subjects.empty()) return false;
    std::optional<std::string> related = table_related_after(i, subjects);
    if (!related && ends_its_clause(i) && !measured) related = table_related_before(i, subjects);
    if (!related && ends_its_clause(i) && !measured && names_rows_the_subjects_have(i, subjects)) return true;
    if (!related || (measured && same_name(*related, *measured))) return false;
    // "how many properties were sold in each town" over a table of sales
    // the statement does not read: the verb names columns of records that
    // refer to the subject's (the sale's date, its agent), the events it
    // says happened to them, which no condition keeps; what follows it is
    // the subject's own column, no other records it relates them to.
    const bool related_to_itself =
        std::any_of(subjects.begin(), subjects.end(), [&](const std::string& s) { return same_name(s, *related); });
    if (related_to_itself && names_only_columns_of_an_unread_referring_table(elements, subjects)) return false;
    // The tables the verb itself names ("followed" of a table of follows)
    // are the relation it says: each is read, on the link.
    std::vector<std::string> named_by_verb = tables_the_verb_names(i);
    for (const NamedElement& e : elements)
      if (e.column.empty()) named_by_verb.push_back(e.table);
    // "the pupils residing in town Lyon" compared on the pupils' own town:
    // what the records hold themselves, not the table of their residences,
    // which the statement then does not read at all. A bare value ("members
    // followed by Mira") may be another record of the verb's table.
    const bool own_value = own_column_said_after(i, subjects);
    for (const std::string& table : named_by_verb) {
      if (!r_.reads_table(table)) {
        if (own_value) continue;
        return false;
      }
      if (!on_the_link(table, subjects, *related)) return false;
    }
    return true;
  }

  // "the projects that were never scored", "the teas that were rated": a
  // verb ending its clause names a table whose rows refer to the subject's
  // records, and the statement keeps the records that have rows there (or,
  // negated, none) by a block of such rows: the verb says just that.
  bool names_rows_the_subjects_have(std::size_t i, const std::vector<std::string>& subjects) const {
    if (!in_.links_between || !r_.exists) return false;
    for (const std::string& table : tables_the_verb_names(i)) {
      if (!r_.reads_table(table)) continue;
      for (const std::string& subject : subjects) {
        if (same_name(subject, table)) continue;
        for (const auto& [referring, referred] : in_.links_between(table, subject))
          if (same_name(referring.table, table) && same_name(referred.table, subject)) return true;
      }
    }
    return false;
  }

  bool names_only_columns_of_an_unread_referring_table(const std::vector<NamedElement>& elements,
                                                     const std::vector<std::string>& subjects) const {
    bool referring = false;
    for (const NamedElement& e : elements) {
      if (e.column.empty() || r_.reads_table(e.table)) return false;
      for (const std::string& subject : subjects)
        if (refers_to(e.table, subject)) referring = true;
    }
    return referring;
  }

  // A verb, or a participle the tagger read as an adjective: tagged as a
  // participle, or formed as one ("involved", "interesting") with a word of
  // relation after it ("involved in"), or a past form right after a
  // relative pronoun and before what it relates ("the voyages that
  // involved vessels": the clause's verb).
  bool is_relation_verb(std::size_t i) const {
    const AskToken& t = tokens_[i];
    if (t.pos == "AUX" || t.lemma.size() <= 1 || is_frame_word(in_.locale, t.lower)) return false;
    if (t.pos == "VERB") return !is_noun_read_as_participle(t) && !is_noun_ending_a_compound(t);
    if (t.pos != "ADJ") return false;
    if (is_spanish(in_.locale)) return is_spanish_participle(t);
    if (t.tag == "VBN" || t.tag == "VBG") return true;
    const bool participle_form = t.lower.size() > 4 && (ends_in(endings_of<reading::kEndsAPast>(), t.lower) ||
                                                        ends_in(endings_of<reading::kEndsAGerund>(), t.lower));
    if (!participle_form || i + 1 >= tokens_.size()) return false;
    if (is_relation_word(tokens_[i + 1])) return true;
    const AskToken& next = tokens_[i + 1];
    return ends_in(endings_of<reading::kEndsAPast>(), t.lower) && follows_a_relative_pronoun(i) &&
           (next.pos == "NOUN" || next.pos == "DET");
  }

  // The word after the participle is a verb of its own clause, not another
  // participle of the same noun or an auxiliary.
  bool followed_by_the_clause_verb(std::size_t i) const {
    if (i + 1 >= tokens_.size() || tokens_[i].pos == "AUX") return false;
    const AskToken& next = tokens_[i + 1];
    if (next.pos != "VERB" || is_noun_read_as_participle(next)) return false;
    const bool participle = is_spanish(in_.locale) ? is_spanish_participle(tokens_[i])
                                                   : tokens_[i].tag == "VBN" || tokens_[i].tag == "VBG";
    const bool next_participle = is_spanish(in_.locale) ? is_spanish_participle(next)
                                                        : next.tag == "VBN" || next.tag == "VBG";
    return participle && !next_participle;
  }

  bool is_relation_word(const AskToken& t) const {
    return vocabulary().is(reading::Construct::Relation, t.lower);
  }

  // The tables the statement reads that the noun before the verb names,
  // across the words that tie a relative clause to it ("who have ever",
  // "that are not", "que").
  std::vector<std::string> tables_named_before(std::size_t i) const {
    std::vector<std::string> out;
    const std::optional<std::size_t> k = noun_before(i);
    if (!k) return out;
    for (const NamedElement& e : named_by(tokens_[*k]))
      if (e.column.empty() && r_.reads_table(e.table)) out.push_back(e.table);
    return out;
  }

  // The tables named by the words of the verb's clause before it ("did
  // players of Zugo enter", "how many players from each club entered"):
  // the records of one of them do what the verb says, whatever values and
  // groups are said of them on the way.
  std::vector<std::string> tables_named_in_the_clause_before(std::size_t i) const {
    constexpr std::size_t kWindow = 8;
    std::vector<std::string> out;
    for (std::size_t k = i; k-- > 0 && k + kWindow >= i;) {
      const AskToken& w = tokens_[k];
      if (w.pos == "PUNCT" || w.pos == "VERB" || w.pos == "AUX") break;
      if (is_function_word(in_.locale, w.lower)) continue;
      for (const NamedElement& e : named_by(w))
        if (e.column.empty() && r_.reads_table(e.table) &&
            std::none_of(out.begin(), out.end(), [&](const std::string& t) { return same_name(t, e.table); }))
          out.push_back(e.table);
    }
    return out;
  }

  // The nearest word before the verb, within five, past the words that tie
  // a relative clause to its noun.
  std::optional<std::size_t> noun_before(std::size_t i) const {
    for (std::size_t k = i; k-- > 0 && k + 5 >= i;) {
      const AskToken& w = tokens_[k];
      if (w.pos == "AUX" || w.pos == "ADV" || w.pos == "PART" || is_function_word(in_.locale, w.lower)) continue;
      return k;
    }
    return std::nullopt;
  }

  // "the average fare charged by the ferries": a noun of a measure of the
  // records before the verb stands for the records that have it, when the
  // columns it names that the statement uses are of one table. The verb
  // then relates those records to another table's; what follows said of
  // the measure's own records ("the pilot named Ruiz" of a column pilot)
  // is a value of that column, no relation.
  std::optional<std::string> table_of_the_measure_before(std::size_t i) const {
    const std::optional<std::size_t> k = noun_before(i);
    if (!k || tokens_[*k].pos != "NOUN") return std::nullopt;
    std::optional<std::string> table;
    for (const NamedElement& e : named_by(tokens_[*k])) {
      if (e.column.empty()) return std::nullopt;
      if (!element_used(e)) continue;
      if (table && !same_name(*table, e.table)) return std::nullopt;
      table = e.table;
    }
    return table;
  }

  // The table what follows the verb (after a word of relation: "in",
  // "by", "por") belongs to, when it is linked in one way to one of
  // `subjects` (or is one of them, for a value or a group of its own
  // columns); none otherwise.
  std::optional<std::string> table_related_after(std::size_t i, const std::vector<std::string>& subjects) const {
    std::size_t k = i + 1;
    if (k < tokens_.size() && is_relation_word(tokens_[k])) ++k;
    for (; k < tokens_.size() && k <= i + 6; ++k) {
      const AskToken& w = tokens_[k];
      // "the vans that are leased and have a tow bar": what follows the
      // "and" is said by the next verb, not related by this one.
      if (!w.quoted && joins_or_offers(w) && opens_a_predicate(k + 1)) return std::nullopt;
      if (!w.quoted && (w.pos == "PUNCT" || w.text == "\"" || w.pos == "DET" || in_phrase_[k] ||
                        detail::is_numeric_word(w.text) || is_function_word(in_.locale, w.lower)))
        continue;
      if (in_compared_literal(w)) {
        // "by Dutch architects", "in Lyon": a value compared on a column of
        // the related table or of the noun's own.
        for (const Comparison& c : r_.comparisons)
          if (!is_join(c) && a_text_of(c, forms(w)) && linked_once_to_any(c.column.table, subjects, true))
            return c.column.table;
        return std::nullopt;
      }
      std::vector<std::string> found;
      for (const NamedElement& e : named_by(w)) {
        if (!r_.reads_table(e.table)) continue;
        const bool own_columns_do = !e.column.empty() && (groups_by_column(e) || compares_element(e));
        if ((e.column.empty() && linked_once_to_any(e.table, subjects, false)) ||
            (own_columns_do && linked_once_to_any(e.table, subjects, true)))
          if (std::none_of(found.begin(), found.end(), [&](const std::string& f) { return same_name(f, e.table); }))
            found.push_back(e.table);
      }
      drop_the_tables_between(found, subjects);
      if (found.size() != 1) return std::nullopt;
      return found.front();
    }
    return std::nullopt;
  }

  // "plants not used in any garden" where "garden" names both the gardens
  // and the table of a garden's plants: the table between the noun's and another
  // one the word names is only how the two are linked, so the word relates
  // to the far one. A table between whose columns the statement shows is
  // among the records the word names.
  void drop_the_tables_between(std::vector<std::string>& tables, const std::vector<std::string>& subjects) const {
    if (tables.size() < 2) return;
    const auto between = [&](const std::string& middle) {
      if (shows_a_column_of(middle)) return false;
      for (const std::string& far : tables)
        for (const std::string& subject : subjects) {
          const std::vector<std::string> link = link_tables(subject, far);
          if (link.size() == 3 && same_name(link[1], middle)) return true;
        }
      return false;
    };
    std::vector<std::string> kept;
    for (const std::string& t : tables)
      if (!between(t)) kept.push_back(t);
    tables = std::move(kept);
  }

  bool shows_a_column_of(const std::string& table) const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::Select && same_name(u.column.table, table);
    });
  }

  // The first word after the verb and its word of relation ("in town
  // Lyon", "in each town") names a column of one of `subjects` that the statement
  // compares or groups by.
  bool own_column_said_after(std::size_t i, const std::vector<std::string>& subjects) const {
    std::size_t k = i + 1;
    if (k < tokens_.size() && is_relation_word(tokens_[k])) ++k;
    for (; k < tokens_.size() && k <= i + 4; ++k) {
      const AskToken& w = tokens_[k];
      if (w.quoted || in_compared_literal(w)) return false;
      if (w.pos == "DET" || in_phrase_[k] || is_function_word(in_.locale, w.lower)) continue;
      return std::any_of(named_by(w).begin(), named_by(w).end(), [&](const NamedElement& e) {
        const bool own = std::any_of(subjects.begin(), subjects.end(),
                                     [&](const std::string& t) { return same_name(t, e.table); });
        return own && (groups_by_column(e) || (!e.column.empty() && compares_element(e)));
      });
    }
    return false;
  }

  // A verb starts at the token, after any adverbs ("have", "do not keep"):
  // the words from there on say another thing of the records.
  bool opens_a_predicate(std::size_t k) const {
    while (k < tokens_.size() && (tokens_[k].pos == "ADV" || tokens_[k].pos == "PART")) ++k;
    return k < tokens_.size() && (tokens_[k].pos == "VERB" || tokens_[k].pos == "AUX");
  }

  // "not insured", "no están ocupadas" of a column that keeps "yes" and
  // "no": the statement compares the column a word just after the negation
  // names with its word for no, which says the negation.
  bool holds_the_other_state(const DemandPhrase& p) const {
    constexpr std::size_t kWordsAfter = 3;
    if (!in_.naming) return false;
    std::vector<NamedElement> named;
    for (std::size_t k = p.last + 1; k < tokens_.size() && k <= p.last + kWordsAfter; ++k)
      for (const NamedElement& e : named_by(tokens_[k])) named.push_back(e);
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return c.truth && !*c.truth && !c.negated && c.query_depth == 0 &&
             std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
               return same_name(e.column, c.column.column) && (c.column.table.empty() || same_name(e.table, c.column.table));
             });
    });
  }

  // Nothing but a word of relation follows the verb in its clause ("...
  // are banks located?", "the ships involved").
  bool ends_its_clause(std::size_t i) const {
    for (std::size_t k = i + 1; k < tokens_.size(); ++k) {
      if (tokens_[k].pos == "PUNCT") return true;
      if (!is_relation_word(tokens_[k])) return false;
    }
    return true;
  }

  // "In how many towns are the depots located?", "the routes of the trips
  // and the ferries involved": a verb ending its clause relates its
  // noun to what the ask named before that noun. The nearest word before
  // it that names a table linked to the noun's in one way (or a column of
  // such a table) the statement reads; else a column of the noun's own
  // table the statement uses.
  std::optional<std::string> table_related_before(std::size_t i, const std::vector<std::string>& subjects) const {
    std::optional<std::size_t> subject;
    for (std::size_t k = i; k-- > 0 && k + 5 >= i;) {
      const AskToken& w = tokens_[k];
      if (w.pos == "AUX" || w.pos == "ADV" || w.pos == "PART" || is_function_word(in_.locale, w.lower)) continue;
      subject = k;
      break;
    }
    if (!subject) return std::nullopt;
    // "the clerks who are acting": a relative clause of the noun with nothing
    // after its verb says a state of the records, which a condition must say.
    for (std::size_t k = *subject + 1; k < i; ++k)
      if (tokens_[k].tag == "WDT" || tokens_[k].tag == "WP") return std::nullopt;
    std::optional<std::string> own;
    for (std::size_t k = *subject; k-- > 0;) {
      const AskToken& w = tokens_[k];
      if (w.quoted || in_phrase_[k] || is_function_word(in_.locale, w.lower)) continue;
      for (const NamedElement& e : named_by(w)) {
        if (!r_.reads_table(e.table)) continue;
        const bool subjects_own = std::any_of(subjects.begin(), subjects.end(),
                                              [&](const std::string& t) { return same_name(t, e.table); });
        if (subjects_own) {
          if (!own && !e.column.empty() && element_used(e)) own = e.table;
        } else if (linked_once_to_any(e.table, subjects, false) && (e.column.empty() || element_used(e))) {
          return e.table;
        }
      }
    }
    return own;
  }

  bool linked_once_to_any(const std::string& table, const std::vector<std::string>& subjects, bool itself) const {
    return std::any_of(subjects.begin(), subjects.end(), [&](const std::string& subject) {
      return same_name(subject, table) ? itself : !link_tables(subject, table).empty();
    });
  }

  // The tables of the one link between two tables the statement joins:
  // both, and the table between them when they are joined through one (a
  // table's link to itself is the table). Empty when they are not so
  // linked or the schema relates them in several ways: through the table
  // between them the statement reads, and through a table of roles it does
  // not (the seeds a gardener plants, and those one lends another).
  std::vector<std::string> link_tables(const std::string& a, const std::string& b) const {
    if (same_name(a, b)) return {a};
    if (joined_in_one_way(a, b)) return {a, b};
    if (related_through_an_unread_table(a, b)) return {};
    std::vector<std::string> between;
    for (const std::string& middle : r_.tables)
      if (!same_name(middle, a) && !same_name(middle, b) && joined_in_one_way(a, middle) &&
          joined_in_one_way(middle, b))
        between.push_back(middle);
    if (between.size() != 1) return {};
    return {a, between.front(), b};
  }

  bool joined_in_one_way(const std::string& a, const std::string& b) const {
    std::size_t joins = 0;
    for (const Comparison& c : r_.comparisons)
      if (is_join(c) && ((same_name(c.column.table, a) && same_name(c.other_column->table, b)) ||
                         (same_name(c.column.table, b) && same_name(c.other_column->table, a))))
        ++joins;
    if (joins != 1) return false;
    if (in_.links_between && in_.links_between(a, b).size() > 1) return false;
    return !related_through_an_unread_table(a, b);
  }

  // "the boats owned by each sailor" joined by owner_id: the verb names the
  // one who does it as the reference the statement follows, whatever other
  // ways the schema relates the two.
  bool names_the_doer_of_a_join(const AskToken& t) const {
    if (t.pos != "VERB" || t.quoted || t.lemma.size() <= 1) return false;
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return is_join(c) && (column_names_the_doer(c.column.column, t.lemma) ||
                            column_names_the_doer(c.other_column->column, t.lemma));
    });
  }

  // A verb of content that names nothing, after the noun of a table the
  // statement joins to another that the schema also relates to it through
  // a table of roles the statement does not read: the verb may mean one of
  // those relations.
  bool relates_in_one_of_several_ways(std::size_t i) const {
    if (!is_a_verb_of_content(tokens_[i])) return false;
    if (joined_through_a_table_both_refer_to(i)) return true;
    const std::vector<std::string> subjects = tables_named_before(i);
    for (const Comparison& c : r_.comparisons) {
      if (!is_join(c) || same_name(c.column.table, c.other_column->table)) continue;
      for (const std::string& subject : subjects) {
        const bool first = same_name(subject, c.column.table);
        if (!first && !same_name(subject, c.other_column->table)) continue;
        const std::string& joined = first ? c.other_column->table : c.column.table;
        if (related_through_an_unread_table(subject, joined)) return true;
        // "the gardeners who never lent a seed" joined to the seeds through
        // the plantings: the swaps relate gardeners and seeds too.
        for (const std::string& beyond : r_.joined_to(joined))
          if (!same_name(beyond, subject) && related_through_an_unread_table(subject, beyond)) return true;
      }
    }
    return false;
  }

  // "how many cameras did each clerk sell?" read through the repairs: the
  // statement relates two tables through a table whose rows refer to both,
  // and another such table it does not read relates them too (the sales).
  // A verb that names none of those tables says which is meant, and the
  // statement may have taken the other.
  bool relates_through_one_of_two_tables_of_links(std::size_t i, const std::vector<NamedElement>& elements) const {
    const AskToken& t = tokens_[i];
    // (The imperative opening the ask, "Explain ...", relates nothing.)
    if (i == 0 || !is_a_verb_of_content(t) || !in_.tables_referring_to_both) return false;
    std::vector<std::string> named = tables_the_verb_names(i);
    for (const NamedElement& e : elements) named.push_back(e.table);
    const auto is_named = [&](const std::string& table) {
      return std::any_of(named.begin(), named.end(), [&](const std::string& n) { return same_name(n, table); });
    };
    // The tables the verb relates: named in its clause before it (past the
    // question's "did") and in what follows it up to the next clause.
    std::vector<std::string> related;
    const auto take = [&](const AskToken& w) {
      if (is_function_word(in_.locale, w.lower)) return;
      for (const NamedElement& e : named_by(w))
        if (e.column.empty() && r_.reads_table(e.table)) related.push_back(e.table);
    };
    for (std::size_t k = i; k-- > 0 && k + 8 >= i;) {
      if (tokens_[k].pos == "PUNCT" || tokens_[k].pos == "VERB") break;
      take(tokens_[k]);
    }
    for (std::size_t k = i + 1; k < tokens_.size() && k <= i + 6; ++k) {
      const AskToken& w = tokens_[k];
      if (w.pos == "PUNCT" || w.pos == "VERB" || w.pos == "AUX" || w.tag == "WDT") break;
      take(w);
    }
    for (std::size_t a = 0; a < related.size(); ++a)
      for (std::size_t b = a + 1; b < related.size(); ++b) {
        if (same_name(related[a], related[b])) continue;
        bool read = false, unread = false;
        for (const std::string& between : in_.tables_referring_to_both(related[a], related[b])) {
          if (is_named(between)) return false;
          (r_.reads_table(between) ? read : unread) = true;
        }
        if (read && unread) return true;
      }
    return false;
  }

  bool is_a_verb_of_content(const AskToken& t) const {
    return t.pos == "VERB" && t.lemma.size() > 1 && !t.seeded && !is_frame_word(in_.locale, t.lower) &&
           !vocabulary().is(reading::Construct::Frame, t.lower) && !vocabulary().is(reading::Construct::Frame, t.lemma);
  }

  // "the tournaments players of a club entered", "how many players from
  // each club entered the Spring Open" joined as the players of the club
  // that hosts the tournaments: records of a table named before the verb
  // and another's both refer to a third, and a table the statement does not
  // read (the entries) relates the two themselves, as the verb does.
  bool joined_through_a_table_both_refer_to(std::size_t i) const {
    if (!is_a_verb_of_content(tokens_[i])) return false;
    for (const std::string& subject : tables_named_in_the_clause_before(i))
      for (const std::string& shared : r_.joined_to(subject)) {
        if (!refers_to(subject, shared)) continue;
        for (const std::string& other : r_.joined_to(shared))
          if (!same_name(other, subject) && refers_to(other, shared) && bridged_by_an_unread_table(subject, other))
            return true;
      }
    return false;
  }

  // A table the statement does not read whose rows refer to both.
  bool bridged_by_an_unread_table(const std::string& a, const std::string& b) const {
    if (!in_.tables_referring_to_both) return false;
    const std::vector<std::string> between = in_.tables_referring_to_both(a, b);
    return std::any_of(between.begin(), between.end(), [&](const std::string& t) { return !r_.reads_table(t); });
  }

  // "the club that sold the most players" joined by the players' own club:
  // a table the statement does not read whose rows refer to both, to one of
  // them in two roles (transfers from one club to another), relates them in
  // ways a verb tells apart.
  bool related_through_an_unread_table(const std::string& a, const std::string& b) const {
    if (!in_.tables_referring_to_both || !in_.links_between) return false;
    const std::vector<std::string> between = in_.tables_referring_to_both(a, b);
    return std::any_of(between.begin(), between.end(), [&](const std::string& t) {
      return !r_.reads_table(t) && (in_.links_between(t, a).size() > 1 || in_.links_between(t, b).size() > 1);
    });
  }

  // The table is one of the link between a subject and the related table.
  bool on_the_link(const std::string& table, const std::vector<std::string>& subjects, const std::string& related) const {
    for (const std::string& subject : subjects) {
      if (same_name(subject, table)) return true;
      for (const std::string& linked : link_tables(subject, related))
        if (same_name(linked, table)) return true;
    }
    return false;
  }

  // ---- constructs the statement has that no word asks for

  // "which hotels were reviewed?": the participle's lemma or stem names a
  // table the statement reads (the records that have reviews).
  bool names_a_read_table(const AskToken& t, const std::vector<NamedElement>& elements) const {
    for (const NamedElement& e : elements)
      if (e.column.empty() && r_.reads_table(e.table)) return true;
    for (const std::string& table : tables_named_by_the_stem(t))
      if (r_.reads_table(table)) return true;
    return false;
  }

  // The word names the column itself: not only as the name of its table
  // ("bills" of BillDate in a table Bill).
  bool names_column(const AskToken& t, const ColumnRef& column) const {
    const std::vector<NamedElement> elements = named_by(t);
    bool column_named = false;
    for (const NamedElement& e : elements) {
      if (e.column.empty() && same_name(e.table, column.table)) return false;
      if (same_name(e.column, column.column) && (column.table.empty() || same_name(e.table, column.table)))
        column_named = true;
    }
    return column_named;
  }

  // The first word naming the column; with `outside_phrases`, the first
  // that is no word of a phrase asking for a construct.
  std::optional<std::size_t> word_naming(const ColumnRef& column, bool outside_phrases = false) const {
    for (std::size_t i = 0; i < tokens_.size(); ++i)
      if (!(outside_phrases && in_phrase_[i]) && !tokens_[i].quoted && !is_function_word(in_.locale, tokens_[i].lower) &&
          names_column(tokens_[i], column))
        return i;
    return std::nullopt;
  }

  bool named_outside_phrases(const ColumnRef& column) const { return word_naming(column, true).has_value(); }

  // True when the statement groups by a column of the table.
  bool groups_records_of(const std::string& table) const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& g) {
      return g.clause == Clause::GroupBy && g.query_depth == 0 && !table.empty() && same_name(g.column.table, table);
    });
  }

  // "each owner's boats and the name" answered by the largest boat name per
  // owner: the records grouped by their reference to other records, each
  // group many of them, and the largest or smallest of a text of theirs is
  // one of those texts picked by its letters, not a value of the group.
  bool picks_one_text_of_many(const ColumnUse& u, const std::string& summary) const {
    if ((summary != "max" && summary != "min") || !in_.naming) return false;
    const std::string& table = u.column.table;
    if (!groups_by_a_reference_of(table) || groups_by_the_key_of(table)) return false;
    return !in_.naming->holds_numbers(table, u.column.column) && !in_.naming->holds_moments(table, u.column.column);
  }

  // Whether the statement groups the table's records by a column of theirs
  // that refers to the records of another table (the boats by their owner).
  bool groups_by_a_reference_of(const std::string& table) const {
    if (!in_.links_between) return false;
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& g) {
      if (g.clause != Clause::GroupBy || g.query_depth != 0 || !same_name(g.column.table, table)) return false;
      for (const auto& [entity_type, other] : in_.naming->tables()) {
        if (same_name(other, table)) continue;
        for (const auto& [own, theirs] : in_.links_between(table, other))
          if (same_name(own.column, g.column.column) && same_name(own.table, table)) return true;
      }
      return false;
    });
  }

  // A maximum, minimum, sum or average of a column the ask names must be
  // asked for: the minimum of the home cities is no answer to "the home city
  // of the youngest teacher".
  void judge_summaries() {
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select || u.summaries.empty()) continue;
      const std::string& f = u.summaries.front();
      if (f == "count") continue;
      const std::optional<std::size_t> word = word_naming(u.column);
      if (!word) continue;  // a column the composer shows for its table
      // Grouped as asked, the other columns shown are summarised per group;
      // not a text of the records grouped that each group holds many of.
      if (r_.grouped && !picks_one_text_of_many(u, f) &&
          std::any_of(phrases_.begin(), phrases_.end(), [](const DemandPhrase& p) { return p.demand == Demand::Group; }))
        continue;
      // "the towns holding two or more clerks younger than 40": grouped, the
      // column the condition compares is shown summarised beside the groups,
      // its word read by the condition.
      if (r_.grouped && std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
            return !is_join(c) && c.query_depth == 0 && c.clause == Clause::Where && c.column == u.column;
          }))
        continue;
      // A column of the records grouped by their key is one value per group:
      // its maximum is the value shown. Not where the ask's question word
      // names the column and an extreme of counts follows ("which colour has
      // the most sales?"): the values themselves are the groups ranked, and
      // records that share one are counted apart.
      if ((f == "max" || f == "min") && groups_by_the_key_of(u.column.table)) {
        if (asked_by_the_question_word_before_an_extreme_of_counts(*word)) add(tokens_[*word].text);
        continue;
      }
      // "each plan with its number of clients" over a column client_number:
      // a word of a phrase asking for a construct names no column shown.
      if ((f == "max" || f == "min") && !named_outside_phrases(u.column)) continue;
      const bool asked = std::any_of(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& p) {
        const bool kind = (f == "max" && (p.demand == Demand::Maximum || p.demand == Demand::Extreme)) ||
                          (f == "min" && (p.demand == Demand::Minimum || p.demand == Demand::Extreme)) ||
                          (f == "sum" && p.demand == Demand::Sum) || (f == "avg" && p.demand == Demand::Average);
        // "the total number of pages": a total of a column that holds a number.
        if (f == "sum" && p.demand == Demand::Count &&
            ((says_total(p) && counts_a_used_column(p)) || sums_the_counted_column(p) || uses_a_stored_count()))
          return true;
        if (!kind) return false;
        if (p.demand == Demand::Sum || p.demand == Demand::Average) return true;
        // "the phones of the clients on the most common plan": an extreme of
        // counts ranks the groups, and shows no largest value of a column
        // beside them.
        if (p.demand == Demand::Extreme && counts(p) && !measures_the_column_after(p)) return false;
        const std::vector<NamedElement> m = measures(p);
        return m.empty() || is_measure(m, u.column);
      });
      if (!asked) add(tokens_[*word].text);
    }
  }

  // "the voyage with the most crew" answered by counting the crew joined to
  // each voyage, where the voyages keep a column number_of_crew: the number
  // asked for, or ranked by, may be either, and the two differ wherever the
  // rows joined are not all there are. The phrase asking for the count is
  // left unread. (A count only compared, "more than one", is left to the
  // comparison's own judging.)
  void judge_counts_beside_a_stored_count() {
    const std::optional<std::string> asked = count_phrase_text();
    if (!in_.naming || !asked) return;
    if (counts_records_another_table_keeps_a_count_of()) {
      add(*asked);
      return;
    }
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.summaries.empty() || u.summaries.front() != "count") continue;
      if (u.column.table.empty()) continue;
      for (const std::string& table : r_.tables) {
        if (same_name(table, u.column.table)) continue;
        for (const NamedElement& column : in_.naming->columns_of_table(table))
          if (!r_.uses({column.table, column.column}) && keeps_how_many_of(column, u.column.table)) {
            add(*asked);
            return;
          }
      }
    }
  }

  // "how many tenants are there" over a table of tenants and a table of
  // blocks with a column number_of_tenants: all the records of one table
  // counted, while another table keeps how many of them it holds. The rows
  // and the kept numbers need not agree (a block's tenants listed in part),
  // and the ask does not say which it means.
  bool counts_records_another_table_keeps_a_count_of() const {
    if (!r_.comparisons.empty() || r_.grouped || r_.exists || r_.nested_queries > 0) return false;
    if (!counts_one_keyed_table_whole(r_, *in_.naming)) return false;  // (of one table read)
    const std::string& counted = r_.tables.front();
    // Only the columns named with a count word can keep a count: looked up
    // by that word, not by a scan of every column of the schema.
    for (const std::string& head : reading::built_from_vocabulary<count_phrase_heads>(in_.locale))
      for (const NamedElement& column : in_.naming->columns_named_with(head))
        if (!same_name(column.table, counted) && keeps_how_many_of(column, counted)) return true;
    // Or a column named by the records' own noun ("votes" of the votes).
    for (const std::string& word : name_words(counted))
      for (const NamedElement& column : in_.naming->columns_named_with(word))
        if (!same_name(column.table, counted) && keeps_how_many_of(column, counted)) return true;
    return false;
  }

  // Whether the column's name is a phrase asking for a count and a word
  // naming the table's records ("number of crew"), that phrase without its
  // preposition, as names write it ("num_keepers", read "number keeper"), or
  // that word and a count word ("crew count").
  bool keeps_how_many_of(const NamedElement& column, const std::string& counted) const {
    const std::vector<std::string>& words = name_words(column.column);
    const auto names_counted = [&](const std::string& w) {
      const std::vector<NamedElement>& named = in_.naming->named_by(w);
      return std::any_of(named.begin(), named.end(),
                         [&](const NamedElement& e) { return e.column.empty() && same_name(e.table, counted); });
    };
    // A number column of another table named by the records' noun in the
    // plural alone ("votes" beside a table of votes) keeps how many of them
    // each of its records has.
    if (words.size() == 1)
      return !same_name(column.table, counted) && in_.naming->holds_numbers(column.table, column.column) &&
             !in_.naming->is_key(column.table, column.column) && written_in_the_plural(column.column) &&
             names_counted(words.front());
    if (words.size() < 2) return false;
    if (const reading::VocabularyRow* lead = vocabulary().longest_at(words, 0, {reading::Construct::Count}))
      if (lead->words.size() + 1 == words.size() && names_counted(words.back())) return true;
    if (words.size() == 2 && counts_without_its_preposition(words.front()) && names_counted(words.back())) return true;
    if (words.size() == 2 && vocabulary().is(reading::Construct::Count, words.back()) && names_counted(words.front()))
      return true;
    // "total_passengers", "TotalMembers", "rooms_num", "trucks_total": a
    // counter word of the names before the records' noun, or after it in
    // the plural ("room_no" is a room's own number, "rooms_num" how many).
    // An amount is of money or matter, no count of records.
    if (words.size() != 2 || !in_.naming->holds_numbers(column.table, column.column) ||
        in_.naming->is_key(column.table, column.column) || same_name(column.table, counted))
      return false;
    const auto counter = [&](const std::string& w) {
      return vocabulary().is(reading::Construct::Counter, w) &&
             vocabulary().value_of(reading::Construct::Counter, w) != reading::kAnAmountOfMatter;
    };
    if (counter(words.front()) && names_counted(words.back())) return true;
    if (!counter(words.back()) || !names_counted(words.front())) return false;
    const std::vector<std::string> written = schema_loader::read_name(column.column).words;
    return written.size() == 2 && written_in_the_plural(written.front());
  }

  // The name's one word is written in the plural ("Votes", "members", the
  // "rooms" of rooms_num): the lexicon reads it as a form of another noun,
  // whether or not it knows the form as a noun of its own ("rooms", lodging).
  static bool written_in_the_plural(const std::string& name) {
    const schema_loader::ReadName read = schema_loader::read_name(name);
    if (read.words.size() != 1) return false;
    const std::string word = detail::lower(read.words.front());
    const std::vector<std::string> bases = lexicon::Lexicon::instance().noun_bases(word);
    return std::any_of(bases.begin(), bases.end(), [&](const std::string& b) { return b != word; });
  }

  // "number" of "number of": the word of a count phrase that a preposition
  // of the locale ends.
  bool counts_without_its_preposition(const std::string& word) const {
    static const std::vector<std::string> prepositions = [] {
      std::vector<std::string> out;
      for (const reading::VocabularyRow* row : reading::either_language_rows(reading::Construct::Of))
        if (row->value.empty() && row->words.size() == 1) out.push_back(row->words.front());
      return out;
    }();
    for (const std::string& preposition : prepositions) {
      const std::vector<std::string> phrase = {word, preposition};
      if (const reading::VocabularyRow* row = vocabulary().longest_at(phrase, 0, {reading::Construct::Count}))
        if (row->words.size() == 2) return true;
    }
    return false;
  }

  // The phrase of the ask that asks for a count, or for the most or fewest
  // of something counted; none when none is said.
  std::optional<std::string> count_phrase_text() const {
    for (const DemandPhrase& p : phrases_)
      if (p.demand == Demand::Count || (p.demand == Demand::Extreme && p.counts_following_noun)) return phrase_text(p);
    return std::nullopt;
  }

  // "the date on which each tenant moved out" answered by the tenants'
  // signing date: the noun of a kind of value ("date") is qualified by the
  // verb after it, whose stem with that noun names another column of the
  // schema (move_date). A column shown for the noun, as it is or summarised,
  // that holds neither that stem nor is that column answers another ask: the
  // verb is left unread.
  void judge_kinds_a_verb_qualifies() {
    if (!in_.naming) return;
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select) continue;
      const std::optional<std::size_t> noun = word_naming(u.column);
      if (!noun) continue;
      for (std::size_t i = *noun + 1; i < tokens_.size(); ++i)
        if (names_another_column_of_the_kind(i, tokens_[*noun], u.column)) add(tokens_[i].text);
    }
  }

  // Whether token `i` is a verb whose stem, with a form of `noun`, is words
  // of the name of a column the statement does not use, where `shown` holds
  // no such stem.
  bool names_another_column_of_the_kind(std::size_t i, const AskToken& noun, const ColumnRef& shown) const {
    const AskToken& t = tokens_[i];
    if (t.pos != "VERB" || t.quoted || is_frame_word(in_.locale, t.lower) ||
        vocabulary().is(reading::Construct::Frame, t.lower) || vocabulary().is(reading::Construct::Frame, t.lemma))
      return false;
    std::vector<std::string> stems = stems_of_a_verb_form(t);
    std::erase_if(stems, [](const std::string& stem) { return stem.size() < 3; });
    if (stems.empty()) return false;
    const std::vector<std::string> noun_forms = lexicon::folded_singular_forms(noun.lower);
    const auto holds_a_stem = [&](const std::vector<std::string>& words) {
      return std::any_of(stems.begin(), stems.end(), [&](const std::string& stem) {
        return std::find(words.begin(), words.end(), lexicon::folded(stem)) != words.end();
      });
    };
    if (holds_a_stem(name_words(shown.column))) return false;
    for (const auto& [owner, column] : in_.naming->columns()) {
      const std::vector<std::string>& words = name_words(column);
      const bool of_the_kind = std::any_of(noun_forms.begin(), noun_forms.end(), [&](const std::string& form) {
        return std::find(words.begin(), words.end(), form) != words.end();
      });
      if (of_the_kind && holds_a_stem(words) && !r_.uses({in_.naming->table_of(owner.first), column})) return true;
    }
    return false;
  }

  // "the extra order information of order 7" over a column extra_order_details,
  // "los otros datos de la cuenta" over otros_datos_cuenta: a noun standing
  // for whatever the answer holds ("information", "datos") stands, with the
  // words said right before it and those after its "of", for a column of a
  // table the statement reads whose name is those words and such a noun. A
  // statement that does not use that column leaves the noun unread.
  void judge_record_nouns_naming_a_column() {
    if (!in_.naming) return;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (tokens_[i].quoted || !vocabulary().is(reading::Construct::Record, tokens_[i].lower)) continue;
      const std::set<std::string> around = words_around_a_record_noun(i);
      if (around.empty()) continue;
      for (const std::string& table : r_.tables)
        for (const NamedElement& column : in_.naming->columns_of_table(table))
          if (named_with_a_record_noun(column, around) && !r_.uses({column.table, column.column})) add(tokens_[i].text);
    }
  }

  // The forms of the words of the noun phrase of token `i`: those right
  // before it, and those after the "of" that follows it.
  std::set<std::string> words_around_a_record_noun(std::size_t i) const {
    std::set<std::string> out;
    const auto take = [&](std::size_t k) {
      for (const std::string& form : lexicon::folded_singular_forms(tokens_[k].lower)) out.insert(form);
    };
    for (std::size_t k = i; k-- > 0 && is_a_word_of_a_noun_phrase(tokens_[k]);) take(k);
    std::size_t k = i + 1;
    if (k >= tokens_.size() || !is_of_word(tokens_[k].lower)) return out;
    for (++k; k < tokens_.size() && tokens_[k].pos == "DET"; ++k) {}
    for (; k < tokens_.size() && is_a_word_of_a_noun_phrase(tokens_[k]); ++k) take(k);
    return out;
  }

  static bool is_a_word_of_a_noun_phrase(const AskToken& t) {
    return !t.quoted && (t.pos == "NOUN" || t.pos == "ADJ" || t.pos == "PROPN");
  }

  // The column's name is words of `around` and one noun standing for
  // whatever the answer holds.
  bool named_with_a_record_noun(const NamedElement& column, const std::set<std::string>& around) const {
    const std::vector<std::string>& words = name_words(column.column);
    if (words.size() < 2) return false;
    std::size_t record_nouns = 0;
    for (const std::string& w : words) {
      if (vocabulary().is(reading::Construct::Record, w)) {
        ++record_nouns;
        continue;
      }
      const std::vector<std::string> forms = lexicon::folded_singular_forms(w);
      if (!around.count(w) && std::none_of(forms.begin(), forms.end(), [&](const std::string& f) { return around.count(f) > 0; }))
        return false;
    }
    return record_nouns == 1;
  }

  // "the tool kinds" answered by a column kind of a table of sheds, beside a
  // table of tools the statement does not read: the word before the
  // column's noun names the records whose kind is asked, and it is no word
  // of the column nor of its table. The word is left unread.
  void judge_phrases_of_another_tables_records() {
    if (!in_.naming) return;
    for (const ElementWords& e : in_.elements) {
      if (e.element.column.empty() || e.words.size() < 2 || !r_.uses({e.element.table, e.element.column})) continue;
      for (const std::string& w : e.words)
        if (names_only_another_tables_records(w, e.element) && !compared_as_its_value(w, e.element)) add(w);
    }
  }

  // "the role Manager" beside a table of managers: the column is compared
  // with the word, a value it stores, not with the other table's records.
  bool compared_as_its_value(const std::string& word, const NamedElement& column) const {
    const std::string folded = lexicon::folded(word);
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      if (is_join(c) || !same_name(c.column.table, column.table) || !same_name(c.column.column, column.column))
        return false;
      return std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& text) {
        return lexicon::folded(text) == folded && (!in_.stored_value || in_.stored_value(c.column, text) == true);
      });
    });
  }

  // "the total fee of the bookings" answered by a column "total fee" of the
  // trips the bookings are joined to, where the bookings keep a fee of
  // their own: the phrase says whose measure it is, and the table after
  // its "of" is credited by the join alone. The phrase is left unread.
  void judge_phrases_of_a_joined_table_with_its_own_column() {
    if (!in_.naming) return;
    for (const ElementWords& e : in_.elements) {
      if (e.element.column.empty() || e.words.empty() || !r_.uses({e.element.table, e.element.column})) continue;
      std::string phrase;
      for (const std::string& w : e.words) phrase += (phrase.empty() ? "" : " ") + w;
      for (const auto& [first, last] : places_of_value(tokens_, phrase)) {
        const std::optional<std::size_t> head = head_noun_of(first, last);
        const std::optional<std::string> owner = table_named_after_of(last + 1);
        if (!head || !owner || same_name(*owner, e.element.table)) continue;
        if (keeps_a_column_named_by(*owner, tokens_[*head])) add(phrase);
      }
    }
  }

  // The head noun of tokens [first, last]: the first noun in Spanish, the
  // last in English.
  std::optional<std::size_t> head_noun_of(std::size_t first, std::size_t last) const {
    std::optional<std::size_t> head;
    for (std::size_t k = first; k <= last && k < tokens_.size(); ++k) {
      if (tokens_[k].pos != "NOUN") continue;
      head = k;
      if (is_spanish(in_.locale)) break;
    }
    return head;
  }

  // The table the statement reads that the noun after a preposition at
  // `i` names ("of the bookings", "de las reservas"); not a preposition of
  // a relation ("in", "por") nor one that asks for a construct ("per").
  std::optional<std::string> table_named_after_of(std::size_t i) const {
    if (i >= tokens_.size() || tokens_[i].pos != "ADP" || is_relation_word(tokens_[i])) return std::nullopt;
    if (std::any_of(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& p) { return p.first <= i && i <= p.last; }))
      return std::nullopt;
    std::size_t k = i + 1;
    while (k < tokens_.size() && tokens_[k].pos == "DET") ++k;
    if (k >= tokens_.size() || tokens_[k].pos != "NOUN") return std::nullopt;
    for (const NamedElement& named : named_by(tokens_[k]))
      if (named.column.empty() && r_.reads_table(named.table)) return named.table;
    return std::nullopt;
  }

  // A column of the table the word names that keeps no key, joins no
  // records of the statement and is not used by it: the table's own
  // measure or detail, left aside.
  bool keeps_a_column_named_by(const std::string& table, const AskToken& word) const {
    std::vector<NamedElement> columns;
    for (const NamedElement& named : named_by(word))
      if (!named.column.empty() && same_name(named.table, table)) columns.push_back(named);
    if (any_used(columns)) return false;
    for (const NamedElement& named : columns) {
      if (in_.naming->is_key(named.table, named.column)) continue;
      const bool joins = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        return is_join(c) && ((same_name(c.column.table, table) && same_name(c.column.column, named.column)) ||
                              (same_name(c.other_column->table, table) && same_name(c.other_column->column, named.column)));
      });
      if (!joins) return true;
    }
    return false;
  }

  // Whether the word is none of the column's or its table's words, and
  // names a table other than the column's that the statement does not read.
  bool names_only_another_tables_records(const std::string& word, const NamedElement& column) const {
    const std::vector<std::string> forms = lexicon::folded_singular_forms(word);
    const auto among = [&](const std::vector<std::string>& words) {
      return std::any_of(words.begin(), words.end(), [&](const std::string& w) {
        return std::find(forms.begin(), forms.end(), lexicon::folded(w)) != forms.end();
      });
    };
    if (among(name_words(column.column)) || among(schema_loader::read_name(column.table).singular_words)) return false;
    bool other_table = false;
    for (const NamedElement& named : in_.naming->named_by(word)) {
      if (same_name(named.table, column.table)) {
        if (named.column.empty() || same_name(named.column, column.column)) return false;
        continue;
      }
      if (named.column.empty() && !r_.reads_table(named.table)) other_table = true;
    }
    return other_table;
  }

  // "the average fee per hike" answered per hike, grouped by the hikes' own
  // key: each group is one record, and its average is that record's value,
  // where the ask averages over the records. The phrase that asked for the
  // groups, or the word of the column, is left unread.
  void judge_averages_of_one_record() {
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select || u.summaries.empty()) continue;
      if (u.summaries.front() != "avg" || !groups_by_the_key_of(u.column.table)) continue;
      const auto group = std::find_if(phrases_.begin(), phrases_.end(),
                                      [](const DemandPhrase& p) { return p.demand == Demand::Group; });
      if (group != phrases_.end()) {
        add(phrase_text(*group));
      } else if (const std::optional<std::size_t> word = word_naming(u.column)) {
        add(tokens_[*word].text);
      }
    }
  }

  // "which hikers are members?" answered by the hikers with a yes/no column
  // of membership shown beside each: the ask says which records keep the
  // state, and a column shown for every record answers another question.
  // A yes/no column a word names is held true or false, grouped by, ordered
  // by or summarised; shown alone, its word is left unread.
  void judge_yes_no_columns_shown() {
    if (!in_.keeps_yes_or_no) return;
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select || !u.summaries.empty()) continue;
      if (used_beyond_the_select_list(u.column) || !in_.keeps_yes_or_no(u.column)) continue;
      if (const std::optional<std::size_t> word = word_naming(u.column)) add(tokens_[*word].text);
    }
  }

  // "the kilns fired after the year 1990" read as a year greater than the
  // kiln's own key, the phrase of the records taken for their key: a key
  // only tells records apart, and no value of a record is more or less
  // than it.
  void judge_columns_ordered_against_their_own_key() {
    if (!in_.naming) return;
    for (const Comparison& c : r_.comparisons) {
      if (!c.other_column || c.with_query || !is_ordering_comparison(c)) continue;
      if (!same_name(c.column.table, c.other_column->table)) continue;
      for (const ColumnRef* side : {&c.column, &*c.other_column})
        if (in_.naming->is_key(side->table, side->column)) {
          add("compared with the key " + side->column);
          break;
        }
    }
  }

  // "the towns having over 2 depots, ranked by their number of depots" with
  // a column name found for "number" by a likeness of spelling, its largest
  // value shown and ordered by: the column is in the statement for a phrase
  // that names nothing of it, a guess of the matcher the ask never made. Its
  // phrase is left unread, whatever else explains the phrase's words (a
  // construct, a value compared), unless a word of the ask names the column
  // itself or a condition of the ask compares it. A key shown as it is beside
  // the records only tells which records they are.
  void judge_columns_found_by_a_likeness() {
    for (const ElementWords& e : in_.elements) {
      if (e.element.column.empty() || e.words.empty() || e.match >= 100 || !element_used(e.element)) continue;
      if (found_by_its_names(e) || word_naming({e.element.table, e.element.column}) || compares_element(e.element) ||
          initials_in_the_ask(e.element.column) || key_shown_as_it_is({e.element.table, e.element.column}))
        continue;
      std::string phrase;
      for (const std::string& w : e.words) phrase += (phrase.empty() ? "" : " ") + w;
      add(phrase);
    }
  }

  // "the given names of the hikers with three hikes" answered by the hikers
  // grouped by their names and shown by a count alone: the columns the ask
  // names are grouped by and never shown, so no row tells whose count it is.
  void judge_columns_grouped_unshown() {
    for (const ColumnUse& g : r_.columns) {
      if (g.clause != Clause::GroupBy || g.query_depth != 0) continue;
      // The largest or smallest value of a column grouped by is its value.
      const bool shown = std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
        const bool as_it_is = u.summaries.empty() || u.summaries.front() == "max" || u.summaries.front() == "min";
        return u.clause == Clause::Select && u.query_depth == 0 && as_it_is &&
               same_name(u.column.column, g.column.column) && same_name(u.column.table, g.column.table);
      });
      if (shown) continue;
      if (const std::optional<std::size_t> word = word_naming(g.column)) add(tokens_[*word].text);
    }
  }

  // "the total number of parts used on each job" read of a table of the
  // parts of jobs grouped by its whole key: each group is one record (a
  // table joined by its whole key adding one row to it), so the count of
  // every group is one. The ask meant groups of several records (every
  // job's parts), which the statement does not form, so the group phrase is
  // left unread. A total or an extreme of one record is its own value,
  // which "the berths kept for every quay" of a column of berths asks; of
  // a record of links, keyed by what it links ("the total quantity of parts
  // per job"), the group word names one of its references, not each link.
  void judge_summaries_of_one_record_a_group() {
    if (!in_.naming || !r_.grouped || r_.summaries.empty() || r_.nested_queries > 0 || r_.tables.empty() ||
        r_.tables.size() > 2 || !r_.set_operations.empty())
      return;
    const auto grouped_by = [&](const ColumnRef& column) {
      return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& g) {
        return g.clause == Clause::GroupBy && g.query_depth == 0 && same_name(g.column.table, column.table) &&
               same_name(g.column.column, column.column);
      });
    };
    const auto keys_of = [&](const std::string& table) {
      std::vector<ColumnRef> keys;
      for (const NamedElement& e : in_.naming->columns_of_table(table))
        if (in_.naming->is_key(e.table, e.column)) keys.push_back({e.table, e.column});
      return keys;
    };
    // The other table read is joined by its whole key: one row of it a record.
    const auto joined_by_its_key = [&](const std::string& table) {
      const std::vector<ColumnRef> keys = keys_of(table);
      return !keys.empty() && std::all_of(keys.begin(), keys.end(), [&](const ColumnRef& key) {
        return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
          return u.joins && same_name(u.column.table, key.table) && same_name(u.column.column, key.column);
        });
      });
    };
    bool one_record_a_group = false, one_link_a_group = false;
    for (const std::string& table : r_.tables) {
      const std::vector<ColumnRef> keys = keys_of(table);
      if (keys.empty() || !std::all_of(keys.begin(), keys.end(), grouped_by)) continue;
      one_record_a_group = std::all_of(r_.tables.begin(), r_.tables.end(), [&](const std::string& other) {
        return same_name(other, table) || joined_by_its_key(other);
      });
      if (one_record_a_group) {
        one_link_a_group = keys.size() > 1;
        break;
      }
    }
    // A count the ask does not say (one a record beside its values) shows
    // no more than a one; a count it says, or one compared, is the answer.
    const bool summary_asked = r_.having || std::any_of(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& p) {
      if (p.demand == Demand::Count) return true;
      return one_link_a_group && (p.demand == Demand::Sum || p.demand == Demand::Average ||
                                  p.demand == Demand::Maximum || p.demand == Demand::Minimum);
    });
    if (!one_record_a_group || !summary_asked || (!one_link_a_group && !r_.summaries.count("count"))) return;
    bool said = false;
    for (const DemandPhrase& p : phrases_)
      if (p.demand == Demand::Group) {
        add(phrase_text(p));
        said = true;
      }
    if (said) return;
    for (const ColumnUse& g : r_.columns)
      if (g.clause == Clause::GroupBy && g.query_depth == 0)
        if (const std::optional<std::size_t> word = word_naming(g.column)) {
          add(tokens_[*word].text);
          return;
        }
  }

  // "each name and the total number of operators with over 10 trips"
  // answered by the count of those operators alone: the groups a count
  // condition keeps are counted in a derived table, so a column of theirs
  // the ask names (not one it compares) is shown on no row.
  void judge_columns_of_counted_groups() {
    if (!r_.counts_kept_groups) return;
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 1 || u.clause != Clause::Select || !u.summaries.empty()) continue;
      const bool compared = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        return same_name(c.column.column, u.column.column) && same_name(c.column.table, u.column.table);
      });
      if (compared) continue;
      if (const std::optional<std::size_t> word = word_naming(u.column)) add(tokens_[*word].text);
    }
  }

  // "the commissions whose price is above the average price of commissions
  // by Wen Li": a value said in the phrase of the summary a column is
  // compared with keeps the records that summary measures. A statement that
  // keeps it of the compared records instead (and measures every record)
  // answers another question, so the value is left unread.
  void judge_values_said_of_a_compared_summary() {
    const bool compared_with_a_query = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [](const Comparison& c) {
      return c.with_query && c.query_depth == 0 && c.clause == Clause::Where;
    });
    if (!compared_with_a_query) return;
    for (const DemandPhrase& p : phrases_) {
      if (p.demand != Demand::Average && p.demand != Demand::Maximum && p.demand != Demand::Minimum &&
          p.demand != Demand::Sum)
        continue;
      if (!after_a_comparison(p.first)) continue;
      // The summary's phrase runs to the end of its clause.
      std::size_t end = p.last + 1;
      while (end < tokens_.size() && (!ends_a_summary_phrase(end) || qualifies_the_measured_records(p.last, end))) ++end;
      for (const Comparison& c : r_.comparisons) {
        if (c.query_depth != 0 || c.clause != Clause::Where || c.with_query || c.other_column) continue;
        if (kept_in_a_nested_query_as_well(c)) continue;
        for (const std::string& value : c.texts)
          if (said_between(value, p.last + 1, end)) add(value);
        for (const std::string& value : c.numbers)
          if (said_between(value, p.last + 1, end)) add(value);
      }
    }
  }

  // A comparison phrase ("above", "more than") before the summary, in its
  // clause.
  bool after_a_comparison(std::size_t first) const {
    return std::any_of(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& q) {
      if (q.demand != Demand::Comparison || q.last >= first) return false;
      for (std::size_t k = q.last + 1; k < first; ++k)
        if (ends_a_summary_phrase(k)) return false;
      return true;
    });
  }

  // A word that ends the noun phrase of a summary: a verb, a conjunction,
  // a relative word or a mark between clauses.
  bool ends_a_summary_phrase(std::size_t k) const {
    const AskToken& t = tokens_[k];
    return t.pos == "VERB" || t.pos == "AUX" || t.pos == "CCONJ" || t.pos == "SCONJ" || t.tag == "WDT" ||
           t.tag == "WP" || t.lower == "," || t.lower == ";" || t.lower == "?" || t.lower == ".";
  }

  // "how many drivers ran routes for the depot Hilltop", where both the
  // routes and the drivers refer to depots: the value's phrase hangs on the
  // noun of the routes, so the depot is the one the routes refer to. A
  // statement that reaches the value's table only through other records
  // (each driver's own depot) answers another ask; the value is left unread.
  void judge_values_reached_through_other_records() {
    if (!in_.naming || !in_.links_between) return;
    for (const Comparison& c : r_.comparisons) {
      if (c.query_depth != 0 || c.clause != Clause::Where || c.other_column || c.with_query || c.texts.empty())
        continue;
      const std::string& valued = c.column.table;
      const std::set<std::string> joined = r_.joined_to(valued);
      if (joined.empty()) continue;
      for (const std::string& text : c.texts) {
        const auto place = position_of_value(tokens_, text);
        if (!place) continue;
        const std::optional<std::string> owner = table_of_the_noun_before_the_value(place->first, valued);
        if (!owner || !r_.reads_table(*owner)) continue;
        if (std::any_of(joined.begin(), joined.end(), [&](const std::string& t) { return same_name(t, *owner); }))
          continue;
        if (!in_.links_between(*owner, valued).empty()) add(text);
      }
    }
  }

  // The table, other than the value's own, that the noun before the
  // preposition ahead of a value names ("routes for the depot Hilltop"):
  // the value's article and the nouns of its own table are passed over.
  std::optional<std::string> table_of_the_noun_before_the_value(std::size_t first, const std::string& valued) const {
    const auto names_the_table = [&](const AskToken& t, const std::string& table) {
      const std::vector<NamedElement>& named = named_by(t);
      return std::any_of(named.begin(), named.end(),
                         [&](const NamedElement& e) { return e.column.empty() && same_name(e.table, table); });
    };
    std::size_t k = first;
    while (k > 0 && (tokens_[k - 1].pos == "DET" || names_the_table(tokens_[k - 1], valued))) --k;
    if (k < 2 || tokens_[k - 1].pos != "ADP") return std::nullopt;
    const AskToken& noun = tokens_[k - 2];
    if (noun.pos != "NOUN") return std::nullopt;
    for (const NamedElement& e : named_by(noun))
      if (e.column.empty() && !same_name(e.table, valued)) return e.table;
    return std::nullopt;
  }

  // "the mean toll of barges loaded in May": a participle right after
  // the noun of the summary's "of" phrase (which the tagger may read as a
  // verb in the past) says which of those records the summary measures, as
  // a relative clause would; the phrase goes on.
  bool qualifies_the_measured_records(std::size_t summary_last, std::size_t k) const {
    const AskToken& t = tokens_[k];
    const bool participle = t.tag == "VBN" || t.tag == "VBD" || t.tag == "VBG";
    if (t.pos != "VERB" || !participle || k < summary_last + 3) return false;
    const std::string& before = tokens_[k - 1].pos;
    if (before != "NOUN" && before != "PROPN") return false;
    for (std::size_t j = summary_last + 1; j + 1 < k; ++j)
      if (tokens_[j].pos == "ADP") return true;
    return false;
  }

  bool kept_in_a_nested_query_as_well(const Comparison& outer) const {
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth > 0 && same_name(c.column.column, outer.column.column) &&
             same_name(c.column.table, outer.column.table) && c.texts == outer.texts && c.numbers == outer.numbers;
    });
  }

  // Whether the value's first word is a token in [first, end).
  bool said_between(const std::string& value, std::size_t first, std::size_t end) const {
    const std::vector<std::string> words = detail::split_words(value);
    if (words.empty()) return false;
    const std::string word = lexicon::folded(words.front());
    for (std::size_t k = first; k < end && k < tokens_.size(); ++k)
      if (lexicon::folded(tokens_[k].text) == word) return true;
    return false;
  }

  // "for each venue, how many bookings were made for its rooms?" answered
  // by a count per venue and room: the one group the ask names is the
  // venue's, and the statement also groups by the key of records that refer
  // to the venue's (many of them to a venue) and that no group word names,
  // so each row summarises only some of a venue's bookings. Records the group's
  // own refer to (a telescope's one type) split no group.
  void judge_records_grouped_beside_the_asked_group() {
    if (!in_.naming || r_.summaries.empty()) return;
    const bool summarised = std::any_of(r_.columns.begin(), r_.columns.end(), [](const ColumnUse& u) {
      return u.clause == Clause::Select && u.query_depth == 0 && !u.summaries.empty();
    });
    if (!summarised) return;
    std::set<std::string> grouped_tables;  // the tables the group phrases name
    std::vector<const DemandPhrase*> groups;
    for (const DemandPhrase& p : phrases_) {
      if (p.demand != Demand::Group) continue;
      groups.push_back(&p);
      for (std::size_t k : noun_after(p))
        for (const NamedElement& e : named_by(tokens_[k]))
          if (e.column.empty()) grouped_tables.insert(lexicon::folded(e.table));
    }
    if (groups.size() != 1 || grouped_tables.empty()) return;
    for (const ColumnUse& g : r_.columns) {
      if (g.clause != Clause::GroupBy || g.query_depth != 0) continue;
      if (grouped_tables.count(lexicon::folded(g.column.table))) continue;
      if (!in_.naming->is_key(g.column.table, g.column.column)) continue;
      // The key of records of another table, many to each group, grouped by
      // as well.
      const bool many_to_a_group = std::any_of(grouped_tables.begin(), grouped_tables.end(), [&](const std::string& t) {
        return std::any_of(r_.tables.begin(), r_.tables.end(), [&](const std::string& table) {
          return lexicon::folded(table) == t && refers_to(g.column.table, table);
        });
      });
      if (!many_to_a_group) continue;
      add(phrase_text(*groups.front()));
      return;
    }
  }

  bool used_beyond_the_select_list(const ColumnRef& column) const {
    const auto same = [&](const ColumnRef& other) {
      return same_name(other.column, column.column) && same_name(other.table, column.table);
    };
    return std::any_of(r_.columns.begin(), r_.columns.end(),
                       [&](const ColumnUse& u) { return u.clause != Clause::Select && same(u.column); }) ||
           std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) { return same(c.column); });
  }

  // A number ordered against a column as a text ("berth > '20'"):
  // texts order by their characters ('95' > '118'), so no comparison of
  // numbers was made of the ask's number.
  void judge_numbers_ordered_as_text() {
    for (const Comparison& c : r_.comparisons) {
      if (c.op != "<" && c.op != ">" && c.op != "<=" && c.op != ">=" && c.op != "between") continue;
      for (const std::string& text : c.texts)
        if (detail::number_of_token(text, "en")) add(text);
    }
  }

  // A summary of a column the same statement holds equal to a value ("the
  // smallest tonnage ... WHERE tonnage = 1998") answers that value: the value
  // was said of something else, so it is not accounted for.
  void judge_summaries_of_one_value() {
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select || u.summaries.empty()) continue;
      const std::string& f = u.summaries.front();
      if (f != "min" && f != "max" && f != "avg" && f != "sum") continue;
      for (const Comparison& c : r_.comparisons) {
        if (c.query_depth != 0 || c.clause != Clause::Where || c.negated || c.other_column || c.with_query ||
            c.pattern || !c.summaries.empty() || (c.op != "=" && c.op != "like"))
          continue;
        if (!same_name(c.column.column, u.column.column) || !same_name(c.column.table, u.column.table)) continue;
        for (const std::string& value : c.numbers) add(value);
        if (shows_the_compared_value_per_group(u)) continue;
        for (const std::string& value : c.texts) add(value);
      }
    }
  }

  // "which tours does Ana Ruiz guide?" answered by the guides' names held
  // equal to Ana Ruiz: every column shown is one the ask gives the value of,
  // and no word names them or their records, so the rows only say back what
  // was asked, and what the ask wants ("tours") was read into nothing shown.
  // The values are left unread, where nothing else is.
  void judge_columns_shown_as_their_asked_values() {
    if (!out_.empty() || r_.grouped || !r_.set_operations.empty() || says_a_record_or_person_word()) return;
    std::vector<const Comparison*> pinned;
    bool shown = false;
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select) continue;
      if (!u.summaries.empty() || u.column.column == "*") return;
      const auto held = std::find_if(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        return holds_a_value_asked(c) && same_name(c.column.table, u.column.table) &&
               same_name(c.column.column, u.column.column);
      });
      if (held == r_.comparisons.end() || records_of_the_column_named(u.column)) return;
      shown = true;
      pinned.push_back(&*held);
    }
    if (!shown || !asks_beyond_the_values(pinned)) return;
    for (const Comparison* c : pinned) {
      for (const std::string& value : c->numbers) add(value);
      for (const std::string& value : c->texts) add(value);
    }
  }

  // "who is Ana Ruiz?" read as the frame and the name: nothing is asked of
  // the records beyond the values compared.
  bool asks_beyond_the_values(const std::vector<const Comparison*>& pinned) const {
    std::set<std::string> values;
    for (const Comparison* c : pinned)
      for (const auto* list : {&c->texts, &c->numbers})
        for (const std::string& value : *list)
          for (const std::string& w : detail::split_words(value)) values.insert(lowered(w));
    return std::any_of(naming_tokens().begin(), naming_tokens().end(), [&](const AskToken& t) {
      return !t.quoted && t.pos != "PUNCT" && !is_frame_word(in_.locale, t.lower) &&
             !(in_.is_presentation_word && in_.is_presentation_word(t.lower)) && !values.count(t.lower);
    });
  }

  // "the guide named Ana Ruiz": a word of the ask names the records shown, or
  // the column itself, so the rows are the records asked for.
  bool records_of_the_column_named(const ColumnRef& column) const {
    if (word_naming(column)) return true;
    for (const AskToken& t : naming_tokens()) {
      if (t.quoted) continue;
      const std::vector<NamedElement>& named = named_by(t);
      if (std::any_of(named.begin(), named.end(),
                      [&](const NamedElement& e) { return e.column.empty() && same_name(e.table, column.table); }))
        return true;
    }
    return false;
  }

  // "every detail of depot Leeds": a noun standing for whatever the answer
  // holds asks for the record itself, shown by its name; so does a pronoun
  // asking for a person ("who").
  bool says_a_record_or_person_word() const {
    return std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) {
      return !t.quoted && (vocabulary().is(reading::Construct::Record, t.lower) ||
                           vocabulary().is(reading::Construct::Person, t.lower));
    });
  }

  // A comparison of the outer query holding its column to values the ask
  // gives whole (equal to one, or one of several).
  static bool holds_a_value_asked(const Comparison& c) {
    return c.query_depth == 0 && c.clause == Clause::Where && !c.negated && !c.other_column && !c.with_query &&
           !c.pattern && c.summaries.empty() && (c.op == "=" || c.op == "like" || c.op == "in") &&
           (!c.texts.empty() || !c.numbers.empty());
  }

  // "the crews with a total load above 90": a comparison right after a sum
  // or an average of a column compares that summary, one value per group.
  // A statement that compares the rows' own values of the column ("load >
  // 90") answers another ask: the summary's words are left unread.
  void judge_rows_compared_for_a_summary() {
    for (const DemandPhrase& p : phrases_) {
      if (p.demand != Demand::Comparison) continue;
      std::optional<DemandPhrase> summary = summary_of_the_column_before(p);
      if (!summary) summary = summary_of_the_column_after(p);
      if (summary) add(phrase_text(*summary));
    }
  }

  // "more than 4 players per booking on average": the average said after
  // the number and the column compared (and a "per" phrase of the records
  // it is taken over) summarises what the comparison compares.
  std::optional<DemandPhrase> summary_of_the_column_after(const DemandPhrase& p) const {
    bool column_named = false;
    bool after_a_group_word = false;
    for (std::size_t k = p.last + 1; k < tokens_.size(); ++k) {
      const auto phrase = std::find_if(phrases_.begin(), phrases_.end(),
                                       [&](const DemandPhrase& q) { return q.first <= k && k <= q.last; });
      if (phrase != phrases_.end() && (phrase->demand == Demand::Sum || phrase->demand == Demand::Average))
        return column_named ? std::optional<DemandPhrase>(*phrase) : std::nullopt;
      if (phrase != phrases_.end() && phrase->demand == Demand::Group) {
        after_a_group_word = true;
        k = phrase->last;
        continue;
      }
      const AskToken& t = tokens_[k];
      // The records a "per" phrase takes the summary over (a noun the
      // tagger may take for a verb's -ing form).
      if (after_a_group_word && names_a_table_alone(t)) continue;
      if (t.pos == "CCONJ" || t.pos == "VERB" || t.pos == "AUX" || t.tag == "WDT" || t.lower == ",") break;
      if (t.pos == "NUM") continue;
      if (is_function_word(in_.locale, t.lower)) continue;
      if (!after_a_group_word && compares_rows_of_a_column_named_by(t)) {
        column_named = true;
        continue;
      }
      break;
    }
    return std::nullopt;
  }

  bool names_a_table_alone(const AskToken& t) const {
    const std::vector<NamedElement>& named = named_by(t);
    return std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); });
  }

  // The sum or average phrase in the words right before the comparison
  // phrase `p`, where those words are only that phrase, function words and
  // words naming a column the statement both summarises and compares row by
  // row as `p` asks. (A word of the column's own name, "total" of a column
  // total_amount, asks for no summary.)
  std::optional<DemandPhrase> summary_of_the_column_before(const DemandPhrase& p) const {
    std::optional<DemandPhrase> summary;
    bool column_named = false;
    for (std::size_t k = p.first; k-- > 0;) {
      const auto in_summary = std::find_if(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& q) {
        return (q.demand == Demand::Sum || q.demand == Demand::Average) && q.first <= k && k <= q.last &&
               !compares_rows_of_a_column_named_by(tokens_[k]);
      });
      if (in_summary != phrases_.end()) {
        summary = *in_summary;
        k = in_summary->first;
        continue;
      }
      const AskToken& t = tokens_[k];
      if (is_function_word(in_.locale, t.lower)) continue;
      if (!compares_rows_of_a_column_named_by(t)) break;
      column_named = true;
    }
    return summary && column_named ? summary : std::nullopt;
  }

  bool compares_rows_of_a_column_named_by(const AskToken& t) const {
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth == 0 && c.clause == Clause::Where && c.summaries.empty() && !c.other_column &&
             !c.with_query && is_ordering_comparison(c) && (names_column(t, c.column) || in_the_words_found_for(t, c.column)) &&
             shows_a_summary_of(c.column);
    });
  }

  // "response time" found for a column ResponseMins: a word of the phrase
  // the binding found the column for, which the schema's names alone do not
  // give it. A word naming a table and not the column ("the parcels with a
  // load above 30") is the records', not the column's.
  bool in_the_words_found_for(const AskToken& t, const ColumnRef& column) const {
    // A word of a phrase asking for a construct ("total") is the phrase's.
    if (&t >= tokens_.data() && &t < tokens_.data() + tokens_.size() &&
        in_phrase_[static_cast<std::size_t>(&t - tokens_.data())])
      return false;
    const std::vector<NamedElement>& named = named_by(t);
    const bool names_a_table = std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); });
    const bool names_the_column = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) { return is_element(e, column); });
    if (names_a_table && !names_the_column) return false;
    return std::any_of(in_.elements.begin(), in_.elements.end(), [&](const ElementWords& e) {
      return !e.element.column.empty() && same_name(e.element.column, column.column) &&
             (column.table.empty() || same_name(e.element.table, column.table)) &&
             std::find(e.words.begin(), e.words.end(), t.lower) != e.words.end();
    });
  }

  bool shows_a_summary_of(const ColumnRef& column) const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
      return u.query_depth == 0 && u.clause == Clause::Select && !u.summaries.empty() &&
             (u.summaries.front() == "sum" || u.summaries.front() == "avg") && u.column == column;
    });
  }

  // "the number of female members (sex F) in each town": beside the groups
  // the largest or the smallest value of a column held equal to one text
  // is that text, shown for each group; no word asks for an extreme, so
  // none was said of something else. (A number held so may be a year said
  // of other records: it stays judged.)
  bool shows_the_compared_value_per_group(const ColumnUse& u) const {
    const std::string& f = u.summaries.front();
    if (!r_.grouped || u.summaries.size() != 1 || (f != "max" && f != "min")) return false;
    return std::none_of(phrases_.begin(), phrases_.end(), [](const DemandPhrase& p) {
      return p.demand == Demand::Maximum || p.demand == Demand::Minimum || p.demand == Demand::Extreme;
    });
  }

  // The rows are ordered by what the ask names or measures: the first key
  // of the outermost order is a column a word names, the measure of a
  // superlative, or a summary.
  // The rows are ordered by what the ask names or measures: the first key
  // of the outermost order is a column a word names, a grouping key (periods
  // in their order), a summary, or the measure of a superlative (one whose
  // measure no word tells is the conversion's reading of it).
  // "the first names of the owners": "first" and the word after it name one
  // column (first_name, last_name); the ask asks for no record at an end, so
  // a statement that keeps the first or last record reads the word twice.
  void judge_ordinals_of_column_names() {
    // A limit on the one row of an ungrouped summary ("how many loans does
    // the patron with first name Ida have") keeps every row there is.
    const bool keeps_an_end = (r_.limit.has_value() && !summarises_into_one_row()) ||
                              std::any_of(r_.columns.begin(), r_.columns.end(), [](const ColumnUse& u) {
      return u.query_depth > 0 && u.clause == Clause::Select && !u.summaries.empty() &&
             (u.summaries.front() == "min" || u.summaries.front() == "max");
    });
    if (!keeps_an_end) return;
    for (const DemandPhrase& p : phrases_)
      if (p.demand == Demand::Extreme || p.demand == Demand::Maximum || p.demand == Demand::Minimum) return;
    for (std::size_t i = 0; i + 1 < tokens_.size(); ++i) {
      if (!reading::is_word_in_either_language(reading::Construct::Ordinal, tokens_[i].lower)) continue;
      const std::vector<NamedElement>& own = named_by(tokens_[i]);
      for (const NamedElement& next : named_by(tokens_[i + 1]))
        if (!next.column.empty() && std::find(own.begin(), own.end(), next) != own.end() &&
            r_.uses({next.table, next.column}))
          add(tokens_[i].text);
    }
  }

  // "the first patron", "el último socio": a limit word before a word that
  // names the records asks for the record at an end; a statement that keeps
  // every record (no limit, order, minimum or maximum) leaves that word unread,
  // though the label of a column it shows ("First Name") holds the word.
  void judge_ordinals_of_records() {
    if (!in_.is_limit_word || r_.limit.has_value() || !r_.order.empty() || keeps_an_end_by_a_summary()) return;
    for (const DemandPhrase& p : phrases_)
      if (p.demand == Demand::Extreme || p.demand == Demand::Maximum || p.demand == Demand::Minimum) return;
    for (std::size_t i = 0; i + 1 < tokens_.size(); ++i) {
      if (!in_.is_limit_word(tokens_[i].lower) || !names_a_table_read(i + 1)) continue;
      // "the first patron name": the word after the records' noun makes the
      // column's name with the limit word.
      const bool labels_a_column = (i + 2 < tokens_.size() && names_a_used_column_with(i, i + 2)) ||
                                   (i > 0 && !names_a_table_read(i - 1) && names_a_used_column_with(i - 1, i));
      if (!labels_a_column) add(tokens_[i].text);
    }
  }

  bool names_a_table_read(std::size_t k) const {
    const std::vector<NamedElement>& named = named_by(tokens_[k]);
    return std::any_of(named.begin(), named.end(),
                       [&](const NamedElement& e) { return e.column.empty() && r_.reads_table(e.table); });
  }

  // A subquery keeps the record at an end by its minimum or maximum.
  bool keeps_an_end_by_a_summary() const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [](const ColumnUse& u) {
      return !u.summaries.empty() && (u.summaries.front() == "min" || u.summaries.front() == "max");
    });
  }

  // Two words that together name one column the statement uses ("first
  // name" of first_name).
  bool names_a_used_column_with(std::size_t a, std::size_t b) const {
    const std::vector<NamedElement>& own = named_by(tokens_[a]);
    for (const NamedElement& e : named_by(tokens_[b]))
      if (!e.column.empty() && std::find(own.begin(), own.end(), e) != own.end() && r_.uses({e.table, e.column}))
        return true;
    return false;
  }

  // The outermost query shows summaries only and groups nothing: one row.
  bool summarises_into_one_row() const {
    bool shown = false;
    for (const ColumnUse& u : r_.columns) {
      if (u.query_depth != 0) continue;
      if (u.clause == Clause::GroupBy) return false;
      if (u.clause != Clause::Select) continue;
      if (u.summaries.empty()) return false;
      shown = true;
    }
    return shown && r_.set_operations.empty();
  }

  // "the last order", "hired first": a limit word the conversion read as a
  // superlative by itself orders the rows by the moments of the records.
  bool ordered_by_a_limit_word_read_as_superlative(const ColumnRef& column) const {
    if (!in_.is_limit_word || !in_.naming || !in_.naming->holds_moments(column.table, column.column)) return false;
    return std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) {
      return in_.read_words.count(t.lower) && in_.is_limit_word(t.lower);
    });
  }

  void judge_order_keys() {
    for (const OrderKey& k : r_.order) {
      if (k.query_depth != 0) continue;
      if (!k.column || !k.summaries.empty() || k.column->column == "*" || k.column->table.empty()) return;
      if (word_naming(*k.column)) return;
      // Rows in the order of their records' keys, all of them shown: no
      // claim of the answer where the ask asks for no order or extreme.
      if (orders_only_by_keys() && !asks_for_an_order()) return;
      for (const ColumnUse& u : r_.columns)
        if (u.clause == Clause::GroupBy && u.column == *k.column) return;
      for (const DemandPhrase& p : phrases_) {
        if (p.demand != Demand::Extreme && p.demand != Demand::Maximum && p.demand != Demand::Minimum &&
            p.demand != Demand::Order)
          continue;
        if (in_.read_words.count(tokens_[p.first].lower)) return;
        if (p.demand == Demand::Order && orders_the_records_by_what_they_are_called(p, *k.column)) return;
        if (counts(p)) continue;  // ordered by a count, not by a column
        const std::vector<NamedElement> m = measures(p);
        // An order between two ends ("from the heaviest to the lightest")
        // ranks by what its ends measure, as a superlative does.
        const bool ranks = p.demand != Demand::Order || p.last > p.first;
        if ((m.empty() && ranks) || is_measure(m, *k.column)) return;
      }
      if (ordered_by_a_limit_word_read_as_superlative(*k.column)) return;
      add("order by " + k.column->column);
      return;
    }
  }

  // "the matches won by the visitors": a "by" before words that name the
  // schema orders, groups, or names the doer a condition compares; a
  // statement that does none of these leaves it unexplained.
  void judge_by_words() {
    const bool orders =
        std::any_of(r_.order.begin(), r_.order.end(), [](const OrderKey& k) { return k.query_depth == 0; });
    if (orders || r_.grouped) return;
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      const AskToken& by = tokens_[i];
      if (in_phrase_[i] || by.quoted || !reading::is_word_in_either_language(reading::Construct::By, by.lower)) continue;
      // "managed by Ana": the verb before it relates what the statement links.
      if (i > 0 && related_by_a_verb_.count(i - 1)) continue;
      // "ordered by", "grouped by": the phrase before it says what is missing.
      if (std::any_of(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& p) { return p.last + 1 == i; }))
        continue;
      // "by players from Nigeria", "by the rafts in Sabie": doers named in
      // the plural, narrowed by a value the statement compares.
      const bool doers = [&] {
        std::size_t k = i + 1;
        if (k < tokens_.size() && tokens_[k].pos == "DET") ++k;
        return k < tokens_.size() && (tokens_[k].tag == "NNS" || tokens_[k].tag == "NNPS");
      }();
      bool names = false, compared = false;
      for (std::size_t k = i + 1; k < tokens_.size() && k <= i + 4; ++k) {
        const AskToken& t = tokens_[k];
        if (t.pos == "PUNCT" || t.lower == "," || vocabulary().is(reading::Construct::Joint, t.lower)) break;
        if (t.quoted || is_function_word(in_.locale, t.lower)) continue;
        if (doers && in_compared_literal(t)) compared = true;
        for (const NamedElement& e : named_by(t)) {
          names = true;
          compared = compared || compares_element(e);
        }
      }
      if (names && !compared) add(by.text);
    }
  }

  // "whose name contains Paint": a part of the column's text, which only a
  // pattern on that column compares (an equality of another column that
  // stores "paint" does not).
  bool says_a_part_of_a_text(const std::string& w) const {
    const std::optional<std::string> kind = vocabulary().value_of(reading::Construct::Pattern, w);
    return kind && reading::pattern_kind_named(*kind) == reading::PatternKind::Contains;
  }

  void judge_column_contains() {
    for (std::size_t i = 1; i < tokens_.size(); ++i) {
      if (tokens_[i].quoted || !says_a_part_of_a_text(tokens_[i].lower)) continue;
      std::size_t k = i - 1;
      while (k > 0 && is_function_word(in_.locale, tokens_[k].lower)) --k;
      const std::vector<NamedElement>& named = named_by(tokens_[k]);
      if (std::none_of(named.begin(), named.end(), [](const NamedElement& e) { return !e.column.empty(); })) continue;
      const bool matched_as_a_part = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        return c.pattern && std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
                 return !e.column.empty() && is_element(e, c.column);
               });
      });
      if (!matched_as_a_part) add(tokens_[i].text);
    }
  }

  // "What year did the lift North Face open?" over a status 'open' and a
  // column opened_year: one word is read twice, as the value the status is
  // compared with and as the verb whose past form names the column shown.
  // It says one of the two, and the statement answers the ask only as the
  // other one.
  void judge_a_word_read_as_a_value_and_a_column() {
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    for (const AskToken& t : tokens_) {
      if (t.quoted || !detail::has_letter(t.text)) continue;
      const std::vector<std::string> word = forms(t);
      const auto is_the_word = [&](const std::string& text) {
        return std::find(word.begin(), word.end(), lexicon::folded(text)) != word.end();
      };
      // (The tagger may take the verb after "did" for an adjective.)
      const auto a_form_of_the_verb = [&](const std::string& name_word) {
        const std::string name = lowered(name_word);
        if (name == t.lower) return false;
        const std::vector<std::string> bases = lex.verb_bases(name);
        return std::find(bases.begin(), bases.end(), t.lower) != bases.end();
      };
      for (const Comparison& c : r_.comparisons) {
        if (is_join(c) || c.pattern || std::none_of(c.texts.begin(), c.texts.end(), is_the_word)) continue;
        const bool verb_of_another = std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
          if (u.joins || same_name(u.column.column, c.column.column) || !same_name(u.column.table, c.column.table))
            return false;
          const std::vector<std::string>& words = name_words(u.column.column);
          return std::any_of(words.begin(), words.end(), a_form_of_the_verb);
        });
        if (verb_of_another) {
          add(t.text);
          break;
        }
      }
    }
  }

  // "the lifts with Express in their name", "sin Norte en el nombre": a
  // value said to be inside the column the words after it name is a part of
  // the column's text, which only a pattern on that column compares; a
  // comparison of the whole value keeps only the records it is all of.
  void judge_value_said_inside_its_column() {
    for (std::size_t i = 1; i + 1 < tokens_.size(); ++i) {
      if (tokens_[i].quoted || !is_word_of_class(in_.locale, WordClass::Inside, tokens_[i].lower)) continue;
      std::size_t k = i + 1;
      while (k + 1 < tokens_.size() && is_function_word(in_.locale, tokens_[k].lower)) ++k;
      const std::vector<NamedElement>& named = named_by(tokens_[k]);
      const std::vector<std::string> value = forms(tokens_[i - 1]);
      const bool compared_whole = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        return !is_join(c) && !c.pattern && a_text_of(c, value) &&
               std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
                 return !e.column.empty() && is_element(e, c.column);
               });
      });
      if (compared_whole) add(tokens_[i].text);
    }
  }

  // "the staff whose manager is Cleo Diaz": the value is said of the column
  // the words name, compared with it or through the join it goes by (a key
  // to another table); compared only with other columns of the record
  // (its own first and last name) it answers another question.
  bool is_whose_word(const std::string& lowered) const {
    return is_word_of_class(in_.locale, WordClass::Whose, lowered);
  }

  void judge_whose_column_is() {
    const auto is_copula = [&](const AskToken& t) { return is_word_of_class(in_.locale, WordClass::Copula, t.lower); };
    for (std::size_t i = 0; i + 2 < tokens_.size(); ++i) {
      if (!is_whose_word(tokens_[i].lower)) continue;
      std::vector<NamedElement> named;
      std::size_t k = i + 1;
      for (; k < tokens_.size() && k <= i + 3 && !is_copula(tokens_[k]); ++k)
        for (const NamedElement& e : named_by(tokens_[k]))
          if (!e.column.empty()) named.push_back(e);
      if (named.empty() || k >= tokens_.size() || !is_copula(tokens_[k]) || k + 1 >= tokens_.size()) continue;
      const auto said_of = [&](const NamedElement& e) {
        return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
          if (!is_join(c)) return is_element(e, c.column);
          // through a join to another table
          return (is_element(e, c.column) || is_element(e, *c.other_column)) &&
                 !same_name(c.column.table, c.other_column->table);
        });
      };
      if (std::none_of(named.begin(), named.end(), said_of)) add(tokens_[k - 1].text);
    }
  }

  // "the pupils whose surname begins with K": the column after the
  // relative word is one of the records named before it; a condition on
  // another table's column of that name (a tutor's surname) is said of
  // other records.
  void judge_whose_owner() {
    for (std::size_t i = 1; i + 1 < tokens_.size(); ++i) {
      if (!is_whose_word(tokens_[i].lower)) continue;
      std::optional<std::string> owner;
      for (std::size_t k = i; k-- > 0 && !owner;)
        for (const NamedElement& e : named_by(tokens_[k]))
          if (e.column.empty()) owner = e.table;
      if (!owner) continue;
      for (std::size_t k = i + 1; k < tokens_.size() && k <= i + 3; ++k) {
        const std::vector<NamedElement>& named = named_by(tokens_[k]);
        const auto own_column = [&](const NamedElement& e) { return !e.column.empty() && same_name(e.table, *owner); };
        if (std::none_of(named.begin(), named.end(), own_column)) continue;
        for (const Comparison& c : r_.comparisons)
          if (!is_join(c) && !same_name(c.column.table, *owner) &&
              std::any_of(named.begin(), named.end(), [&](const NamedElement& e) { return is_element(e, c.column); })) {
            add(tokens_[k].text);
            break;
          }
      }
    }
  }

  // "the staff who report to a manager": a column named in a relative
  // clause restricts the records; shown only (not compared, ordered,
  // grouped, summarised or joined on) it restricts nothing.
  void judge_columns_of_a_relative_clause() {
    if (is_spanish(in_.locale)) return;
    for (std::size_t i = 0; i + 1 < tokens_.size(); ++i) {
      const std::string& w = tokens_[i].lower;
      if (!is_word_of_class(in_.locale, WordClass::Relative, w) || i == 0) continue;
      if (tokens_[i + 1].pos != "VERB" && tokens_[i + 1].pos != "AUX") continue;
      for (std::size_t k = i + 1; k < tokens_.size(); ++k) {
        const AskToken& t = tokens_[k];
        if (t.pos == "PUNCT" || joins_or_offers(t)) break;
        if (t.quoted || in_phrase_[k] || is_function_word(in_.locale, t.lower) || in_compared_literal(t)) continue;
        // "mills built by Dutch architects" of a column built_year: the
        // verb says the relation the statement joins by, not the column.
        if (related_by_a_verb_.count(k)) continue;
        const std::vector<NamedElement>& named = named_by(t);
        if (named.empty() || std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); }))
          continue;
        if (std::none_of(named.begin(), named.end(), [&](const NamedElement& e) { return restricts_by(e); }))
          add(t.text);
      }
    }
  }

  // The statement compares, orders, groups, summarises or joins on the
  // column. A summary shown beside the rows restricts none of them ("the
  // average age per plan among the clients holding a bonus rate" answered
  // with the total of the rates beside it).
  bool restricts_by(const NamedElement& e) const {
    for (const Comparison& c : r_.comparisons)
      if (is_element(e, c.column) || (c.other_column && is_element(e, *c.other_column))) return true;
    for (const OrderKey& k : r_.order)
      if (k.column && is_element(e, *k.column)) return true;
    for (const ColumnUse& u : r_.columns) {
      if (!is_element(e, u.column)) continue;
      const bool shown = u.clause == Clause::Select && u.query_depth == 0;
      if (u.clause == Clause::GroupBy || (!u.summaries.empty() && !shown) || u.joins) return true;
    }
    return false;
  }

  // "the products that are out of stock", "out of service": a state of the
  // column named after it, which only a condition on that column says.
  // "work out of each port" says where the records are, per value of the
  // column grouped by: no state of it.
  void judge_out_of() {
    static const std::vector<std::vector<std::string>> states = [] {
      std::vector<std::vector<std::string>> out;
      for (const reading::VocabularyRow* row : reading::either_language_rows(reading::Construct::State))
        out.push_back(row->words);
      return out;
    }();
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (tokens_[i].quoted) continue;
      const auto said = std::find_if(states.begin(), states.end(), [&](const std::vector<std::string>& words) {
        if (i + words.size() >= tokens_.size()) return false;
        for (std::size_t j = 0; j < words.size(); ++j)
          if (tokens_[i + j].lower != words[j]) return false;
        return true;
      });
      if (said == states.end()) continue;
      const std::size_t after = i + said->size();
      bool per_value = false;
      for (std::size_t k = after; k < tokens_.size() && k <= after + 2; ++k) {
        const AskToken& t = tokens_[k];
        if (in_group_phrase(k)) per_value = true;
        if (is_function_word(in_.locale, t.lower) || in_group_phrase(k)) continue;
        const std::vector<NamedElement>& named = named_by(t);
        const bool compared = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
          return compares_element(e) || (per_value && groups_by_column(e));
        });
        if (!named.empty() && !compared) {
          std::string phrase = tokens_[i].text;
          for (std::size_t j = i + 1; j < after; ++j) phrase += " " + tokens_[j].text;
          add(phrase);
        }
        break;
      }
    }
  }

  bool in_group_phrase(std::size_t k) const {
    return std::any_of(phrases_.begin(), phrases_.end(),
                       [&](const DemandPhrase& p) { return p.demand == Demand::Group && p.first <= k && k <= p.last; });
  }

  // "in descending order of weight", "ordered by ascending price": the words after
  // an order phrase and its "by" or "of", up to the next comma or "and", name
  // what the rows are ordered by. Where one of them names a column, the
  // order must be by a column they name, as its first key unless a limit
  // ranks the rows first ("the most recent 10 ..., ordered by the amount"):
  // rows ordered by the names shown answer nothing of "in descending order of
  // weight" (their order only looks right where no limit keeps the first rows).
  void judge_the_column_ordered_by() {
    std::vector<ColumnRef> keys;
    for (const OrderKey& k : r_.order) {
      if (k.query_depth != 0) continue;
      if (!k.column || !k.summaries.empty() || k.column->column == "*" || k.column->table.empty()) return;
      keys.push_back(*k.column);
      if (!r_.limit) break;
    }
    if (keys.empty()) return;
    constexpr std::size_t kWindow = 5;
    for (const DemandPhrase& p : phrases_) {
      if (p.demand != Demand::Order || p.last + 1 >= tokens_.size()) continue;
      const std::string& after = tokens_[p.last + 1].lower;
      if (!reading::is_word_in_either_language(reading::Construct::By, after) && !is_plain_of(after)) continue;
      bool names_a_column = false, names_a_key = false;
      std::optional<std::size_t> first_naming;
      for (std::size_t i = p.last + 2; i < tokens_.size() && i <= p.last + 1 + kWindow; ++i) {
        const AskToken& t = tokens_[i];
        if (t.pos == "PUNCT" || t.lower == "," || vocabulary().is(reading::Construct::Joint, t.lower)) break;
        if (t.quoted || is_function_word(in_.locale, t.lower)) continue;
        const std::vector<NamedElement>& named = named_by(t);
        if (std::none_of(named.begin(), named.end(), [](const NamedElement& e) { return !e.column.empty(); }))
          continue;
        names_a_column = true;
        if (!first_naming) first_naming = i;
        for (const ColumnRef& key : keys)
          if (names_column(t, key)) names_a_key = true;
      }
      if (names_a_column && !names_a_key) add(tokens_[*first_naming].text);
    }
  }

  // "in descending order of weight", "sorted by price from the highest to the
  // lowest": the direction the ask says is the direction of the first key
  // of the outermost order. A superlative or a limit ranks the rows by an
  // order of its own, and an ask that says both directions says none.
  void judge_the_order_direction() {
    const OrderKey* first = nullptr;
    for (const OrderKey& k : r_.order)
      if (k.query_depth == 0) {
        first = &k;
        break;
      }
    if (!first || r_.limit) return;
    const bool moments = first->column && holds_moments(*first->column);
    int up = 0, down = 0;
    std::optional<std::size_t> said;
    for (const DemandPhrase& p : phrases_) {
      if (p.demand == Demand::Extreme || p.demand == Demand::Maximum || p.demand == Demand::Minimum) return;
      if (p.demand != Demand::Order) continue;
      const std::string& word = tokens_[p.first].lower;
      // "in alphabetical order": ascending unless a word of direction says
      // otherwise ("reverse alphabetical order", "descending alphabetical").
      if (p.last == p.first && vocabulary().is(reading::Construct::Alphabet, word)) {
        if (!said) said = p.first;
        continue;
      }
      const int direction =
          p.last > p.first ? order_between_ends_direction(p, moments) : direction_of_order_word(vocabulary(), word);
      if (direction == 0) continue;
      (direction > 0 ? up : down) += 1;
      said = p.first;
    }
    if (up && down) return;
    if (!said) return;
    const bool descending = down > 0;
    if (first->descending != descending) add(tokens_[*said].text);
  }

  // The direction of "from the newest to the oldest", "de mayor a menor":
  // the end the rows start at, the first word after "from" and its article.
  // A word of degree before an adjective ("del más ligero", "from the least
  // expensive") takes it to its end, the low one the other way round.
  int order_between_ends_direction(const DemandPhrase& p, bool moments) const {
    bool reversed = false;
    for (std::size_t k = p.first + 1; k <= p.last && k < tokens_.size(); ++k) {
      const std::string& w = tokens_[k].lower;
      if (vocabulary().is(reading::Construct::Definite, w)) continue;
      if (const std::optional<reading::Degree> degree = reading::degree_of(vocabulary(), w);
          degree && !degree->counts_only && k < p.last && !is_function_word(in_.locale, tokens_[k + 1].lower)) {
        reversed = reversed != (degree->end == reading::End::Low);
        continue;
      }
      const int direction = direction_of_first_end(end_said_by(vocabulary(), !is_spanish(in_.locale), w), moments);
      return reversed ? -direction : direction;
    }
    return 0;
  }

  // "the brewers who bottled beers in 1995": the records listed
  // are joined by their key to records of another table than those the ask
  // lists, of which each of them has many (the brands on the way to the
  // beers), so with no
  // DISTINCT, no grouping and no summary every brewer comes once per beer. The
  // rows are the others' only where the statement shows what the ask names
  // of them (not only what it compares).
  void judge_repeated_rows() {
    if (!in_.naming || r_.distinct || r_.grouped || !r_.set_operations.empty()) return;
    const ColumnUse* listed = nullptr;
    for (const ColumnUse& u : r_.columns) {
      if (u.query_depth != 0 || u.clause != Clause::Select) continue;
      if (!u.summaries.empty()) return;
      if (!listed && !u.joins && u.column.column != "*" && !u.column.table.empty()) listed = &u;
    }
    if (!listed) return;
    const std::string& table = listed->column.table;
    std::optional<std::string> many;
    for (const Comparison& c : r_.comparisons) {
      if (!is_join(c) || c.query_depth != 0) continue;
      for (const auto& [own, other] : {std::pair{c.column, *c.other_column}, std::pair{*c.other_column, c.column}})
        if (same_name(own.table, table) && !same_name(other.table, table) && in_.naming->is_key(own.table, own.column) &&
            !in_.naming->is_key(other.table, other.column))
          many = other.table;
    }
    // The records the ask names first may be the rows ("the names of the race
    // drivers" over people and race_driver); a table on the way, or one of
    // records a condition names ("students who have a pet"), is not.
    if (!many || first_named_tables().count(lowered(*many))) return;
    if (holds_records_to_their_name(r_, *many) || holds_one_record_by_its_key(r_, *in_.naming, *many)) return;
    if (lists_other_records_beside(table)) return;
    for (const ColumnUse& u : r_.columns) {
      if (u.query_depth != 0 || u.clause != Clause::Select || same_name(u.column.table, table) ||
          u.column.column == "*")
        continue;
      const bool compared = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        return !is_join(c) && c.column == u.column;
      });
      if (!compared && word_naming(u.column)) return;
    }
    add("table " + *many);
  }

  // "Which songs were sung at both ...?" answered with every column of the
  // songs and of the rows they are joined to: each song comes once per
  // related row, beside that row's columns, which no word asks for.
  void judge_every_column_of_a_join() {
    if (!r_.set_operations.empty()) return;
    // (a statement that selects nothing is written with every column)
    bool every_column = true;
    for (const ColumnUse& u : r_.columns)
      if (u.query_depth == 0 && u.clause == Clause::Select)
        every_column = every_column && u.summaries.empty() && u.column.column == "*" && u.column.table.empty();
    if (!every_column) return;
    for (const Comparison& c : r_.comparisons)
      if (is_join(c) && c.query_depth == 0 && !same_name(c.column.table, c.other_column->table)) {
        add("the columns of every table joined");
        return;
      }
  }

  // "the cabins having bookings", "kilns with a firing log": the word says
  // what the records before it have, a condition on them, not other records
  // listed beside them. Articles, words of any one and the nouns and
  // adjectives of the same phrase may come between.
  bool follows_a_word_of_having(std::size_t i) const {
    std::size_t k = i;
    while (k > 0 && !tokens_[k - 1].quoted &&
           (is_word_of_class(in_.locale, WordClass::Article, tokens_[k - 1].lower) ||
            is_word_of_class(in_.locale, WordClass::Existential, tokens_[k - 1].lower) ||
            tokens_[k - 1].pos == "NOUN" || tokens_[k - 1].pos == "ADJ"))
      --k;
    return k > 0 && is_word_of_class(in_.locale, WordClass::Having, tokens_[k - 1].lower);
  }

  // "list the customers and the products": records of another table shown
  // and named before any relative word ("that", "who", "que") are listed
  // beside the first, their combinations the rows; named after one ("the
  // makers that produced cars") they are a condition of the first.
  bool lists_other_records_beside(const std::string& table) const {
    std::size_t relative = tokens_.size();
    for (std::size_t i = 0; i < tokens_.size() && relative == tokens_.size(); ++i) {
      const std::string& w = tokens_[i].lower;
      if (is_word_of_class(in_.locale, WordClass::Relative, w) || is_whose_word(w)) relative = i;
    }
    for (const ColumnUse& u : r_.columns) {
      if (u.query_depth != 0 || u.clause != Clause::Select || u.joins || same_name(u.column.table, table)) continue;
      // shown because a condition compares it ("cars in 1970")
      if (std::any_of(r_.comparisons.begin(), r_.comparisons.end(),
                      [&](const Comparison& c) { return !is_join(c) && c.column == u.column; }))
        continue;
      for (std::size_t i = 1; i < relative; ++i) {
        if (is_function_word(in_.locale, tokens_[i].lower) || follows_a_word_of_having(i)) continue;
        const std::vector<NamedElement>& named = named_by(tokens_[i]);
        // "the name of the makers": a word of the first records' own columns
        if (std::any_of(named.begin(), named.end(),
                        [&](const NamedElement& e) { return !e.column.empty() && same_name(e.table, table); }))
          continue;
        for (const NamedElement& e : named)
          if (e.column.empty() && same_name(e.table, u.column.table)) return true;
      }
    }
    return false;
  }

  // "the model of the trucks" read from a table of models joined only by the
  // very column it shows (model_catalog.Model = truck.Model): the other
  // table holds the same value, and the join only drops the rows it finds no
  // match for, which no word asks.
  void judge_tables_read_for_a_joined_value() {
    for (const std::string& table : r_.tables) {
      if (r_.joined_to(table).size() != 1) continue;
      bool used = false, only_joined_values = true;
      for (const ColumnUse& u : r_.columns) {
        if (u.joins || !same_name(u.column.table, table) || u.column.column == "*") continue;
        used = true;
        // a count of the joined records counts them, their keys show which
        // they are ("the products and their suppliers"): no value of the
        // other table
        if (!u.summaries.empty() || (in_.naming && in_.naming->is_key(u.column.table, u.column.column))) {
          only_joined_values = false;
          continue;
        }
        const bool joined = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
          return is_join(c) && ((c.column == u.column && !same_name(c.other_column->table, table)) ||
                                (*c.other_column == u.column && !same_name(c.column.table, table)));
        });
        if (!joined) only_joined_values = false;
      }
      if (std::any_of(r_.comparisons.begin(), r_.comparisons.end(),
                      [&](const Comparison& c) { return !is_join(c) && same_name(c.column.table, table); }))
        only_joined_values = false;
      if (used && only_joined_values && !records_named(table)) add("table " + table);
    }
  }

  // A word names the table's records, not a column of it the statement uses
  // ("their suppliers", shown by the key they are joined by).
  bool records_named(const std::string& table) const {
    for (const AskToken& t : naming_tokens()) {
      const std::vector<NamedElement>& named = named_by(t);
      const bool names_table = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
        return e.column.empty() && same_name(e.table, table);
      });
      const bool names_used_column = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
        return !e.column.empty() && same_name(e.table, table) && element_used(e);
      });
      if (names_table && !names_used_column) return true;
    }
    return false;
  }

  // "the riders booked on the trip with the longest distance", riders and
  // trips related by a table of bookings: the statement keeps the longest
  // distance of the trips somebody booked, while the longest trip of all may
  // have no booking (and then no rider is its). The ask does not say which
  // of the two it means; its superlative is left unread.
  void judge_extremes_measured_through_a_table_of_links() {
    if (!in_.tables_referring_to_both) return;
    const std::set<std::string> listed = first_named_tables();
    for (const ColumnUse& u : r_.columns) {
      if (u.query_depth == 0 || u.clause != Clause::Select || u.summaries.size() != 1) continue;
      if (u.summaries.front() != "max" && u.summaries.front() != "min") continue;
      if (u.column.table.empty() || listed.count(lowered(u.column.table)) || !kept_at_its_extreme(u.column)) continue;
      for (const std::string& table : r_.tables) {
        if (!listed.count(lowered(table))) continue;
        const std::vector<std::string> links = in_.tables_referring_to_both(table, u.column.table);
        if (std::none_of(links.begin(), links.end(), [&](const std::string& l) { return r_.reads_table(l); })) continue;
        for (const DemandPhrase& p : phrases_)
          if (p.demand == Demand::Extreme || p.demand == Demand::Maximum || p.demand == Demand::Minimum) {
            add(phrase_text(p));
            return;
          }
      }
    }
  }

  // The outer query keeps the rows whose column equals a nested query's
  // value (its maximum or minimum).
  bool kept_at_its_extreme(const query::Column& column) const {
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth == 0 && c.with_query && c.op == "=" && !c.negated && c.column == column;
    });
  }

  // The tables read that the first word naming a table names, lower case.
  // A word that is the whole name of one of them ("flats" of a table flat)
  // names that one, not another whose name only starts with it
  // (flat_reservation).
  std::set<std::string> first_named_tables() const {
    std::set<std::string> out, whole;
    // A part every table's name starts with ("tbl_") is no word an ask says.
    const std::string prefix = in_.naming ? lexicon::folded(in_.naming->table_prefix()) : std::string();
    for (const AskToken& t : naming_tokens()) {
      const std::vector<std::string> said = in_.naming ? in_.naming->forms_of(t.text) : std::vector<std::string>{t.lower};
      for (const NamedElement& e : named_by(t)) {
        if (!e.column.empty() || !r_.reads_table(e.table)) continue;
        out.insert(lowered(e.table));
        const std::vector<std::string>& words = name_words(e.table);
        const auto first = words.size() > 1 && !prefix.empty() && words.front() == prefix ? words.begin() + 1 : words.begin();
        if (!words.empty() && std::all_of(first, words.end(), [&](const std::string& w) {
              return std::find(said.begin(), said.end(), w) != said.end();
            }))
          whole.insert(lowered(e.table));
      }
      if (!out.empty()) break;
    }
    return whole.empty() ? out : whole;
  }

  bool orders_only_by_keys() const {
    if (!in_.naming || r_.limit) return false;
    return std::all_of(r_.order.begin(), r_.order.end(), [&](const OrderKey& k) {
      return k.query_depth != 0 ||
             (k.column && k.summaries.empty() && in_.naming->is_key(k.column->table, k.column->column));
    });
  }

  bool asks_for_an_order() const {
    return std::any_of(phrases_.begin(), phrases_.end(), [](const DemandPhrase& p) {
      return p.demand == Demand::Order || p.demand == Demand::Extreme || p.demand == Demand::Maximum ||
             p.demand == Demand::Minimum;
    });
  }

  // "How many different members borrowed copies from each branch?" over
  // loans of members and of copies, each with its branch: the members were
  // joined to their home branch and the copies to theirs, and that branch
  // joined to both, so only the loans of copies of the member's own branch
  // were counted. Joins of the statement's own level that link tables
  // already linked through others close a ring, and keep only the rows
  // where both ways meet, which no word asks for. (Two equalities between
  // the same two tables, a key of several columns, close none.)
  void judge_links_closing_a_ring() {
    std::map<std::string, std::string> root;
    const std::function<std::string(const std::string&)> find = [&](const std::string& table) -> std::string {
      auto it = root.find(table);
      if (it == root.end()) return root[table] = table;
      if (it->second == table) return table;
      return it->second = find(it->second);
    };
    std::set<std::pair<std::string, std::string>> pairs;
    for (const Comparison& c : r_.comparisons) {
      if (c.query_depth != 0 || !c.other_column || c.op != "=" || c.clause != Clause::Where) continue;
      std::string a = lowered(c.column.table), b = lowered(c.other_column->table);
      if (a == b) continue;
      if (b < a) std::swap(a, b);
      if (!pairs.insert({a, b}).second) continue;
      const std::string ra = find(a), rb = find(b);
      if (ra == rb) {
        add("tables linked both ways round, " + a + " and " + b);
        return;
      }
      root[ra] = rb;
    }
  }

  // "the passenger ids on sailing 9": a number right after a word naming a
  // table the statement reads picks one of that table's records by its
  // number; compared only with the key of another table's records (the
  // passengers' own), it picks a record the ask did not name. (A column
  // that refers to the named table's records, "the tickets of sailing 9"
  // as the tickets' sailing, picks the one named.)
  void judge_numbers_of_named_records() {
    if (!in_.naming) return;
    for (std::size_t i = 1; i < tokens_.size(); ++i) {
      const AskToken& t = tokens_[i];
      if (t.quoted || !detail::is_numeric_word(t.text)) continue;
      std::vector<std::string> tables;
      for (const NamedElement& e : named_by(tokens_[i - 1]))
        if (e.column.empty() && r_.reads_table(e.table)) tables.push_back(lowered(e.table));
      if (tables.empty()) continue;
      bool compared = false, only_other_keys = true;
      for (const Comparison& c : r_.comparisons) {
        if (std::find(c.numbers.begin(), c.numbers.end(), t.text) == c.numbers.end()) continue;
        compared = true;
        const bool named_table = std::find(tables.begin(), tables.end(), lowered(c.column.table)) != tables.end();
        if (named_table || !c.summaries.empty() || !in_.naming->is_key(c.column.table, c.column.column))
          only_other_keys = false;
      }
      if (compared && only_other_keys) add(t.text);
    }
  }

  // A year or a day of the ask stands in the statement: written, or in the
  // range a date condition compares with.
  void judge_period_numbers() {
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      const AskToken& t = tokens_[i];
      if (numbers_a_record_read_as_a_day(i)) {
        add(t.text);
        continue;
      }
      if (!detail::is_numeric_word(t.text) || !is_date_token(i)) continue;
      const bool written = std::find(r_.numbers.begin(), r_.numbers.end(), t.text) != r_.numbers.end() ||
                           (r_.limit && std::to_string(*r_.limit) == t.text) ||
                           std::any_of(r_.texts.begin(), r_.texts.end(), [&](const std::string& text) {
                             return text.find(t.text) != std::string::npos && !only_ends_the_year_before(t.text, text);
                           });
      if (!written && !compares_dates()) add(t.text);
      else if (!written && outside_the_whole_years_compared(t.text)) add(t.text);
      else if (written && compared_only_with_keys(t.text) && !follows_the_name_of_its_key(i)) add(t.text);
    }
  }

  // "the date of booking 17": a number of one or two digits right after a
  // word naming a table the statement reads numbers one of its records;
  // read as the day of a date the statement compares, it picks other ones.
  bool numbers_a_record_read_as_a_day(std::size_t i) const {
    constexpr std::size_t kDigitsOfADay = 2;
    const AskToken& t = tokens_[i];
    if (i == 0 || t.quoted || t.text.empty() || t.text.size() > kDigitsOfADay ||
        !std::all_of(t.text.begin(), t.text.end(), [](unsigned char c) { return std::isdigit(c); }))
      return false;
    if (std::find(r_.numbers.begin(), r_.numbers.end(), t.text) != r_.numbers.end()) return false;
    const std::string day = t.text.size() == 1 ? "0" + t.text : t.text;
    const bool a_days_date = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& text) {
        return text.size() >= 10 && text[4] == '-' && text[7] == '-' && text.compare(8, 2, day) == 0;
      });
    });
    if (!a_days_date) return false;
    const std::vector<NamedElement> before = named_by(tokens_[i - 1]);
    return std::any_of(before.begin(), before.end(),
                       [&](const NamedElement& e) { return e.column.empty() && r_.reads_table(e.table); });
  }

  // "more rentals in 2022 than in 2021" answered for one of the two years:
  // every date the statement compares is the span of a whole year, from its
  // first day to the next year's, and the year of the ask is none of them.
  // (Its first day may stand there as the end of the year before.)
  bool only_ends_the_year_before(const std::string& year, const std::string& text) const {
    return text == year + "-01-01" && outside_the_whole_years_compared(year);
  }

  bool outside_the_whole_years_compared(const std::string& year) const {
    if (year.size() != 4 || !detail::is_numeric_word(year)) return false;
    const std::optional<std::set<int>> years = whole_years_compared();
    return years && !years->count(std::stoi(year));
  }

  // The years whose whole spans the statement compares dates with, when
  // every date it compares bounds such a span; none otherwise.
  std::optional<std::set<int>> whole_years_compared() const {
    const auto bounds_with = [&](const Comparison& c, const char* op, const std::string& text) {
      return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& o) {
        return !is_join(o) && o.op == op && o.column == c.column && o.query_depth == c.query_depth &&
               std::find(o.texts.begin(), o.texts.end(), text) != o.texts.end();
      });
    };
    std::set<int> years;
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c)) continue;
      for (const std::string& text : c.texts) {
        if (text.size() != 10 || text[4] != '-' || !detail::is_numeric_word(text.substr(0, 4))) continue;
        if (text.substr(4) != "-01-01") return std::nullopt;
        const int y = std::stoi(text.substr(0, 4));
        if (c.op == ">=" && bounds_with(c, "<", std::to_string(y + 1) + "-01-01")) years.insert(y);
        else if (!(c.op == "<" && bounds_with(c, ">=", std::to_string(y - 1) + "-01-01"))) return std::nullopt;
      }
    }
    if (years.empty()) return std::nullopt;
    return years;
  }

  // "the courier with ID 2004", "el envío con id 2024": a number written
  // right after the name of the key it is compared with picks a record by
  // that key; only its digits make it look like a year.
  bool follows_the_name_of_its_key(std::size_t i) const {
    if (i == 0) return false;
    const AskToken& name = tokens_[i - 1];
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return c.summaries.empty() && std::find(c.numbers.begin(), c.numbers.end(), tokens_[i].text) != c.numbers.end() &&
             names_column(name, c.column);
    });
  }

  // "borrowed in February 2024" over a table that keeps no date, composed as
  // its key equal to 2024: a year or a day of the ask is no record's number
  // (a key that is itself a year, of a table of years, still compares it).
  bool compared_only_with_keys(const std::string& number) const {
    if (!in_.naming) return false;
    bool compared = false;
    for (const Comparison& c : r_.comparisons) {
      if (std::find(c.numbers.begin(), c.numbers.end(), number) == c.numbers.end()) continue;
      if (!c.summaries.empty() || !in_.naming->is_key(c.column.table, c.column.column) ||
          in_.naming->holds_moments(c.column.table, c.column.column))
        return false;
      compared = true;
    }
    return compared;
  }

  // A comparison with a date ("2021-01-01" of "after 2020").
  bool compares_dates() const {
    for (const Comparison& c : r_.comparisons)
      for (const std::string& text : c.texts)
        if (text.size() >= 10 && std::isdigit(static_cast<unsigned char>(text[0])) && text[4] == '-' && text[7] == '-')
          return true;
    return false;
  }

  // ---- values compared

  // True when every content word of the value names the schema, asks for a
  // construct, or frames the ask: words the reader took for a value.
  bool made_of_non_values(const std::string& value) const {
    bool any_content = false;
    std::vector<AskToken> words = tokens_of_text(value);
    const std::vector<DemandPhrase> phrases = demand_phrases(in_.locale, words);
    std::vector<bool> demand(words.size(), false);
    for (const DemandPhrase& p : phrases)
      for (std::size_t k = p.first; k <= p.last && k < words.size(); ++k) demand[k] = true;
    for (std::size_t k = 0; k < words.size(); ++k) {
      const AskToken& w = words[k];
      if (is_function_word(in_.locale, w.lower)) continue;
      any_content = true;
      if (demand[k] || is_frame_word(in_.locale, w.lower) || detail::is_numeric_word(w.text)) continue;
      if (in_.naming && !in_.naming->named_by(w.lower).empty()) continue;
      if (in_.is_keyword && in_.is_keyword(w.lower)) continue;
      if (a_verb_of_the_ask(w.lower)) continue;
      return false;
    }
    return any_content;
  }

  // "Which segment does customer 'X' belong to?": the ask's own verb is no
  // word of a value.
  bool a_verb_of_the_ask(const std::string& word) const {
    return std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) {
      return !t.quoted && t.pos == "VERB" && (t.lower == word || t.lemma == word);
    });
  }

  void judge_compared_values() {
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c)) continue;
      for (const std::string& text : c.texts) {
        // "the players with rank 3" over ranks kept as "3rd": a number held
        // equal to a text the column does not store matches no record.
        if (detail::number_of_token(text, "en") && !c.pattern && (c.op == "=" || c.op == "like") &&
            in_.stored_value && in_.stored_value(c.column, text) == false) {
          add(text);
          continue;
        }
        // Dates and numbers written as text are the composer's ranges.
        if (text.empty() || !has_letter(text)) continue;
        if (names_another_read_table(text, c.column)) {
          add(text);
          continue;
        }
        const std::optional<bool> stored =
            in_.stored_value && !c.pattern ? in_.stored_value(c.column, text) : std::nullopt;
        if (stored == true) continue;
        if (stored == false || made_of_non_values(text)) add(text);
      }
    }
  }

  // "¿cuántos traductores hay en cada ciudad?" counted as the translators
  // whose assignments hold the role "translator": the one word read twice,
  // as the records counted and as a value of another table's column. A
  // value of one word that names a table the statement reads besides the
  // column's own says what the records are, not which of them to keep.
  bool names_another_read_table(const std::string& text, const ColumnRef& column) const {
    if (!in_.naming || text.find(' ') != std::string::npos) return false;
    for (const NamedElement& e : in_.naming->named_by(lowered(text)))
      if (e.column.empty() && !same_name(e.table, column.table) && r_.reads_table(e.table) &&
          r_.uses_table_columns(e.table))
        return true;
    return false;
  }

  // ---- values taken as alternatives

  std::optional<std::pair<std::size_t, std::size_t>> value_position(const std::string& value) const {
    return position_of_value(tokens_, value);
  }

  // Where the ask writes the value, as it is stored or, a value of one
  // word, as a form of it ("painters" of a stored "painter").
  std::optional<std::pair<std::size_t, std::size_t>> value_position_in_any_form(const std::string& value) const {
    if (const auto position = value_position(value)) return position;
    const std::vector<AskToken> words = tokens_of_text(value);
    if (words.size() != 1) return std::nullopt;
    const std::string folded = lexicon::folded(words.front().text);
    for (std::size_t k = 0; k < tokens_.size(); ++k)
      if (!tokens_[k].lemma.empty() && lexicon::folded(tokens_[k].lemma) == folded) return std::make_pair(k, k);
    return std::nullopt;
  }

  // A word that joins alternatives of one list ("A, B and C", "A or B",
  // "ni A ni B") or stands around a value (quotes, a column's article).
  bool joins_alternatives(const AskToken& t) const {
    return !py_text::has_letter_or_digit(t.text) || is_word_of_class(in_.locale, WordClass::Coordinator, t.lower) ||
           vocabulary().is(reading::Construct::Definite, t.lower);
  }

  // "from Lyon but not from Porto" asks for the records with the one and
  // without the other: a value of a column or the negation of another of
  // it, either of which will do, answers another question, unless the ask
  // says "or".
  void judge_negated_alternatives() {
    const bool either = std::any_of(phrases_.begin(), phrases_.end(), [](const DemandPhrase& p) {
      return p.demand == Demand::Either;
    });
    if (either) return;
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c) || !c.negated || c.texts.empty()) continue;
      const bool with_the_same_column_asserted =
          std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& o) {
            return !is_join(o) && !o.negated && !o.texts.empty() && same_name(o.column.table, c.column.table) &&
                   same_name(o.column.column, c.column.column);
          });
      if (!with_the_same_column_asserted) continue;
      for (const DemandPhrase& p : phrases_)
        if (p.demand == Demand::Negation) add(phrase_text(p));
      return;
    }
  }

  // A word between two values that makes them values of two roles: a
  // preposition ("from A to B", "de A a B") or a word naming an end.
  bool separates_roles(const AskToken& t) const {
    if (joins_alternatives(t)) return false;
    return t.pos == "ADP" || role_of_word(t.lower) != LinkRole::None;
  }

  // "sung by mixed choirs and by male choirs", "from Lyon and from Porto":
  // the preposition before the second value repeats the one before the
  // first (an article between aside), so both values stand in one role.
  bool repeats_the_preposition_before(std::size_t k, std::size_t first_value) const {
    const AskToken& t = tokens_[k];
    if (t.pos != "ADP" || t.quoted) return false;
    std::size_t before = first_value;
    while (before > 0 && vocabulary().is(reading::Construct::Definite, tokens_[before - 1].lower)) --before;
    if (before == 0) return false;
    const AskToken& first = tokens_[before - 1];
    return first.pos == "ADP" && !first.quoted && first.lower == t.lower;
  }

  // Several values of one column compared as alternatives (an OR, an IN
  // list) are a list of the ask: "flights from Bergen to Tromso" names
  // two places of two roles, not two places either of which will do. The
  // words between two such values that do not join a list are left unread.
  void judge_alternative_values() {
    if (!r_.disjunction) return;
    judge_negated_alternatives();
    judge_each_value_kept_as_either();
    leave_unread_between_values_of_one_column([](const Comparison& c) { return c.query_depth == 0; },
                                              [&](const AskToken& t) { return separates_roles(t); });
  }

  // The words `marks` picks between two values of the ask that the
  // statement compares one column with (in the comparisons `kept` picks,
  // neither joins nor negated ones) are left unread.
  template <class Kept, class Marks>
  void leave_unread_between_values_of_one_column(Kept&& kept, Marks&& marks) {
    std::map<ColumnRef, std::vector<std::string>> alternatives;
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c) || c.negated || !kept(c)) continue;
      ColumnRef column{lowered(c.column.table), lowered(c.column.column)};
      for (const std::string& text : c.texts)
        if (has_letter(text)) alternatives[column].push_back(text);
    }
    for (const auto& [column, values] : alternatives) {
      if (values.size() < 2) continue;
      std::vector<std::pair<std::size_t, std::size_t>> positions;
      for (const std::string& value : values)
        if (const auto position = value_position_in_any_form(value)) positions.push_back(*position);
      std::sort(positions.begin(), positions.end());
      for (std::size_t v = 1; v < positions.size(); ++v)
        for (std::size_t k = positions[v - 1].second + 1; k < positions[v].first; ++k)
          if (marks(tokens_[k]) && !repeats_the_preposition_before(k, positions[v - 1].first)) add(tokens_[k].text);
    }
  }

  // "the bands hired by Sala Luna and by El Faro" kept where a block of
  // related rows holds either hall: one contract holds one hall, so "and"
  // between the two asks for a band with a row of each, which the block
  // does not keep (the count of two values does, in no such block). The
  // "and" is left unread unless the ask says "or".
  void judge_each_value_kept_as_either() {
    if (!r_.exists || r_.having) return;
    if (std::any_of(phrases_.begin(), phrases_.end(), [](const DemandPhrase& p) { return p.demand == Demand::Either; }))
      return;
    leave_unread_between_values_of_one_column([](const Comparison& c) { return c.query_depth != 0; },
                                              [&](const AskToken& t) {
                                                return py_text::has_letter_or_digit(t.text) &&
                                                       is_word_of_class(in_.locale, WordClass::Coordinator, t.lower);
                                              });
  }

  // ---- the way two tables are joined

  // "desde North Hub": a word that may open a bound ("desde 2010") read
  // before a name, which bounds nothing; the phrase it opens is the end of
  // a trip.
  bool bounds_no_number(std::size_t k) const {
    if (k + 1 >= tokens_.size()) return false;
    const AskToken& next = tokens_[k + 1];
    return py_text::has_letter_or_digit(next.text) && !detail::is_numeric_word(next.text) &&
           !detail::number_of_token(next.text, in_.locale) && !is_date_token(k + 1) &&
           std::any_of(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& p) {
             return p.first == k && p.last == k && p.demand == Demand::Comparison;
           });
  }

  // A word names the link column and none of the other links between the
  // same tables ("source depot", "destination").
  bool names_link(const ColumnRef& link, const std::vector<ColumnRef>& others) const {
    // "leaving from", "arriving in": the end of the movement the link holds.
    // A word of a phrase asking for a construct ("from the most to the
    // fewest" of an order) tells no end.
    const LinkRole role = role_of_column(link.column);
    const auto told = [&] {
      for (std::size_t k = 0; k < tokens_.size(); ++k)
        if (tells_the_role(k, role)) return true;
      return false;
    };
    if (role != LinkRole::None &&
        std::none_of(others.begin(), others.end(), [&](const ColumnRef& o) { return role_of_column(o.column) == role; }) &&
        told())
      return true;
    for (const AskToken& t : tokens_) {
      if (t.quoted || is_function_word(in_.locale, t.lower) || !names_column(t, link)) continue;
      if (std::none_of(others.begin(), others.end(), [&](const ColumnRef& o) { return names_column(t, o); }))
        return true;
    }
    // "the gardeners who lent a seed" of a loan's lender_id and
    // borrower_id: the verb names the one who does it.
    return std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) {
      return t.pos == "VERB" && !t.quoted && column_names_the_doer(link.column, t.lemma) &&
             std::none_of(others.begin(), others.end(),
                          [&](const ColumnRef& o) { return column_names_the_doer(o.column, t.lemma); });
    });
  }

  // Whether the column holds a reference by its name's first or last word
  // ("leader_id", "id_jefe").
  static bool names_a_reference(const std::string& column) {
    const std::vector<std::string> words = schema_loader::name_words(column);
    return words.size() > 1 && (makes_a_reference(words.back()) || makes_a_reference(words.front()));
  }

  // "¿cuántos envíos hizo cada almacén?" answered by the almacén references
  // the shipments keep (id_almacen), grouped: the word names the table of
  // the records referred to, which the statement does not read, and the
  // numbers shown in their place name none of them. A word of the
  // reference's own kind ("id", "código") asks for those numbers.
  void judge_references_shown_for_their_records() {
    if (!in_.naming) return;
    for (const ColumnUse& u : r_.columns) {
      if (u.query_depth != 0 || u.clause != Clause::Select || !u.summaries.empty() || u.joins ||
          !names_a_reference(u.column.column) || in_.naming->is_key(u.column.table, u.column.column))
        continue;
      if (const std::optional<std::string> word = word_for_the_records_referred_to(u.column)) add(*word);
    }
  }

  // "the riders and the total fare they paid" answered by one sum of the
  // fares of the trips that name a rider: the word opens the list of what
  // the ask shows ("X and ..."), names a table none of whose columns the
  // statement reads (a join or the rows' references to it aside), and
  // nothing shown or grouped refers to that table's records. The records
  // were asked for and are nowhere in the answer.
  void judge_listed_records_left_unshown() {
    if (!in_.naming || !in_.links_between) return;
    const auto shows_a_reference_to = [&](const std::string& table) {
      return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
        if (u.query_depth != 0 || (u.clause != Clause::Select && u.clause != Clause::GroupBy)) return false;
        for (const auto& [referring, referred] : in_.links_between(u.column.table, table))
          if (same_name(referring.table, u.column.table) && same_name(referring.column, u.column.column) &&
              same_name(referred.table, table))
            return true;
        return false;
      });
    };
    for (std::size_t i = 0; i + 1 < tokens_.size(); ++i) {
      const std::string& next = tokens_[i + 1].lower;
      if (tokens_[i].pos != "NOUN" || !reading::is_word_in_either_language(reading::Construct::Joint, next)) continue;
      // Only the command and its determiners before it: the first thing listed.
      const bool listed_first = std::all_of(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(i),
                                            [](const AskToken& t) {
                                              return t.pos == "DET" || t.pos == "PRON" || t.pos == "AUX" ||
                                                     t.pos == "VERB";
                                            });
      if (!listed_first) continue;
      // A column the word names is what the statement shows of them
      // ("the badges and their kinds" of a table of badge kinds).
      const std::vector<NamedElement>& named_elements = named_by(tokens_[i]);
      if (std::any_of(named_elements.begin(), named_elements.end(), [&](const NamedElement& e) {
            return !e.column.empty() && r_.uses(query::Column{e.table, e.column});
          }))
        continue;
      // The table the word names outright, by its one-word name: a table
      // whose longer name only holds the word ("gallery_visit_patron" of
      // "patrons") is not the one listed.
      const std::vector<std::string> forms = in_.naming->forms_of(tokens_[i].lower);
      const auto named_outright = [&](const std::string& table) {
        const std::vector<std::string> words = schema_loader::read_name(table).singular_words;
        return words.size() == 1 && std::find(forms.begin(), forms.end(), words.front()) != forms.end();
      };
      for (const NamedElement& named : named_elements)
        if (named.column.empty() && named_outright(named.table) && !r_.uses_table_columns(named.table) &&
            !shows_a_reference_to(named.table)) {
          add(tokens_[i].text);
          break;
        }
    }
  }

  // "id" of "station_id", "id" of "id_cliente": the word of the reference
  // column's name that makes it a reference.
  static bool is_reference_word(const std::string& column, const std::string& word) {
    const std::vector<std::string> words = schema_loader::name_words(column);
    const std::string folded = lexicon::folded(word);
    const std::string* key = reading::either_language_value(reading::Construct::KeyNoun, folded);
    return key && (*key == reading::kMakesAReference || *key == reading::kMakeReferences) &&
           std::any_of(words.begin(), words.end(), [](const std::string& w) { return makes_a_reference(w); });
  }

  // The word found for a reference column that names another table, one
  // the statement does not read; none when a word found for it says the
  // reference's kind.
  std::optional<std::string> word_for_the_records_referred_to(const ColumnRef& reference) const {
    std::optional<std::string> found;
    for (const ElementWords& e : in_.elements) {
      if (e.element.column.empty() || !same_name(e.element.table, reference.table) ||
          !same_name(e.element.column, reference.column))
        continue;
      for (const std::string& word : e.words) {
        if (vocabulary().is(reading::Construct::Kind, word) || is_reference_word(reference.column, word))
          return std::nullopt;
        const auto token = std::find_if(tokens_.begin(), tokens_.end(), [&](const AskToken& t) { return t.lower == word; });
        if (token == tokens_.end() || found) continue;
        for (const NamedElement& t : named_by(*token))
          if (t.column.empty() && !same_name(t.table, reference.table) && !r_.reads_table(t.table)) found = token->text;
      }
    }
    return found;
  }

  // Whether a reference column of a table the statement reads may refer to
  // a table it reads too (a ward's head_nurse_id to the nurses listed): only
  // then could it be another way the tables read are related. "the cakes
  // baked on 2 trays" has the baker of each cake, a declared link to records
  // nothing reads. A column with no declared link may refer to any table.
  bool refers_to_a_table_read(const NamedElement& column) const {
    if (!in_.links_between || !in_.naming) return true;
    bool linked = false;
    for (const auto& type_and_table : in_.naming->tables())
      for (const auto& link : in_.links_between(column.table, type_and_table.second)) {
        const ColumnRef mine{column.table, column.column};
        const bool first_mine = same_column(link.first, mine);
        const bool second_mine = same_column(link.second, mine);
        if (!first_mine && !second_mine) continue;
        linked = true;
        if (r_.reads_table((first_mine ? link.second : link.first).table)) return true;
      }
    return !linked;
  }

  // "the staff who run a unit" joined by the department the
  // employees work in: the verb names the one who does it ("manager_id" of
  // the departments), a reference of a joined table the join does not take.
  // The words say another way the tables are related.
  void judge_verbs_naming_another_link() {
    if (!in_.naming) return;
    // A reference the statement uses otherwise (grouped by, compared) is
    // the one the verb names.
    const auto used = [&](const NamedElement& e) {
      return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
        return same_name(u.column.table, e.table) && same_name(u.column.column, e.column);
      });
    };
    for (const Comparison& c : r_.comparisons) {
      if (!is_join(c) || same_name(c.column.table, c.other_column->table)) continue;
      const auto in_join = [&](const NamedElement& e) {
        return (same_name(e.table, c.column.table) && same_name(e.column, c.column.column)) ||
               (same_name(e.table, c.other_column->table) && same_name(e.column, c.other_column->column));
      };
      for (const std::string& table : {c.column.table, c.other_column->table})
        for (const NamedElement& column : in_.naming->columns_of_table(table)) {
          // A table's own key ("player_id" of the players) names its records.
          if (in_join(column) || !names_a_reference(column.column) || used(column) ||
              in_.naming->is_key(column.table, column.column) || !refers_to_a_table_read(column))
            continue;
          const bool named = std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) {
            return t.pos == "VERB" && !t.quoted && column_names_the_doer(column.column, t.lemma) &&
                   !column_names_the_doer(c.column.column, t.lemma) &&
                   !column_names_the_doer(c.other_column->column, t.lemma);
          });
          if (named) {
            add("joined by " + c.column.column + " = " + c.other_column->column);
            return;
          }
        }
    }
    // "how many pupils did each trainer train?" joined through the heats'
    // judge: a reference named for the verb's doer (a squad's trainer_id)
    // refers to a table the statement reads and joins, and goes unused,
    // wherever it is: the verb says a relation the statement does not take.
    // (The key of the doer's own table, "trainer_id" of the trainers, and its
    // name column name the doer too, and tell nothing of the relation taken.)
    if (!in_.links_between) return;
    const auto a_used_reference_names_the_doer = [&](const AskToken& t) {
      return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
        return (u.joins || names_a_reference(u.column.column)) && !in_.naming->is_key(u.column.table, u.column.column) &&
               column_names_the_doer(u.column.column, t.lemma);
      });
    };
    for (std::size_t i = 1; i < tokens_.size(); ++i) {
      const AskToken& t = tokens_[i];
      if (t.quoted || !is_a_verb_of_content(t) || a_used_reference_names_the_doer(t)) continue;
      for (const auto& type_and_table : in_.naming->tables())
        for (const std::string& read : r_.tables) {
          // Records of the doer's table read alone ("which language does
          // Ann translate?" of the translators) take no relation the verb
          // could tell.
          if (r_.joined_to(read).empty()) continue;
          for (const auto& link : in_.links_between(type_and_table.second, read)) {
            const ColumnRef& mine = same_name(link.first.table, type_and_table.second) ? link.first : link.second;
            if (in_.naming->is_key(mine.table, mine.column) || !column_names_the_doer(mine.column, t.lemma) ||
                used(NamedElement{mine.table, mine.column}))
              continue;
            add(t.text);
            return;
          }
        }
    }
  }

  // "how many projects does each employee work on" joined by the project's
  // lead: the two tables are also related through a table of their own
  // (the assignments of employees to projects), and no word names the lead.
  // A reference named for a role (LeadEmpId, not the EmpId it refers to) is
  // the relation the ask means only when a word names that role ("led by",
  // "managed"); otherwise the records related through the other table may
  // be the ones meant.
  void judge_references_beside_a_table_of_links() {
    if (!in_.tables_referring_to_both || !in_.naming) return;
    for (const Comparison& c : r_.comparisons) {
      if (!is_join(c) || same_name(c.column.table, c.other_column->table)) continue;
      const bool first_is_key = in_.naming->is_key(c.column.table, c.column.column);
      const bool second_is_key = in_.naming->is_key(c.other_column->table, c.other_column->column);
      if (first_is_key == second_is_key) continue;
      const ColumnRef& reference = first_is_key ? *c.other_column : c.column;
      const ColumnRef& key = first_is_key ? c.column : *c.other_column;
      // A reference named as the key it refers to ("apt_id" of the
      // apartments), or as the table of that key ("flat" of the flats), is
      // the table's own relation to the records it names.
      if (same_name(reference.column, key.column) || names_only_its_table(reference.column, key.table)) continue;
      std::vector<std::string> between = in_.tables_referring_to_both(c.column.table, c.other_column->table);
      std::erase_if(between, [&](const std::string& t) { return r_.reads_table(t); });
      if (between.empty() || names_the_reference(reference, c.column.table, c.other_column->table)) continue;
      add("joined by " + c.column.column + " = " + c.other_column->column);
      return;
    }
  }

  // "list the wardens of the guilds" over seats that tie weavers to guilds
  // with a post: the plural noun listed is a value of the link's column, and
  // those it names are the records of the link's other end (the weavers who
  // hold the post). A statement that never reads that end shows the link's
  // rows, the guild and the post, not who the wardens are. (A summary of
  // such rows, "how many wardens", still counts them.)
  void judge_records_named_by_a_value_of_a_link() {
    if (!in_.naming || !in_.links_between) return;
    for (const ColumnUse& u : r_.columns)
      if (u.query_depth == 0 && !u.summaries.empty()) return;
    const auto shows_a_column_of = [&](const std::string& table) {
      return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& u) {
        return u.query_depth == 0 && u.clause == Clause::Select && same_name(u.column.table, table);
      });
    };
    for (const Comparison& c : r_.comparisons) {
      if (c.query_depth != 0 || c.negated || is_join(c) || c.texts.empty()) continue;
      if (!shows_a_column_of(c.column.table)) continue;
      std::size_t ends = 0;
      bool an_end_unread = false;
      for (const auto& [entity, table] : in_.naming->tables()) {
        if (same_name(table, c.column.table) || !refers_to(c.column.table, table)) continue;
        ++ends;
        if (!r_.reads_table(table)) an_end_unread = true;
      }
      if (ends < 2 || !an_end_unread) continue;
      for (const std::string& text : c.texts) {
        const std::string value = lexicon::folded(text);
        for (const AskToken& t : tokens_) {
          if (t.quoted || t.pos != "NOUN" || t.tag != "NNS") continue;
          const std::vector<std::string> singular = lexicon::folded_singular_forms(t.lower);
          if (std::find(singular.begin(), singular.end(), value) == singular.end()) continue;
          add(t.text);
          return;
        }
      }
    }
  }

  // Whether a column's name is the name of a table and nothing more, both
  // read in the singular ("flat" of a table flats).
  static bool names_only_its_table(const std::string& column, const std::string& table) {
    const std::vector<std::string> column_words = schema_loader::read_name(column).singular_words;
    const std::vector<std::string> table_words = schema_loader::read_name(table).singular_words;
    return !column_words.empty() &&
           std::equal(column_words.begin(), column_words.end(), table_words.begin(), table_words.end(),
                      [](const std::string& a, const std::string& b) { return same_name(a, b); });
  }

  // A word names the reference itself, not one of the tables it joins: its
  // role ("lead" of LeadEmpId) or the one who does a verb ("managed" of
  // manager_id).
  bool names_the_reference(const ColumnRef& reference, const std::string& table, const std::string& other) const {
    return std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) {
      if (t.quoted || is_function_word(in_.locale, t.lower)) return false;
      if (t.pos == "VERB" && column_names_the_doer(reference.column, t.lemma)) return true;
      if (!names_column(t, reference)) return false;
      const std::vector<NamedElement>& elements = named_by(t);
      return std::none_of(elements.begin(), elements.end(), [&](const NamedElement& e) {
        return e.column.empty() && (same_name(e.table, table) || same_name(e.table, other));
      });
    });
  }

  // Two tables related in several ways are joined in the way a word says:
  // the flights from a city are not those to it.
  void judge_join_roles() {
    if (!in_.links_between) return;
    for (const Comparison& c : r_.comparisons) {
      if (!is_join(c) || same_name(c.column.table, c.other_column->table)) continue;
      const auto links = in_.links_between(c.column.table, c.other_column->table);
      if (links.size() < 2) continue;
      std::vector<ColumnRef> own, others;
      for (const auto& [mine, theirs] : links) {
        const bool used = (same_name(mine.column, c.column.column) && same_name(theirs.column, c.other_column->column)) ||
                          (same_name(mine.column, c.other_column->column) && same_name(theirs.column, c.column.column));
        (used ? own : others).push_back(mine);
        (used ? own : others).push_back(theirs);
      }
      // A column of every link (the key both refer to) tells none apart.
      const auto in = [](const std::vector<ColumnRef>& list, const ColumnRef& column) {
        return std::any_of(list.begin(), list.end(), [&](const ColumnRef& o) {
          return same_name(o.table, column.table) && same_name(o.column, column.column);
        });
      };
      const std::vector<ColumnRef> own_all = own;
      std::erase_if(own, [&](const ColumnRef& column) { return in(others, column); });
      std::erase_if(others, [&](const ColumnRef& column) { return in(own_all, column); });
      if (own.empty()) continue;
      const bool said = std::any_of(own.begin(), own.end(), [&](const ColumnRef& link) { return names_link(link, others); });
      if (!said) add("joined by " + c.column.column + " = " + c.other_column->column);
      else judge_ends_told_of_links_not_taken(own, others);
    }
  }

  // "the depot each transfer left and the depot it went to" joined by the
  // source alone: the ask tells the other end of the movement as well, and
  // no comparison of the statement goes by the link holding it, so that
  // end's records are never read. The word telling it is left unread.
  void judge_ends_told_of_links_not_taken(const std::vector<ColumnRef>& own, const std::vector<ColumnRef>& others) {
    for (const ColumnRef& link : others) {
      const LinkRole role = role_of_column(link.column);
      if (role == LinkRole::None) continue;
      if (std::any_of(own.begin(), own.end(), [&](const ColumnRef& o) { return role_of_column(o.column) == role; }))
        continue;
      const auto is_link = [&](const ColumnRef& column) {
        return same_name(column.table, link.table) && same_name(column.column, link.column);
      };
      const bool taken = std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
        return is_link(c.column) || (is_join(c) && is_link(*c.other_column));
      });
      if (taken || r_.uses(link)) continue;
      for (std::size_t k = 0; k < tokens_.size(); ++k)
        if (tells_the_role(k, role)) {
          add(tokens_[k].text);
          return;
        }
    }
  }

  // The word at `k` tells the end `role` of a movement ("from", "arriving"):
  // not quoted, and outside a phrase asking for a construct ("from the most
  // to the fewest" of an order) unless it opens no bound.
  bool tells_the_role(std::size_t k, LinkRole role) const {
    const AskToken& t = tokens_[k];
    if (t.quoted || (in_phrase_[k] && !bounds_no_number(k))) return false;
    return role_of_word(t.lower) == role || role_of_word(t.lemma) == role ||
           (k + 1 < tokens_.size() && role_of_two_words(k) == role);
  }

  // The end the words at `k` and `k + 1` tell together ("out of"); None when
  // they tell none as a pair.
  LinkRole role_of_two_words(std::size_t k) const {
    if (k + 1 >= tokens_.size() || tokens_[k + 1].quoted) return LinkRole::None;
    return sro_query_builder::role_of_two_words(in_.locale, tokens_[k].lower, tokens_[k + 1].lower);
  }

  // "the recitals held in the town where the choir Vox is" shown by the
  // recitals' own town, joined to the choir that gave them: the clause
  // after the noun says whose town it is, that of the record the clause
  // names, which keeps a column of the same name the statement never
  // reads. The recitals in that town are not those the choir gave. The
  // relative word ("where", "when") is left unread.
  void judge_columns_said_of_another_record() {
    if (!in_.naming) return;
    for (std::size_t i = 1; i + 1 < tokens_.size(); ++i) {
      const AskToken& relative = tokens_[i];
      const AskToken& noun = tokens_[i - 1];
      if (relative.quoted || relative.tag != "WRB" || noun.pos != "NOUN") continue;
      for (const ColumnUse& u : r_.columns) {
        if (u.query_depth != 0 || u.joins || !names_column(noun, u.column)) continue;
        for (const std::string& other : r_.tables) {
          if (same_name(other, u.column.table)) continue;
          const ColumnRef twin{other, u.column.column};
          const std::vector<NamedElement>& columns = in_.naming->columns_of_table(other);
          const bool kept = std::any_of(columns.begin(), columns.end(), [&](const NamedElement& e) {
            return same_name(e.column, u.column.column);
          });
          if (!kept || r_.uses(twin) || !named_after(i, other)) continue;
          add(relative.text);
          return;
        }
      }
    }
  }

  // Whether a word after token `i` names the table, or a value after it is
  // compared in one of the table's columns.
  bool named_after(std::size_t i, const std::string& table) const {
    for (std::size_t k = i + 1; k < tokens_.size(); ++k) {
      const std::vector<NamedElement>& elements = named_by(tokens_[k]);
      if (std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) {
            return e.column.empty() && same_name(e.table, table);
          }))
        return true;
    }
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      if (is_join(c) || !same_name(c.column.table, table)) return false;
      return std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& text) {
        const auto at = value_position(text);
        return at && at->first > i;
      });
    });
  }

  // "the drivers who carried parcels to Stirling" read as the drivers whose
  // home depot is the parcels' destination: two tables that each refer to
  // a third are joined by the record both name, while a reference of their
  // own relates them directly. The record both name is a coincidence of two
  // relations the ask did not put together; the one it means is the direct
  // one, which the statement does not take.
  void judge_tables_joined_by_what_both_refer_to() {
    if (!in_.links_between) return;
    for (const std::string& shared : r_.tables) {
      const std::set<std::string> joined = r_.joined_to(shared);
      for (const std::string& one : joined) {
        if (!refers_to(one, shared)) continue;
        const std::set<std::string> joined_to_one = r_.joined_to(one);
        for (const std::string& other : joined) {
          if (same_name(one, other) || !refers_to(other, shared) || joined_to_one.count(other)) continue;
          if (in_.links_between(one, other).empty()) continue;
          add("joined through " + shared);
          return;
        }
      }
    }
  }

  // ---- tables

  // A word names the table itself, or a column the statement uses that no
  // other table has a column of that name for ("weight" of the one table
  // with a weight; not "date" of every table with a date); a value compared
  // in it names it too, and so does an entity type found for words of the ask.
  // The words that may name tables: not function words, not the words
  // framing the ask.
  const std::vector<AskToken>& naming_tokens() const {
    if (!naming_tokens_) {
      naming_tokens_.emplace();
      for (std::size_t i = 0; i < tokens_.size(); ++i)
        if (!is_function_word(in_.locale, tokens_[i].lower) && !frames_the_ask(i)) naming_tokens_->push_back(tokens_[i]);
    }
    return *naming_tokens_;
  }

  bool table_named(const std::string& table) const {
    for (const AskToken& t : naming_tokens()) {
      const std::vector<NamedElement> elements = named_by(t);
      bool own_column = false, other_tables = false;
      for (const NamedElement& e : elements) {
        if (same_name(e.table, table) && e.column.empty()) return true;
        if (same_name(e.table, table) && r_.uses({e.table, e.column}) && !kinds_only_a_column_of_another(t, e))
          own_column = true;
        if (!same_name(e.table, table) && !e.column.empty()) other_tables = true;
      }
      if (own_column && !other_tables) return true;
    }
    // "List full name": the imperative that frames the ask names no table,
    // though the conversion took it for one.
    for (const ElementWords& e : in_.elements)
      if (e.element.column.empty() && same_name(e.element.table, table) && r_.reads_table(table))
        for (const AskToken& t : naming_tokens())
          if (std::find(e.words.begin(), e.words.end(), t.lower) != e.words.end()) return true;
    for (const Comparison& c : r_.comparisons)
      if (!is_join(c) && same_name(c.column.table, table) && (!c.texts.empty() || !c.numbers.empty()) &&
          !asked_by_the_plural_it_keeps(c))
        return true;
    return named_by_a_verb_stem(table) || named_by_a_person_word(table);
  }

  // "How many exoplanets are there?" read as the astronomers whose specialty
  // is "exoplanets", "which colonies are swarms?" as the colonies of the
  // beekeepers whose interest is "swarms": a value kept in the plural and
  // said as it is kept is what the records are about, not what they are (no
  // astronomer is an exoplanet), so it names no table of records to list,
  // count or join. A value kept in the singular and said in the plural ("the
  // Dadants" of a hive maker Dadant) calls each record by it, and so do the
  // values of a column of names or of kinds, whatever their number, and a
  // name written in capitals ("the films of Harbor Pictures").
  bool asked_by_the_plural_it_keeps(const Comparison& c) const {
    if (is_spanish(in_.locale) || c.texts.empty() || c.negated || c.pattern || c.query_depth != 0) return false;
    const std::string& column = c.column.column;
    if (schema_loader::names_its_records(column) || schema_loader::classifies_its_records(column) ||
        schema_loader::names_kinds(column))
      return false;
    return std::all_of(c.texts.begin(), c.texts.end(), [&](const std::string& text) {
      const std::vector<std::string> words = schema_loader::name_words(text);
      if (words.empty()) return false;
      const std::string last = lexicon::folded(words.back());
      return std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) {
        return t.tag == "NNS" && !t.quoted && t.text == t.lower && lexicon::folded(t.lower) == last;
      });
    });
  }

  // "who earns the most?": a pronoun of a person names the table of a column
  // the statement uses that a verb of the ask names as its measure.
  bool named_by_a_person_word(const std::string& table) const {
    if (!in_.verb_measured_nouns || !in_.naming ||
        std::none_of(tokens_.begin(), tokens_.end(),
                     [&](const AskToken& t) { return vocabulary().is(reading::Construct::Person, t.lower); }))
      return false;
    for (const AskToken& t : tokens_) {
      if (t.pos != "VERB") continue;
      for (const std::string& noun : in_.verb_measured_nouns(t.lower, t.lemma))
        for (const NamedElement& e : in_.naming->named_by(noun))
          if (!e.column.empty() && same_name(e.table, table) && r_.uses({e.table, e.column})) return true;
    }
    return false;
  }

  // "the publishers and names of the novels" over a table of novels with no
  // name column, joined to a table of studios with studio_name:
  // a noun of a kind of value ("names", "codes") is the last word of many
  // columns, and names the table of one whose other words the ask does not
  // say only where that table is all the statement reads. Beside other
  // tables it would join in the records of something no word names.
  bool kinds_only_a_column_of_another(const AskToken& t, const NamedElement& e) const {
    if (e.column.empty() || r_.tables.size() < 2 || !vocabulary().is(reading::Construct::Kind, t.lower)) return false;
    // "the family name": another word of the ask names the column too, or
    // the column was found for a phrase of more words than the kind.
    for (const AskToken& other : naming_tokens()) {
      if (other.lower == t.lower || vocabulary().is(reading::Construct::Kind, other.lower)) continue;
      const std::vector<NamedElement>& named = named_by(other);
      if (std::find(named.begin(), named.end(), e) != named.end()) return false;
    }
    for (const ElementWords& found : in_.elements)
      if (found.element == e && std::any_of(found.words.begin(), found.words.end(), [&](const std::string& w) {
            return w != t.lower && !vocabulary().is(reading::Construct::Kind, w);
          }))
        return false;
    const std::vector<std::string> said = in_.naming ? in_.naming->forms_of(t.text) : std::vector<std::string>{t.lower};
    for (const std::string& w : name_words(e.column))
      if (std::find(said.begin(), said.end(), w) == said.end() && !ask_says(w)) return true;
    return false;
  }

  // The tables a past participle names by its lemma or, left unlemmatised
  // by the tagger, by its stem ("voted": the votes, "reviewed": the reviews).
  std::vector<std::string> tables_named_by_the_stem(const AskToken& t) const {
    std::vector<std::string> out;
    const std::string& w = t.lower;
    if (!in_.naming || (t.pos != "VERB" && t.pos != "ADJ")) return out;
    for (const std::string& base : irregular_past_bases(t)) add_tables_named_by_the_nouns_of(base, out);
    const std::string* ed = ending_of(endings_of<reading::kEndsAPast>(), w, 2);
    if (!ed) return out;
    // The tagger's lemma may cut a form short ("scored": scor): the form
    // without its ending is a stem too, its first letter the stem's or not.
    std::vector<std::string> stems = stems_of_a_verb_form(t);
    for (const std::string& stem : {w.substr(0, w.size() - ed->size() + 1), w.substr(0, w.size() - ed->size())})
      if (std::find(stems.begin(), stems.end(), stem) == stems.end()) stems.push_back(stem);
    for (const std::string& stem : stems) add_tables_named_by_the_nouns_of(stem, out);
    return out;
  }

  // "sold", "lost": an English past form of other letters than the "-ed"
  // endings make, whose base the lexicon knows, names what the verb did as
  // a regular one does.
  std::vector<std::string> irregular_past_bases(const AskToken& t) const {
    if (is_spanish(in_.locale) || t.quoted || ends_in(endings_of<reading::kEndsAPast>(), t.lower)) return {};
    std::vector<std::string> out;
    for (const std::string& base : lexicon::Lexicon::instance().verb_bases(t.lower))
      if (base.size() >= 3 && base != t.lower) out.push_back(lexicon::folded(base));
    return out;
  }

  // The tables the nouns made of a verb name (the verb itself, or a noun of
  // it as a table's whole name), each once, added to `out`.
  void add_tables_named_by_the_nouns_of(const std::string& verb, std::vector<std::string>& out) const {
    std::vector<std::string> nouns = nouns_of_a_verb(verb);
    if (const std::optional<std::string> noun = vocabulary().value_of(reading::Construct::VerbNoun, verb))
      nouns.push_back(*noun);
    for (const std::string& noun : nouns)
      for (const NamedElement& e : in_.naming->named_by(noun))
        if (e.column.empty() && (noun == verb || named_whole_by(e.table, noun)) &&
            std::find(out.begin(), out.end(), e.table) == out.end())
          out.push_back(e.table);
  }

  // The tables the verb at `i` names: by the stem of its past form, or as a
  // bare verb after "did".
  std::vector<std::string> tables_the_verb_names(std::size_t i) const {
    std::vector<std::string> out = tables_named_by_the_stem(tokens_[i]);
    for (const std::string& table : tables_named_by_a_bare_verb(i))
      if (std::find(out.begin(), out.end(), table) == out.end()) out.push_back(table);
    return out;
  }

  // Some word before the one at `i` is the auxiliary "do" ("Which routes
  // did ... climb?").
  bool said_after_do_support(std::size_t i) const {
    return std::any_of(tokens_.begin(), tokens_.begin() + static_cast<std::ptrdiff_t>(i),
                       [&](const AskToken& w) {
                         return w.pos == "AUX" && is_word_of_class(in_.locale, WordClass::DoSupport, w.lemma);
                       });
  }

  // "how many cars did each member rent?": the bare verb after the question's
  // "did" is surely a verb, and names a table by its stem as its past form
  // does (a table of rentals).
  std::vector<std::string> tables_named_by_a_bare_verb(std::size_t i) const {
    std::vector<std::string> out;
    const AskToken& t = tokens_[i];
    if (!in_.naming || is_spanish(in_.locale) || t.pos != "VERB" || t.tag != "VB" || t.quoted ||
        t.lemma != t.lower || t.lower.size() < 3 || !is_a_verb_of_content(t))
      return out;
    if (said_after_do_support(i)) add_tables_named_by_the_nouns_of(t.lemma, out);
    return out;
  }

  // "Which routes did Ines Marot climb?" read over the routes and their
  // setter: the bare verb after "did" has doers the schema keeps in a table
  // of their own, named by the verb's noun of who does it ("climbers"); a
  // statement that reads none of them tells who did something else.
  bool names_an_unread_table_of_its_doers(std::size_t i) const {
    const AskToken& t = tokens_[i];
    if (!in_.naming || is_spanish(in_.locale) || t.pos != "VERB" || t.tag != "VB" || t.quoted ||
        t.lemma != t.lower || t.lower.size() < 4 || !is_a_verb_of_content(t))
      return false;
    if (!said_after_do_support(i)) return false;
    const std::string verb = lexicon::folded(t.lower);
    std::vector<std::string> doers;
    for (const std::string& ending : endings_of<reading::kEndsADoer>()) {
      doers.push_back(verb + ending);
      // The verb's final "e" is the ending's own ("glaze": glazer).
      if (verb.back() == 'e' && ending.front() == 'e') doers.push_back(verb + ending.substr(1));
    }
    for (const std::string& doer : doers)
      for (const NamedElement& e : in_.naming->named_by(doer))
        if (e.column.empty() && named_whole_by(e.table, doer) && !r_.reads_table(e.table)) return true;
    return false;
  }

  // A noun made of a verb names a table only as its whole name ("inspected":
  // a table inspection; not office_locations for "located"). A table
  // "sales" may read as its own singular, the word of a sales department:
  // the noun's plural names it too.
  static bool named_whole_by(const std::string& table, const std::string& noun) {
    const std::vector<std::string> words = schema_loader::read_name(table).singular_words;
    if (words.size() != 1) return false;
    const std::string word = lexicon::folded(words.front());
    const std::string folded = lexicon::folded(noun);
    return word == folded || word == lexicon::english_regular_plural(folded);
  }

  // The stem and the nouns English makes of a verb by a regular ending:
  // "inspect" -> inspection, "ship" -> shipment, "deliver" -> delivery,
  // "rent" -> rental, "reserve" -> reservation, "arrive" -> arrival,
  // "book" -> booking.
  static std::vector<std::string> nouns_of_a_verb(const std::string& stem) {
    std::vector<std::string> out{stem};
    if (stem.size() < 3) return out;
    for (const std::string& ending : endings_of<reading::kEndsAnAct>()) out.push_back(stem + ending);
    if (stem.back() == 'e') {
      const std::string bare = stem.substr(0, stem.size() - 1);
      for (const std::string& ending : endings_of<reading::kEndsAnActWithoutE>()) out.push_back(bare + ending);
    }
    return out;
  }

  // "drivers who were never fined": the participle names the fines.
  bool named_by_a_verb_stem(const std::string& table) const {
    for (const AskToken& t : naming_tokens())
      for (const std::string& named : tables_named_by_the_stem(t))
        if (same_name(named, table)) return true;
    return false;
  }

  // The tables no word names, unless they link tables that are: those left
  // once every unnamed table at the end of a chain of joins is taken away.
  // A word names a column the statement uses of the table (other tables
  // may have a column of that name).
  bool names_a_used_column_of(const std::string& table) const {
    for (const AskToken& t : naming_tokens()) {
      for (const NamedElement& e : named_by(t))
        if (!e.column.empty() && same_name(e.table, table) && uses_beyond_group_filler(e) &&
            !kinds_only_a_column_of_another(t, e))
          return true;
    }
    return false;
  }

  // The column is used otherwise than as the maximum or minimum a grouped
  // statement shows of a table it does not group: such a column is shown
  // per group because it was found, and names no table the ask needs
  // ("for each region, show its code" shown with the largest code of a
  // table joined to the regions).
  bool uses_beyond_group_filler(const NamedElement& e) const {
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || !same_name(u.column.table, e.table) || !same_name(u.column.column, e.column)) continue;
      const bool filler = r_.grouped && u.clause == Clause::Select && u.query_depth == 0 && !u.summaries.empty() &&
                          (u.summaries.front() == "max" || u.summaries.front() == "min") &&
                          !groups_records_of(u.column.table);
      if (!filler) return true;
    }
    return false;
  }

  void judge_tables() {
    std::vector<std::string> kept = r_.tables;
    std::set<std::string> named;
    for (const std::string& t : kept)
      if (table_named(t)) named.insert(lowered(t));
    // "the average unit price per category": of the tables with a unit
    // price, the one joined to the category named.
    for (const std::string& t : kept) {
      if (named.count(lowered(t)) || !names_a_used_column_of(t)) continue;
      for (const std::string& n : r_.joined_to(t))
        if (named.count(lowered(n))) {
          named.insert(lowered(t));
          break;
        }
    }
    std::vector<std::string> stray;
    bool removed = true;
    while (removed) {
      removed = false;
      for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (named.count(lowered(*it))) continue;
        int neighbours = 0, referring = 0;
        for (const std::string& n : r_.joined_to(*it))
          if (std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return same_name(k, n); })) {
            ++neighbours;
            if (refers_to(n, *it)) ++referring;
          }
        // The students and the courses of one department are not related
        // by it: a table every neighbour refers to links none of them.
        if (neighbours >= 2 && referring < neighbours) continue;
        stray.push_back(*it);
        kept.erase(it);
        removed = true;
        break;
      }
    }
    for (const std::string& t : r_.tables)
      if (std::find(stray.begin(), stray.end(), t) != stray.end()) add("table " + t);
  }

  // Whether the table holds a reference to `other`, and `other` none back.
  bool refers_to(const std::string& table, const std::string& other) const {
    if (!in_.links_between) return false;
    const auto links = in_.links_between(table, other);
    return !links.empty() && std::all_of(links.begin(), links.end(), [&](const auto& link) {
      return same_name(link.first.table, table) && same_name(link.second.table, other);
    });
  }

  const AccountingInput& in_;
  const std::vector<AskToken>& tokens_;
  mutable std::map<std::string, std::vector<NamedElement>> named_cache_;
  mutable std::optional<std::vector<AskToken>> naming_tokens_;
  mutable std::optional<std::set<std::string>> ask_forms_;
  mutable std::map<std::string, std::vector<std::string>> name_words_;
  mutable std::vector<std::optional<bool>> found_by_names_;
  mutable std::shared_ptr<const reading::Vocabulary> vocabulary_;
  const StatementReading& r_;
  std::vector<DemandPhrase> phrases_;
  std::vector<bool> in_phrase_;
  std::vector<std::string> out_;
  // The verbs found to relate what the statement links, and the words read
  // by a construct of this accounting's own (their positions).
  std::set<std::size_t> related_by_a_verb_;
  std::set<std::size_t> read_by_a_construct_;
};

}  // namespace

bool counts_one_keyed_table_whole(const StatementReading& statement, const SchemaNaming& naming) {
  if (statement.tables.size() != 1) return false;
  const auto columns = naming.columns_of_table(statement.tables.front());
  if (std::none_of(columns.begin(), columns.end(), [&](const NamedElement& c) { return naming.is_key(c.table, c.column); }))
    return false;
  return std::any_of(statement.columns.begin(), statement.columns.end(), [&](const ColumnUse& u) {
    return u.query_depth == 0 && std::find(u.summaries.begin(), u.summaries.end(), "count") != u.summaries.end() &&
           (u.column.column == "*" || naming.is_key(u.column.table, u.column.column));
  });
}

bool holds_records_to_their_name(const StatementReading& statement, const std::string& table) {
  return std::any_of(statement.comparisons.begin(), statement.comparisons.end(), [&](const Comparison& c) {
    return c.query_depth == 0 && !c.other_column && !c.negated && !c.pattern && !c.texts.empty() &&
           (c.op == "=" || c.op == "like") && same_name(c.column.table, table) &&
           // "Kiln"."Kiln", "Barge"."Barge": a text column named as its table is
           // the name its records are called by.
           (schema_loader::names_its_records(c.column.column) ||
            schema_loader::column_named_as_its_table(c.column.column, c.column.table));
  });
}

bool holds_one_record_by_its_key(const StatementReading& statement, const SchemaNaming& naming,
                                 const std::string& table) {
  const std::vector<NamedElement>& columns = naming.columns_of_table(table);
  const auto keys =
      std::count_if(columns.begin(), columns.end(), [&](const NamedElement& e) { return naming.is_key(e.table, e.column); });
  if (keys != 1) return false;
  return std::any_of(statement.comparisons.begin(), statement.comparisons.end(), [&](const Comparison& c) {
    return c.query_depth == 0 && !c.other_column && !c.with_query && !c.negated && !c.pattern &&
           (c.op == "=" || c.op == "like") && c.texts.size() + c.numbers.size() == 1 && same_name(c.column.table, table) &&
           naming.is_key(c.column.table, c.column.column);
  });
}

bool shows_a_place(const StatementReading& statement) {
  for (const ColumnUse& use : statement.columns) {
    if (use.clause != Clause::Select || use.query_depth != 0) continue;
    // The words as the name is read ("DepotLocation": depot, location).
    for (const std::string& word : schema_loader::name_words(use.column.column))
      if (is_place_noun(detail::lower(word))) return true;
  }
  return false;
}

bool among_columns(const ColumnRef& column, const std::vector<ColumnRef>& columns) {
  return std::any_of(columns.begin(), columns.end(), [&](const ColumnRef& c) {
    return same_name(c.table, column.table) && same_name(c.column, column.column);
  });
}

std::vector<std::string> unaccounted_parts(const AccountingInput& input, std::vector<std::string>* read_by_constructs) {
  if (input.statements.empty()) return {};
  const StatementReading reading = query::facts_of(input.statements);
  Accounting words(input, input.tokens, reading);
  std::vector<std::string> out = words.words_accounted_for();
  if (read_by_constructs) *read_by_constructs = words.words_read_by_constructs();
  // Each judge's parts, each part once.
  const auto keep = [&out](std::vector<std::string> parts) {
    for (std::string& part : parts)
      if (std::find(out.begin(), out.end(), part) == out.end()) out.push_back(std::move(part));
  };
  keep(misbound_values(input, input.tokens, reading));
  keep(marked_numbers_read_as_numbers(input, reading));
  keep(blanks_read_as_zero(input, reading));
  keep(spellings_missed(input, reading));
  keep(spellings_told_apart(input, reading));
  keep(links_of_several_spellings(input, reading));
  keep(blanks_told_apart(input, reading));
  keep(references_to_absent_records(input, reading));
  keep(keys_grouped_past_absent_records(input, reading));
  keep(joins_for_present_records(input, reading));
  keep(groups_of_references_to_absent_records(input, reading));
  keep(distinct_counts_of_repeated_pairs(input, reading));
  keep(records_listed_once_through_repeated_pairs(input, reading));
  keep(counts_of_the_named_record(input, reading));
  const std::vector<AskToken>& context = input.sentence_tokens.empty() ? input.tokens : input.sentence_tokens;
  keep(Accounting(input, context, reading).statement_accounted_for(!out.empty()));
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
