#include "modules/nlp/answering/action_executor/import_action.h"

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/card_front.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/read_statements.h"
#include "modules/nlp/platform/result_views/cards/details.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::action_executor {
namespace {

namespace ds = data_substrate;
namespace rv = result_views;
using hostkit::_;

const std::string kImportLogSeparator(62, '_');

void write_import_html(const hostkit::View& self, const std::string& html) {
  if (self.has_writer()) self.w(html);
}

// The first connector linked to the stored answer.
std::optional<ds::DbConnector> connector_of(const hostkit::Record& stored_answer) {
  for (long long eid : scope_resolver::resolve_nlanswer_db_connector_eids(stored_answer))
    if (auto [c, none] = ds::pn_obtain_db_connector_by_eid(hostkit::Value(static_cast<std::int64_t>(eid))); c) return c;
  return std::nullopt;
}

// The stored query's rows; an empty table when it is no single read or fails.
Frame rows_of(const std::string& query, const ds::DbConnector& connector, long long row_limit) {
  if (auto refusal = ds::refused_read_statement(query)) {
    hostkit::pn_log(1, {"execute_import_type_commands: the stored query was refused:", *refusal});
    return Frame();
  }
  auto result = ds::pn_execute_sql(query, {.results_row_limit = row_limit,
                                           .DbConnector_entity = &connector,
                                           .timeout_ms = ds::pn_statement_timeout_ms()});
  return std::move(result.df());
}

}  // namespace

bool import_stored_answer(const hostkit::View& self, const hostkit::Record& entity, const std::string& sentence_text,
                          const hostkit::Record& stored_answer, ImportResult& result, const ImportOptions& options) {
  const std::optional<ds::DbConnector> connector = connector_of(stored_answer);
  if (!connector) return false;
  const hostkit::Value& query = stored_answer.get("db_query_string");
  auto table = std::make_shared<Frame>(rows_of(query.is_text() ? query.as_text() : std::string(), *connector,
                                               options.results_row_limit));
  const std::string table_html = rv::pn_pretty_df(*table, {.show_bars = true});
  result.sentence_doc_as_html += "<br><br><h3>" + _("So I identified and executed:") + "</h3><hr><br>";
  render_results_header(self, entity, sentence_text);
  rv::render_results_details_header(self);
  write_import_html(self, "<br><h4>" + table_html + "</h4>");
  rv::render_results_details_footer(self);
  if (options.ROZ_UraveDozoViza)
    dataset_pool::publish_dataset(options.ROZ_UraveDozoViza, table,
                                  {.source_method = confidence_ledger::METHOD_NATIVE_SVO_SRO,
                                   .source_sentence_eid = sro_query_builder::source_sentence_eid(&entity)});
  result.DF_DataLake->push_back({*table});
  return true;
}

ImportResult execute_import_type_commands(const hostkit::View& /*self*/, const hostkit::Record& /*entity*/,
                                          const std::string& action_to_execute, const std::string& /*sentence_text*/,
                                          const std::string& sentence_doc_as_html, const ImportOptions& options) {
  ImportResult result{.sentence_doc_as_html = sentence_doc_as_html, .ROZ_UraveDozoViza = options.ROZ_UraveDozoViza};
  result.DF_DataLake = sro_query_builder::lake_or_own(options.DF_DataLake, result.own_lake);
  for (const std::string& name : options.action_specifics.value_or(std::vector<std::string>{})) {
    hostkit::pn_log(1, kImportLogSeparator);
    hostkit::pn_log(1, {"action_specific :", name});
    hostkit::pn_log(1, kImportLogSeparator);
    if (!options.execute_pn_commands || action_to_execute != "import") continue;
    // The stored answers whose name holds `name` (any letter case) would come
    // from an RQL look-up, which this system does not run.
    ds::pn_execute_rql();
  }
  return result;
}

}  // namespace zembrota::action_executor
