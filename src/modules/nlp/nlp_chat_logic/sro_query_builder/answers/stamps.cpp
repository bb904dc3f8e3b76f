// Confidence and dataset-name stamps on stored answers. The columns they
// write are added to pn_nlanswer at first use, once per host database (a
// process that switches its host database checks the new one as well).
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/stamps.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

#include <nlohmann/json.hpp>

#include "hostkit/context.h"
#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/added_columns.h"

namespace zembrota::sro_query_builder {
namespace {

using data_substrate::ColumnSpecs;

// Column names with the SQL types they are created with. The UPDATE in stamp_nlanswer_confidence
// names these columns, so a column added to that statement belongs here too.
const ColumnSpecs& confidence_columns() {
  static const ColumnSpecs columns = {{kAnswerConfidenceColumn, "FLOAT"},
                                      {kAnsweringMethodTypeColumn, "VARCHAR"},
                                      {kAnsweringMethodColumn, "VARCHAR"},
                                      {kAnswerRetryColumn, "INTEGER"},
                                      {kExecutedPlanNameColumn, "VARCHAR"}};
  return columns;
}

const ColumnSpecs& dataset_columns() {
  static const ColumnSpecs columns = {{kPublishedDatasetsColumn, "VARCHAR"}, {kConsumedDatasetsColumn, "VARCHAR"}};
  return columns;
}

// Holds the retry number for the current context, 0 until one is set. It is a function-level
// static, so it is created at first use.
hostkit::ContextVar<int>& answer_retries_var() {
  static hostkit::ContextVar<int> var("nlp_answer_retries", 0);
  return var;
}

// The answer id as a whole number; 0 for an empty one. Throws for a value
// that is not a whole number.
std::int64_t answer_id(const hostkit::Value& eid) {
  if (eid.is_null()) return 0;
  if (eid.is_int()) return eid.as_int();
  if (eid.is_bool()) return eid.as_bool() ? 1 : 0;
  if (eid.is_real()) {
    if (!std::isfinite(eid.as_real())) throw compat::ValueError("cannot convert float to integer");
    // The cast drops the fraction: 7.9 becomes 7.
    return static_cast<std::int64_t>(eid.as_real());
  }
  if (eid.is_text()) return eid.as_text().empty() ? 0 : compat::py_int(eid.as_text());
  throw compat::TypeError("int() argument must be a string or a real number");
}

// Names are stored as one JSON array text, in the order given and with duplicates kept.
std::string json_names(const std::vector<std::string>& names) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& n : names) list.push_back(n);
  return compat::json_dumps(list);
}

// Python's min(max(...)) of the stored confidence: NaN ends as 1.0.
double clamp_confidence(double value) {
  // The order of the comparison matters: NaN < 1.0 is false, so NaN takes the 1.0 branch. For
  // other values, 1.7 becomes 1.0, -0.2 becomes 0.0 and 0.4 stays.
  const double capped = value < 1.0 ? value : 1.0;
  return capped > 0.0 ? capped : 0.0;
}

// No text becomes a database NULL, while an empty text stays an empty text.
hostkit::Value text_or_null(const std::optional<std::string>& text) {
  hostkit::Value value;
  if (text) value = hostkit::Value(*text);
  return value;
}

hostkit::Value confidence_value(double confidence) {
  hostkit::Value value;
  value = hostkit::Value(clamp_confidence(confidence));
  return value;
}

// The number of rows the update changed (-1 when the driver cannot tell).
long long run_update(const std::string& sql, const hostkit::db::Params& params) {
  auto conn = hostkit::db::get_engine()->connect();
  const long long changed = conn->execute(sql, params).rowcount;
  conn->commit();
  return changed;
}

}  // namespace

int current_answer_retry_number() {
  try {
    return answer_retries_var().get();
  } catch (...) {
    // A retry number that cannot be read counts as 0, so it does not keep an answer from being
    // stamped.
    return 0;
  }
}

// The number is picked up by stamp_nlanswer_confidence, so it has to be set before that call and
// in the same context.
void set_current_answer_retry_number(int retry_number) { answer_retries_var().set(retry_number); }

// Stamping is a side task of storing an answer: a standard exception raised here is logged as a
// warning and does not reach the caller. An id that answer_id cannot convert ends the same way.
void stamp_nlanswer_confidence(const hostkit::Value& eid, std::optional<double> answer_confidence,
                               const std::optional<std::string>& answering_method_type,
                               const std::optional<std::string>& answering_method,
                               const std::optional<std::string>& executed_plan_name) {
  try {
    const std::int64_t id = answer_id(eid);
    // An id of 0 stands for no stored answer, so the call ends before any database work.
    if (id == 0) return;
    // Has to run before the UPDATE, which names these columns and would fail on a table that lacks
    // them.
    data_substrate::pn_add_missing_columns("confidence", "pn_nlanswer", confidence_columns(),
                                           {"🧱 Added NLAnswer confidence columns: ",
                                            "⚠️ Could not ensure confidence columns: "});
    hostkit::db::Params params;
    // Without a confidence the column is set to NULL, so an earlier stamp's value is replaced, not
    // kept. The method and method type behave likewise.
    params.emplace_back("confidence", answer_confidence ? confidence_value(*answer_confidence) : hostkit::Value());
    params.emplace_back("method_type", text_or_null(answering_method_type));
    params.emplace_back("method", text_or_null(answering_method));
    params.emplace_back("retries", hostkit::Value(current_answer_retry_number()));
    params.emplace_back("eid", hostkit::Value(id));
    std::string sql = std::string("UPDATE pn_nlanswer SET ") + kAnswerConfidenceColumn + " = :confidence, " +
                      kAnsweringMethodTypeColumn + " = :method_type, " + kAnsweringMethodColumn + " = :method, " +
                      kAnswerRetryColumn + " = :retries";
    // The plan name joins the statement only when one is given, so a later stamp without a plan
    // leaves the stored name alone. The clause and its parameter must be added together.
    if (executed_plan_name) {
      sql += std::string(", ") + kExecutedPlanNameColumn + " = :plan";
      params.emplace_back("plan", hostkit::Value(*executed_plan_name));
    }
    run_update(sql + " WHERE eid = :eid", params);
    hostkit::pn_log(1,
                    "📊 Stamped confidence " +
                        (answer_confidence ? compat::float_repr(*answer_confidence) : std::string("None")) + " (" +
                        answering_method.value_or("None") + ") on NLAnswer " + std::to_string(id),
                    "BLUE");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "⚠️ Could not stamp confidence on NLAnswer " + compat::py_str(eid) + ": " + e.what(),
                    "YELLOW");
  }
}

// Writes the names of the datasets an answer published and consumed. Either list may be absent.
void stamp_nlanswer_datasets(const hostkit::Value& eid,
                             const std::optional<std::vector<std::string>>& published_dataset_names,
                             const std::optional<std::vector<std::string>>& consumed_dataset_names) {
  // An empty list counts as no list, so it leaves the stored names in place instead of overwriting
  // them with "[]".
  const bool published = published_dataset_names && !published_dataset_names->empty();
  const bool consumed = consumed_dataset_names && !consumed_dataset_names->empty();
  // Past this point at least one list has names, so the SET clause built below cannot be empty.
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
      // The comma is added only after a published part. With both lists the clause has two
      // assignments split by ", "; with consumed names alone it starts directly at that column.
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
