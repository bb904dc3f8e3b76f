// The two LLM-free methods of the page panels: native-syntax sentences built
// from the schema and the parser's vocabulary, and the description of the
// deterministic plan that best matches the page entity's label.
#pragma once

#include <optional>
#include <string>

#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/entities.h"

namespace zembrota::ask_suggester {

// `count` independent builds, each kept as a "native_syntax" item when it
// gives a sentence; a failed build is logged and costs its item.
Suggestions _generate_native_syntax_suggestions(const suggestion_entities::ModelOrEntity& model_cls_or_entity,
                                                long long count, const std::optional<std::string>& locale = std::nullopt);

// At most one "deterministic_plan" item: the description (else the name) of
// the plan that best matches the entity's lower-cased label, with the lower
// floors a bare label needs (0.4 semantic, 40 lexical); none when the count is
// 0 or less, the registry is empty or unreadable, nothing matches, or the text
// reads like a route or an internal tool key (logged).
Suggestions _generate_deterministic_plan_suggestions(const suggestion_entities::ModelOrEntity& model_cls_or_entity,
                                                     long long count, const std::optional<std::string>& locale = std::nullopt);

}  // namespace zembrota::ask_suggester
