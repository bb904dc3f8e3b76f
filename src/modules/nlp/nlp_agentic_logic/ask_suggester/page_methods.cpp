/*
 * Produces suggestions without an LLM, either by building sentences from an entity or by looking
 * up the plan closest to its label. Both functions take a model or an entity, bring it to one
 * entity form and resolve the locale before using it. They share no state and can be called in
 * either order. Errors from building a sentence or loading the registry are logged and reduce the
 * number of items instead of reaching the caller.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_methods.h"

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_builder.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/replies.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_matching.h"
#include "modules/nlp/nlp_agentic_logic/plan_runner/plan_registry.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::ask_suggester {

using suggestion_entities::_as_identified_entity;

Suggestions _generate_native_syntax_suggestions(const suggestion_entities::ModelOrEntity& model_cls_or_entity,
                                                long long count, const std::optional<std::string>& locale) {
  Suggestions items;
  if (count <= 0) return items;
  const auto entity = _as_identified_entity(model_cls_or_entity);
  const std::string resolved = _resolve_suggestion_locale(locale);
  // Counts attempts, not results, and does not retry: with a count of 3, one failed build and one
  // without a sentence leave a single item.
  for (long long attempt = 0; attempt < count; ++attempt) {
    std::optional<std::string> sentence;
    try {
      sentence = _build_one_native_syntax_sentence(entity, resolved);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, "ask_suggester._generate_native_syntax_suggestions: failed for " + entity->raw_name() + ": " + e.what());
      continue;
    }
    if (sentence && !sentence->empty()) items.push_back({"native_syntax", std::move(*sentence)});
  }
  return items;
}

Suggestions _generate_deterministic_plan_suggestions(const suggestion_entities::ModelOrEntity& model_cls_or_entity,
                                                     long long count, const std::optional<std::string>& locale) {
  if (count <= 0) return {};
  nlohmann::ordered_json registry;
  try {
    registry = plan_runner::load_plan_registry("deterministic_plan_registry.json");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("ask_suggester._generate_deterministic_plan_suggestions: could not load plan registry: ") +
                           e.what());
    return {};
  }
  // An empty registry ends the call before the entity is resolved and matched.
  if (registry.empty()) return {};
  const auto entity = _as_identified_entity(model_cls_or_entity);
  const std::string plan_query = similarity_core::text::lower(entity->label(_resolve_suggestion_locale(locale)));
  // The two floors use different scales: the semantic one is a fraction, the lexical one is in
  // points.
  const auto match = plan_runner::match_query_against_plan_names_and_descriptions(
      plan_query, registry, {.minimum_semantic_score = 0.4, .minimum_lexical_score = 40});
  if (!match.plan_name || match.plan_name->empty()) return {};
  // The name stands in when the plan has no entry, no description or an empty one.
  std::string text = *match.plan_name;
  if (const auto plan = registry.find(*match.plan_name); plan != registry.end() && plan->is_object()) {
    const auto description = plan->find("description");
    if (description != plan->end() && compat::truthy(*description))
      text = description->is_string() ? description->get<std::string>() : compat::py_str(*description);
  }
  // Tests the final text, so a plan name used in place of a description is checked too. A hit
  // anywhere in the text discards the item, and no second-best plan is tried.
  if (_TOOL_NAME_LEAK_PATTERN().search(text)) {
    hostkit::pn_log(1, "ask_suggester._generate_deterministic_plan_suggestions: matched plan '" + *match.plan_name +
                           "' has a non-natural-language description, discarding: " + compat::py_repr_text(text));
    return {};
  }
  // One item whatever the count: a share of 4 still gives at most one, so a panel can end up
  // shorter than its total.
  return {{"deterministic_plan", std::move(text)}};
}

}  // namespace zembrota::ask_suggester
