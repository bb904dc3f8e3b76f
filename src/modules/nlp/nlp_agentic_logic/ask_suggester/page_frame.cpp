/*
 * Prepares a panel call and turns page data into prompt text, then collects suggestions from three
 * methods into one list. A generator first takes a PageRun from start_page_run, whose shares
 * decide which later steps do any work. add_llm_suggestions and add_llm_free_suggestions both
 * append to the caller's list, so the order of the calls is the order of the items. The remaining
 * helpers write budgets, field values and labels as text for the placeholders of a page block.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_frame.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/tools.h"

#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_methods.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/replies.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/vocabulary.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {

namespace {
// Bounds the prompt text one record can add, however many columns its model has.
constexpr std::size_t kMaxFieldValues = 20;
}  // namespace

bool panel_enabled(const data_substrate::Config& config) {
  return config.getboolean("nlp", "enable_ask_suggester_panel", true);
}

// The order matters: the shares need both the count and the probe's availability, so those two are
// settled first. An explicit count is taken as given, even 0; the configured one is read only when
// the option is unset.
PageRun start_page_run(const data_substrate::Config& config, const PageOptions& options) {
  PageRun run;
  run.probe = _llm_and_availability_for_suggestion_methods();
  run.count = options.count ? *options.count : configured_suggestion_count(config);
  run.locale = _resolve_suggestion_locale(options.locale);
  run.shares = _resolve_method_shares(run.count, run.probe.available());
  run.role = role_of(options.user);
  return run;
}

// The reference has to come first, because the page blocks refer to "the native syntax guidelines
// above".
std::string page_prompt(const std::string& locale, const std::string& page_block) {
  std::string prompt = native_syntax_reference_snippet() + "\n\n";
  if (const std::string vocabulary = _load_synonym_vocabulary(locale); !vocabulary.empty()) prompt += vocabulary + "\n\n";
  return prompt + page_block;
}

void add_llm_suggestions(Suggestions& result, const PageRun& run, const std::string& prompt, bool has_alert_candidates,
                         const std::string& generator) {
  try {
    Suggestions items = read_suggestion_reply(invoke_llm_guarded(run.probe.llm, prompt), has_alert_candidates);
    // Cuts but never pads: with a share of 3, five read items become three, while two stay two. A
    // negative share counts as 0, which keeps the cast to an unsigned size from turning it into a
    // huge number.
    items.resize(std::min<std::size_t>(items.size(), static_cast<std::size_t>(std::max<long long>(0, run.shares.llm))));
    result.insert(result.end(), items.begin(), items.end());
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "ask_suggester." + generator + ": LLM call failed: " + e.what());
  }
}

void add_llm_free_suggestions(Suggestions& result, const PageRun& run,
                              const std::function<suggestion_entities::ModelOrEntity()>& entity) {
  if (run.shares.native <= 0 && run.shares.deterministic_plan <= 0) return;
  // Both methods get this one entity, which matters when the callback draws at random.
  const auto chosen = entity();
  if (run.shares.native > 0) {
    auto items = _generate_native_syntax_suggestions(chosen, run.shares.native, run.locale);
    result.insert(result.end(), items.begin(), items.end());
  }
  if (run.shares.deterministic_plan > 0) {
    auto items = _generate_deterministic_plan_suggestions(chosen, run.shares.deterministic_plan, run.locale);
    result.insert(result.end(), items.begin(), items.end());
  }
}

void put_budgets(PlaceholderValues& values, long long llm_share, long long categories) {
  const auto budget = _split_budget(llm_share, categories);
  // Placeholder names count from 1, so budget[0] fills {budget_1}.
  for (std::size_t i = 0; i < budget.size(); ++i) values["budget_" + std::to_string(i + 1)] = std::to_string(budget[i]);
}

std::string record_field_values(const hostkit::Record& record, const std::string& locale) {
  std::vector<std::string> pairs;
  const auto& columns = record.model().columns;
  // The limit counts the pairs kept, not the columns visited, so skipped columns do not use it up.
  for (std::size_t i = 0; i < columns.size() && pairs.size() < kMaxFieldValues; ++i) {
    const Value& value = record.values().at(i);
    if (value.is_null() || schema_loader::_is_sensitive_field_name(columns[i].name)) continue;
    pairs.push_back(suggestion_entities::_display_label(columns[i].name, false, locale) + "=" + compat::py_str(value));
  }
  std::string out;
  for (const auto& p : pairs) out += (out.empty() ? "" : ", ") + p;
  return out;
}

std::string model_field_labels(const hostkit::Model& model, const std::string& locale) {
  std::string out;
  for (const auto& column : model.columns)
    out += (out.empty() ? "" : ", ") + suggestion_entities::_display_label(column.name, false, locale);
  return out;
}

}  // namespace zembrota::ask_suggester
