// Stamps on stored answers: the confidence (written by confidence_ledger),
// the executed plan's name and the dataset names. The columns they write are
// added to pn_nlanswer at first use, once per host database (a process that
// switches its host database checks the new one as well).
#include "modules/nlp/answering/answers/stamps.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/stamps.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/added_columns.h"

namespace zembrota::sro_query_builder {
namespace {

using data_substrate::ColumnSpecs;

const ColumnSpecs& plan_name_columns() {
  static const ColumnSpecs columns = {{kExecutedPlanNameColumn, "VARCHAR"}};
  return columns;
}

const ColumnSpecs& dataset_columns() {
  static const ColumnSpecs columns = {{kPublishedDatasetsColumn, "VARCHAR"}, {kConsumedDatasetsColumn, "VARCHAR"}};
  return columns;
}

std::int64_t answer_id(const hostkit::Value& eid) { return confidence_ledger::record_eid(eid); }

std::string json_names(const std::vector<std::string>& names) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& n : names) list.push_back(n);
  return compat::json_dumps(list);
}

// The number of rows the update changed (-1 when the driver cannot tell).
long long run_update(const std::string& sql, const hostkit::db::Params& params) {
  auto conn = hostkit::db::get_engine()->connect();
  const long long changed = conn->execute(sql, params).rowcount;
  conn->commit();
  return changed;
}

}  // namespace

int current_answer_retry_number() { return confidence_ledger::get_current_answer_retries(); }

void set_current_answer_retry_number(int retry_number) { confidence_ledger::set_current_answer_retries(retry_number); }

void stamp_nlanswer_confidence(const hostkit::Value& eid, std::optional<double> answer_confidence,
                               const std::optional<std::string>& answering_method_type,
                               const std::optional<std::string>& answering_method,
                               const std::optional<std::string>& executed_plan_name) {
  confidence_ledger::stamp_nlanswer_confidence(eid, answer_confidence, answering_method_type, answering_method);
  if (!executed_plan_name) return;
  try {
    const std::int64_t id = answer_id(eid);
    if (id == 0) return;
    data_substrate::pn_add_missing_columns("confidence-plan", "pn_nlanswer", plan_name_columns(),
                                           {"🧱 Added NLAnswer plan-name column: ",
                                            "⚠️ Could not ensure the plan-name column: ", true});
    run_update(std::string("UPDATE pn_nlanswer SET ") + kExecutedPlanNameColumn + " = :plan WHERE eid = :eid",
               {{"plan", hostkit::Value(*executed_plan_name)}, {"eid", hostkit::Value(id)}});
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "⚠️ Could not stamp the plan name on NLAnswer " + compat::py_str(eid) + ": " + e.what(),
                    "YELLOW");
  }
}

void stamp_nlanswer_datasets(const hostkit::Value& eid,
                             const std::optional<std::vector<std::string>>& published_dataset_names,
                             const std::optional<std::vector<std::string>>& consumed_dataset_names) {
  const bool published = published_dataset_names && !published_dataset_names->empty();
  const bool consumed = consumed_dataset_names && !consumed_dataset_names->empty();
  if (!compat::truthy(eid) || (!published && !consumed)) return;
  // A failed check is tried again at the next stamp: the columns may be
  // addable then (the table made meanwhile), and stamps need them.
  data_substrate::pn_add_missing_columns("datasets", "pn_nlanswer", dataset_columns(),
                                         {"🧱 Added NLAnswer dataset-registry columns: ",
                                          "⚠️ Could not ensure dataset-registry columns: ", true});
  try {
    const std::int64_t id = answer_id(eid);
    std::string assignments;
    hostkit::db::Params params;
    if (published) {
      assignments = std::string(kPublishedDatasetsColumn) + " = :published";
      params.emplace_back("published", hostkit::Value(json_names(*published_dataset_names)));
    }
    if (consumed) {
      assignments += (assignments.empty() ? "" : ", ") + std::string(kConsumedDatasetsColumn) + " = :consumed";
      params.emplace_back("consumed", hostkit::Value(json_names(*consumed_dataset_names)));
    }
    params.emplace_back("eid", hostkit::Value(id));
    // Reported as stamped only when a row took the names (an unknown eid
    // changes nothing and says nothing).
    if (run_update("UPDATE pn_nlanswer SET " + assignments + " WHERE eid = :eid", params) > 0)
      hostkit::pn_log(2, "DatasetPool: stamped dataset names on NLAnswer " + compat::py_str(eid));
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "⚠️ Could not stamp dataset names on NLAnswer " + compat::py_str(eid) + ": " + e.what(),
                    "YELLOW");
  }
}

}  // namespace zembrota::sro_query_builder
