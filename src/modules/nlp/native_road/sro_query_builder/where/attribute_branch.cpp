// The attribute branch of the WHERE clause: per attribute record, the RQL
// triple that binds the attribute's value to its variable, then (unless a
// limit word is among its modifiers) the attribute's comparison conditions.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/composition/stored_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/period_grouping.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/sro_query_builder/where/where_detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/quoted_text.h"

namespace zembrota::sro_query_builder::where_detail {

namespace {

std::string records_repr(const std::vector<schema_attribute_class>& records) {
  std::string out = "[";
  for (std::size_t i = 0; i < records.size(); ++i) out += (i ? ", " : "") + records[i].str();
  return out + "]";
}

// A group whose words name a period ("last year", "el mes pasado") limits the
// dates, not the number of rows: its "last" is no limit word.
bool names_a_period(const ConversionState& state, const std::vector<std::string>& words) {
  if (words.size() < 2) return false;
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return data_substrate::read_period(text, {.languages = data_substrate::date_languages_for(state.locale)}).has_value();
}

bool has_limit_word(const ConversionState& state, const ModifierListPtr& groups) {
  if (!groups) return false;
  for (const ModifierItem& group : *groups) {
    const std::vector<std::string> words = group.is_group() ? modifier_words(group.group())
                                                            : std::vector<std::string>{compat::py_str(group.word())};
    if (names_a_period(state, words)) continue;
    for (const std::string& word : words) {
      const auto found = identify_keywords(state.locale, ascii_lower(word),
                                           {.match_probability_threshold = 100,
                                            .include_keyword_types = {"limit_operand"},
                                            .synonyms_df = state.synonyms_df});
      if (!is_blank_name(found.keywords)) return true;
    }
  }
  return false;
}

// True when the attribute's first modifier list starts with an or-word: the
// value search puts it there for a value the ask gives as an alternative to
// the value of another attribute ("customers from Madrid or Wholesale").
bool is_an_alternative_to_the_previous_attribute(const ConversionState& state, const ModifierListPtr& groups) {
  if (!groups || groups->empty() || !groups->front().is_group()) return false;
  const std::vector<std::string> words = modifier_words(groups->front().group());
  if (words.empty()) return false;
  return conjunction_term(state.locale, words.front(), state.synonyms_df) == "or";
}

// Appends an attribute's SQL conditions; as one alternative with the last
// attribute's conditions when the ask says so.
void append_attribute_condition(WhereClauseAccumulators& acc, std::optional<query::Condition> condition,
                                bool alternative) {
  if (!condition) return;
  if (alternative && acc.last_attribute_condition && *acc.last_attribute_condition < acc.conditions.size()) {
    query::Condition previous = std::move(acc.conditions[*acc.last_attribute_condition]);
    acc.conditions.resize(*acc.last_attribute_condition);
    acc.conditions.push_back(query::Condition{query::Chain{
        .spelling = query::Spelling::Alternatives,
        .items = {{query::Joint::Or, std::move(previous)}, {query::Joint::Or, std::move(*condition)}}}});
    return;
  }
  acc.last_attribute_condition = acc.conditions.size();
  acc.conditions.push_back(std::move(*condition));
}

// The words that name the attribute: those of its label and of its name as
// read ("correo", "de", "contacto"; "contact", "email"), folded.
std::set<std::string> words_naming(const schema_attribute_class& record) {
  std::set<std::string> words;
  for (auto& word : detail::split_words(lexicon::folded(record.schema_attribute_label))) words.insert(std::move(word));
  for (const auto& w : schema_loader::name_words(record.schema_attribute_name)) words.insert(lexicon::folded(w));
  return words;
}

// The record's column in the connector's value index (which reads every
// value of the columns it holds); none on the host's own database or for a
// column it does not hold.
struct IndexedAttribute {
  std::shared_ptr<const schema_loader::ValueIndex> index;
  std::size_t column = 0;
  bool stores(std::string_view text) const {
    const auto hits = index->find(text);
    return std::any_of(hits.begin(), hits.end(), [&](const schema_loader::ValueHit& h) { return h.column == column; });
  }
};

std::optional<IndexedAttribute> indexed_attribute(const ConversionState& state, const schema_attribute_class& record) {
  if (!state.DbConnector_entity_element || data_substrate::_is_local_connector(state.DbConnector_entity_element))
    return std::nullopt;
  auto index = schema_loader::value_index_for(*state.DbConnector_entity_element);
  if (!index) return std::nullopt;
  const auto column = index->column_of(record.schema_attribute_subject_name, record.schema_attribute_name);
  if (!column) return std::nullopt;
  return IndexedAttribute{std::move(index), *column};
}

// True when the connector's value index reads every value of the column and
// none of them is the text: words the term wrote are then no value of it.
bool known_not_stored(const ConversionState& state, const schema_attribute_class& record, const std::string& text) {
  const std::optional<IndexedAttribute> indexed = indexed_attribute(state, record);
  return indexed && !indexed->stores(text);
}

// "on hold", "in transit": the whole values the column stores, compared as
// written (none known on the host's own database).
std::function<bool(std::string_view)> whole_values_of(const ConversionState& state, const schema_attribute_class& record) {
  std::optional<IndexedAttribute> indexed = indexed_attribute(state, record);
  if (!indexed) return {};
  return [indexed = std::move(*indexed)](std::string_view text) { return indexed.stores(text); };
}

// Whether the ask writes a word right before a value of a few words a column
// of a table stores whole (none known on the host's own database).
std::function<bool(std::string_view, std::string_view)> words_before_values_of(const ConversionState& state) {
  if (!state.DbConnector_entity_element || data_substrate::_is_local_connector(state.DbConnector_entity_element))
    return {};
  std::shared_ptr<const schema_loader::ValueIndex> index = schema_loader::value_index_for(*state.DbConnector_entity_element);
  if (!index) return {};
  return [index = std::move(index), said = detail::letter_digit_words(ascii_lower(state.sentence_text))](
             std::string_view table, std::string_view word) {
    constexpr std::size_t kLongestValue = 4;
    const std::string own = ascii_lower(std::string(word));
    for (std::size_t i = 0; i + 1 < said.size(); ++i) {
      if (said[i] != own) continue;
      std::string value;
      for (std::size_t j = i + 1; j < said.size() && j <= i + kLongestValue; ++j) {
        value += (value.empty() ? "" : " ") + said[j];
        for (const schema_loader::ValueHit& hit : index->find(value))
          if (detail::same_in_any_case(index->columns()[hit.column].entity_type_name, table)) return true;
      }
    }
    return false;
  };
}

// The texts the ask writes between quotation marks, folded to their words.
std::function<bool(std::string_view)> quoted_texts_of(const ConversionState& state) {
  std::set<std::vector<std::string>> texts;
  for (const auto& [from, to] : quoted_text::quoted_spans(state.sentence_text))
    texts.insert(detail::letter_digit_words(ascii_lower(state.sentence_text.substr(from, to - from))));
  texts.erase(std::vector<std::string>{});
  if (texts.empty()) return {};
  return [texts = std::move(texts)](std::string_view text) {
    return texts.count(detail::letter_digit_words(ascii_lower(std::string(text)))) > 0;
  };
}

// The names of the schema's tables, folded, each also in its singular forms.
std::set<std::string> table_name_forms(const ConversionState& state) {
  std::set<std::string> forms;
  if (!state.schema_entity_types || !state.schema_entity_types->has_column("ENTITY_TYPE_NAME")) return forms;
  for (const Value& cell : state.schema_entity_types->column("ENTITY_TYPE_NAME")) {
    if (!cell.is_text()) continue;
    forms.insert(lexicon::folded(cell.as_text()));
    for (const std::string& form : lexicon::folded_singular_forms(cell.as_text())) forms.insert(form);
  }
  return forms;
}

// The words the sentence's parse reads as verbs wherever it writes them
// unquoted, lower case. A verb whose stem is a table's name ("tagged" of
// tags) is left out: the reader may take it for that table's records, and
// it stays a word the statement must account for.
std::function<bool(std::string_view)> verbs_of(const ConversionState& state) {
  std::set<std::string> verbs, otherwise;
  const std::set<std::string> tables = table_name_forms(state);
  for (const accounting::AskToken& token : sentence_ask_tokens(state)) {
    const bool verb = token.pos == "VERB" && !token.quoted && !tables.count(lexicon::folded(token.lemma));
    (verb ? verbs : otherwise).insert(token.lower);
  }
  for (const std::string& word : otherwise) verbs.erase(word);
  if (verbs.empty()) return {};
  return [verbs = std::move(verbs)](std::string_view word) { return verbs.count(ascii_lower(std::string(word))) > 0; };
}

// A word of the name is the word written short ("src" of "source", "dst" of
// "destination"): its first letter, and its other letters in order.
bool written_short_in(const std::set<std::string>& name_words, const std::string& word) {
  return std::any_of(name_words.begin(), name_words.end(), [&](const std::string& short_form) {
    if (short_form.size() < 2 || short_form.size() >= word.size() || short_form.front() != word.front()) return false;
    std::size_t at = 0;
    for (char c : word)
      if (at < short_form.size() && c == short_form[at]) ++at;
    return at == short_form.size();
  });
}

// "el Correo de contacto" for the attribute labelled so: the term wrote the
// first word of the name and its modifier the rest; the rest names the
// attribute with it and is no value to compare it with. A group is left out
// when a word of the term is a word of the name and every content word of
// the group is one too, or a word the term writes before a word of the name
// that the name writes short and the column is known not to store ("for
// each source" of the term "source port" found as src_port; not the
// "above 20" a term "list price above 20" writes after it, nor
// the "fall" of "the fall election cycle", a stored cycle).
ModifierListPtr without_the_rest_of_its_name(const ConversionState& state, const schema_attribute_class& record,
                                             const ModifierListPtr& modifiers) {
  if (!modifiers || modifiers->empty() || record.schema_attribute_label.empty()) return modifiers;
  std::set<std::string> naming = words_naming(record);
  const bool term_is_a_word_of_the_name = naming.count(lexicon::folded(record.svo_name)) > 0;
  std::vector<std::string> term_words = detail::split_words(lexicon::folded(record.svo_name));
  const auto last_naming = std::find_if(term_words.rbegin(), term_words.rend(),
                                        [&](const std::string& w) { return naming.count(w) > 0; });
  term_words.erase(last_naming.base(), term_words.end());
  std::vector<std::string> written_before;
  for (const std::string& word : term_words)
    if (naming.count(word) == 0 && !is_function_word(state.locale, word) && written_short_in(naming, word) &&
        known_not_stored(state, record, word))
      written_before.push_back(word);
  if (!term_is_a_word_of_the_name && written_before.empty()) return modifiers;
  naming.insert(written_before.begin(), written_before.end());
  const auto names_it = [&](const ModifierItem& item) {
    const std::vector<std::string> words =
        item.is_group() ? modifier_words(item.group()) : std::vector<std::string>{compat::py_str(item.word())};
    bool named = false;
    for (const std::string& word : words) {
      if (naming.count(lexicon::folded(word))) named = true;
      else if (!is_function_word(state.locale, word)) return false;
    }
    return named;
  };
  if (std::none_of(modifiers->begin(), modifiers->end(), names_it)) return modifiers;
  ModifierList kept;
  for (const ModifierItem& item : *modifiers)
    kept.push_back(names_it(item) ? ModifierItem(new_modifier_group()) : item);
  return std::make_shared<ModifierList>(std::move(kept));
}

// The words of the several-word values the other attributes of the entry
// store whole and are compared with ("Little Bear 3" of a name column): a
// word of such a value, the "3", is no value of another attribute.
std::vector<std::vector<std::string>> values_of_the_other_attributes(const ConversionState& state,
                                                                     const std::vector<schema_attribute_class>& records,
                                                                     std::size_t own) {
  std::vector<std::vector<std::string>> values;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const schema_attribute_class& other = records[i];
    if (i == own || !other.schema_attribute_modifiers ||
        (other.schema_attribute_name == records[own].schema_attribute_name &&
         other.schema_attribute_subject_name == records[own].schema_attribute_subject_name))
      continue;
    const std::optional<IndexedAttribute> indexed = indexed_attribute(state, other);
    if (!indexed) continue;
    for (const ModifierItem& item : *other.schema_attribute_modifiers) {
      if (!item.is_group()) continue;
      for (const std::string& text : modifier_words(item.group())) {
        std::vector<std::string> words = detail::letter_digit_words(ascii_lower(text));
        if (words.size() > 1 && indexed->stores(text)) values.push_back(std::move(words));
      }
    }
  }
  return values;
}

}  // namespace

void add_attribute_conditions(ConversionState& state, std::string_view executable_command_type,
                              WhereClauseAccumulators& acc, const ElementList& entry,
                              const WhereElementOptions& options) {
  static const Frame no_attributes;
  const Frame& schema_entity_attributes = options.schema_entity_attributes ? *options.schema_entity_attributes : no_attributes;
  std::vector<schema_attribute_class> records;
  for (const Element& element : entry) {
    const schema_attribute_class* record = element.attribute();
    if (!record) throw std::invalid_argument("an attribute entry holds something other than an attribute");
    records.push_back(*record);  // the copy shares the record's modifier list
  }
  const std::vector<schema_attribute_class> deduplicated = deduplicate_schema_attributes_and_combine_their_modifiers(records);
  hostkit::pn_log(kTraceRelevance, {"one_schema_element_for_where_clause:", records_repr(deduplicated)});
  for (std::size_t own = 0; own < deduplicated.size(); ++own) {
    const schema_attribute_class& record = deduplicated[own];
    const std::string modifiers_repr = modifier_list_repr(record.schema_attribute_modifiers);
    hostkit::pn_log(kTraceRelevance, "");
    hostkit::pn_log(kTraceRelevance, {"schema_element_for_where_clause:", record.str()});
    hostkit::pn_log(kTraceRelevance, {"schema_entity_type_name_from_classification:", record.schema_attribute_name,
                                      "schema_attribute_modifiers:", modifiers_repr});
    hostkit::pn_log(kTraceRelevance, "");
    const WhereAttributeKey key{record.schema_attribute_subject_name, record.schema_attribute_name, modifiers_repr};
    if (std::find(acc.where_clause_elements_added.begin(), acc.where_clause_elements_added.end(), WhereElementKey(key)) !=
        acc.where_clause_elements_added.end())
      continue;
    if (is_blank_name(record.schema_attribute_name) || is_blank_name(record.schema_attribute_var_name)) continue;
    if (executable_command_type == "RQL") {
      acc.where_clause_elements_added_count += 1;
      const std::string separator = acc.where_clause_elements_added_count == 1 ? " " : " , ";
      acc.where_clause += separator + record.schema_attribute_subject_var_name + " " + record.schema_attribute_name +
                          " " + record.schema_attribute_var_name + "\n";
      acc.where_clause_elements_added.emplace_back(key);
    }
    if (has_limit_word(state, record.schema_attribute_modifiers)) continue;
    const bool numbers_stored_as_text =
        is_sql_command_type(executable_command_type) &&
        stores_numbers_as_text(state, record.schema_attribute_subject_name, record.schema_attribute_name);
    const std::optional<data_substrate::TextDayOrder> days_stored_as_text =
        is_sql_command_type(executable_command_type)
            ? sro_query_builder::days_stored_as_text(state, record.schema_attribute_subject_name,
                                                     record.schema_attribute_name)
            : std::nullopt;
    const std::string attribute_type =
        numbers_stored_as_text ? std::string("NUMERIC")
        : days_stored_as_text  ? std::string("DATE")
                               : get_attribute_info(Value(record.schema_attribute_name),
                                                    Value(record.schema_attribute_subject_name), schema_entity_attributes)
                                     .attribute_type;
    const AttributeCondition condition = compose_where_clause_attribute_expression_condition({
        .schema_subject_name = record.schema_attribute_subject_name,
        .schema_subject_var_name = record.schema_attribute_subject_var_name,
        .schema_entity_type_name = record.schema_attribute_name,
        .attribute_type = attribute_type,
        .numbers_stored_as_text = numbers_stored_as_text,
        .days_stored_as_text = days_stored_as_text,
        // A period grouping ("per month") is the select list's, no condition.
        .schema_attribute_modifiers =
            without_the_rest_of_its_name(state, record, without_period_groupings(state, record.schema_attribute_modifiers)),
        .where_clause_elements_added_count = acc.where_clause_elements_added_count,
        .schema_entity_types = state.schema_entity_types.get(),
        .schema_entity_attributes = &schema_entity_attributes,
        .schema_subjects_so_far_in_sentence = state.sentence_schema_subjects.get(),
        .schema_objects_so_far_in_sentence = state.sentence_schema_objects.get(),
        .locale = state.locale,
        .synonyms_df = state.synonyms_df,
        .executable_command_type = std::string(executable_command_type),
        .sql_dialect = state.sql_dialect,
        .now = options.now,
        .stores_whole = whole_values_of(state, record),
        .quoted = quoted_texts_of(state),
        .read_as_a_verb = verbs_of(state),
        .values_of_other_attributes = values_of_the_other_attributes(state, deduplicated, own),
        .said_before_a_value_of = words_before_values_of(state),
    });
    if (is_sql_command_type(executable_command_type))
      append_attribute_condition(acc, condition.condition,
                                 is_an_alternative_to_the_previous_attribute(state, record.schema_attribute_modifiers));
    else
      acc.where_clause += condition.where_clause_expression_condition;
    acc.where_clause_elements_added_count = condition.where_clause_elements_added_count;
  }
}

}  // namespace zembrota::sro_query_builder::where_detail
