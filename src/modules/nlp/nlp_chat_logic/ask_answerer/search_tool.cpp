/*
 * Answers a language model's request to search records with a fixed text, since no search stands
 * behind it. The tool's runner reads two texts from the JSON arguments and passes them to the
 * function, whose reply goes back as a string value, refusals included. The tool object is built
 * once, on the first call, and shared by reference afterwards.
 */
#include "modules/nlp/nlp_chat_logic/ask_answerer/search_tool.h"

#include "modules/nlp/nlp_chat_logic/similarity_core/text.h"

namespace zembrota::ask_answerer {

std::string search_database(const std::string& query, const std::string& filters) {
  const std::string lowered = similarity_core::text::lower(query);
  if (query.empty() || lowered == "missing" || lowered == "unknown") return "Tool Error: A specific search query is required.";
  return "Search is unavailable: no company search is connected, so no records were searched for '" + query +
         "' with filters: " + filters + ". Use the database query tools instead.";
}

const action_executor::AgentTool& search_database_tool() {
  static const action_executor::AgentTool tool = [] {
    action_executor::AgentTool t;
    t.name = "search_database";
    t.description = "A tool to search the company database for records. Requires a 'query' parameter.";
    t.args_schema = {{"type", "object"},
                     {"properties",
                      {{"query", {{"type", "string"}}}, {"filters", {{"type", "string"}, {"default", "None"}}}}},
                     {"required", {"query"}}};
    t.run = [](const nlohmann::ordered_json& args) {
      // A missing or non-string argument takes the fallback, so {"query": 5} becomes an empty
      // query and gets the "Tool Error" text.
      const auto text = [&](const char* key, const char* fallback) {
        auto it = args.find(key);
        return it != args.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
      };
      return compat::PyValue::str(search_database(text("query", ""), text("filters", "None")));
    };
    return t;
  }();
  return tool;
}

}  // namespace zembrota::ask_answerer
