#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {

namespace {

const std::set<std::string, std::less<>>& extra_functions_of(std::optional<SqlDialect> dialect) {
  static const std::set<std::string, std::less<>> none;
  static const std::set<std::string, std::less<>> postgres_mysql = {"STDDEV", "VARIANCE"};
  static const std::set<std::string, std::less<>> mssql = {"STDEV", "VAR"};
  static const std::set<std::string, std::less<>> ansi = {"STDDEV_POP", "STDDEV_SAMP", "VAR_POP", "VAR_SAMP"};
  if (!dialect) return none;
  switch (*dialect) {
    case SqlDialect::Postgres:
    case SqlDialect::Mysql: return postgres_mysql;
    case SqlDialect::Mssql: return mssql;
    case SqlDialect::Ansi: return ansi;
    case SqlDialect::Sqlite: return none;
  }
  return none;
}

bool is_numeric_attribute_type(const std::string& type_name) {
  static const std::array<std::string_view, 7> numeric = {"INT",     "FLOAT",   "DECIMAL",         "SMALLINT",
                                                          "INTEGER", "NUMERIC", "DOUBLE_PRECISION"};
  return std::find(numeric.begin(), numeric.end(), type_name) != numeric.end();
}

bool names_contain(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// "(count)": the function's word in the language of the sentence, the one
// its schema labels are in, so that a label never mixes two languages
// ("Order(count)", "Pedido(recuento)"), whatever language the page is read in.
std::string label_suffix(const ConversionState& state, std::string_view word) {
  return "(" + hostkit::translate(word, state.locale) + ")";
}

void set_plain(SummaryDecision& d, const ConversionState& state, const std::string& function_name,
               std::string_view label_word) {
  d.aggregate = {.function = function_name};
  d.aggregate_function_label_suffix = label_suffix(state, label_word);
}

void clear(SummaryDecision& d) {
  d.aggregate = {};
  d.aggregate_function_label_suffix.clear();
}

// A numeric aggregate rounded to two decimals (the rendering makes an
// integer column decimal where the dialect keeps its type through AVG and
// SUM).
void set_rounded(SummaryDecision& d, const std::string& function_name) {
  d.aggregate = {.function = function_name, .rounded = true};
}

// The lower-case words of a name or label, cut at every character that is
// no letter or digit ("total_amount", "Total Amount": total, amount).
void add_name_words(std::string_view name, std::set<std::string>& words) {
  for (std::string& word : detail::letter_digit_words(name)) words.insert(std::move(word));
}

std::vector<std::string> texts_of(const ModifierItem& list) {
  return list.is_group() ? modifier_words(list.group()) : std::vector<std::string>{detail::cell_text(list.word())};
}

// The words of an attribute's own name and label, and those of the term that
// named it: read once for all the texts of a list.
struct OwnLabelWords {
  std::set<std::string> own, term;
};

OwnLabelWords own_label_words(const schema_attribute_class& attribute) {
  OwnLabelWords words;
  add_name_words(attribute.schema_attribute_name, words.own);
  add_name_words(attribute.schema_attribute_label, words.own);
  add_name_words(attribute.svo_name, words.term);
  return words;
}

// Only a part of the longer term that named the attribute: "the total" of
// a column labelled "Total" still asks for its sum, and so does "total"
// beside the term ("by total order amount").
bool is_own_label_text(const OwnLabelWords& words, const std::string& text) {
  std::set<std::string> written;
  add_name_words(text, written);
  return !written.empty() && written.size() < words.term.size() &&
         std::includes(words.term.begin(), words.term.end(), written.begin(), written.end()) &&
         std::includes(words.own.begin(), words.own.end(), written.begin(), written.end());
}

// The texts of a modifier list that are no words of the element's own name
// or label; all of them for an element other than an attribute.
std::vector<std::string> texts_beside_the_own_label(const Element& element, const ModifierItem& list) {
  std::vector<std::string> texts = texts_of(list);
  const schema_attribute_class* attribute = element.attribute();
  if (!attribute || texts.empty()) return texts;
  const OwnLabelWords words = own_label_words(*attribute);
  std::erase_if(texts, [&](const std::string& text) { return is_own_label_text(words, text); });
  return texts;
}

bool names_only_the_attribute_itself(const Element& element, const ModifierItem& list) {
  return !texts_of(list).empty() && texts_beside_the_own_label(element, list).empty();
}

// The type of the attribute in the schema, cut before "(" and upper-cased;
// none when the table has no type column or no row for the attribute.
std::optional<std::string> attribute_type_of(const Frame& attributes, const std::string& subject_name,
                                             const std::string& attribute_name) {
  if (!attributes.has_column("ATTRIBUTE_TYPE_NAME")) return std::nullopt;
  const auto& names = attributes.column("ENTITY_ATTR_NAME");
  const auto& subjects = attributes.column("ENTITY_TYPE_NAME");
  const auto& types = attributes.column("ATTRIBUTE_TYPE_NAME");
  const Value wanted_name(attribute_name), wanted_subject(subject_name);
  for (std::size_t row = 0; row < names.size(); ++row) {
    if (names[row] == wanted_name && subjects[row] == wanted_subject) {
      std::string type = detail::cell_text(types[row]);
      return detail::upper(type.substr(0, type.find('(')));
    }
  }
  return std::nullopt;
}

// The function an aggregate word among the words of a name of several
// words names ("total" of "Importe total"), by the word alone: the name is
// the vocabulary's phrase of the attribute, so its words do not stand as an
// aggregate of their own in the sentence, but they say what the numbers are.
SummaryFunction summary_function_of_name(const ConversionState& state, const std::string& name,
                                         std::string_view command_type);

// Numeric attributes outside the deciding group: summed without modifiers,
// averaged when no modifier names a function, else the named function.
void apply_numeric_attribute_rule(SummaryDecision& d, const ConversionState& state, const Element& element,
                                  const schema_attribute_class& attr, const Frame& attributes, const std::string& subject_name,
                                  const std::string& attribute_name, const std::vector<std::string>& group_names,
                                  std::string_view command_type) {
  const auto type = attribute_type_of(attributes, subject_name, attribute_name);
  if ((!type || !is_numeric_attribute_type(*type)) && !stores_numbers_as_text(state, subject_name, attribute_name))
    return;
  if (group_names.empty()) {
    clear(d);
    return;
  }
  const bool sql = is_sql_command_type(command_type);
  auto set_numeric = [&](const std::string& function_name, const std::string& label) {
    if (sql) {
      set_rounded(d, function_name);
      d.aggregate_function_label_suffix = label;
    } else {
      set_plain(d, state, function_name, "");
      d.aggregate_function_label_suffix = label;
    }
  };
  // "the size of the depot with the most trucks": grouped by its own
  // records, the column is one value per group, shown as a text column is
  // (its maximum), unless a word names the function.
  if (names_contain(group_names, attr.schema_attribute_subject_var_name)) {
    if (!attr.schema_attribute_modifiers) return;
    for (const ModifierItem& list : *attr.schema_attribute_modifiers) {
      if (names_only_the_attribute_itself(element, list)) continue;
      if (const SummaryFunction f = element_summary_function(state, element, list, command_type); !f.empty()) {
        d.include_element_in_any_clause = true;
        set_numeric(f.function_name, sql ? "(" + f.term + ")" : label_suffix(state, f.term));
        return;
      }
    }
    return;
  }
  set_numeric("SUM", label_suffix(state, "sum"));
  // Without a function of its own, a name that holds an aggregate word
  // ("Importe total", "Line Total") says what its numbers come to when they
  // are aggregated: "el importe total de los pedidos por cliente" adds the
  // amounts up.
  const SummaryFunction named = summary_function_of_name(state, attr.svo_name, command_type);
  const auto set_named = [&] {
    set_numeric(named.function_name, sql ? "(" + named.term + ")" : label_suffix(state, named.term));
  };
  if (!attr.schema_attribute_modifiers) {
    if (!named.empty()) set_named();
    return;
  }
  for (const ModifierItem& list : *attr.schema_attribute_modifiers) {
    // The label's own words modify nothing: no reason to average.
    if (names_only_the_attribute_itself(element, list)) continue;
    const SummaryFunction f = element_summary_function(state, element, list, command_type);
    d.include_element_in_any_clause = true;
    if (!f.empty()) {
      set_numeric(f.function_name, sql ? "(" + f.term + ")" : label_suffix(state, f.term));
      return;
    }
    set_numeric("AVG", label_suffix(state, "avg"));
  }
  if (!named.empty()) set_named();
}

// Whether the word is a value the sentence compares a column with ("Main",
// a category of meals): a word of the column's own label is no such value.
bool compared_as_a_value(const ConversionState& state, const std::string& lowered) {
  if (!state.sentence_schema_attributes) return false;
  for (const Element& element : *state.sentence_schema_attributes) {
    const schema_attribute_class* attribute = element.attribute();
    if (!attribute || !attribute->schema_attribute_modifiers) continue;
    std::set<std::string> own;
    add_name_words(detail::lower(attribute->schema_attribute_name), own);
    add_name_words(detail::lower(attribute->schema_attribute_label), own);
    if (own.count(lowered)) continue;
    for (const ModifierItem& item : *attribute->schema_attribute_modifiers) {
      if (!item.is_group()) continue;
      for (const std::string& word : modifier_words(item.group()))
        if (detail::lower(word) == lowered) return true;
    }
  }
  return false;
}

// The terms of keyword type "attribute_aggregate_modifier" that a text names
// (lower-cased first), joined by blanks; empty when none. A word of the
// lexicon written rightly and read as a stored value is no misspelling of a
// summary word spelt near it ("the Main meals" asks for no minimum): it
// names a summary only as written, or in its plural.
std::string aggregate_term_of(const ConversionState& state, const std::string& text) {
  const std::string lowered = detail::lower(text);
  const IdentifyKeywordsOptions near{.include_keyword_types = {"attribute_aggregate_modifier"},
                                     .synonyms_df = state.synonyms_df};
  std::string term = identify_keywords(state.locale, lowered, near).keywords;
  if (term.empty() || term == " " || lowered.find(' ') != std::string::npos) return term;
  const lexicon::Lexicon& words = lexicon::Lexicon::instance();
  if (!words.is_noun(lowered) && !words.is_adjective(lowered)) return term;
  if (!compared_as_a_value(state, lowered)) return term;
  IdentifyKeywordsOptions exact = near;
  exact.match_probability_threshold = 100;
  std::vector<std::string> forms{lowered};
  for (std::string& form : lexicon::english_singular_candidates(lowered)) forms.push_back(std::move(form));
  for (const std::string& form : forms) {
    const std::string written = identify_keywords(state.locale, form, exact).keywords;
    if (!written.empty() && written != " ") return written;
  }
  return {};
}

SummaryFunction summary_function_of_name(const ConversionState& state, const std::string& name,
                                         std::string_view command_type) {
  const std::vector<std::string> words = detail::split_words(name);
  if (words.size() < 2) return {};
  const std::optional<SqlDialect> dialect =
      is_sql_command_type(command_type) ? std::optional(state.sql_dialect) : std::nullopt;
  for (const std::string& word : words) {
    const std::string term = aggregate_term_of(state, word);
    if (term.empty() || term == " ") continue;
    if (auto function_name = allowed_summary_function(dialect, term)) return {*function_name, term};
  }
  return {};
}

// False when the aggregate words of the modifier list are all part of
// longer vocabulary phrases of another kind ("medio" of "medio de pago", a
// means of payment, not an average): those phrases name something else.
bool stands_as_aggregate(const ConversionState& state, const std::vector<std::string>& words) {
  const std::string text = detail::join(words, " ");
  const SynonymsTable& synonyms = state.synonyms_df;
  const auto aggregates = keyword_terms_in_text(state.locale, text, {"attribute_aggregate_modifier"}, synonyms);
  for (const auto& term : keyword_terms_in_text(state.locale, text, {"*"}, synonyms))
    if (std::find(aggregates.begin(), aggregates.end(), term) != aggregates.end()) return true;
  return false;
}

// "smaller than the average": the summary word after a comparison word is
// the value compared with (the WHERE clause's), no summary of what is shown.
bool compares_with_a_summary(const ConversionState& state, const std::vector<std::string>& words) {
  bool compared = false;
  for (const std::string& word : words) {
    const std::string lowered = detail::lower(word);
    const auto comparison = identify_keywords(state.locale, lowered,
                                              {.match_probability_threshold = 100,
                                               .include_keyword_types = {"comparison_operand"},
                                               .synonyms_df = state.synonyms_df});
    const std::string term = detail::lower(comparison.keywords);
    if (!is_negation_term(term) && !term.empty() && term != " " &&
        comparison.non_keywords.empty()) {
      compared = true;
      continue;
    }
    // Before a comparison word no summary word is a compared value: its
    // look-up is skipped, unless the look-ups' own trace lines are kept.
    if (!compared && !hostkit::pn_log_enabled(2)) continue;
    const std::string aggregate = aggregate_term_of(state, lowered);
    if (compared && !aggregate.empty() && aggregate != " ") return true;
  }
  return false;
}

// True when the attribute's row marks it as a key of its table (its own or
// a foreign one): its numbers name records, they measure nothing.
bool is_key_attribute(const Frame& attributes, const std::string& subject_name, const std::string& attribute_name) {
  const Value wanted_name(attribute_name), wanted_subject(subject_name);
  for (const char* flag : {"ENTITY_ATTR_IS_PK", "ENTITY_ATTR_IS_FK"}) {
    if (!attributes.has_column(flag)) continue;
    for (std::size_t row = 0; row < attributes.rows(); ++row)
      if (attributes.at(row, "ENTITY_ATTR_NAME") == wanted_name && attributes.at(row, "ENTITY_TYPE_NAME") == wanted_subject) {
        const Value& v = attributes.at(row, flag);
        if (v.is_bool() && v.as_bool()) return true;
      }
  }
  return false;
}

// True when the attribute is the key column of its entity type's table (on
// the host's models, whose schema carries no key flags, the model's key).
bool is_table_key(const ConversionState& state, const schema_attribute_class& attribute) {
  if (!state.schema_entity_types || !state.schema_entity_attributes) return false;
  const std::string table = entity_type_table_name(*state.schema_entity_types, attribute.schema_attribute_subject_name);
  const auto key = entity_type_key_column(state, table, attribute.schema_attribute_subject_name);
  if (!key) return false;
  if (*key == attribute.schema_attribute_name) return true;
  try {
    return *key == attribute_column_name(*state.schema_entity_attributes, attribute.schema_attribute_subject_name,
                                         attribute.schema_attribute_name);
  } catch (const std::exception&) {
    return false;
  }
}

// True when one of the element's modifier lists names a summary function.
bool element_asks_a_summary(const ConversionState& state, const Element& element) {
  const ModifierListPtr* lists = element_modifier_lists(element);
  if (!lists || !*lists) return false;
  for (const ModifierItem& list : **lists)
    if (!element_summary_function(state, element, list, "SQL").empty()) return true;
  return false;
}

// A sum or an average adds numbers: of an entity type (its title or key
// columns), of a text, date or key column it is no answer ("the average
// name"). Such an element is selected as it is; the aggregate word, written
// into no command, is then listed as unused. A key outside the groups
// (records numbered as they come, ranking "the most recent") stands for the
// group's latest record: its maximum.
void refuse_arithmetic_on_what_is_no_measure(SummaryDecision& d, const ConversionState& state, const Element& element,
                                             const Frame& attributes, const std::optional<std::string>& subject_name,
                                             const std::string& name) {
  const bool arithmetic = d.aggregate.function == "SUM" || d.aggregate.function == "AVG";
  if (!arithmetic) return;
  if (const auto* attribute = element.attribute(); attribute && subject_name) {
    const auto type = attribute_type_of(attributes, *subject_name, name);
    const bool numeric = (type && (is_numeric_attribute_type(*type) ||
                                   schema_loader::_is_numeric_column_type(std::string_view(*type)))) ||
                         stores_numbers_as_text(state, *subject_name, name);
    const bool key = is_key_attribute(attributes, *subject_name, name) || is_table_key(state, *attribute);
    if (numeric && !key) return;
    if (key && !element_asks_a_summary(state, element)) {
      set_plain(d, state, "MAX", "max");
      return;
    }
  } else if (!element.entity_type()) {
    return;
  }
  clear(d);
}

}  // namespace

std::optional<std::string> allowed_summary_function(std::optional<SqlDialect> dialect, std::string_view term) {
  static const std::set<std::string, std::less<>> common = {"COUNT", "SUM", "AVG", "MIN", "MAX"};
  const std::string name = detail::upper(term);
  if (common.count(name) || extra_functions_of(dialect).count(name)) return name;
  return std::nullopt;
}

SummaryFunction first_summary_function(const ConversionState& state, const Element& element,
                                       const ModifierListPtr* lists, std::string_view command_type) {
  if (!lists || !*lists) return {};
  for (const ModifierItem& list : **lists) {
    SummaryFunction f = element_summary_function(state, element, list, command_type);
    if (!f.empty()) return f;
  }
  return {};
}

namespace {

// The function a phrase of two neighbouring words of a longer list names
// exactly ("number of" in number, of, with); none when no pair does.
SummaryFunction adjacent_pair_function(const ConversionState& state, const std::vector<std::string>& words,
                                       const std::optional<SqlDialect>& dialect) {
  for (std::size_t k = 0; words.size() > 2 && k + 1 < words.size(); ++k) {
    const std::vector<std::string> pair = {words[k], words[k + 1]};
    const auto found = identify_keywords(state.locale, detail::lower(detail::join(pair, " ")),
                                         {.match_probability_threshold = 100,
                                          .include_keyword_types = {"attribute_aggregate_modifier"},
                                          .synonyms_df = state.synonyms_df});
    if (found.keywords.empty() || found.keywords == " " || !found.non_keywords.empty()) continue;
    const std::string term = detail::lower(found.keywords);
    if (term.find(' ') != std::string::npos || !stands_as_aggregate(state, pair)) continue;
    if (auto function_name = allowed_summary_function(dialect, term)) return {*function_name, term};
  }
  return {};
}

}  // namespace

namespace {

// The function the words name; `logged` tells that a line was written for the
// log on the way (a term the target does not offer).
SummaryFunction summary_function_named_by(const ConversionState& state, const std::vector<std::string>& words,
                                          const std::optional<SqlDialect>& dialect, bool& logged) {
  if (compares_with_a_summary(state, words)) return {};
  // The parser splits a modifier phrase into its words, so an aggregate
  // phrase ("how many", "number of") reaches us as two texts of which neither
  // names a function alone. The whole list is asked first; it counts only
  // when it names one function that the target offers.
  // Whether the list's aggregate words stand as such: the same for the whole
  // list and each of its words, so worked out once, when first needed.
  std::optional<bool> stands;
  const auto list_stands_as_aggregate = [&] {
    if (!stands) stands = words.size() < 2 || stands_as_aggregate(state, words);
    return *stands;
  };
  if (words.size() > 1) {
    const std::string term = aggregate_term_of(state, detail::join(words, " "));
    if (auto function_name = allowed_summary_function(dialect, term))
      if (list_stands_as_aggregate()) return {*function_name, term};
  }
  // A preposition the parse hung on the counting noun joins its list ("the
  // number of boats with more than 2 masts": number, of, with): the
  // phrase is two words next to each other within the list.
  if (const SummaryFunction pair = adjacent_pair_function(state, words, dialect); !pair.empty()) return pair;
  std::vector<std::string> terms;
  for (const std::string& word : words) terms.push_back(aggregate_term_of(state, word));
  for (std::size_t k = 0; k < words.size(); ++k) {
    std::string term = terms[k];
    if (term.empty() || term == " ") continue;
    if (!list_stands_as_aggregate()) continue;
    // "the total number of", "the total count": a total of records is their
    // count.
    if (term == "sum" && k + 1 < terms.size() && terms[k + 1] == "count") term = "count";
    if (auto function_name = allowed_summary_function(dialect, term)) return {*function_name, term};
    hostkit::pn_log(1, {"Summary function not offered by the target, ignored:", term}, "YELLOW");
    logged = true;
  }
  return {};
}

}  // namespace

SummaryFunction identify_summary_function(const ConversionState& state, const ModifierItem& attribute_modifier_list,
                                          std::string_view executable_command_type) {
  SummaryWordsKey key{
      .words = texts_of(attribute_modifier_list),
      .locale = state.locale,
      .dialect = is_sql_command_type(executable_command_type) ? std::optional(state.sql_dialect) : std::nullopt,
      .synonyms = state.synonyms_df};
  // A list found before is answered from the record of the call, unless its
  // finding wrote log lines (those are written each time it is asked) or
  // the keyword look-ups' own trace lines are kept.
  const bool traced = hostkit::pn_log_enabled(2);
  if (!traced)
    if (const auto it = state.summary_functions_named.find(key); it != state.summary_functions_named.end())
      return {it->second.first, it->second.second};
  bool logged = false;
  SummaryFunction found = summary_function_named_by(state, key.words, key.dialect, logged);
  if (!traced && !logged)
    state.summary_functions_named.emplace(std::move(key), std::make_pair(found.function_name, found.term));
  return found;
}

bool is_own_label_text(const schema_attribute_class& attribute, const std::string& text) {
  return is_own_label_text(own_label_words(attribute), text);
}

namespace {

bool holds_a_count_itself(const ConversionState& state, const Element& element) {
  const schema_attribute_class* attribute = element.attribute();
  return attribute && holds_a_count_itself(state, *attribute);
}

// A column of numbers that is no key: a figure each row keeps.
bool keeps_a_figure(const ConversionState& state, const schema_attribute_class& attribute) {
  if (!state.schema_entity_attributes) return false;
  const auto type = attribute_type_of(*state.schema_entity_attributes, attribute.schema_attribute_subject_name,
                                      attribute.schema_attribute_name);
  return type && (is_numeric_attribute_type(*type) || schema_loader::_is_numeric_column_type(std::string_view(*type))) &&
         !is_key_attribute(*state.schema_entity_attributes, attribute.schema_attribute_subject_name,
                           attribute.schema_attribute_name);
}

// The number a table is named after (attendance of a table attendance):
// each row keeps an amount of it.
bool is_its_tables_figure(const ConversionState& state, const schema_attribute_class& attribute) {
  return schema_loader::column_named_as_its_table(attribute.schema_attribute_name,
                                                  attribute.schema_attribute_subject_name) &&
         keeps_a_figure(state, attribute);
}

// A count of things, or a quantity of them ("quantity", "qty"), or the
// figure its table is named after: each row holds how many.
bool holds_how_many(const ConversionState& state, const Element& element) {
  if (holds_a_count_itself(state, element)) return true;
  const schema_attribute_class* attribute = element.attribute();
  if (!attribute) return false;
  if (is_its_tables_figure(state, *attribute)) return true;
  std::set<std::string> own;
  add_name_words(attribute->schema_attribute_name, own);
  return std::any_of(own.begin(), own.end(), [](const std::string& w) {
    return reading::either_language_value(reading::Construct::QuantityWord, detail::lower(w)) != nullptr;
  });
}

}  // namespace

bool is_counting_word(const std::string& word) {
  return reading::either_language_value(reading::Construct::CountingWord, detail::lower(word)) != nullptr;
}

namespace {

// "no_of_guides", "NoOfGuides": "no" counts only before "of" ("room_no" is
// the room's number).
bool named_as_a_number_of(const std::vector<std::string>& name) {
  for (std::size_t k = 0; k + 1 < name.size(); ++k)
    if (reading::construct_file_value("en", reading::Construct::CountingBeforeLink, detail::lower(name[k])) &&
        reading::construct_file_value("en", reading::Construct::Of, detail::lower(name[k + 1])))
      return true;
  return false;
}

// "the number of bunks" of a column bunks, "the number of deck bunks" of
// Deck_Bunks: the term ends in the plural noun the column's name ends in,
// and the column holds numbers (no key); each record keeps how many of them
// it has.
bool named_by_the_plural_it_counts(const ConversionState& state, const schema_attribute_class& attribute) {
  const std::vector<std::string> term = detail::split_words(attribute.svo_name);
  const std::vector<std::string> name = schema_loader::name_words(attribute.schema_attribute_name);
  if (term.empty() || name.empty()) return false;
  const std::string noun = lexicon::folded(term.back());
  if (lexicon::folded_singular_forms(noun).size() < 2) return false;
  if (noun == lexicon::folded(name.back())) return keeps_a_figure(state, attribute);
  // "the number of crates shipped" of Crates_Shipped, "how many berths were
  // let" of Berths_Let: the plural the name starts with, and the one word
  // after it that says what was done with them, written in the ask too.
  if (name.size() != 2 || noun != lexicon::folded(name.front())) return false;
  const std::string done = detail::lower(name.back());
  const std::vector<std::string> written = detail::letter_digit_words(state.sentence_text);
  const bool said = std::any_of(written.begin(), written.end(), [&](const std::string& w) {
    return detail::lower(w) == done;
  });
  return said && keeps_a_figure(state, attribute);
}

}  // namespace

bool holds_a_count_itself(const ConversionState& state, const schema_attribute_class& attribute) {
  // The words as read: "NumberOfBeds" is "number of beds".
  const std::vector<std::string> name = schema_loader::name_words(attribute.schema_attribute_name);
  if (std::any_of(name.begin(), name.end(), [](const std::string& w) { return is_counting_word(w); })) return true;
  return named_as_a_number_of(name) || named_by_the_plural_it_counts(state, attribute);
}

SummaryFunction element_summary_function(const ConversionState& state, const Element& element,
                                         const ModifierItem& attribute_modifier_list,
                                         std::string_view executable_command_type) {
  std::vector<std::string> texts = texts_beside_the_own_label(element, attribute_modifier_list);
  // "the logs whose min width is under 30": a phrase of the records' group
  // that a column of theirs is named by (min_width_cm) is that column's, and
  // its "min" asks no minimum of the records.
  // Only a phrase of several words can run in a column's name, and the
  // record's own columns are picked out of the whole schema's by one pass
  // over its owner column: this runs for every element composed.
  const bool several_words = std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
    return detail::split_words(text).size() >= 2;
  });
  if (const auto* entity_type = element.entity_type();
      entity_type && state.schema_entity_attributes && several_words) {
    const Frame& attributes = *state.schema_entity_attributes;
    std::vector<std::size_t> own_rows;
    if (attributes.has_column("ENTITY_TYPE_NAME")) {
      const std::vector<Value>& owners = attributes.column("ENTITY_TYPE_NAME");
      for (std::size_t i = 0; i < owners.size(); ++i)
        if (detail::cell_text_is(owners[i], entity_type->schema_entity_type_name)) own_rows.push_back(i);
    }
    const Frame own = attributes.take(own_rows);
    const std::size_t before = texts.size();
    std::erase_if(texts, [&](const std::string& text) {
      const std::vector<std::string> words = detail::split_words(text);
      return words.size() >= 2 && words_run_in_an_attribute_name(own, words);
    });
    if (texts.empty() && before > 0) return {};
  }
  SummaryFunction found;
  if (texts.size() == texts_of(attribute_modifier_list).size())
    found = identify_summary_function(state, attribute_modifier_list, executable_command_type);
  else if (!texts.empty())
    found = identify_summary_function(state, ModifierItem(new_modifier_group(texts)), executable_command_type);
  // "the total number of plants with ...", "el número total de barricas
  // del ...": records have no sum; the total a counting word names is their
  // count.
  if (element.entity_type() && found.term == "sum" &&
      std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return is_counting_word(t); }))
    if (auto count = allowed_summary_function(
            is_sql_command_type(executable_command_type) ? std::optional(state.sql_dialect) : std::nullopt, "count"))
      return {*count, "count"};
  if (found.function_name != "COUNT" || !holds_how_many(state, element)) return found;
  std::erase_if(texts, [](const std::string& t) {
    const std::vector<std::string> words = detail::split_words(t);
    return std::all_of(words.begin(), words.end(), [](const std::string& w) {
      return is_counting_word(w) ||
             reading::either_language_value(reading::Construct::CountPhraseWord, detail::lower(w)) != nullptr;
    });
  });
  if (texts.empty()) return {};
  SummaryFunction again = identify_summary_function(state, ModifierItem(new_modifier_group(texts)), executable_command_type);
  if (again.function_name != "COUNT") return again;
  // "how many trucks are there?" of a column Number_trucks: each row holds
  // how many, so the trucks are their total, never the count of the rows.
  const std::optional<SqlDialect> dialect =
      is_sql_command_type(executable_command_type) ? std::optional(state.sql_dialect) : std::nullopt;
  if (auto sum = allowed_summary_function(dialect, "sum")) return {*sum, "sum"};
  return {};
}

bool is_plain_count(const query::Aggregate& aggregate) {
  return aggregate.counts() && !aggregate.distinct && !aggregate.rounded;
}

bool has_populated_group(const ElementList& sentence_schema_groups) {
  for (const Element& group : sentence_schema_groups) {
    const ElementList* items = group.items();
    if (!items) throw compat::TypeError("a schema group must be a list of schema elements");
    if (!items->empty()) return true;
  }
  return false;
}

const ModifierListPtr* element_modifier_lists(const Element& element) {
  if (const auto* entity_type = element.entity_type()) return &entity_type->schema_entity_type_modifiers;
  if (const auto* attribute = element.attribute()) return &attribute->schema_attribute_modifiers;
  return nullptr;
}

SummaryDecision apply_group_by_logic_to_any_element(
    const ConversionState& state, bool force_summary_functions_in_all_any_element,
    const std::optional<std::string>& schema_attribute_subject_entity_type_name, const Element& schema_element,
    const Frame& schema_entity_attributes, const std::string& schema_entity_type_name,
    const std::string& schema_entity_type_var_name, const ElementList& sentence_schema_groups,
    std::string_view executable_command_type, const GroupByLogicOptions& options) {
  SummaryDecision d;
  d.include_element_in_any_clause = sentence_schema_groups.empty();
  const ModifierListPtr* modifier_lists = element_modifier_lists(schema_element);

  std::vector<std::string> last_group_names;
  for (const Element& group : sentence_schema_groups) {
    last_group_names = obtain_all_sentence_elements(group);
    if (names_contain(last_group_names, schema_entity_type_var_name)) {
      clear(d);
      d.include_element_in_any_clause = true;
      continue;
    }
    if (options.apply_summary_function_to_any_element_not_in_groups) {
      d.include_element_in_any_clause = true;
      if (last_group_names.empty()) {
        clear(d);
      } else if (SummaryFunction f = first_summary_function(state, schema_element, modifier_lists, executable_command_type);
                 !f.empty()) {
        set_plain(d, state, f.function_name, f.term);
      } else if (schema_element.entity_type()) {
        // "orders per month", "customers per city": the records of an entity
        // type per group are counted. Beside a summary the sentence asks of
        // something else ("the top 5 customers by total order amount") they
        // are that summary's records and show no column of their own.
        if (force_summary_functions_in_all_any_element) d.include_element_in_any_clause = false;
        else set_plain(d, state, "COUNT", "count");
      } else {
        set_plain(d, state, "MAX", "max");
      }
    } else {
      d.include_element_in_any_clause = false;
    }
    if (const auto* attribute = schema_element.attribute()) {
      apply_numeric_attribute_rule(d, state, schema_element, *attribute, schema_entity_attributes,
                                   schema_attribute_subject_entity_type_name.value_or(""), schema_entity_type_name,
                                   last_group_names, executable_command_type);
    }
  }

  if (force_summary_functions_in_all_any_element && d.aggregate.empty() &&
      !names_contain(last_group_names, schema_entity_type_var_name)) {
    if (modifier_lists && *modifier_lists) {
      for (const ModifierItem& list : **modifier_lists) {
        const SummaryFunction f = element_summary_function(state, schema_element, list, executable_command_type);
        if (!f.empty()) {
          set_plain(d, state, f.function_name, f.term);
          d.include_element_in_any_clause = true;
          break;
        }
        set_plain(d, state, "MAX", "max");
        d.include_element_in_any_clause = false;
      }
    }
    if (d.aggregate.empty()) {
      set_plain(d, state, "MAX", "max");
      d.include_element_in_any_clause = false;
    }
  }
  refuse_arithmetic_on_what_is_no_measure(d, state, schema_element, schema_entity_attributes,
                                          schema_attribute_subject_entity_type_name, schema_entity_type_name);
  return d;
}

}  // namespace zembrota::sro_query_builder
