/*
 * Answers every request for an attribute condition by throwing std::logic_error, without reading
 * the request.
 */
#include <stdexcept>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/where/where_detail.h"

namespace zembrota::sro_query_builder {

AttributeCondition compose_where_clause_attribute_expression_condition(const AttributeConditionRequest&) {
  throw std::logic_error("not built yet");
}

}  // namespace zembrota::sro_query_builder
