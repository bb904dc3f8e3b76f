// What the answer pages need of the answering engine, behind one seam: the
// answering entry (one stored sentence answered end to end), the delimit
// collection of a chat's earlier sentences and the agent tool builder.
//
// The pages call them only through answering_services(); a test installs
// scripted ones, and until a service has a real implementation here its
// default stands in (the agent tools: the assembly of the agent runners).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::answer_page {

using SvoStructures = std::vector<svo_reader::SVO_sub_sentence_class>;
using SchemaGroups = std::vector<std::vector<sro_query_builder::SRO_sentence_schema_class>>;
using AgentTools = agent_tool::AgentTools;

// The keyword arguments a page hands the answering entry for one sentence
// (execute_pn_commands is always true; the other entry options keep their
// defaults).
struct SentenceAnswerRequest {
  dataset_pool::DatasetSink ROZ_UraveDozoViza = {};
  // The page's agent tools, built when an agent first asks for them; null:
  // the page has none (no agent setting is on).
  agent_tool::DeferredAgentTools* agent_tools = nullptr;
  // The sentence schemas of the chat's sentences answered so far (the entry
  // appends its own); a copy of the page's, so a failed sentence leaves the
  // page's list as it was.
  std::shared_ptr<SchemaGroups> SRO_sentence_schemas_in_all_ask_sentences;
  std::optional<hostkit::Record> DbConnector_entity;
  std::vector<hostkit::Record> target_entities;
  // The page's delimit list, refilled in place by the entry.
  SvoStructures* SVO_sub_sentences_structures_to_append_to_sentences = nullptr;
};

// The seven values of the answering entry's result. A value the entry did
// not give (a null schema list, no pool) makes the result incomplete: the
// sentence counts as failed (see unpack_sentence_answer).
struct SentenceAnswer {
  // 1: the answer HTML: the cards, then what the actions wrote to the page
  std::string view_content;
  std::shared_ptr<SchemaGroups> SRO_sentence_schemas_in_all_ask_sentences;  // 2 and 4
  std::vector<SvoStructures> SVO_sub_sentences_structures_in_all_ask_sentences;  // 3
  dataset_pool::DatasetSink ROZ_UraveDozoViza = {};             // 5
  std::shared_ptr<dataset_pool::FrameList> own_frames;          // keeps a list of the entry's own alive
  std::string sentence_executable_command_type;                 // 6
  std::optional<hostkit::Record> DbConnector_entity;            // 7 (none: the host's own database)
};

// A result of the answering entry that lacks one of its values.
class IncompleteAnswerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// Throws IncompleteAnswerError naming the first missing value.
void unpack_sentence_answer(const SentenceAnswer& answer);

struct AnsweringServices {
  // parse_and_execute_actions_for_all_sentences for one sentence record.
  std::function<SentenceAnswer(const hostkit::Record& sentence, const SentenceAnswerRequest& request)> answer;
  // collect_vorodov_SVO_structures_of_sentences.
  std::function<SvoStructures(const std::vector<hostkit::Record>& sentences,
                              const std::optional<hostkit::Record>& db_connector_entity)>
      collect_vorodov_structures;
  // create_agent_tools for the chat or sentence record and the page's pool.
  std::function<AgentTools(const hostkit::Record& record, dataset_pool::DatasetPool* ROZ_UraveDozoViza)>
      create_agent_tools;
};

// The services in force (a copy; a page takes it once at its start).
AnsweringServices answering_services();
// Installs services; an empty member keeps its default. Returns the ones
// replaced, so a test can put them back.
AnsweringServices install_answering_services(AnsweringServices services);
// The defaults.
AnsweringServices default_answering_services();

// One line telling what failed: the exception's type and message, then each
// nested exception's type and message ("std::runtime_error: outer; caused by
// std::invalid_argument: inner").
std::string traceback_text(const std::exception& e);

}  // namespace zembrota::answer_page
