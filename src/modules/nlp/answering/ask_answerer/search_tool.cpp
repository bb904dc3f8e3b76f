/*
 * Answers each search call with a text and never with records: an error for a query that says
 * nothing, otherwise a notice that points to the database query tools. The agent tool wraps that
 * function and turns the JSON arguments into its two strings.
 */
#include "modules/nlp/answering/ask_answerer/search_tool.h"

#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::ask_answerer {

std::string search_database(const std::string& query, const std::string& filters) {
  const std::string lowered = similarity_core::text::lower(query);
  // The whole query is compared, without trimming: "Unknown" is refused, while "unknown client"
  // passes on to the notice.
  if (query.empty() || lowered == "missing" || lowered == "unknown") return "Tool Error: A specific search query is required.";
  return "Search is unavailable: no company search is connected, so no records were searched for '" + query +
         "' with filters: " + filters + ". Use the database query tools instead.";
}

const agent_tool::AgentToolPtr& search_database_tool() {
  static const agent_tool::AgentToolPtr tool = [] {
    agent_tool::AgentTool t;
    t.name = "search_database";
    t.description = "A tool to search the company database for records. Requires a 'query' parameter.";
    t.args_schema = agent_tool::ArgSchema{
        .class_name = "search_database",
        .fields = {{.name = "query"}, {.name = "filters", .required = false, .default_value = "None"}}};
    t.run = [](const nlohmann::ordered_json& args) {
      // An absent or non-string argument takes the fallback, so {"query": 5} becomes an empty
      // query and ends in the tool error, not in a JSON type exception.
      const auto text = [&](const char* key, const char* fallback) {
        auto it = args.find(key);
        return it != args.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
      };
      return compat::PyValue::str(search_database(text("query", ""), text("filters", "None")));
    };
    return std::make_shared<const agent_tool::AgentTool>(std::move(t));
  }();
  return tool;
}

}  // namespace zembrota::ask_answerer
