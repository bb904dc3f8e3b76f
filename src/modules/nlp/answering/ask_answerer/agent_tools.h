// The agent tool list of a chat (create_agent_tools) and the factories it
// draws on. The list is built once per chat page, before its first sentence,
// and handed unchanged to every agent run of the chat, in this order:
//
//   1. the five natural-language tools: the direct LLM answer, the database
//      names, the database question, the documents and today's date (and the
//      entity-type description with [nlp] answer_asks_about_results_with_LLM_engine
//      and a schema at hand);
//   2. the user-defined tools of nl_tools.csv (user_tools.h);
//   3. the host's API tools the asker may use, within the chat's module scope;
//   4. the available-requests tool;
//   5. table analysis of the chat's datasets ([nlp] answer_asks_via_pandasai_when_used_as_agent_tool);
//   6. the dataset query tool ([nlp] dataset_pool_enabled);
//   7. submit_final_answer, always, last.
//
// The tools hold the record answered (a copy) and the chat's pool (by
// reference: they see what the chat publishes later). The tools that answer
// through another answering method (direct LLM, table analysis) store
// nothing of their own: the agent's answer is the one recorded.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"
#include "modules/nlp/nlp_agentic_logic/agent_toolset/toolset_entry.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

// What the tools reach the answering methods through: the calling answerer
// and the record answered (a sentence or an answer; none: tools that need
// one say so to the model).
struct ToolCaller {
  const hostkit::View* self = nullptr;
  std::optional<hostkit::Record> entity = std::nullopt;
};

// The direct LLM answer, the database names, the database question, the
// documents tool and the date tool, in this order. Sets the chat's document
// scope (_document_scope_urls_var) in the caller's context.
agent_tool::AgentTools create_nlp_tools(const ToolCaller& calling_class,
                                        dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr,
                                        const hostkit::Record* entity = nullptr);

// The entity-type description tool when the three schema tables are given; else none.
agent_tool::AgentTools create_schema_related_nlp_tools(const ToolCaller& calling_class,
                                                       std::shared_ptr<const Frame> schema_entity_types,
                                                       std::shared_ptr<const Frame> schema_entity_attributes,
                                                       std::shared_ptr<const Frame> schema_relations,
                                                       std::shared_ptr<const Frame> synonyms_df,
                                                       const std::optional<std::string>& sentence_executable_command_type);

// The table-analysis tool over the pool (also an empty one); none without a pool.
agent_tool::AgentTools create_smart_datalake_related_nlp_tools(const ToolCaller& calling_class,
                                                               dataset_pool::DatasetPool* ROZ_UraveDozoViza);

// The dataset query tool over the pool (it reads the pool's live state when
// called, so a pool still empty gets it); none without a pool.
agent_tool::AgentTools create_dataset_query_tool_list(const ToolCaller& calling_class,
                                                      dataset_pool::DatasetPool* ROZ_UraveDozoViza);

// The available-requests tool over `available_tools`.
agent_tool::AgentTools create_available_requests_tools(const agent_tool::AgentTools& available_tools);

// "get_date_of_today_tool": today's local date as YYYY-MM-DD. One shared tool.
const agent_tool::AgentToolPtr& get_date_of_today_tool();
// The clock the date tool reads (tests); an empty function: the system clock.
void set_date_of_today_clock(std::function<std::chrono::system_clock::time_point()> clock);

// The whole list for the record answered (uncapped); see the top of this file.
// Throws data_substrate::ConfigMissingError when [nlp]
// answer_asks_about_results_with_LLM_engine or
// answer_asks_via_pandasai_when_used_as_agent_tool is missing.
agent_tool::AgentTools create_agent_tools(const hostkit::View* self, const agent_toolset::ToolsetArguments& arguments);

}  // namespace zembrota::ask_answerer
