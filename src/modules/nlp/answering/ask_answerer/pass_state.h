// What one answering pass holds while it answers the records of a sentence:
// shared by the pass frame (answering_pass.cpp), the record step
// (sentence_records.cpp) and the free-text step (free_text.cpp). Lives for
// one pass.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/answering/ask_answerer/card_fields.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::ask_answerer {

// A stored answer's query approved to run again: its sentence schema, and
// the database it runs on with the schema asks are matched against there.
struct ReusedQuery {
  sro_query_builder::SRO_sentence_schema_class schema;
  bool names_database = false;  // false: it runs on the pass's own database
  schema_loader::SchemaPtr database_schema;
  std::string sentence_executable_command_type;
  std::optional<hostkit::Record> DbConnector_entity;
};

struct PassState {
  const hostkit::View* self;
  const hostkit::Record& entity;
  const AnsweringEntryOptions& options;
  ChatDelimitContext& delimit_context;

  std::string view_content;
  result_views::ViewContentList pn_render_views_content;
  SVOGroups SVO_sub_sentences_structures_in_all_ask_sentences;
  std::shared_ptr<SchemaGroups> SRO_sentence_schemas_in_all_ask_sentences;
  // The answering schema; a record that reuses a stored query may replace it.
  schema_loader::SchemaPtr schema;
  std::string sentence_executable_command_type;
  std::optional<hostkit::Record> DbConnector_entity;
  svo_reader::Nlp nlp;
  std::optional<std::string> locale;
  std::shared_ptr<const Frame> synonyms_df;
  dataset_pool::DatasetSink ROZ_UraveDozoViza;
  agent_tool::DeferredAgentTools* agent_tools = nullptr;
  std::vector<RecordAnswer> record_answers;
  // The stored queries approved while the ask was read, by answer eid.
  std::map<long long, ReusedQuery> reused_queries;
};

// Whether the stored answer's query may run again: it is read back into its
// sentence schema and runs only over tables of the schema its database
// serves to asks (kept in pass.reused_queries then). A refused one is logged,
// and its sentence is parsed and answered anew.
bool approve_stored_query(PassState& pass, const hostkit::Record& NLAnswer_entity);

// The record step: replays a stored answer, or answers the record through
// the answering-method cascade (with the stored query when it has one).
void answer_sentence_record(PassState& pass, const ask_answerer::SentenceRecord& record,
                            std::size_t SVO_structure_sequence);

// The free-text step: the sentence's nl_asks_sentence answered by the
// language-model methods. Catches and logs its own failures.
void answer_nl_asks_sentence(PassState& pass);

}  // namespace zembrota::ask_answerer
