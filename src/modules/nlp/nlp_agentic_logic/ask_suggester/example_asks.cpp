/*
 * Builds example sentences by walking the chat's eligible models in random order, composing one
 * native sentence for each and keeping those the installed answering service accepts. The walk
 * ends when enough are kept, the try budget is spent or the models run out, so the result may be
 * shorter than asked, or empty.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/example_asks.h"

#include <exception>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/nlp_agentic_logic/answering_plugins/answering_plugins.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_builder.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"

namespace zembrota::ask_suggester {
namespace {

// The business models the chat may ask about, in random order.
std::vector<const hostkit::Model*> candidate_models(const hostkit::Record& nl_chat) {
  const auto scope = scope_resolver::resolve_chat_scope(nl_chat);
  std::vector<const hostkit::Model*> models;
  for (const hostkit::Model* model : schema_loader::_iter_sqlmodel_models()) {
    if (model->system_table || schema_loader::_is_relation_model(*model)) continue;
    // The filter applies whenever a module set is present, so a set that is present but empty
    // leaves no model.
    if (scope.modules && !scope.modules->count(scope_resolver::canonical_module_id(model->module_path))) continue;
    models.push_back(model);
  }
  std::vector<const hostkit::Model*> shuffled;
  shuffled.reserve(models.size());
  for (std::size_t at : random_sample(models.size(), static_cast<long long>(models.size()))) shuffled.push_back(models[at]);
  return shuffled;
}

// Whether the native road answers the sentence whole, without running it.
bool answered_natively(const std::string& sentence, const std::string& locale) {
  const auto services = answering_plugins::installed_answering_services();
  // Without an installed check the answer is false, so no example is offered.
  return services.answers_natively && services.answers_natively(sentence, locale);
}

}  // namespace

Suggestions generate_chat_example_asks(const hostkit::Record& nl_chat, const ExampleAskOptions& options) {
  Suggestions out;
  if (options.count <= 0) return out;
  // An empty locale counts as none and falls back to the chat's language when that is text.
  std::optional<std::string> locale = options.locale;
  if (!locale || locale->empty()) {
    const hostkit::Value& language = nl_chat.get("nl_chat_language");
    if (language.is_text()) locale = language.as_text();
  }
  const std::string resolved = _resolve_suggestion_locale(locale);
  // A count of 3 allows 9 models: the tenth pass finds the budget at 0 and stops.
  long long tries = 3 * options.count;
  for (const hostkit::Model* model : candidate_models(nl_chat)) {
    if (static_cast<long long>(out.size()) >= options.count || tries-- <= 0) break;
    // Caught inside the loop, so a failing model costs one try and the walk goes on.
    try {
      const auto sentence = _build_one_native_syntax_sentence(model, resolved);
      if (sentence && answered_natively(*sentence, resolved)) out.push_back({"native_syntax", *sentence});
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"generate_chat_example_asks: no example about", model->class_name + ":", e.what()});
    }
  }
  return out;
}

}  // namespace zembrota::ask_suggester
