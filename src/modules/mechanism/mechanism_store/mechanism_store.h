// The data access of the host's mechanisms (hostkit/mechanism_models.h): the
// lookups its mechanism pages use, the links between a mechanism result and
// the host records it matched, and the two runs of a mechanism's NL
// sentences through the answering entry:
//  - the discovery run answers each sentence without running its commands
//    and keeps one MechanismResult per entity type the sentence is about;
//  - the alert run answers each sentence for real, scoped to an exception
//    alert's records, and links to each result the records its query matched.
//
// Every function takes the caller's session first. The data functions never
// commit, roll back or close it. The runs guard each sentence: once its answer
// came, its changes are made in a savepoint of the session's transaction and
// committed, or undone alone when the sentence fails (a failed statement
// aborts a PostgreSQL transaction, and the sentences after it must still be
// stored); a sentence never waits for another's writes, nor does the answering
// of the next one (on SQLite an open write transaction would keep it from
// recording its answer). Runs of one mechanism are serialised (in the process,
// and sentence by sentence across processes by a lock on the mechanism's row
// where the database has row locks), so parallel runs keep one result per
// entity type.
//
// Progress is logged at relevance 1, a missing record, a failed sentence and a
// reused result at relevance 3; a run is framed by lines of 76 "_".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "hostkit/session.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"

namespace zembrota::mechanism_store {

using Json = nlohmann::ordered_json;

// ---- lookups and entity links ------------------------------------------------

// The mechanism's results, each {"eid", "result_entity_name",
// "result_entity_name_picker", "url": "/mechanism/mechanismresult/<eid>/show"}.
Json get_entities_in_results_list(hostkit::Session& session, long long mechanism_id);
// The NL sentences that define the mechanism, in link order; empty (logged)
// when there is no such mechanism.
std::vector<hostkit::Record> get_mechanism_nl_sentences(hostkit::Session& session, long long mechanism_id);
// Links each record (by its eid, else its id) to the result unless it is
// linked already; a record without a key is skipped. Logs the number of
// distinct records linked afterwards.
void add_mechanism_result_entity_instances(hostkit::Session& session, const hostkit::Record& mechanism_result,
                                           const std::vector<hostkit::Record>& entities);
// The records linked to the result, in link order, as records of its entity
// type's model; links whose record is gone are skipped.
std::vector<hostkit::Record> get_mechanism_result_entity_instances(hostkit::Session& session,
                                                                   long long mechanism_result_id);

// ---- the runs -------------------------------------------------------------------

// One record per sentence, in order (a JSON array of mappings):
//   discovery: {"nl_sentence", "executed": true, "schemas_count"}
//   alert:     {"nl_sentence", "executed": true, "view_content" (first 5000
//               characters, null when empty), "sentence_executable_command_type",
//               "schemas_count"}
//   failed:    {"nl_sentence", "executed": false, "error"}
// "nl_sentence" is the sentence's name, else its text, else its record's text.
Json execute_mechanism_nl_sentences(hostkit::Session& session, long long mechanism_id);
Json execute_mechanism_for_exception_alert(hostkit::Session& session, long long mechanism_id,
                                           const std::optional<std::vector<hostkit::Record>>& target_entities = std::nullopt);

// The answering entry the runs call (ask_answerer's by default); tests put a
// scripted one in its place. An empty function restores the real one.
using AnsweringEntry = std::function<ask_answerer::AnsweringResult(
    const hostkit::View* self, const hostkit::Record& entity, ask_answerer::AnsweringEntryOptions options)>;
void set_answering_entry(AnsweringEntry entry);

// ---- the runs' steps ---------------------------------------------------------------

// The entity type a sentence's schemas are about: the first one named by
// their subjects, then their objects.
std::optional<std::string> _extract_entity_type_from_schema(
    const std::vector<sro_query_builder::SRO_sentence_schema_class>& schema);
// The mechanism's result of exactly that name, else a new one (with its
// results_in link) added to the session.
hostkit::Record _get_or_create_mechanism_result(hostkit::Session& session, const hostkit::Record& mechanism,
                                                const std::string& entity_type_name);
// The first dataset of the pool, in publication order, whose entity-type map
// names the type (ignoring case) and that has an id column of the type; null
// when there is none.
const dataset_pool::NamedDataset* _find_dataset_for_entity_type(const dataset_pool::DatasetPool* llm_smart_data_lake,
                                                                const std::string& entity_type_name);
// The records whose ids stand in the dataset's id column of the type (its
// raw table when it has one), each once, in the order of first appearance.
std::vector<hostkit::Record> _dataset_rows_to_entities(hostkit::Session& session,
                                                       const dataset_pool::NamedDataset& dataset,
                                                       const std::string& entity_type_name);

}  // namespace zembrota::mechanism_store
