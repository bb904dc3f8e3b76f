// Running one composed command: always a read (a command that would change
// data is refused by the executor and, where the database allows, by the
// database's read-only mode), on the connector the conversion chose.
#include <chrono>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/data_lake.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/bound_command.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::sro_query_builder::ask_detail {

void execute_command(const std::string& sql, const std::optional<data_substrate::DbConnector>& connector,
                     const NativeAskOptions& options, NativeSentenceAnswer& answer) {
  const data_substrate::DbConnector* target = connector ? &*connector : nullptr;
  BoundCommand bound;
  try {
    bound = bind_composed_values(sql, sql_dialect_of_connector(target));
  } catch (const std::invalid_argument& e) {
    answer.failed_stage = NativeAskStage::Execute;
    answer.broken = true;
    answer.error = std::string("the composed command was not run: ") + e.what();
    return;
  }
  data_substrate::ExecuteSqlOptions run{
      .sql_command_parameters = std::move(bound.params),
      .pn_action = "ask",
      .max_retries = 0,
      .use_db_query_if_available = false,
      .results_row_limit = options.results_row_limit,
      .readable_df_values_with_entity_names = false,
      .execute_mutable_command = false,
      .DbConnector_entity = target,
      .timeout_ms = options.query_timeout_ms,
  };
  const auto started = std::chrono::steady_clock::now();
  data_substrate::QueryResult result = data_substrate::pn_execute_sql(bound.sql, run);
  answer.query_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  if (result.connection) result.connection->close();
  if (!result.success) {
    answer.failed_stage = NativeAskStage::Execute;
    answer.broken = true;
    answer.error = "the command failed on the database (see the log)";
    return;
  }
  Frame& df = result.df();
  if (options.dataset_pool) {
    // The request's later sentences may combine this result: it is published
    // with its ids beside the labelled rows, narrowed to the page's targets.
    auto rows_with_ids = dataset_pool::scope_dataframe_to_target_entities(std::make_shared<Frame>(df), options.dataset_pool);
    df = *rows_with_ids;
    if (auto name = publish_native_result(options.dataset_pool, rows_with_ids, source_sentence_eid(options.sentence),
                                          &result.rset))
      answer.published_datasets.push_back(*name);
  }
  if (options.entity_titles && data_substrate::_is_local_connector(connector))
    data_substrate::replace_df_values_with_rset_entity_names(&df);
  answer.columns = df.column_names();
  answer.rows.clear();
  answer.rows.reserve(df.rows());
  for (std::size_t r = 0; r < df.rows(); ++r) {
    std::vector<hostkit::Value> row;
    row.reserve(df.cols());
    for (std::size_t c = 0; c < df.cols(); ++c) row.push_back(df.column_at(c)[r]);
    answer.rows.push_back(std::move(row));
  }
  answer.row_count = static_cast<long long>(df.rows());
}

}  // namespace zembrota::sro_query_builder::ask_detail
