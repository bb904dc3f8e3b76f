// The frame the five page generators share: the count, the locale and the
// method shares of one call, the prompt around a page block, the guarded LLM
// call with its reply read and cut to the LLM share, and the two LLM-free
// methods.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "modules/nlp/nlp_agentic_logic/ask_suggester/budget.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_generators.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_prompts.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/entities.h"

namespace zembrota::data_substrate {
class Config;
}

namespace zembrota::ask_suggester {

struct PageRun {
  LlmProbe probe;
  long long count = 0;
  std::string locale;  // resolved: "en" or "es"
  MethodShares shares;
  // The asking user's role (none: nobody): the tools a prompt lists are those
  // that user's agent is offered.
  std::optional<std::string> role;
};

// Whether the panels are on ([nlp] enable_ask_suggester_panel).
bool panel_enabled(const data_substrate::Config& config);

// The probe, the count, the resolved locale and the shares of one call.
PageRun start_page_run(const data_substrate::Config& config, const PageOptions& options);

// The grammar reference, the vocabulary block (when not empty) and the page block.
std::string page_prompt(const std::string& locale, const std::string& page_block);

// Asks the LLM under the time limit and appends the first LLM-share items of
// its read reply; a failure is logged as "ask_suggester.<generator>: LLM call
// failed: <error>" and adds nothing.
void add_llm_suggestions(Suggestions& result, const PageRun& run, const std::string& prompt, bool has_alert_candidates,
                         const std::string& generator);

// Appends the native-syntax and plan items for the entity that `entity`
// gives (asked once, only when one of the two shares is above 0).
void add_llm_free_suggestions(Suggestions& result, const PageRun& run,
                              const std::function<suggestion_entities::ModelOrEntity()>& entity);

// The budgets of the LLM share over `categories` categories, as
// {"budget_1": ..., ...} placeholder values.
void put_budgets(PlaceholderValues& values, long long llm_share, long long categories);

// Up to 20 "<label>=<value>" pairs of a record's fields, without null values
// and credential-like names, joined by ", ".
std::string record_field_values(const hostkit::Record& record, const std::string& locale);

// The display labels of a model's columns, in column order, joined by ", ".
std::string model_field_labels(const hostkit::Model& model, const std::string& locale);

}  // namespace zembrota::ask_suggester
