// The data lake of one answering pass and the query runner that fills it.
//
// Every command that the query runner executes adds one entry: a copy of its
// rows taken before entity ids are replaced by display labels, so later steps
// (the insert path) can read both the ids and their labels, and its row count. The lake belongs to one answering pass and is extended in place.
// Each result is also published into the chat's dataset pool (publishing.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// The result set itself stays with the caller: its rows are the frame's, and
// a second copy of every cell per command is read by no step.
struct DataLakeEntry {
  Frame DF_DataFrame;  // the rows with ids as stored
  // The rows the command fetched or affected, as its result set counts them.
  long long rowcount = 0;
};
using DataLake = std::vector<DataLakeEntry>;

struct QueryCommandOptions {
  // The database of the commands; null: the host's own database.
  const hostkit::Record* DbConnector_entity = nullptr;
  PyValue action_specifics = PyValue::list();
  // False: nothing is run and nothing is added to the lake.
  bool execute_pn_commands = true;
  // Where each result is published: the chat's pool, a plain list, or nowhere.
  dataset_pool::DatasetSink ROZ_UraveDozoViza = {};
  // Row cap of each command's result; none keeps all rows.
  std::optional<long long> results_row_limit = std::nullopt;
  // A command still running after this long is stopped, where the database
  // offers a statement time-out; none: no limit.
  std::optional<long long> timeout_ms = std::nullopt;
  // Values of the command's own named parameters (a stored converted query's).
  hostkit::db::Params command_parameters = {};
  // The typed query the command was rendered from, if any: while the command
  // is still its text, it runs with the query's values bound.
  std::shared_ptr<const query::TypedQuery> typed_query = nullptr;
};

// Runs the composed command of each sentence schema (see
// run_published_command). "RQL" commands end in the error of the disabled
// RQL execution; a failed or refused command adds no entry.
void execute_query_type_commands(const void* self, const hostkit::Record& entity, const std::string& action_to_execute,
                                 const std::vector<SRO_sentence_schema_class>& SRO_sentence_schemas,
                                 DataLake& DF_DataLake, const QueryCommandOptions& options = {});

// One command of a sentence schema, run and published.
struct ExecutedCommand {
  data_substrate::PN_Rset rset;
  // The rows narrowed to the pool's target entities (when seeded), with ids.
  std::shared_ptr<Frame> raw_df;
  // The same rows with ids replaced by display labels (their columns named
  // after their entity types): the very frame the pool registered.
  std::shared_ptr<Frame> labelled_df;
  data_substrate::EntityTypeMap entity_type_map;
  // Why nothing came back: the command is not one read statement, or the
  // database refused it (the driver's error is only logged). None: it ran.
  std::optional<std::string> failure;
};

// Runs one composed command read-only: a text that is not one read statement
// (data_substrate::refused_read_statement) is refused before it reaches the
// database, and the database runs it in its read-only mode. Its values run as
// bound parameters: those of its typed query when the command is that
// query's text, else those read from the text (a stored command). A command that
// ran adds its raw rows and row count to `DF_DataLake` and publishes the labelled
// rows with the raw ones, source "native_svo_sro", the sentence's eid and the
// entity type of each labelled column (a table without rows is not
// registered). A failed command adds nothing and publishes nothing.
ExecutedCommand run_published_command(const hostkit::Record& entity, const std::string& command, DataLake& DF_DataLake,
                                      const QueryCommandOptions& options = {});

// Publishes one native result: the table with entity ids replaced by display
// labels, the raw rows beside it, source "native_svo_sro", the sentence's eid
// and the entity type of each labelled column. Returns the registered name
// (none for a plain list, no sink, or a table without rows).
std::optional<std::string> publish_native_result(const dataset_pool::DatasetSink& sink,
                                                 const std::shared_ptr<Frame>& rows_with_ids,
                                                 std::optional<long long> sentence_eid,
                                                 const data_substrate::PN_Rset* rset = nullptr);

// The eid a published result names as its source: the sentence's stored eid;
// none for no sentence or one not stored.
std::optional<long long> source_sentence_eid(const hostkit::Record* sentence);

// The lake a call fills: the caller's, or a new one that `own` keeps (and the
// call hands back) when the caller gave none.
DataLake* lake_or_own(DataLake* given, std::shared_ptr<DataLake>& own);

// The driver's view of the runner, so a caller can put its own in place.
using QueryCommandRunner =
    std::function<void(const void* self, const hostkit::Record& entity, const std::string& action_to_execute,
                       const SRO_sentence_schema_class& schema, DataLake& DF_DataLake,
                       const QueryCommandOptions& options)>;

}  // namespace zembrota::sro_query_builder
