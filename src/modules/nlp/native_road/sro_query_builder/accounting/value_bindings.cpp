#include "modules/nlp/native_road/sro_query_builder/accounting/value_bindings.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/span_binding.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::accounting {
namespace {

bool is_value_comparison(const Comparison& c) { return !(c.other_column && c.texts.empty() && c.numbers.empty()); }

// Dates and numbers written as text are the composer's ranges, no words.
bool has_a_word(const std::string& text) {
  for (const AskToken& t : tokens_of_text(text))
    if (!detail::is_numeric_word(t.text) && detail::has_letter(t.text)) return true;
  return false;
}

// A word in the forms it is compared in: folded, and its English singular.
std::vector<std::string> word_forms(const std::string& word) {
  std::vector<std::string> forms{lexicon::folded(word)};
  for (const std::string& one : lexicon::english_singular_candidates(forms.front()))
    if (std::find(forms.begin(), forms.end(), one) == forms.end()) forms.push_back(one);
  return forms;
}

class ValueBindings {
 public:
  ValueBindings(const AccountingInput& input, const std::vector<AskToken>& tokens, const StatementReading& statement)
      : in_(input), tokens_(tokens), r_(statement) {}

  std::vector<std::string> judged() {
    for (const Comparison& c : r_.comparisons) {
      if (!is_value_comparison(c)) continue;
      for (const std::string& text : c.texts) {
        if (!has_a_word(text)) continue;
        if (names_its_own_column(c, text) || stored_elsewhere(c, text) || modifies_another_table(c, text)) add(text);
        judge_relating_verb(c, text);
      }
      for (const std::string& number : c.numbers)
        if (names_a_sibling_column(c.column, number)) add(number);
    }
    for (const std::string& text : read_inside_another_value()) add(text);
    judge_groups_placed_by_a_verb();
    return std::move(out_);
  }

 private:
  void add(const std::string& part) {
    if (std::find(out_.begin(), out_.end(), part) == out_.end()) out_.push_back(part);
  }

  std::optional<bool> stored(const ColumnRef& column, const std::string& text) const {
    return in_.stored_value ? in_.stored_value(column, text) : std::nullopt;
  }

  // The content words of a text (no function word), folded.
  std::vector<std::string> content_words(const std::string& text) const {
    std::vector<std::string> out;
    for (const AskToken& t : tokens_of_text(text))
      if (!is_function_word(in_.locale, t.lower)) out.push_back(lexicon::folded(t.text));
    return out;
  }

  // The words that name the column: those of its name as read (abbreviations
  // written out) and those of the ask's phrase it was found for.
  std::set<std::string> words_naming(const ColumnRef& column) const {
    std::set<std::string> out;
    const schema_loader::ReadName name = schema_loader::read_name(column.column);
    for (const auto* list : {&name.words, &name.singular_words})
      for (const std::string& w : *list) out.insert(lexicon::folded(w));
    for (const ElementWords& e : in_.elements) {
      if (e.element.column.empty() || !same_column({e.element.table, e.element.column}, column)) continue;
      for (const std::string& w : e.words)
        for (const AskToken& t : tokens_of_text(w)) out.insert(lexicon::folded(t.text));
    }
    return out;
  }

  // "for each source port" compared as src_port = 'source': the words of the
  // column's name are no value of it.
  bool names_its_own_column(const Comparison& c, const std::string& text) const {
    const ColumnRef& column = c.column;
    if (c.pattern || said_in_quotes(text) || stored(column, text) == true) return false;
    const std::vector<std::string> words = content_words(text);
    if (words.empty()) return false;
    const std::set<std::string> naming = words_naming(column);
    return std::all_of(words.begin(), words.end(), [&](const std::string& w) {
      const std::vector<std::string> forms = word_forms(w);
      return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return naming.count(f) > 0; });
    });
  }

  // A value the ask quotes is said outright, whatever its words.
  bool said_in_quotes(const std::string& text) const {
    const auto at = position_of(text);
    return at && tokens_[at->first].quoted;
  }

  bool names_the_schema(const std::string& word) const {
    return is_function_word(in_.locale, word) || (in_.naming && !in_.naming->named_by(word).empty());
  }

  // Another column stores the text whole, or stores a run of its words whose
  // other words only name the schema ("Billing team"), while the compared
  // column is not known to store it.
  bool stored_elsewhere(const Comparison& c, const std::string& text) const {
    if (!in_.columns_storing || c.pattern || stored(c.column, text) == true) return false;
    const auto elsewhere = [&](const std::string& run) {
      const std::vector<ColumnRef> columns = in_.columns_storing(run);
      return std::any_of(columns.begin(), columns.end(),
                         [&](const ColumnRef& other) { return !same_column(other, c.column); });
    };
    if (elsewhere(text)) return true;
    std::vector<std::string> words;
    for (const AskToken& t : tokens_of_text(text)) words.push_back(t.text);
    for (std::size_t length = words.size() > 1 ? words.size() - 1 : 0; length >= 1; --length)
      for (std::size_t start = 0; start + length <= words.size(); ++start) {
        bool rest_names_the_schema = true;
        for (std::size_t k = 0; k < words.size(); ++k)
          if ((k < start || k >= start + length) && !names_the_schema(detail::lower(words[k])))
            rest_names_the_schema = false;
        if (!rest_names_the_schema || names_the_schema(detail::lower(words[start])) ||
            names_the_schema(detail::lower(words[start + length - 1])))
          continue;
        std::vector<std::string> run(words.begin() + static_cast<long>(start),
                                     words.begin() + static_cast<long>(start + length));
        if (elsewhere(detail::join(run, " "))) return true;
      }
    return false;
  }

  // Whether the noun at `at` names a table other than the compared column's
  // one, a column of which stores the value.
  bool names_another_table_storing(std::size_t at, const ColumnRef& column,
                                   const std::vector<ColumnRef>& storing) const {
    if (at >= tokens_.size() || tokens_[at].pos != "NOUN") return false;
    for (const std::string* word : {&tokens_[at].lower, &tokens_[at].lemma})
      for (const NamedElement& e : in_.naming->named_by(*word)) {
        if (!e.column.empty() || same_table_name(e.table, column.table)) continue;
        if (std::any_of(storing.begin(), storing.end(),
                        [&](const ColumnRef& other) { return same_table_name(other.table, e.table); }))
          return true;
      }
    return false;
  }

  // "how many singers performed in Harwick concerts", "... in concerts in
  // Harwick": the value stands before the noun of another table, or after
  // it and a preposition, and one of that table's columns stores it, so it
  // says which of those records are meant; compared on a column of the
  // records asked about instead, it picks other rows.
  bool modifies_another_table(const Comparison& c, const std::string& text) const {
    if (!in_.columns_storing || !in_.naming || c.pattern || said_in_quotes(text)) return false;
    const auto places = places_of(text);
    if (places.empty()) return false;
    const std::vector<ColumnRef> storing = in_.columns_storing(text);
    return std::all_of(places.begin(), places.end(), [&](const auto& place) {
      if (names_another_table_storing(place.second + 1, c.column, storing)) return true;
      return place.first >= 2 && tokens_[place.first - 1].pos == "ADP" &&
             names_another_table_storing(place.first - 2, c.column, storing);
    });
  }

  std::vector<std::pair<std::size_t, std::size_t>> places_of(const std::string& text) const {
    return places_of_value(tokens_, text);
  }

  // "the banks at Port Royal City" compared as city = 'Port Royal City' and
  // state = 'Port Royal': the words of one value read again as another.
  // A compared text the ask says only inside a longer compared text is no
  // value of its own.
  std::vector<std::string> read_inside_another_value() const {
    std::vector<std::string> texts;
    for (const Comparison& c : r_.comparisons)
      if (is_value_comparison(c))
        for (const std::string& text : c.texts)
          if (has_a_word(text) && std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
    std::vector<std::string> out;
    for (const std::string& shorter : texts) {
      const auto places = places_of(shorter);
      if (places.empty()) continue;
      const bool always_inside = std::all_of(places.begin(), places.end(), [&](const auto& place) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& longer) {
          if (longer.size() <= shorter.size()) return false;
          const auto around = places_of(longer);
          return std::any_of(around.begin(), around.end(), [&](const auto& outer) {
            return outer.first <= place.first && place.second <= outer.second;
          });
        });
      });
      if (always_inside) out.push_back(shorter);
    }
    return out;
  }

  std::optional<std::pair<std::size_t, std::size_t>> position_of(const std::string& value) const {
    return position_of_value(tokens_, value);
  }

  bool names_table(const AskToken& t, const std::string& table) const {
    if (!in_.naming) return false;
    for (const std::string* word : {&t.lower, &t.lemma})
      for (const NamedElement& e : in_.naming->named_by(*word))
        if (e.column.empty() && same_table_name(e.table, table)) return true;
    return false;
  }

  bool names_column(const AskToken& t, const ColumnRef& column) const {
    if (!in_.naming) return false;
    for (const std::string* word : {&t.lower, &t.lemma})
      for (const NamedElement& e : in_.naming->named_by(*word))
        if (!e.column.empty() && same_column({e.table, e.column}, column)) return true;
    return false;
  }

  bool joins_the_table_to_itself(const std::string& table) const {
    return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
      return c.other_column && same_table_name(c.column.table, table) && same_table_name(c.other_column->table, table);
    });
  }

  // "the clerks who answer to Ines", "los empleados supervisados por Ines":
  // a verb and a preposition relate the records to someone the value names.
  // Compared on the records' own name, unnamed by any word of the ask, the
  // value finds the records themselves; the verb is left unexplained unless
  // the statement relates the table to itself.
  void judge_relating_verb(const Comparison& c, const std::string& text) {
    if (c.negated || c.pattern || !schema_loader::names_its_records(c.column.column)) return;
    const auto at = position_of(text);
    if (at) judge_verb_with_its_preposition_last(c, *at);
    if (!at || at->first < 2) return;
    const AskToken& preposition = tokens_[at->first - 1];
    const AskToken& verb = tokens_[at->first - 2];
    if (preposition.pos != "ADP" || verb.pos != "VERB" || verb.quoted) return;
    if (std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) { return names_column(t, c.column); }))
      return;
    // The records are the verb's subject: named right before it, or before
    // the relative pronoun that opens its clause.
    std::size_t subject = at->first - 3;
    if (at->first < 3) return;
    const AskToken& before = tokens_[subject];
    const bool opens_the_clause =
        before.pos == "PRON" || before.pos == "SCONJ" || is_function_word(in_.locale, before.lower);
    if (opens_the_clause && subject > 0) --subject;
    if (!names_table(tokens_[subject], c.column.table) || joins_the_table_to_itself(c.column.table)) return;
    add(verb.text);
  }

  // "how many clerks does Ines answer to?", "which members did Ada write
  // to?": the value is the verb's subject, the preposition that ends the
  // question relates it to the records named before. Compared on the
  // records' own name, the value finds the records themselves.
  void judge_verb_with_its_preposition_last(const Comparison& c, const std::pair<std::size_t, std::size_t>& at) {
    const std::size_t verb = at.second + 1;
    if (at.first == 0 || verb + 1 >= tokens_.size()) return;
    if (tokens_[verb].pos != "VERB" || tokens_[verb].quoted || tokens_[verb + 1].pos != "ADP") return;
    for (std::size_t k = verb + 2; k < tokens_.size(); ++k)
      if (tokens_[k].pos != "PUNCT") return;
    if (std::any_of(tokens_.begin(), tokens_.end(), [&](const AskToken& t) { return names_column(t, c.column); }))
      return;
    bool named_before = false;
    for (std::size_t k = 0; k < at.first; ++k) named_before = named_before || names_table(tokens_[k], c.column.table);
    if (!named_before || joins_the_table_to_itself(c.column.table)) return;
    add(tokens_[verb].text);
  }

  // "how many singers performed in each town": the verb and its preposition
  // place the groups where the records did something, in the records of the
  // table the verb's link table relates them to. Grouped on a column of the
  // records' own table that the word also names, the groups are other ones
  // (where the singers live), so the word is left unexplained.
  void judge_groups_placed_by_a_verb() {
    if (!in_.naming || !in_.tables_referring_to_both) return;
    const auto vocabulary = reading::Vocabulary::of(in_.locale);
    for (std::size_t i = 3; i < tokens_.size(); ++i) {
      // "performed in each town", not "grouped by the name": the word after
      // the preposition says a group of each.
      if (tokens_[i - 1].pos != "DET" || tokens_[i - 2].pos != "ADP" || tokens_[i - 3].pos != "VERB" ||
          is_word_of_class("en", WordClass::Copula, tokens_[i - 3].lemma) || !vocabulary->is(reading::Construct::Group, tokens_[i - 1].lower))
        continue;
      const AskToken& word = tokens_[i];
      for (const ColumnUse& use : r_.columns)
        if (use.clause == Clause::GroupBy && names_column(word, use.column) && placed_in_a_linked_table(word, use.column))
          add(word.text);
    }
  }

  // Whether the word names a column of another table that a table of the
  // statement links to the grouped column's table.
  bool placed_in_a_linked_table(const AskToken& word, const ColumnRef& grouped) const {
    for (const std::string* form : {&word.lower, &word.lemma})
      for (const NamedElement& e : in_.naming->named_by(*form)) {
        if (e.column.empty() || same_table_name(e.table, grouped.table)) continue;
        for (const std::string& link : in_.tables_referring_to_both(grouped.table, e.table))
          if (std::any_of(r_.tables.begin(), r_.tables.end(),
                          [&](const std::string& t) { return same_table_name(t, link); }))
            return true;
      }
    return false;
  }

  // The columns of a table named by a word and a number ("yard_400",
  // "Yard400"), with the two words of their names folded; read once a table.
  const std::vector<std::pair<ColumnRef, std::vector<std::string>>>& numbered_columns(const std::string& table) const {
    auto it = numbered_columns_.find(table);
    if (it != numbered_columns_.end()) return it->second;
    std::vector<std::pair<ColumnRef, std::vector<std::string>>> out;
    for (const NamedElement& e : in_.naming->columns_of_table(table)) {
      std::vector<std::string> name = schema_loader::name_words(e.column);
      if (name.size() != 2 || std::none_of(name.begin(), name.end(), [](const std::string& w) {
            return detail::is_numeric_word(w);
          }))
        continue;
      for (std::string& w : name) w = lexicon::folded(w);
      out.push_back({{e.table, e.column}, std::move(name)});
    }
    return numbered_columns_.emplace(table, std::move(out)).first->second;
  }

  // "the 400 yard times" over yard_200, yard_400: the number beside a word
  // names a column of the number's own table, not a value of another one.
  bool names_a_sibling_column(const ColumnRef& column, const std::string& number) const {
    if (!in_.naming) return false;
    const auto& numbered = numbered_columns(column.table);
    if (numbered.empty()) return false;
    const std::string folded = lexicon::folded(number);
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      if (lexicon::folded(tokens_[i].text) != folded) continue;
      for (std::size_t j : {i - 1, i + 1}) {
        if (j >= tokens_.size() || is_function_word(in_.locale, tokens_[j].lower)) continue;
        const std::vector<std::string> beside = word_forms(tokens_[j].text);
        for (const auto& [other, name] : numbered) {
          if (same_column(other, column)) continue;
          const bool has_number = std::find(name.begin(), name.end(), folded) != name.end();
          const bool has_word = std::any_of(beside.begin(), beside.end(), [&](const std::string& f) {
            return std::find(name.begin(), name.end(), f) != name.end();
          });
          if (has_number && has_word) return true;
        }
      }
    }
    return false;
  }

  const AccountingInput& in_;
  const std::vector<AskToken>& tokens_;
  const StatementReading& r_;
  std::vector<std::string> out_;
  mutable std::map<std::string, std::vector<std::pair<ColumnRef, std::vector<std::string>>>> numbered_columns_;
};

}  // namespace

std::vector<std::string> misbound_values(const AccountingInput& input, const std::vector<AskToken>& tokens,
                                         const StatementReading& statement) {
  return ValueBindings(input, tokens, statement).judged();
}

}  // namespace zembrota::sro_query_builder::accounting
