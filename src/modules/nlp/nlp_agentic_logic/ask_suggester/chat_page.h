// The chat page's suggestion panel: one prompt with the native grammar and
// vocabulary of the user's language, the last turns of the conversation, the
// tables its answers used, the actionable tools and, when available, the
// connectors' real tables and the documents corpus; one guarded LLM call; the
// reply parsed, cleaned and cut to the count plus one slot per extra
// category. Nothing is cached between openings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/http.h"
#include "hostkit/models.h"
#include "hostkit/session.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/tools.h"

namespace zembrota::ask_suggester {

struct ChatPageOptions {
  // Suggestions across the three fixed categories; none: [nlp] ask_suggester_count.
  std::optional<long long> count = std::nullopt;
  // The user's interface locale (any form; none: English).
  std::optional<std::string> locale = std::nullopt;
  // Who asks: the prompt lists the tools this user's agent is offered (none:
  // those of every role).
  const hostkit::http::User* user = nullptr;
};

// Empty when the panel is off, no model is usable or the model call fails
// (logged).
Suggestions generate_chat_page_suggestions(const hostkit::Record& nl_chat, hostkit::Session& session,
                                           const ChatPageOptions& options = {});

// Whether the documents corpus can be answered from (false, logged, when the
// probe fails).
bool _documents_capability_is_available();

// What the chat prompt is made of.
struct ChatPromptParts {
  long long count = 5;
  std::vector<std::string> prior_sentences;    // the last ten non-empty asks, oldest first
  std::vector<std::string> referenced_tables;  // sorted
  std::vector<ActionableToolItem> tools;
  std::string resolved_locale = "en";
  std::string vocabulary_block;
  std::string connector_context;  // "" when no connector gives a line
  bool documents_available = false;
};
// The categories the prompt offers, in order (the three fixed ones, then
// "connector_data" and "unstructured_documents" when they have a source).
std::vector<std::string> chat_page_categories(const ChatPromptParts& parts);
std::string build_chat_page_prompt(const ChatPromptParts& parts);

}  // namespace zembrota::ask_suggester
