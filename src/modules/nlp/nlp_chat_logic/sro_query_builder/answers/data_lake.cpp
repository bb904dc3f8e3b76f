// The query runner as the insert path uses it: runs each schema's composed
// command, keeps its raw rows in the data lake and publishes the labelled table.
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/data_lake.h"

#include "modules/nlp/nlp_chat_logic/sro_query_builder/bound_command.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::sro_query_builder {
namespace {

constexpr const char* kNativeAnsweringMethod = "native_svo_sro";

// Runs one composed command. The rows with ids go to the lake for later value lookups, while a
// labelled copy goes to the sink in options through publish_native_result.
void run_command(const hostkit::Record& entity, const std::string& command, const std::string& command_type,
                 DataLake& lake, const QueryCommandOptions& options) {
  // RQL execution is disabled and raises here, so nothing below runs for such a command and the
  // lake gets no entry.
  if (command_type == "RQL") data_substrate::pn_execute_rql();
  data_substrate::ExecuteSqlOptions sql_options;
  sql_options.DbConnector_entity = options.DbConnector_entity;
  // The rows must keep their ids: the lake stores them and scoping needs them. Labels are put in
  // later, on a copy.
  sql_options.readable_df_values_with_entity_names = false;
  sql_options.results_row_limit = options.results_row_limit;
  // The composed values run as bound parameters; a command whose literals do
  // not close is run as nothing (an empty, unsuccessful result).
  BoundCommand bound;
  try {
    bound = bind_composed_values(command, sql_dialect_of_connector(options.DbConnector_entity));
  } catch (const std::invalid_argument&) {
    // bound stays empty in this case, so the call below gets the original command text, but with
    // execution switched off.
    sql_options.execute_command = false;
  }
  sql_options.sql_command_parameters = std::move(bound.params);
  auto result = data_substrate::pn_execute_sql(bound.sql.empty() ? command : bound.sql, sql_options);
  auto rows_with_ids = std::make_shared<Frame>(result.df());
  // Narrowed before the ids give way to labels, which renames their columns.
  if (auto* const* pool = std::get_if<dataset_pool::DatasetPool*>(&options.ROZ_UraveDozoViza); pool && *pool)
    rows_with_ids = dataset_pool::scope_dataframe_to_target_entities(rows_with_ids, *pool);
  // Publishing reads result.rset through a pointer, so it has to come before the move into the
  // lake on the next line. The lake entry gets its own copy of the frame, because the published
  // dataset shares this one as raw_df.
  publish_native_result(options.ROZ_UraveDozoViza, rows_with_ids, source_sentence_eid(&entity), &result.rset);
  lake.push_back({std::move(result.rset), *rows_with_ids});
}

}  // namespace

// Returns nullopt without publishing when the frame is null or has no rows, or when the sink holds
// no target.
std::optional<std::string> publish_native_result(const dataset_pool::DatasetSink& sink,
                                                 const std::shared_ptr<Frame>& rows_with_ids,
                                                 std::optional<long long> sentence_eid, const data_substrate::PN_Rset* rset) {
  if (!rows_with_ids || rows_with_ids->rows() == 0 || std::holds_alternative<std::monostate>(sink)) return std::nullopt;
  // Labels are written in place, so they go into a copy; rows_with_ids stays as it was and is
  // handed over as raw_df.
  Frame labelled = *rows_with_ids;
  auto titled = data_substrate::replace_df_values_with_rset_entity_names(&labelled, rset);
  return dataset_pool::publish_dataset(
      sink, std::make_shared<Frame>(titled.table ? std::move(*titled.table) : std::move(labelled)),
      {.source_method = kNativeAnsweringMethod,
       .source_sentence_eid = sentence_eid,
       .entity_type_map = titled.entity_type_map,
       .raw_df = rows_with_ids});
}

std::optional<long long> source_sentence_eid(const hostkit::Record* sentence) {
  if (!sentence) return std::nullopt;
  const hostkit::Value& eid = sentence->get("eid");
  return eid.is_int() ? std::optional<long long>(eid.as_int()) : std::nullopt;
}

// Runs the schemas in order, so lake entries follow schema order. An exception from one command
// ends the loop, and entries already added stay in the lake.
void execute_query_type_commands(const void* /*self*/, const hostkit::Record& entity,
                                 const std::string& /*action_to_execute*/,
                                 const std::vector<SRO_sentence_schema_class>& SRO_sentence_schemas,
                                 DataLake& DF_DataLake, const QueryCommandOptions& options) {
  if (!options.execute_pn_commands) return;
  for (const auto& schema : SRO_sentence_schemas) {
    const std::string command = schema.sentence_executable_command.value_or("");
    // A schema with no command, or with white space only such as " \n", is skipped and adds no
    // entry.
    if (command.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    run_command(entity, command, schema.sentence_executable_command_type.value_or(""), DF_DataLake, options);
  }
}

}  // namespace zembrota::sro_query_builder
