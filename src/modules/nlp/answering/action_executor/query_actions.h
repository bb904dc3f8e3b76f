// The query-type actions of a sentence ("query", "include", "edit", "export",
// "learn", "vorodov", "decompose", "summarize", "chart", "card"): each
// sentence schema's command runs read-only, its result is published to the
// chat's dataset pool and kept in the data lake, and per schema the action's
// card is added (results, summary, chart) or a question is saved on the
// reporting server; every card carries the support card, badge figures and
// knowledge graph on its back.
//
// A statement that fails, or that is not one read statement, gives an error
// card: it counts no rows, publishes nothing and adds no lake pair. A call
// whose statements all failed or returned nothing, with at least one failure,
// returns no row count, so an empty answer is never taken for a true one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/action_executor/dashboard_card.h"
#include "modules/nlp/answering/answers/data_lake.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::action_executor {

// The deliverable's name in the host's module loader. Loading it loads every
// module the query actions bind and fails when one is missing; the query
// actions load it first and answer each command with an error card when it
// cannot be loaded.
inline constexpr const char* kActionExecutorModule = "zembrota.modules.nlp.nlp_chat_logic.action_executor";

struct QueryActionOptions {
  // None: the host's own database.
  const data_substrate::DbConnector* DbConnector_entity = nullptr;
  double SRO_to_SVO_match_probability = 0.0;
  // Qualifying words (chart kinds for "chart" and "card"); none: no words.
  std::optional<std::vector<std::string>> action_specifics = std::nullopt;
  // Accepted: SQL results take the view type the sentence record chooses.
  std::string view_type = "table";
  // False: the commands are only logged.
  bool execute_pn_commands = true;
  // False: nothing is rendered (execution and publication still happen).
  bool render_pn_commands_results = true;
  // Accepted, not used.
  const Frame* schema_relations = nullptr;
  // The chat's dataset pool; null: nothing is scoped or published.
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  // The pass's data lake; null: a lake of this call (returned).
  sro_query_builder::DataLake* DF_DataLake = nullptr;
  // Ordinal of the sub-sentence in its sentence (enters the card ids).
  long long SVO_structure_sequence = 0;
  // The sentence's view records; null: a list of this call (returned).
  result_views::ViewContentList* pn_render_views_content = nullptr;
  // Statement time-out of each command; none: no limit.
  std::optional<long long> timeout_ms = std::nullopt;
  // Set: the card action's questions are collected here instead of being
  // saved at once, for a caller that creates them only once its answer
  // stands (a card for an answer then declined would be left behind).
  std::vector<DashboardCardRequest>* deferred_dashboard_cards = nullptr;
};

// What became of one sentence schema's command in a call that executes.
struct CommandOutcome {
  std::size_t schema_position = 0;           // in the schemas given
  std::optional<std::size_t> lake_index;     // its rows' entry in the data lake, when it ran
  std::optional<std::string> failure;        // why it did not run, when it failed
  std::optional<std::size_t> error_card;     // where its error card is in the view list
};

struct QueryActionResult {
  // The parse HTML with the account of the interpretation appended.
  std::string sentence_doc_as_html;
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  sro_query_builder::DataLake* DF_DataLake = nullptr;
  result_views::ViewContentList* pn_render_views_content = nullptr;
  // Rows of the SQL commands that ran; none when none ran, or when one failed
  // and no rows came back.
  std::optional<long long> query_action_row_count;
  // Each command the call ran or tried, in order (none when it executes nothing).
  std::vector<CommandOutcome> commands;
  // Keep the lake and the list the call made when the caller gave none.
  std::shared_ptr<sro_query_builder::DataLake> own_lake;
  std::shared_ptr<result_views::ViewContentList> own_views;
};

// `self` is the calling view (its writer takes the card action's announcement
// and the fixed failure texts of the learn and decompose cards). "RQL"
// commands end the call with the disabled RQL error; other errors of the
// renderers also reach the caller, the work done so far staying done.
QueryActionResult execute_query_type_commands(
    const hostkit::View& self, const hostkit::Record& entity, const std::string& action_to_execute,
    const std::vector<sro_query_builder::SRO_sentence_schema_class>& SRO_sentence_schemas_for_one_sentence,
    const std::string& sentence_text, const std::string& sentence_doc_as_html, const QueryActionOptions& options = {});

// The chart kind words found in the action specifics text, in the order of
// the kind table (["bar"] when none).
std::vector<std::string> chart_types_of(const std::string& action_specifics_text);

}  // namespace zembrota::action_executor
