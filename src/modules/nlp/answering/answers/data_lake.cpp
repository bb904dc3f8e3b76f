// The query runner: runs each schema's composed command read-only, keeps its
// raw rows in the data lake and publishes the labelled table. The insert path
// calls it with rendering off; the query actions run each command through
// run_published_command and render what comes back.
#include "modules/nlp/answering/answers/data_lake.h"

#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/bound_command.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/read_statements.h"

namespace zembrota::sro_query_builder {
namespace {

constexpr const char* kNativeAnsweringMethod = "native_svo_sro";

struct LabelledRows {
  std::shared_ptr<Frame> df;
  data_substrate::EntityTypeMap entity_type_map;
};

// The rows with entity ids replaced by display labels, in a frame of their own.
// Only the host's own records have titles: the rows of another database keep
// their values, whatever host model a column's name happens to name: the
// ids of a connector's table are no ids of the host's records.
LabelledRows labelled_rows(const std::shared_ptr<Frame>& rows_with_ids, const data_substrate::PN_Rset*,
                           bool on_host_database = true) {
  if (!on_host_database) return {std::make_shared<Frame>(*rows_with_ids), {}};
  auto titled = data_substrate::titled_entity_columns(*rows_with_ids);
  return {std::make_shared<Frame>(std::move(*titled.table)), std::move(titled.entity_type_map)};
}

std::optional<std::string> publish_labelled(const dataset_pool::DatasetSink& sink, const LabelledRows& labelled,
                                            const std::shared_ptr<Frame>& rows_with_ids,
                                            std::optional<long long> sentence_eid) {
  if (rows_with_ids->rows() == 0 || std::holds_alternative<std::monostate>(sink)) return std::nullopt;
  return dataset_pool::publish_dataset(sink, labelled.df,
                                       {.source_method = kNativeAnsweringMethod,
                                        .source_sentence_eid = sentence_eid,
                                        .entity_type_map = labelled.entity_type_map,
                                        .raw_df = rows_with_ids});
}

}  // namespace

ExecutedCommand run_published_command(const hostkit::Record& entity, const std::string& command, DataLake& lake,
                                      const QueryCommandOptions& options) {
  ExecutedCommand out{.rset = data_substrate::PN_Rset(std::nullopt)};
  // Read as the connector's engine reads quotes and comments: the statement
  // was written for it. Read as every engine might, the ESCAPE '\' of a
  // pattern leaves its quote open where a backslash escapes, and a '#' in a
  // later value ("Classic #31") starts a comment there.
  const SqlDialect dialect = sql_dialect_of_connector(options.DbConnector_entity);
  if (auto refusal = data_substrate::refused_read_statement(command, sql_dialect_name(dialect))) {
    hostkit::pn_log(1, {"execute_query_type_commands: the command was not run:", *refusal});
    out.failure = *refusal;
    return out;
  }
  // The composed values run as bound parameters; a command whose literals do
  // not close is not run.
  BoundCommand bound;
  if (options.typed_query && query::line_breaks_normalised(query::sql_text(*options.typed_query, dialect)) == command) {
    bound = query::bound_statement(*options.typed_query, dialect);
  } else {
    try {
      bound = bind_composed_values(command, dialect);
    } catch (const std::invalid_argument&) {
      hostkit::pn_log(1, {"execute_query_type_commands: the command was not run: a quoted value does not close"});
      out.failure = "a quoted value in it does not close";
      return out;
    }
  }
  bound.params.insert(bound.params.end(), options.command_parameters.begin(), options.command_parameters.end());
  auto result = data_substrate::pn_execute_sql(bound.sql, {.sql_command_parameters = std::move(bound.params),
                                                           .results_row_limit = options.results_row_limit,
                                                           .readable_df_values_with_entity_names = false,
                                                           .DbConnector_entity = options.DbConnector_entity,
                                                           .timeout_ms = options.timeout_ms});
  if (!result.success) {
    // pn_execute_sql logged the driver's error (scrubbed); the answer says less.
    out.failure = "the database could not run it; the details are in the log";
    return out;
  }
  auto rows_with_ids = std::make_shared<Frame>(result.df());
  // Narrowed before the ids give way to labels, which renames their columns.
  if (auto* const* pool = std::get_if<dataset_pool::DatasetPool*>(&options.ROZ_UraveDozoViza); pool && *pool)
    rows_with_ids = dataset_pool::scope_dataframe_to_target_entities(rows_with_ids, *pool);
  LabelledRows labelled = labelled_rows(rows_with_ids, &result.rset,
                                        data_substrate::_is_local_connector(options.DbConnector_entity));
  publish_labelled(options.ROZ_UraveDozoViza, labelled, rows_with_ids, source_sentence_eid(&entity));
  lake.push_back({*rows_with_ids, result.rset.rowcount});
  out.rset = std::move(result.rset);
  out.raw_df = std::move(rows_with_ids);
  out.labelled_df = std::move(labelled.df);
  out.entity_type_map = std::move(labelled.entity_type_map);
  return out;
}

std::optional<std::string> publish_native_result(const dataset_pool::DatasetSink& sink,
                                                 const std::shared_ptr<Frame>& rows_with_ids,
                                                 std::optional<long long> sentence_eid, const data_substrate::PN_Rset* rset) {
  if (!rows_with_ids || rows_with_ids->rows() == 0 || std::holds_alternative<std::monostate>(sink)) return std::nullopt;
  return publish_labelled(sink, labelled_rows(rows_with_ids, rset), rows_with_ids, sentence_eid);
}

std::optional<long long> source_sentence_eid(const hostkit::Record* sentence) {
  if (!sentence) return std::nullopt;
  const hostkit::Value& eid = sentence->get("eid");
  return eid.is_int() ? std::optional<long long>(eid.as_int()) : std::nullopt;
}

DataLake* lake_or_own(DataLake* given, std::shared_ptr<DataLake>& own) {
  if (given) return given;
  own = std::make_shared<DataLake>();
  return own.get();
}

void execute_query_type_commands(const void* /*self*/, const hostkit::Record& entity,
                                 const std::string& /*action_to_execute*/,
                                 const std::vector<SRO_sentence_schema_class>& SRO_sentence_schemas,
                                 DataLake& DF_DataLake, const QueryCommandOptions& options) {
  if (!options.execute_pn_commands) return;
  for (const auto& schema : SRO_sentence_schemas) {
    const std::string command = schema.sentence_executable_command.value_or("");
    if (command.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    if (schema.sentence_executable_command_type.value_or("") == "RQL") data_substrate::pn_execute_rql();
    QueryCommandOptions schema_options = options;
    schema_options.typed_query = schema.sentence_typed_query;
    try {
      schema_options.command_parameters = stored_command_parameters(schema.sentence_executable_command_parameters);
    } catch (const std::invalid_argument& e) {
      hostkit::pn_log(1, {"execute_query_type_commands: the command was not run:", e.what()});
      continue;
    }
    run_published_command(entity, command, DF_DataLake, schema_options);
  }
}

}  // namespace zembrota::sro_query_builder
