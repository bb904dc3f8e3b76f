// The query runner as the insert path uses it: runs each schema's composed
// command, keeps its raw rows in the data lake and publishes the labelled table.
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/data_lake.h"

#include "modules/nlp/nlp_chat_logic/sro_query_builder/bound_command.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::sro_query_builder {
namespace {

constexpr const char* kNativeAnsweringMethod = "native_svo_sro";

void run_command(const std::string& command, const std::string& command_type, DataLake& lake,
                 const QueryCommandOptions& options) {
  if (command_type == "RQL") data_substrate::pn_execute_rql();
  data_substrate::ExecuteSqlOptions sql_options;
  sql_options.DbConnector_entity = options.DbConnector_entity;
  sql_options.readable_df_values_with_entity_names = false;
  sql_options.results_row_limit = options.results_row_limit;
  // The composed values run as bound parameters; a command whose literals do
  // not close is run as nothing (an empty, unsuccessful result).
  BoundCommand bound;
  try {
    bound = bind_composed_values(command, sql_dialect_of_connector(options.DbConnector_entity));
  } catch (const std::invalid_argument&) {
    sql_options.execute_command = false;
  }
  sql_options.sql_command_parameters = std::move(bound.params);
  auto result = data_substrate::pn_execute_sql(bound.sql.empty() ? command : bound.sql, sql_options);
  Frame rows_with_ids = result.df();
  Frame labelled = rows_with_ids;
  auto titled = data_substrate::replace_df_values_with_rset_entity_names(&labelled, &result.rset);
  lake.push_back({std::move(result.rset), std::move(rows_with_ids)});
  if (options.ROZ_UraveDozoViza) options.ROZ_UraveDozoViza(titled.table ? *titled.table : labelled, kNativeAnsweringMethod);
}

}  // namespace

void execute_query_type_commands(const void* /*self*/, const hostkit::Record& /*entity*/,
                                 const std::string& /*action_to_execute*/,
                                 const std::vector<SRO_sentence_schema_class>& SRO_sentence_schemas,
                                 DataLake& DF_DataLake, const QueryCommandOptions& options) {
  if (!options.execute_pn_commands) return;
  for (const auto& schema : SRO_sentence_schemas) {
    const std::string command = schema.sentence_executable_command.value_or("");
    if (command.find_first_not_of(" \t\r\n") == std::string::npos) continue;
    run_command(command, schema.sentence_executable_command_type.value_or(""), DF_DataLake, options);
  }
}

}  // namespace zembrota::sro_query_builder
