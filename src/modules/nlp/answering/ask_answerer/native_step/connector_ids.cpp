/*
 * Both functions share one reading of the schema's connector ids, so a schema without a usable
 * first id never reaches the connector lookup.
 */
#include "modules/nlp/answering/ask_answerer/native_step/connector_ids.h"

namespace zembrota::ask_answerer::native_step {
namespace {

// Only the first entry counts: [None, 7] gives no id, while [7, None] gives 7.
std::optional<hostkit::Value> first_id(const sro_query_builder::SRO_sentence_schema_class& schema) {
  const auto& ids = schema.sentence_db_connector_entities;
  // A bare id outside a list or tuple counts as none.
  if ((ids.kind() != compat::PyValue::Kind::List && ids.kind() != compat::PyValue::Kind::Tuple) || ids.items().empty())
    return std::nullopt;
  const auto& first = ids.items().front();
  if (first.kind() == compat::PyValue::Kind::Int) return hostkit::Value(static_cast<long long>(first.as_int()));
  if (first.kind() == compat::PyValue::Kind::Str) return hostkit::Value(first.as_str());
  return std::nullopt;
}

}  // namespace

std::optional<data_substrate::DbConnector> first_connector_of(const sro_query_builder::SRO_sentence_schema_class& schema) {
  const auto id = first_id(schema);
  if (!id) return std::nullopt;
  return data_substrate::pn_obtain_db_connector_by_eid(*id).first;
}

// No lookup happens here, so true does not promise that a connector is found.
bool names_a_connector(const sro_query_builder::SRO_sentence_schema_class& schema) { return first_id(schema).has_value(); }

}  // namespace zembrota::ask_answerer::native_step
