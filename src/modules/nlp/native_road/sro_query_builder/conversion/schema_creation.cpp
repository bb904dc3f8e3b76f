// Finishing one assembled sentence schema: its composed command and labels.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/times_of_a_record.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder {

// Finishes a schema in place with its composed command, typed query and labels, then logs it when
// the log level asks for it. create_SRO_sentence_schema drives the work: it composes through the
// supplied operations, lets the record-times step replace the typed query, and normalises the line
// breaks of the final text last. Refusals are collected on the shared ConversionState across
// calls.
std::string normalise_command_line_breaks(std::string command) {
  return query::line_breaks_normalised(std::move(command));
}

}  // namespace zembrota::sro_query_builder

namespace zembrota::sro_query_builder {
namespace {

// Joins the records as "[a, b]"; no records give "[]".
std::string sub_sentences_text(const SvoStructures& records) {
  std::string out = "[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i) out += ", ";
    out += records[i].str();
  }
  return out + "]";
}

std::string list_text(const ElementListRef& list) { return Element(list ? *list : ElementList{}).str(); }

}  // namespace

// Returns the same object it was given. With create_executable_commands false, the schema's fields
// stay as the caller set them and only the logging can run.
SRO_sentence_schema_class& create_SRO_sentence_schema(
    ConversionState& state, const ConversionOperations& operations,
    SRO_sentence_schema_class& SRO_sentence_schema_to_create_sentence_executable_command,
    bool create_executable_commands) {
  SRO_sentence_schema_class& schema = SRO_sentence_schema_to_create_sentence_executable_command;
  if (create_executable_commands) {
    ComposedCommand composed = operations.compose_executable_query_command(state, schema);
    if (composed.typed_query && composed.command)
      if (auto counted = with_the_times_of_the_record(state, *composed.typed_query)) {
        // The text is rendered again from the replaced query so that the two agree, and this must
        // precede the next line, which moves that query away.
        composed.command = query::sql_text(*counted, state.sql_dialect);
        composed.typed_query = std::make_shared<const query::TypedQuery>(std::move(*counted));
      }
    if (composed.command) composed.command = normalise_command_line_breaks(std::move(*composed.command));
    // Assigned even when nothing was composed, so an absent command replaces whatever placeholder
    // the caller had set.
    schema.sentence_executable_command = std::move(composed.command);
    schema.sentence_typed_query = std::move(composed.typed_query);
    schema.sentence_executable_command_any_clause_labels = std::move(composed.labels);
    auto& refusals = state.composition_refusals;
    // Each distinct refusal is stored once, in order of first appearance: A, B, A leaves A, B.
    if (composed.refusal && std::find(refusals.begin(), refusals.end(), *composed.refusal) == refusals.end())
      refusals.push_back(std::move(*composed.refusal));
  }
  // Writing the schema out costs more than composing it: only for a log that keeps the lines.
  if (hostkit::pn_log_enabled(2)) {
    const std::string line62(62, '_');
    hostkit::pn_log(2, line62);
    hostkit::pn_log(2, line62);
    hostkit::pn_log(2, {"RQL executable_command_for_one_sentence_list created: ", schema.str()});
    hostkit::pn_log(2, {" for SVO_sub_sentences_structures_in_a_sentence:",
                        sub_sentences_text(state.SVO_sub_sentences_structures_in_a_sentence)});
    hostkit::pn_log(2, "");
    // These lists are read from the conversion state, not from the schema being finished; a null
    // list prints as an empty one.
    hostkit::pn_log(2, {"sentence_schema_subjects :", list_text(state.sentence_schema_subjects)});
    hostkit::pn_log(2, {"sentence_schema_relations :", list_text(state.sentence_schema_relations)});
    hostkit::pn_log(2, {"sentence_schema_objects :", list_text(state.sentence_schema_objects)});
    hostkit::pn_log(2, {"sentence_schema_attributes :", list_text(state.sentence_schema_attributes)});
    hostkit::pn_log(2, "");
    hostkit::pn_log(2, line62);
    hostkit::pn_log(2, line62);
  }
  return schema;
}

}  // namespace zembrota::sro_query_builder
