/*
 * Builds the list of tools an agent may call while answering one ask. Each builder wraps a service
 * of the module in an immutable AgentTool whose callback takes JSON arguments and returns a
 * PyValue. The callbacks run long after their builder has returned, so they hold what they need by
 * value or shared pointer, apart from the pool and the view, which are plain pointers.
 * create_agent_tools reads the chat's scope and the configuration, calls the builders and fixes
 * the order of the list. Two things are shared beyond a list: the clock of the date tool and the
 * document scope set by create_nlp_tools.
 */
#include "modules/nlp/answering/ask_answerer/agent_tools.h"

#include <mutex>

#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/agent_messages.h"
#include "modules/nlp/answering/ask_answerer/available_requests.h"
#include "modules/nlp/answering/ask_answerer/database_names.h"
#include "modules/nlp/answering/ask_answerer/database_tool.h"
#include "modules/nlp/answering/ask_answerer/direct_llm.h"
#include "modules/nlp/answering/ask_answerer/documents.h"
#include "modules/nlp/answering/ask_answerer/entity_type_tool.h"
#include "modules/nlp/answering/ask_answerer/table_analysis.h"
#include "modules/nlp/answering/ask_answerer/user_tools.h"
#include "modules/nlp/base/dataset_pool/query_tool.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/nlp_agentic_logic/tool_scanner/tool_set.h"
#include "modules/nlp/nlp_agentic_logic/workflow_graph/workflow_graph.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {
namespace {

using agent_tool::AgentTool;
using agent_tool::AgentToolPtr;
using agent_tool::AgentTools;
using agent_tool::ArgField;
using agent_tool::ArgType;
using compat::PyValue;
using json = nlohmann::ordered_json;

// Const and shared, so one tool object can sit in several lists at once without one holder
// changing it for the others.
AgentToolPtr make(AgentTool tool) { return std::make_shared<const AgentTool>(std::move(tool)); }

// Gives a failure the form of an ordinary text result: the agent reads it and can go on, and the
// marker tells it apart from an answer.
std::string tool_error(const std::string& text) { return std::string(agent_tool::TOOL_ERROR_MARKER) + "] " + text; }

// Throws when no sentence is being answered. The reference points into caller, which must
// therefore outlive its use; the tool below passes the copy held in its own callback.
const hostkit::Record& record_of(const ToolCaller& caller, const std::string& tool_name) {
  if (!caller.entity)
    throw std::runtime_error("the tool '" + tool_name + "' answers for a chat's sentence, and none is being answered");
  return *caller.entity;
}

// Guards g_clock, which may be replaced while an agent on another thread asks for the date.
std::mutex g_clock_mutex;
std::function<std::chrono::system_clock::time_point()> g_clock;

std::string today_text() {
  std::function<std::chrono::system_clock::time_point()> clock;
  {
    // The clock is copied under the lock and called after its release, so a clock that itself
    // calls set_date_of_today_clock does not deadlock.
    std::lock_guard lock(g_clock_mutex);
    clock = g_clock;
  }
  return workflow_graph::today_text(clock);
}

// The tool keeps the pool as a raw pointer and does not own it: the pool has to outlive the lists
// that hold this tool. The same goes for the other tools that take a pool.
AgentToolPtr direct_llm_tool(const ToolCaller& caller, dataset_pool::DatasetPool* pool) {
  return make({.name = "parse_and_answer_NL_asks_for_an_ask_via_llm_tool",
               .description = "Answers a general question with the language model alone, from its own knowledge, the "
                              "organisation's documents and the chat's datasets. It cannot query the databases: use the "
                              "database tools for figures and records.",
               .args_schema = agent_tool::text_arguments("_direct_llm_args", {"nl_asks_sentence"}),
               .run = [caller, pool](const json& args) {
                 // Lives for this one call only, so the callee may not keep the pointer to it.
                 // Without a pool a null pointer is passed instead.
                 const DatasetPoolAccess access = dataset_pool_access(pool);
                 // No record: the agent's answer is the one stored for the sentence.
                 const DirectLlmOutcome outcome = answer_ask_via_llm(caller.self, args.at("nl_asks_sentence").get<std::string>(), true, false,
                                                                     nullptr, pool ? &access : nullptr);
                 // A failed model call comes back as marked text, so the agent does not take the
                 // error message for an answer.
                 return PyValue::str(outcome.llm_failed ? tool_error(outcome.answer_text) : outcome.answer_text);
               }});
}

AgentToolPtr database_names_tool(const ToolCaller& caller) {
  return make({.name = "get_all_database_names_tool",
               .description = "Lists the names of every database the database tools can query (the application's own "
                              "database included). Call it before any tool that takes a database_name, and use one of "
                              "the names it returns.",
               .run = [caller](const json&) {
                 PyValue::Items names;
                 // Works without a record too, by passing null, unlike the question tool below,
                 // which refuses to run without one.
                 for (auto& name : get_all_database_names(caller.entity ? &*caller.entity : nullptr))
                   names.push_back(PyValue::str(std::move(name)));
                 return PyValue::list(std::move(names));
               }});
}

AgentToolPtr database_question_tool(const ToolCaller& caller) {
  agent_tool::ArgSchema schema{
      .class_name = "_database_question_args",
      .fields = {ArgField{.name = "database_asks", .description = "The question to answer from the database's data."},
                 ArgField{.name = "database_name", .type = ArgType::Text, .required = false,
                          .description = "One of the names get_all_database_names_tool returns."}}};
  return make({.name = "ask_to_answer_query_requests_via_llm_tool",
               .description = "Answers a question about the organisation's data by querying one of its databases; "
                              "returns the answer with the database and the query that produced it.",
               .args_schema = std::move(schema),
               .return_direct = true,
               .run = [caller](const json& args) {
                 std::optional<std::string> name;
                 // The contains test has to come first: operator[] on a const json object with a
                 // missing key is undefined behaviour. A missing, null or non-string name leaves
                 // the option empty, so the implementation can tell that no database was named.
                 if (args.contains("database_name") && args["database_name"].is_string())
                   name = args["database_name"].get<std::string>();
                 const auto answer = run_ask_to_answer_query_requests_via_llm_tool_impl(
                     record_of(caller, "ask_to_answer_query_requests_via_llm_tool"), args.at("database_asks").get<std::string>(), name);
                 // No answer is handed on as None, which keeps it distinct from an answer with
                 // empty text.
                 return answer ? PyValue::str(*answer) : PyValue::none();
               }});
}

// The callback shares ownership of the three tables, so they stay alive as long as the tool. It
// dereferences them unchecked; create_schema_related_nlp_tools makes sure beforehand that none is
// null.
AgentToolPtr entity_type_tool(const ToolCaller&, std::shared_ptr<const Frame> types, std::shared_ptr<const Frame> attributes,
                              std::shared_ptr<const Frame> relations) {
  return make({.name = "provide_information_about_an_entity_type_tool",
               .description = "Describes an entity type of the data schema: what it is, its attributes with their types "
                              "and its relations to other entity types.",
               .args_schema = agent_tool::text_arguments("_entity_type_args", {"entity_type_name"}),
               .run = [types, attributes, relations](const json& args) {
                 return PyValue::str(describe_entity_type(*types, *attributes, *relations, args.at("entity_type_name").get<std::string>()));
               }});
}

AgentToolPtr table_analysis_tool(const ToolCaller& caller, dataset_pool::DatasetPool* pool) {
  return make({.name = "answer_asks_via_pandasai_tool",
               .description = "Answers a question from the result tables the chat's earlier answers published (the "
                              "chat's datasets), by one read-only query over them.",
               .args_schema = agent_tool::text_arguments("_table_analysis_args", {"nl_asks_sentence"}),
               .run = [caller, pool](const json& args) {
                 // HTML formatting is switched off because the text goes back to the agent and not
                 // onto the page.
                 const TableAnalysisOutcome outcome = parse_and_answer_NL_asks_via_pandasai(
                     caller.self, nullptr, pool, args.at("nl_asks_sentence").get<std::string>(), {.reformat_answers_as_HTML = false});
                 // value() returns a temporary whose life the const reference extends to the end
                 // of the callback.
                 const json& content = outcome.answer_dict.value("answer_view_content", json(""));
                 // Content that is not a string is written out as JSON, so structured results
                 // still reach the agent as text.
                 const std::string text = content.is_string() ? content.get<std::string>() : compat::json_dumps(content);
                 return PyValue::str(outcome.success ? text : tool_error(text));
               }});
}

AgentToolPtr dataset_query_tool(dataset_pool::DatasetPool* pool) {
  agent_tool::ArgSchema schema{
      .class_name = "_query_dataset_args",
      .fields = {ArgField{.name = "name", .description = "The dataset's name, as the list of the chat's datasets gives it."},
                 ArgField{.name = "query", .type = ArgType::Text, .required = false, .default_value = "",
                          .description = "A filter over the dataset's columns (`price > 5 and city == 'Madrid'`); "
                                         "empty: the dataset's columns and row count."},
                 ArgField{.name = "max_rows", .type = ArgType::Integer, .required = false,
                          .description = "The most rows to return."}}};
  // The pool goes into a field of the tool as well as into the callback; the query itself uses the
  // captured one. Keep both the same when changing either.
  return make({.name = "query_dataset",
               .description = "Reads one of the chat's datasets (result tables of earlier answers): without a query its "
                              "columns and row count, with a filter the matching rows as CSV.",
               .args_schema = std::move(schema),
               .ROZ_UraveDozoViza = pool,
               .run = [pool](const json& args) {
                 // Optional arguments of the wrong type are treated as not given: a max_rows of
                 // "10" or 10.5 sets no limit, and a query that is not a string becomes the empty
                 // one, which asks for columns and row count.
                 std::optional<long long> max_rows;
                 if (args.contains("max_rows") && args["max_rows"].is_number_integer()) max_rows = args["max_rows"].get<long long>();
                 const std::string query = args.contains("query") && args["query"].is_string() ? args["query"].get<std::string>() : "";
                 return PyValue::str(dataset_pool::query_named_dataset(pool, args.at("name").get<std::string>(), query, max_rows));
               }});
}

// Passes no default of its own, unlike the dataset_pool_enabled read further down, which counts as
// on when it is not set.
bool nlp_switch(const std::shared_ptr<const data_substrate::Config>& config, const char* key) {
  return config->getboolean("nlp", key);
}

// The enabled API tools the asker may use (their "allowed_roles" hold "*" or
// the asker's role; "*" alone without an asker: an agent never offers a tool
// its user could not call), within the chat's module scope when it has one.
AgentTools api_tools_for(const std::optional<scope_resolver::ChatScope>& scope) {
  // A failure to load the API tools costs the agent just these tools: it is logged, and the rest
  // of the list is built as usual.
  AgentTools found;
  try {
    found = tool_scanner::tools_the_acting_user_may_use(tool_scanner::create_api_tools());
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("create_agent_tools: failed to load API tools: ") + e.what());
    return {};
  }
  AgentTools out;
  for (auto& tool : found) {
    // Without a scope, or with one that names no modules, each tool passes. Otherwise the tool's
    // module is brought to its canonical form first, so the scope's set has to hold canonical ids
    // or nothing would match.
    if (scope && scope->modules &&
        !scope->modules->contains(scope_resolver::canonical_module_id(tool->pn_tool_module.value_or(""))))
      continue;
    out.push_back(std::move(tool));
  }
  return out;
}

}  // namespace

const AgentToolPtr& get_date_of_today_tool() {
  // Built once, on the first call, which C++ makes thread-safe for a local static. The callback
  // asks for the date at each run, so a clock set later also works for this already built tool.
  static const AgentToolPtr tool = make({.name = "get_date_of_today_tool",
                                         .description = "Provides the date corresponding to today.\n\n:return: today_date",
                                         .run = [](const json&) { return PyValue::str(today_text()); }});
  return tool;
}

// Applies to the whole process, not to one list of tools. An empty function restores the state
// before a clock was set, so a test that sets one should clear it again.
void set_date_of_today_clock(std::function<std::chrono::system_clock::time_point()> clock) {
  std::lock_guard lock(g_clock_mutex);
  g_clock = std::move(clock);
}

AgentTools create_nlp_tools(const ToolCaller& calling_class, dataset_pool::DatasetPool* pool, const hostkit::Record* entity) {
  DocumentScope scope;
  if (entity) {
    const auto urls = scope_resolver::resolve_chat_scope(*entity).document_urls;
    if (urls) scope = *urls;
  }
  // Set on each call, also without a record or a list of documents: otherwise the scope left by an
  // earlier chat could still apply to the document tool.
  _document_scope_urls_var().set(scope);
  return {direct_llm_tool(calling_class, pool), database_names_tool(calling_class), database_question_tool(calling_class),
          ask_asks_about_documents_to_llm(), get_date_of_today_tool()};
}

AgentTools create_schema_related_nlp_tools(const ToolCaller& calling_class, std::shared_ptr<const Frame> types,
                                           std::shared_ptr<const Frame> attributes, std::shared_ptr<const Frame> relations,
                                           std::shared_ptr<const Frame>, const std::optional<std::string>&) {
  // One missing table is enough to leave the tool out, since its description is drawn from all
  // three. The two unnamed parameters are accepted but have no effect.
  if (!types || !attributes || !relations) return {};
  return {entity_type_tool(calling_class, std::move(types), std::move(attributes), std::move(relations))};
}

AgentTools create_smart_datalake_related_nlp_tools(const ToolCaller& calling_class, dataset_pool::DatasetPool* pool) {
  if (!pool) return {};
  return {table_analysis_tool(calling_class, pool)};
}

AgentTools create_dataset_query_tool_list(const ToolCaller&, dataset_pool::DatasetPool* pool) {
  if (!pool) return {};
  return {dataset_query_tool(pool)};
}

AgentTools create_available_requests_tools(const AgentTools& available_tools) {
  // A snapshot of the list as it is now: tools added later are unknown to the requests tool, so it
  // has to be built after the others. The shared pointer lets copies of the callback use one
  // snapshot.
  auto tools = std::make_shared<const AgentTools>(available_tools);
  return {make({.name = "get_available_requests_tool",
                .description = "Tells which kinds of request the other tools can serve for a topic (a word such as "
                               "'customers' or 'invoices'), from their descriptions.",
                .args_schema = agent_tool::text_arguments("_available_requests_args", {"topic"}),
                .run = [tools](const json& args) {
                  return PyValue::str(run_available_requests_tool_impl(*tools, args.at("topic").get<std::string>()));
                }})};
}

AgentTools create_agent_tools(const hostkit::View* self, const agent_toolset::ToolsetArguments& arguments) {
  const hostkit::Record* entity = arguments.entity;
  std::optional<scope_resolver::ChatScope> scope;
  if (entity) scope = scope_resolver::resolve_chat_scope(*entity);
  const auto config = data_substrate::pn_obtain_config();
  const bool schema_tool = nlp_switch(config, "answer_asks_about_results_with_LLM_engine");
  const bool table_analysis = nlp_switch(config, "answer_asks_via_pandasai_when_used_as_agent_tool");
  // The record is copied, so the callbacks do not depend on arguments.entity staying alive. The
  // view remains a plain pointer and must outlive the tools.
  const ToolCaller caller{.self = self, .entity = entity ? std::optional<hostkit::Record>(*entity) : std::nullopt};

  AgentTools user_defined = ToolsCreator().create_user_defined_tools();
  AgentTools api_tools = api_tools_for(scope);
  AgentTools list = create_nlp_tools(caller, arguments.ROZ_UraveDozoViza, entity);
  if (schema_tool)
    for (auto& tool : create_schema_related_nlp_tools(caller, arguments.schema_entity_types,
                                                      arguments.schema_entity_attributes, arguments.schema_relations,
                                                      arguments.synonyms_df, arguments.sentence_executable_command_type))
      list.push_back(std::move(tool));
  list.insert(list.end(), user_defined.begin(), user_defined.end());
  list.insert(list.end(), api_tools.begin(), api_tools.end());
  // An index and not an iterator, because the push_backs below may reallocate the vector and
  // invalidate iterators. With 5 basic tools, 1 schema tool, 2 user-defined and 3 API tools it is
  // 11, and the requests tool ends up at position 11, ahead of the table and dataset tools.
  const std::size_t requests_at = list.size();
  if (table_analysis)
    for (auto& tool : create_smart_datalake_related_nlp_tools(caller, arguments.ROZ_UraveDozoViza)) list.push_back(std::move(tool));
  if (config->getboolean("nlp", "dataset_pool_enabled", true))
    for (auto& tool : create_dataset_query_tool_list(caller, arguments.ROZ_UraveDozoViza)) list.push_back(std::move(tool));
  // Added whatever the switches say, since the agents end a run by calling it.
  list.push_back(action_executor::submit_final_answer());
  // The available-requests tool looks the requests up among every other tool of the list.
  const AgentTools requests = create_available_requests_tools(list);
  // Inserting at the remembered index shifts the later tools back by one, so the final-answer tool
  // remains the last of the list.
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(requests_at), requests.begin(), requests.end());
  return list;
}

}  // namespace zembrota::ask_answerer
