// Order, group and aggregate requests, decided after every object term: by
// the sub-sentence's verb, by what the caller says the main sub-sentence
// applies, by order-type modifier words of attributes and by an aggregate
// word among the sub-sentence's objects.
#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

constexpr double order_verb_match_probability_threshold = 80;
constexpr double group_verb_match_probability_threshold = 80;

bool the_main_sub_sentence_applies(const ConversionRun& run, const char* option) {
  return run.options.main_sub_sentence_applies == std::optional<std::string>(option) &&
         run.schema_sub_sentence_row == 0;
}

// What an order or group request is about. A term that names an attribute
// alone resolves to an entity type added only to own it (so that the query
// selects from it; it has no term of its own); the request is about the
// attribute, and ordering or grouping by that entity would sort or group by
// its ids ahead of what the sentence asked for.
Element requested_element(const ConversionRun& run) {
  const Element& added = *run.schema_object_added;
  const schema_entity_type_class* owner = added.entity_type();
  if (!owner || !owner->svo_name.empty()) return added;
  const ElementList& attributes = *run.sentence_schema_attributes;
  std::optional<Element> owned;
  for (auto it = attributes.rbegin(); it != attributes.rend(); ++it) {
    const schema_attribute_class* attribute = it->attribute();
    if (!attribute || attribute->schema_attribute_subject_name != owner->schema_entity_type_name) continue;
    if (ascii_lower(attribute->svo_name) == ascii_lower(run.object_element_name)) return *it;
    if (!owned) owned = *it;
  }
  return owned ? *owned : added;
}

void record_verb_requests(ConversionRun& run) {
  auto verb_keywords = identify_keywords(
      run.locale, run.verb_name, {.include_keyword_types = {"order_type", "group_type"}, .synonyms_df = run.synonyms_df});
  const std::vector<std::string> words = split_at_single_blanks(verb_keywords.keywords);
  auto& orders = *run.state.sentence_schema_orders;
  auto& groups = *run.state.sentence_schema_groups;
  const bool listed_term = run.object_element_seq < run.original_sub_sentence_object_count;

  // "sort the driver names by age": the names are what is shown, the
  // terms after "by" what the rows are ordered by.
  const bool ordered_by_another_term =
      !run.terms_ordered_by.empty() && std::find(run.terms_ordered_by.begin(), run.terms_ordered_by.end(),
                                                 run.object_element_name) == run.terms_ordered_by.end();
  for (const std::string& word : words) {
    auto match = best_text_match(word, run.state.order_verbs, order_verb_match_probability_threshold);
    if (match.match_found && run.schema_object_added && !ordered_by_another_term)
      orders.push_back(requested_element(run));
  }
  if (the_main_sub_sentence_applies(run, "order") && run.schema_object_added && !ordered_by_another_term) {
    const Element requested = requested_element(run);
    if (!contains_equal(orders, requested)) orders.push_back(requested);
  }

  for (const std::string& word : words) {
    auto match = best_text_match(word, run.state.group_verbs, group_verb_match_probability_threshold);
    if (match.match_found && run.schema_object_added && listed_term) groups.push_back(requested_element(run));
  }
  if (the_main_sub_sentence_applies(run, "group") && run.schema_object_added && listed_term) {
    const Element requested = requested_element(run);
    if (!contains_equal(groups, requested)) groups.push_back(requested);
  }
}

bool has_order_type_modifier(const ConversionRun& run, const schema_attribute_class& attribute) {
  if (!attribute.schema_attribute_modifiers) return false;
  for (const ModifierItem& item : *attribute.schema_attribute_modifiers) {
    const std::vector<std::string> words =
        item.is_group() ? modifier_words(item.group()) : std::vector<std::string>{compat::py_str(item.word())};
    for (const std::string& word : words)
      if (exact_keyword(run, word, "order_type")) return true;
  }
  return false;
}

void record_order_type_modifiers(ConversionRun& run) {
  auto& orders = *run.state.sentence_schema_orders;
  const ElementList attributes = *run.sentence_schema_attributes;
  for (const Element& element : attributes) {
    const schema_attribute_class* attribute = element.attribute();
    if (!attribute || contains_equal(orders, element)) continue;
    if (has_order_type_modifier(run, *attribute)) orders.push_back(element);
  }
}

bool holds_keyword_of_type(const ConversionRun& run, const ModifierListPtr& modifiers, const char* keyword_type) {
  if (!modifiers) return false;
  for (const ModifierItem& item : *modifiers) {
    const std::vector<std::string> words =
        item.is_group() ? modifier_words(item.group()) : std::vector<std::string>{compat::py_str(item.word())};
    for (const std::string& word : words)
      if (exact_keyword(run, word, keyword_type)) return true;
  }
  return false;
}

bool owns_a_sentence_attribute(const ConversionRun& run, const Element& element) {
  const auto* entity_type = element.entity_type();
  if (!entity_type) return false;
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* attribute = e.attribute();
        attribute && attribute->schema_attribute_subject_name == entity_type->schema_entity_type_name)
      return true;
  return false;
}

// The attribute of the sentence that an aggregate word also names ("total"
// of a Total column); null when none does.
const Element* attribute_named_by(const ConversionRun& run, const std::string& word) {
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* attribute = e.attribute(); attribute && ascii_lower(attribute->svo_name) == ascii_lower(word))
      return &e;
  return nullptr;
}

// The aggregate word joins the element's modifier groups, unless the ask
// compares the element ("with a total above 75": the attribute itself).
void aggregate(ConversionRun& run, const Element& element, const std::string& aggregate_word) {
  const std::vector<std::string> words = split_words(aggregate_word);
  ModifierListPtr target = modifiers_of(element);
  if (!target) return;
  if (element.attribute() && holds_keyword_of_type(run, target, "comparison_operand")) return;
  for (const ModifierItem& item : *target)
    if (item.is_group() && modifier_words(item.group()) == words) return;
  target->emplace_back(new_modifier_group(words));
}

void record_aggregate_request(ConversionRun& run) {
  if (!run.last_schema_object_added) return;
  const Element& last = *run.last_schema_object_added;
  if (!last.attribute() && !is_entity_type_element(last)) return;
  std::optional<std::string> aggregate_modifier_object_word;
  for (const std::string& object_word : *run.SVO_sub_sentence->objects)
    if (exact_keyword(run, object_word, "attribute_aggregate_modifier")) {
      aggregate_modifier_object_word = object_word;
      break;
    }
  if (!aggregate_modifier_object_word) return;
  auto& groups = *run.state.sentence_schema_groups;
  const std::string svo_name = svo_name_of(last);
  if (!run.sentence_has_explicit_group_request && svo_name != *aggregate_modifier_object_word) {
    // "average price per category": the other object groups the aggregate;
    // in "the total of every bill" it is the aggregated attribute's own
    // entity type, the scope of the aggregate, not a group.
    if (owns_a_sentence_attribute(run, last)) {
      if (const Element* named = attribute_named_by(run, *aggregate_modifier_object_word))
        aggregate(run, *named, *aggregate_modifier_object_word);
      return;
    }
    if (!contains_equal(groups, last)) groups.push_back(last);
    return;
  }
  if (svo_name == *aggregate_modifier_object_word) aggregate(run, last, *aggregate_modifier_object_word);
}

}  // namespace

void record_order_group_and_aggregate_requests(ConversionRun& run, bool after_resolution) {
  if (after_resolution && !run.object_term_resolved) record_unmatched_term(run, run.object_element_name);
  record_verb_requests(run);
  record_order_type_modifiers(run);
  record_aggregate_request(run);
}

void log_sub_sentence_requests(const ConversionRun& run) {
  const std::string line62(62, '_');
  hostkit::pn_log(1, line62);
  hostkit::pn_log(1, {"schema_subject_name: |" + run.schema_subject_name + "|" + " schema_object_name: |" +
                          run.schema_object_name + "|" + " attribute_action_specifics: |",
                      compat::py_str(run.attribute_action_specifics), "|"});
  hostkit::pn_log(1, {"sentence_schema_orders:", Element(*run.state.sentence_schema_orders).str()});
  hostkit::pn_log(1, {"sentence_schema_groups:", Element(*run.state.sentence_schema_groups).str()});
  hostkit::pn_log(1, line62);
  hostkit::pn_log(1, "");
}

}  // namespace zembrota::sro_query_builder::conversion_detail
