#include "modules/nlp/answering/action_executor/match_probabilities.h"

#include <algorithm>
#include <stdexcept>

#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/composition/composition.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::action_executor {
namespace {

namespace sqb = sro_query_builder;
namespace text = similarity_core::text;
using json = nlohmann::ordered_json;

json probability_json(const sqb::MatchProbability& p) {
  if (p.is_integer()) return json(static_cast<long long>(p.value()));
  return json(p.value());
}

json record(const std::string& svo_name, json schema_name, json schema_label, json match_probability) {
  json r = json::object();
  r["svo_name"] = svo_name;
  r["schema_name"] = std::move(schema_name);
  r["schema_label"] = std::move(schema_label);
  r["match_probability"] = std::move(match_probability);
  return r;
}

json zero_record(const std::string& term) { return record(term, nullptr, nullptr, 0); }

const sqb::ElementList& required_list(const std::optional<sqb::ElementList>& list, const char* field) {
  if (!list) throw std::invalid_argument(std::string("the sentence schema has no ") + field);
  return *list;
}

// Each element of each inner list (an element that is not a list counts as
// its own inner list of one).
template <class F>
void for_each_element(const sqb::ElementList& lists, F&& f) {
  for (const auto& inner : lists) {
    if (const auto* items = inner.items()) {
      for (const auto& element : *items) f(element);
    } else {
      f(inner);
    }
  }
}

void add_entity_types(const sqb::ElementList& lists, PerEntityProbabilities& out) {
  for_each_element(lists, [&](const sqb::Element& element) {
    const auto* e = element.entity_type();
    if (!e || !(e->match_probability.value() > 0)) return;
    out.push_back(record(e->svo_name, e->schema_entity_type_name, e->schema_entity_type_label,
                         probability_json(e->match_probability)));
  });
}

void add_attributes(const sqb::ElementList& lists, PerEntityProbabilities& out) {
  for_each_element(lists, [&](const sqb::Element& element) {
    const auto* a = element.attribute();
    if (!a || !(a->match_probability.value() > 0)) return;
    out.push_back(record(a->svo_name.empty() ? a->schema_attribute_name : a->svo_name,
                         a->schema_attribute_subject_name + "." + a->schema_attribute_name, a->schema_attribute_label,
                         probability_json(a->match_probability)));
  });
}

void add_terms(const std::optional<sqb::ElementList>& lists, PerEntityProbabilities& out) {
  if (!lists) return;
  for_each_element(*lists, [&](const sqb::Element& term) { out.push_back(zero_record(term.str())); });
}

std::string command_text(const SRO_sentence_schema_class& schema) {
  return schema.sentence_executable_command.value_or("");
}

bool every_consumed_word_in_command(const SRO_sentence_schema_class& schema) {
  if (!schema.sentence_schema_modifier_consumed_svo_terms) return true;
  const std::string command = text::lower(command_text(schema));
  bool all = true;
  for_each_element(*schema.sentence_schema_modifier_consumed_svo_terms, [&](const sqb::Element& term) {
    for (const auto& word : text::split(text::lower(term.str())))
      if (command.find(word) == std::string::npos) all = false;
  });
  return all;
}

// Every statement is typed, and each of its conditions puts a column of the
// records between bounds or on one side of a number: no text value, no
// count compared, no related rows required or ruled out.
bool only_bounds_numbers(const std::vector<SRO_sentence_schema_class>& schemas) {
  namespace q = sro_query_builder::query;
  if (schemas.empty()) return false;
  return std::all_of(schemas.begin(), schemas.end(), [](const SRO_sentence_schema_class& schema) {
    if (!schema.sentence_typed_query) return false;
    const q::QueryFacts facts = q::facts_of(*schema.sentence_typed_query);
    if (!facts.texts.empty() || facts.having || facts.exists || facts.negation() || facts.nested_queries > 0) return false;
    bool bounded = false;
    for (const q::Comparison& c : facts.comparisons) {
      if (c.other_column && c.op == "=" && c.numbers.empty()) continue;  // a join
      const bool range = c.op == "<" || c.op == ">" || c.op == "<=" || c.op == ">=" || c.op == "between";
      if (!range || c.numbers.empty() || !c.summaries.empty() || c.other_column) return false;
      bounded = true;
    }
    return bounded;
  });
}

// "the halls never booked", "the guides who led no hike": every statement
// is typed, and keeps its records only by related rows that must or must
// not exist. No stored value is named, so none can have been missed by its
// spelling: no record has (or lacks) such related rows. (A count of related
// rows compared with a number stays judged: the number may be said of a
// column of the records instead, "the halls that seat more than 300".)
bool only_requires_related_rows(const std::vector<SRO_sentence_schema_class>& schemas) {
  namespace q = sro_query_builder::query;
  if (schemas.empty()) return false;
  return std::all_of(schemas.begin(), schemas.end(), [](const SRO_sentence_schema_class& schema) {
    if (!schema.sentence_typed_query) return false;
    const q::QueryFacts facts = q::facts_of(*schema.sentence_typed_query);
    if (!facts.exists || !facts.texts.empty() || facts.having || facts.disjunction) return false;
    return std::all_of(facts.comparisons.begin(), facts.comparisons.end(), [](const q::Comparison& c) {
      return c.other_column && c.op == "=" && c.numbers.empty() && c.texts.empty() && !c.with_query;  // a join
    });
  });
}

double probability_of(const json& r) {
  auto it = r.find("match_probability");
  return it == r.end() || !it->is_number() ? 0.0 : it->get<double>();
}

}  // namespace

void add_unused_word_records(PerEntityProbabilities& records, const std::vector<std::string>& unused_words) {
  for (const std::string& word : unused_words) {
    const std::string lowered = text::lower(word);
    const bool accounted = std::any_of(records.begin(), records.end(), [&](const json& r) {
      const auto name = r.find("svo_name");
      if (name == r.end() || !name->is_string()) return false;
      const std::vector<std::string> words = text::split(text::lower(name->get<std::string>()));
      return std::find(words.begin(), words.end(), lowered) != words.end();
    });
    if (!accounted) records.push_back(zero_record(word));
  }
}

bool composed_command_has_where_clause(const SRO_sentence_schema_class& sro_schema) {
  // Lower case of both sides says the same as the upper-case test here.
  return text::lower(command_text(sro_schema)).find("where") != std::string::npos;
}

PerEntityProbabilities _extract_per_entity_probabilities(
    const std::vector<SRO_sentence_schema_class>& SRO_sentence_schemas_for_one_sentence) {
  PerEntityProbabilities out;
  for (const auto& schema : SRO_sentence_schemas_for_one_sentence) {
    add_entity_types(required_list(schema.sentence_schema_subjects, "sentence_schema_subjects"), out);
    add_entity_types(required_list(schema.sentence_schema_objects, "sentence_schema_objects"), out);
    add_attributes(required_list(schema.sentence_schema_attributes, "sentence_schema_attributes"), out);
    add_terms(schema.sentence_schema_unmatched_svo_terms, out);
    if (!composed_command_has_where_clause(schema)) add_terms(schema.sentence_schema_modifier_consumed_svo_terms, out);
  }
  return out;
}

bool native_zero_row_result_is_trustworthy(
    const std::vector<SRO_sentence_schema_class>& SRO_sentence_schemas_for_one_sentence,
    double SRO_to_SVO_match_probability) {
  // No group stands out when every group measures the same: the empty
  // result of the most (or least) of them answers nothing.
  for (const auto& schema : SRO_sentence_schemas_for_one_sentence)
    if (sro_query_builder::keeps_the_best_groups(schema)) return false;
  // "the halls seating between 300 and 400 people": a statement that
  // only bounds numbers of the records cannot have missed a stored value by
  // its spelling; none of its records lies within the bounds.
  if (only_bounds_numbers(SRO_sentence_schemas_for_one_sentence)) return true;
  if (only_requires_related_rows(SRO_sentence_schemas_for_one_sentence)) return true;
  const PerEntityProbabilities records = _extract_per_entity_probabilities(SRO_sentence_schemas_for_one_sentence);
  const double confidence = confidence_ledger::compute_native_svo_sro_confidence(SRO_to_SVO_match_probability, &records);
  if (confidence < confidence_ledger::get_zero_row_delegation_max_confidence()) return false;
  for (const auto& r : records)
    if (probability_of(r) <= 0) return false;
  for (const auto& schema : SRO_sentence_schemas_for_one_sentence)
    if (!every_consumed_word_in_command(schema)) return false;
  return true;
}

}  // namespace zembrota::action_executor
