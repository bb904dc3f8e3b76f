/*
 * Suggests next asks for a chat with a single LLM call. The generator gathers the chat's
 * sentences, tables, tools, vocabulary and optional sources into one parts record, the prompt
 * builder turns that record into text, and the reply is parsed and cut to the expected number. The
 * category list is derived from the same record, so the prompt and the cut agree on how many extra
 * suggestions there are.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/chat_page.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_agentic_logic/answering_plugins/answering_plugins.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/grounding.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/replies.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/vocabulary.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {
namespace {

// Upper bound on the sentences quoted in the prompt, which keeps a long chat from swelling it.
constexpr std::size_t kPriorSentences = 10;

// Python's list notation of texts: ['a', "it's"].
std::string list_notation(const std::vector<std::string>& items) {
  // The texts go through JSON because py_repr takes a JSON value; the prompt then shows them
  // quoted and separated, so a comma inside a sentence does not look like a border between two.
  return compat::py_repr(nlohmann::ordered_json(items));
}

// The chat's sentences in the order they were asked.
std::vector<std::string> chat_sentence_texts(hostkit::Session& session, const hostkit::Record& nl_chat) {
  const auto& m = hostkit::host_models();
  const std::string link = hostkit::db::quote_identifier(m.has_nl_sentence.table_name, session.dialect());
  std::vector<std::string> texts;
  for (const auto& sentence : session.select(m.NLSentence, "eid IN (SELECT eid_to FROM " + link + " WHERE eid_from = :chat)",
                                             {{"chat", nl_chat.get("eid")}})) {
    const Value& text = sentence.get("nl_sentence");
    if (text.is_text() && !text.as_text().empty()) texts.push_back(text.as_text());
  }
  // Drops from the front, so the newest stay: of 13 texts the first 3 go. This relies on the rows
  // coming oldest first. It runs after empty texts are skipped, so those use up no place. The size
  // test also keeps the iterator arithmetic inside the vector.
  if (texts.size() > kPriorSentences) texts.erase(texts.begin(), texts.end() - kPriorSentences);
  return texts;
}

}  // namespace

bool _documents_capability_is_available() {
  try {
    const auto services = answering_plugins::installed_answering_services();
    // The service is tested before it is called, because calling an empty std::function throws. It
    // is called on a local copy, so the lock of the service store is not held while the probe
    // runs.
    return services.documents_available && services.documents_available();
  } catch (const std::exception& e) {
    // A probe that throws counts as "no": the chat page loses its documents suggestion but keeps
    // the others.
    hostkit::pn_log(1, std::string("ask_suggester._documents_capability_is_available: probe failed: ") + e.what());
    return false;
  }
}

// The three basic categories come first and are always present. The prompt builder and the
// generator subtract that 3 to count the extras, and the prompt text names it too, so a new basic
// category means changing all of them together.
std::vector<std::string> chat_page_categories(const ChatPromptParts& parts) {
  std::vector<std::string> categories = {"follow_up", "tool_on_model", "tool_on_object"};
  if (!parts.connector_context.empty()) categories.push_back("connector_data");
  if (parts.documents_available) categories.push_back("unstructured_documents");
  return categories;
}

// Extras are worked out first, then the text is put together in order: syntax guide, vocabulary,
// conversation, tools, extra sources, basic categories, extra instructions, reply format. The
// order matters, since later parts refer to what stands "above", such as the syntax guidelines and
// the connector list.
std::string build_chat_page_prompt(const ChatPromptParts& parts) {
  const std::string count = std::to_string(parts.count);
  std::string extra_blocks, extra_instructions;
  // Must be the same condition as in chat_page_categories. Otherwise the reply format would offer
  // a category without instructions, or the instructions would ask for one the format leaves out.
  if (!parts.connector_context.empty()) {
    extra_blocks += "External Database Connectors available (real tables you may reference for a \"connector_data\" "
                    "suggestion -- use ONLY these real table names, never an invented or guessed one):\n" +
                    parts.connector_context + "\n\n";
    extra_instructions += "- \"connector_data\" -- exactly ONE additional sentence (on top of the " + count +
                          " above), phrased using the native syntax guidelines above, asking something from one of the "
                          "External Database Connectors listed above. Use only the real table names given.\n";
  }
  // Like the connector block, this asks for one sentence on top of the count, so the cut in the
  // generator has to leave room for it.
  if (parts.documents_available) {
    extra_blocks += "An Unstructured Documents corpus (files/web pages, a knowledge base) is also available to answer "
                    "questions from.\n\n";
    extra_instructions += "- \"unstructured_documents\" -- exactly ONE additional sentence (on top of the " + count +
                          " above), phrased naturally, asking something that would be answered from that "
                          "documents/knowledge base corpus.\n";
  }
  const auto categories = chat_page_categories(parts);
  std::string category_options;
  // Joins the names as quoted alternatives. With no extras the result is
  // "follow_up"|"tool_on_model"|"tool_on_object", which goes into the sample object of the reply
  // format.
  for (const auto& c : categories) category_options += (category_options.empty() ? "\"" : "|\"") + c + "\"";

  std::string prompt = native_syntax_reference_snippet() + "\n\n";
  if (!parts.vocabulary_block.empty()) prompt += parts.vocabulary_block + "\n\n";
  prompt += "You are suggesting what a user could ask next in an ongoing NL Chat conversation.\nConversation so far (most "
            "recent last): ";
  // Empty lists are replaced by a phrase in brackets, so the LLM reads a plain statement instead
  // of an empty list.
  prompt += parts.prior_sentences.empty() ? "(no prior sentences yet)" : list_notation(parts.prior_sentences);
  prompt += "\nDatabase tables referenced by this conversation's answers so far: ";
  prompt += parts.referenced_tables.empty() ? "(none yet)" : list_notation(parts.referenced_tables);
  prompt += "\n\nActionable tools available (a sentence phrased to invoke one triggers it via the agent/deterministic "
            "layer):\n";
  prompt += tool_lines(parts.tools);
  prompt += "\n\n" + extra_blocks;
  prompt += "Produce exactly " + count + " suggestions total, split across these 3 categories:\n";
  prompt += "1. \"follow_up\" -- a natural follow-up question phrased using the native syntax guidelines above, so it "
            "can be answered without an LLM.\n"
            "2. \"tool_on_model\" -- a sentence phrased naturally (no native-syntax constraints) that would invoke one "
            "of the actionable tools above, relevant to the kind of data discussed. Describe the action in plain "
            "language only -- never mention a tool's internal name, key, or any HTTP method/path syntax.\n"
            "3. \"tool_on_object\" -- a sentence phrased naturally that would invoke one of the actionable tools "
            "above, scoped to a specific record from the conversation if one is identifiable; otherwise another "
            "tool_on_model-style suggestion. Same plain-language rule as above.\n";
  // Left out altogether without extras, where it would announce 0 additional suggestions.
  if (!extra_instructions.empty())
    prompt += "Also produce these " + std::to_string(categories.size() - 3) +
              " additional suggestion(s), one each, NOT counted against the " + count + " above:\n" + extra_instructions;
  // Fixes the language explicitly, since an earlier sentence of the chat may be in another one.
  // Asking for a bare array keeps prose and fences away from the parser of the reply.
  prompt += "Write every suggestion's \"text\" in " + language_name(parts.resolved_locale) +
            ", regardless of the language of the conversation above.\nReturn ONLY a JSON array, no prose, no markdown "
            "fences: [{\"category\": " +
            category_options + ", \"text\": \"...\"}, ...]";
  return prompt;
}

Suggestions generate_chat_page_suggestions(const hostkit::Record& nl_chat, hostkit::Session& session,
                                           const ChatPageOptions& options) {
  const auto config = data_substrate::pn_obtain_config();
  if (!config->getboolean("nlp", "enable_ask_suggester_panel", true)) return {};
  // Without an LLM the chat page has no other way to make suggestions, so the result is empty and
  // the chat is not read.
  const LlmProbe probe = _llm_and_availability();
  if (!probe.available()) return {};

  ChatPromptParts parts;
  // A count given by the caller wins over the configured one, even when it is 0.
  parts.count = options.count ? *options.count : configured_suggestion_count(*config);
  parts.prior_sentences = chat_sentence_texts(session, nl_chat);
  parts.referenced_tables = _extract_referenced_tables(session, nl_chat);
  parts.tools = _load_actionable_tools(role_of(options.user));
  // Has to precede the vocabulary, which is loaded for the resolved locale and not for the one the
  // caller passed.
  parts.resolved_locale = _resolve_suggestion_locale(options.locale);
  parts.vocabulary_block = _load_synonym_vocabulary(parts.resolved_locale);
  // When switched off, the context stays empty, and that alone removes the connector block and its
  // category.
  if (config->getboolean("nlp", "ask_suggester_include_dbconnectors", true))
    parts.connector_context = _connector_grounding_context(_resolve_max_dbconnectors_considered(*config));
  // The setting is tested first, so the documents probe does not run when the feature is switched
  // off.
  parts.documents_available =
      config->getboolean("nlp", "ask_suggester_include_unstructured_documents", true) && _documents_capability_is_available();
  // The basic three share the count, and each extra adds one: a count of 4 with both extras has 5
  // categories, so 4 + 5 - 3 = 6 suggestions are kept at most.
  const long long total = parts.count + static_cast<long long>(chat_page_categories(parts).size()) - 3;

  // Covers building the prompt, the call and reading the reply; a failure in any of them is logged
  // and gives an empty panel. Errors from the gathering steps above are not caught here.
  Suggestions suggestions;
  try {
    suggestions = read_suggestion_reply(invoke_llm_guarded(probe.llm, build_chat_page_prompt(parts)));
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("ask_suggester.generate_chat_page_suggestions: LLM call failed: ") + e.what());
    return {};
  }
  // A count below zero asks for nothing.
  suggestions.resize(std::min<std::size_t>(suggestions.size(), static_cast<std::size_t>(std::max<long long>(0, total))));
  // The cut only shortens: a reply with fewer suggestions than expected comes back as it is, while
  // a longer one loses its last entries, whatever their category.
  return suggestions;
}

}  // namespace zembrota::ask_suggester
