// The sentence page: one sentence answered on its own, delimited by the
// delimit sentences before it in its chat, in one call on the caller's thread.
#include <memory>

#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/result_views/page_blocks.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "modules/nlp/views/answer_page/fragments.h"

namespace zembrota::answer_page {

std::string get_nlsentence_custom_view_content(const hostkit::Record& nl_sentence_entity, SentencePageOptions options) {
  std::string page;
  if (!options.results_only)
    page += _editable_fields_row(nl_sentence_entity.get("eid"), text_of(nl_sentence_entity, "nl_sentence"),
                                 text_of(nl_sentence_entity, "nl_asks_sentence"));
  const auto config = data_substrate::pn_obtain_config();
  const std::string default_database_name = config->get("nlp", "default_database_name");
  const std::optional<hostkit::Record> db_connector_entity =
      data_substrate::pn_obtain_db_connector(hostkit::Value(default_database_name)).first;
  const bool planner = config->getboolean("nlp", "use_agentic_planner_and_deterministic_executor");
  const bool workflow = config->getboolean("nlp", "use_workflow_agent");
  const AnsweringServices services = answering_services();
  dataset_pool::DatasetPool pool;
  // Built only when an agent answers (most asks are answered natively).
  std::optional<agent_tool::DeferredAgentTools> agent_tools;
  if (planner || workflow)
    agent_tools.emplace([&services, &nl_sentence_entity, &pool] { return services.create_agent_tools(nl_sentence_entity, &pool); });
  try {
    SvoStructures delimits = _vorodov_svo_structures_before_nlsentence_in_its_nlchat(nl_sentence_entity, db_connector_entity);
    SentenceAnswerRequest request;
    request.ROZ_UraveDozoViza = &pool;
    request.agent_tools = agent_tools ? &*agent_tools : nullptr;
    request.SRO_sentence_schemas_in_all_ask_sentences = std::make_shared<SchemaGroups>();
    request.DbConnector_entity = db_connector_entity;
    request.target_entities = std::move(options.target_entities);
    request.SVO_sub_sentences_structures_to_append_to_sentences = &delimits;
    const SentenceAnswer answer = services.answer(nl_sentence_entity, request);
    unpack_sentence_answer(answer);
    page += answer.view_content;
  } catch (const data_substrate::NotImplementedError&) {
    // A capability this build does not provide (the agents' tools, built when
    // an agent first asks for them): the route shows that the sentence's
    // results are not available, as when the page could not start.
    throw;
  } catch (const std::exception& e) {
    const hostkit::Value& eid = nl_sentence_entity.get("eid");
    hostkit::pn_log(1, {"An error has occurred answering NLSentence", eid.to_text(), "in get_nlsentence_custom_view_content:",
                        e.what()});
    _demote_confidence_on_failure(eid);
    page += _render_sentence_error_card(eid, &e);
  }
  // Each style and script block shared by cards goes out once.
  return result_views::PageBlocks().send(_repair_plotly_script_line_breaks(std::move(page)));
}

}  // namespace zembrota::answer_page
