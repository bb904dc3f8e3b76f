// The connector a sentence schema names (its first connector id), looked up;
// none for the host's own database or a schema without one.
#pragma once

#include <optional>

#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::ask_answerer::native_step {

std::optional<data_substrate::DbConnector> first_connector_of(const sro_query_builder::SRO_sentence_schema_class& schema);
// True when the schema names at least one connector id (not None).
bool names_a_connector(const sro_query_builder::SRO_sentence_schema_class& schema);

}  // namespace zembrota::ask_answerer::native_step
