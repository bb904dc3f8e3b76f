// The "goal_seeking" action: each goal phrase, joined to the verbs of the
// sentence's first sub-sentence, is looked for in the text of the records of
// the entity types within the sentence's reach. Finding those entity types is
// an RQL query, which this system does not run yet: every phrase is refused,
// the refusal logged, and the caller told that the sentence is not answered
// and why; nothing is written into the answer and nothing is recorded. Once
// RQL runs, each entity type found is searched: the sentence is converted
// again with the goal as a "has_text" condition of that type, the command
// run, its rows (each with its record's address) published, kept in the data
// lake, rendered and handed back; a search that found rows answers.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/answers/data_lake.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::action_executor {

// The RQL query of the entity types whose records match `goal_to_seek`
// (parameters goal_to_seek and nlsentence_eid).
extern const char* const distinct_cwetypes_for_goal_seeking_rql;

struct GoalSeekingResult {
  // The sentence's parse HTML with the identification block appended.
  std::string sentence_doc_as_html;
  // Whether some goal phrase was looked for; why not when none was.
  bool answered = false;
  std::optional<std::string> why_not_answered;
  // One list of sentence schemas per entity type searched (the first schema
  // carries the command with the goal condition).
  std::vector<std::vector<sro_query_builder::SRO_sentence_schema_class>> schema_lists;
  // What each search found: the entity type's name and the rows shown.
  std::vector<std::pair<std::string, Frame>> found;
};

// The conversion of sub-sentences into sentence schemas, started from earlier
// schemas (the goal elements), and the connector it chose: the native road's
// query conversion.
using GoalConversion = std::function<std::pair<std::vector<sro_query_builder::SRO_sentence_schema_class>,
                                               std::optional<data_substrate::DbConnector>>(
    std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences,
    const std::vector<sro_query_builder::SRO_sentence_schema_class>& start_with)>;

// What searching the entity types found by the RQL query needs; without a
// conversion the entity types are listed and not searched.
struct GoalSeekingOptions {
  std::string sentence_action_to_execute = "goal_seeking";
  std::string sentence_text;
  GoalConversion convert = {};
  std::string view_type = "table";
  bool execute_pn_commands = true;
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  sro_query_builder::DataLake* DF_DataLake = nullptr;
  std::int64_t SVO_structure_sequence = 0;
};

// The goal condition appended to a command that has a WHERE clause: the goal
// text reaches the query only as the value of the parameter goal_to_seek.
std::string goal_condition(const std::string& entity_type_name);

// The goal text of a phrase: the first sub-sentence's verb tokens joined by
// blanks, a blank, the phrase.
std::string goal_text(const std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences, const std::string& phrase);

// The tab id of entity type `row` of phrase `phrase`: unique for every
// sentence, sequence number, phrase and row ("<eid>-<sequence>-<phrase>-<row>").
std::string goal_seeking_tab_id(std::int64_t eid, std::int64_t sequence, std::size_t phrase, std::size_t row);

GoalSeekingResult execute_goal_seeking_type_commands(const hostkit::View& self, const hostkit::Record& entity,
                                                     const std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences,
                                                     const std::string& sentence_doc_as_html,
                                                     const std::vector<std::string>& goal_phrases,
                                                     const GoalSeekingOptions& options = {});

}  // namespace zembrota::action_executor
