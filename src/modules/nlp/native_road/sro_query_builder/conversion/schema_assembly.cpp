// The end of every sub-sentence (its relation to the other sub-sentences and,
// per sub-sentence, its schema) and the end of the sentence (the schema of the
// whole sentence, or the filter of the per-sub-sentence schemas).
#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

// Both entry points work on one shared ConversionRun: relate_and_assemble_sub_sentence closes a
// sub-sentence and finish_sentence closes the sentence. Each relation step hands the run's lists
// to complete_sub_sentence and writes the returned names and relations back, so later steps build
// on earlier ones. The creation level decides whether a schema is assembled per sub-sentence or
// once at the end; with another value none is assembled here. Assembly de-duplicates the lists,
// copies them into a schema and has create_SRO_sentence_schema finish it before it is stored.
const std::string kLine62(62, '_');
const std::string kLine71(71, '_');

std::string list_text(const ElementListRef& list) { return Element(list ? *list : ElementList{}).str(); }

// Needs run.SVO_sub_sentence to be set, because it is dereferenced for the type. Callers may pass
// the run's own name fields as arguments: the request is built and used before those fields are
// overwritten. The objects parameter fills the schema_objects slot, which the attribute pass uses
// for the attribute list.
void relate(ConversionRun& run, const std::string& subject_name, const std::string& verb_name,
            const std::string& object_name, const ElementListRef& objects) {
  SubSentenceRelationRequest request{
      .SVO_sub_sentence = run.SVO_sub_sentence,
      .SRO_sub_sentence_type = run.SVO_sub_sentence->type,
      .schema_subject_name = subject_name,
      .verb_name = verb_name,
      .schema_object_name = object_name,
      .schema_subjects = run.sentence_schema_subjects,
      .schema_relations = run.sentence_schema_relations,
      .schema_objects = objects,
      .SVO_sub_sentences_structures_in_a_sentence = &run.sub_sentences,
  };
  SubSentenceRelation completion = run.operations.complete_sub_sentence(run.state, request);
  run.schema_subject_name = std::move(completion.schema_subject_name);
  run.schema_object_name = std::move(completion.schema_object_name);
  // The result replaces the relation list instead of being appended to it. A null result becomes
  // an empty list, since de-duplication later dereferences this pointer.
  run.sentence_schema_relations = completion.schema_relations ? completion.schema_relations : new_element_list();
}

// The sentence lists rebound to de-duplicated copies; the schema holds them.
void deduplicate_sentence_lists(ConversionRun& run) {
  run.sentence_schema_subjects = new_element_list(unique_elements(*run.sentence_schema_subjects));
  // Repeated relations are dropped first, then the operation reduces what remains to one relation
  // per entity pair.
  run.sentence_schema_relations = new_element_list(
      run.operations.keep_one_relation_per_entity_pair(unique_elements(*run.sentence_schema_relations)));
  run.sentence_schema_objects = new_element_list(unique_elements(*run.sentence_schema_objects));
  run.sentence_schema_attributes = new_element_list(unique_elements(*run.sentence_schema_attributes));
}

// Draws on two sources: the subject, relation, object and attribute lists come from the run, while
// orders, groups and the unmatched and consumed terms come from its state. Each list is wrapped as
// a single nested element, so an empty list still gives a field holding one element. The list
// pointers must not be null.
SRO_sentence_schema_class assembled_schema(const ConversionRun& run, const std::string& nl_sentence_text) {
  const ConversionState& state = run.state;
  SRO_sentence_schema_class schema;
  schema.nl_sentence_text = nl_sentence_text;
  schema.sentence_action_to_execute = run.sentence_action_to_execute;
  schema.sentence_action_specifics = run.sentence_action_specifics;
  schema.sentence_schema_subjects = ElementList{Element(*run.sentence_schema_subjects)};
  schema.sentence_schema_relations = ElementList{Element(*run.sentence_schema_relations)};
  schema.sentence_schema_objects = ElementList{Element(*run.sentence_schema_objects)};
  schema.sentence_schema_attributes = ElementList{Element(*run.sentence_schema_attributes)};
  schema.sentence_schema_unmatched_svo_terms = ElementList{Element(*state.sentence_schema_unmatched_svo_terms)};
  schema.sentence_schema_modifier_consumed_svo_terms =
      ElementList{Element(*state.sentence_schema_modifier_consumed_svo_terms)};
  schema.sentence_schema_orders = ElementList{Element(*state.sentence_schema_orders)};
  schema.sentence_schema_groups = ElementList{Element(*state.sentence_schema_groups)};
  schema.sentence_executable_command_type = run.sentence_executable_command_type;
  // A single space stands in until a command is composed. If command creation is switched off it
  // stays, and holds_from_clause then rejects the schema as blank.
  schema.sentence_executable_command.emplace(1, ' ');
  schema.sentence_executable_command_any_clause_labels = PyValue::list();
  // Stays a default value when there is no connector entity or its eid is not an integer, so the
  // list below has exactly one entry either way.
  PyValue eid;
  if (run.DbConnector_entity) {
    const hostkit::Value& value = run.DbConnector_entity->get("eid");
    if (value.is_int()) eid = PyValue::integer(value.as_int());
  }
  schema.sentence_db_connector_entities = PyValue::list({eid});
  return schema;
}

void assemble_schema(ConversionRun& run, const std::string& nl_sentence_text) {
  deduplicate_sentence_lists(run);
  SRO_sentence_schema_class schema = assembled_schema(run, nl_sentence_text);
  // Completes the schema in place, so it has to run before the schema is moved into the run's
  // vector.
  create_SRO_sentence_schema(run.state, run.operations, schema, run.create_executable_commands);
  run.SRO_sentence_schemas_in_one_sentence.push_back(std::move(schema));
}

// A missing command counts as empty text. The search is case-sensitive: "SELECT a FROM t" passes,
// while " " and "SELECT 1" do not.
bool holds_from_clause(const SRO_sentence_schema_class& schema) {
  const std::string command = schema.sentence_executable_command.value_or("");
  const bool blank = command.find_first_not_of(" \t\n\r\f\v") == std::string::npos;
  return !blank && command.find("FROM") != std::string::npos;
}

// Relates each attribute in two passes: first its subject against the sentence objects, then the
// same subject against the attributes, using the name found by the first pass as object name.
void relate_attribute_subjects(ConversionRun& run) {
  // Iterates over a copy, so the loop does not depend on what the relation calls do with the
  // shared list.
  const ElementList attributes = *run.sentence_schema_attributes;
  for (const Element& element : attributes) {
    const std::string attribute_subject_name = element.attribute() ? element.attribute()->schema_attribute_subject_name : "";
    relate(run, attribute_subject_name, "", "", run.sentence_schema_objects);
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, {"schema_relation_elements after complete for Attribute Subject: ",
                        list_text(run.sentence_schema_relations)});
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, kLine71);
    hostkit::pn_log(1, {"Completing schema_attribute_element", element.str()});
    hostkit::pn_log(1, "");
    // Copied out because the next relate call overwrites run.schema_subject_name.
    const std::string object_name = run.schema_subject_name;
    relate(run, attribute_subject_name, "", object_name, run.sentence_schema_attributes);
    hostkit::pn_log(1, kLine71);
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, {"schema_relation_elements after complete for Attribute: ",
                        list_text(run.sentence_schema_relations)});
    hostkit::pn_log(1, "");
  }
}

}  // namespace

// The relation step runs at every creation level, since finish_sentence relies on the relations
// accumulated here.
void relate_and_assemble_sub_sentence(ConversionRun& run) {
  relate(run, run.schema_subject_name, run.verb_name, run.schema_object_name, run.sentence_schema_objects);
  if (run.executable_commands_creation_level != "by sub sentence") return;
  assemble_schema(run, run.sentence_text);
  const SRO_sentence_schema_class& schema = run.SRO_sentence_schemas_in_one_sentence.back();
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kLine62);
  hostkit::pn_log(1, {"schema_sub_sentence_row:", std::to_string(run.schema_sub_sentence_row)});
  hostkit::pn_log(1, {"SVO_sub_sentence:", run.SVO_sub_sentence->str()});
  hostkit::pn_log(1, {"SRO_sentence_schema:", schema.str()});
  hostkit::pn_log(1, kLine62);
  hostkit::pn_log(1, "");
}

void finish_sentence(ConversionRun& run) {
  hostkit::pn_log(3, "");
  hostkit::pn_log(3, {"schema_relation_elements after complete for Subjects and Objects: ",
                      list_text(run.sentence_schema_relations)});
  hostkit::pn_log(3, "");
  // Runs before the whole-sentence assembly below, so that schema includes the relations added for
  // attributes.
  if (run.options.avoid_cartesian_products && !run.sentence_schema_attributes->empty()) {
    // relate dereferences the current sub-sentence, so a run without one is stopped here with an
    // exception.
    if (!run.SVO_sub_sentence) throw std::invalid_argument("no sub-sentence to relate the attributes of");
    relate_attribute_subjects(run);
  }
  if (run.executable_commands_creation_level == "by sub sentence") {
    // Survivors keep their order, and the result may be empty. With schemas whose commands are
    // "SELECT a FROM t" and " ", only the first is kept.
    std::vector<SRO_sentence_schema_class> kept;
    for (auto& schema : run.SRO_sentence_schemas_in_one_sentence)
      if (holds_from_clause(schema)) kept.push_back(std::move(schema));
    run.SRO_sentence_schemas_in_one_sentence = std::move(kept);
  }
  // Uses the original sentence text, whereas the per-sub-sentence schemas carry run.sentence_text.
  if (run.executable_commands_creation_level == "by sentence") assemble_schema(run, run.state.original_sentence_text);
}

}  // namespace zembrota::sro_query_builder::conversion_detail
