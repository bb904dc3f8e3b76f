/*
 * Turns stored answers into the confidence figures of the report: JSON series, database matrices
 * and summaries. The select fetches the rows, _confidence_df() narrows them by date and method,
 * _prepare_df() drops those without a usable confidence, and an aggregate groups what is left. The
 * aggregates take a frame from their caller, whereas the two summaries fetch their own. Series and
 * matrices hold plain means at four decimals, the summaries percentages at one. Without data the
 * same JSON keys come back with empty arrays or zeros.
 */
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/report.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/stamps.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/savings.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::confidence_ledger {
namespace {

namespace sql = hostkit::sql;
using hostkit::Value;

// Stands in for a null database alias; a connector whose alias is this same text would share its
// group.
constexpr const char* kLocalDatabase = "Local App Database";

// Has no rows but all the named columns, so code that looks a column up by name works on it as on
// a real result.
Frame empty_confidence_table() {
  std::vector<std::pair<std::string, std::vector<Value>>> columns;
  for (const auto& name : confidence_table_columns()) columns.emplace_back(name, std::vector<Value>{});
  return Frame::from_columns(std::move(columns));
}

// The columns have to stay in the order of confidence_table_columns(), since the names are given
// to them by position.
sql::Select confidence_select() {
  const auto& m = hostkit::host_models();
  const sql::Entity answer(m.NLAnswer);
  const sql::Entity connector(m.DbConnector);
  sql::Select select({*answer.column("creation_date"), *answer.column("pn_answer_confidence"),
                      *answer.column("pn_answering_method_type"), *answer.column("pn_answering_method"),
                      // The plan name is a column of the token-savings set, not of the model.
                      sql::raw("pn_nlanswer.pn_executed_plan_name"), *connector.column("database_alias")});
  select.select_from(answer);
  select.join(answer, "nl_sentences");
  // The outer join keeps answers that have no connector; their alias comes back null and
  // database_of() names them.
  select.join(answer, "db_connectors", sql::JoinType::LeftOuter);
  // Null confidences are left out in SQL already; _prepare_df() still has to drop text that is not
  // a number.
  select.where(sql::compare(*answer.column("pn_answer_confidence"), sql::CompareOp::IsNot, sql::literal(Value())));
  return select;
}

// Takes an integer, a real or numeric text, so 1, 0.85 and "0.85" all count. NaN is refused at the
// end, because a single one would turn the sum of its whole group into NaN.
std::optional<double> number_of(const Value& v) {
  double d;
  if (v.is_int()) d = static_cast<double>(v.as_int());
  else if (v.is_real()) d = v.as_real();
  else if (v.is_text()) {
    auto parsed = compat::try_py_float(v.as_text());
    if (!parsed) return std::nullopt;
    d = *parsed;
  } else {
    return std::nullopt;
  }
  if (std::isnan(d)) return std::nullopt;
  return d;
}

// A cell as text; none for an empty (null) cell.
std::optional<std::string> text_of(const Value& v) {
  if (v.is_null()) return std::nullopt;
  // A real NaN counts as empty too; otherwise it would become text and form a group of its own.
  if (v.is_real() && std::isnan(v.as_real())) return std::nullopt;
  return v.is_text() ? v.as_text() : compat::py_str(v);
}

// Gives the form used for comparisons: " Workflow_Agent " becomes "workflow_agent". Blank text
// gives an empty string, which the plan aggregate uses as its test for a blank name.
std::string normalised(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  return ascii_lower(text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1));
}

// Ties go to the even digit, so 0.125 at two places gives 0.12.
double rounded(double value, int places) { return compat::round_half_even(value, places); }

// Sums and counts of confidences per key.
struct Means {
  // Each key holds its sum and its count. The ordered map gives sorted_keys() the same order at
  // each call, which callers rely on when they build labels and values in separate passes.
  std::map<std::string, std::pair<double, std::size_t>> groups;
  void add(const std::string& key, double confidence) {
    // operator[] creates a missing group with a zero sum and a zero count, so the first row of a
    // key needs no special case.
    auto& g = groups[key];
    g.first += confidence;
    ++g.second;
  }
  // The rounded mean of a key, 0.0 when it has no rows.
  double mean(const std::string& key) const {
    auto it = groups.find(key);
    if (it == groups.end() || it->second.second == 0) return 0.0;
    // 0.9, 0.8 and 0.8 give 2.5 / 3 = 0.8333.
    return rounded(it->second.first / static_cast<double>(it->second.second), 4);
  }
  std::vector<std::string> sorted_keys() const {
    std::vector<std::string> keys;
    for (const auto& [k, _] : groups) keys.push_back(k);
    return keys;  // std::map orders by character codes
  }
};

Json array_of(const std::vector<std::string>& texts) {
  Json out = Json::array();
  for (const auto& t : texts) out.push_back(t);
  return out;
}

// The label at a position belongs to the value at the same position, so callers have to build both
// lists in the same order and length.
Json series(const std::string& label_key, const std::vector<std::string>& labels, const std::vector<double>& values) {
  Json out = Json::object();
  out[label_key] = array_of(labels);
  Json confidence = Json::array();
  for (double v : values) confidence.push_back(v);
  out["confidence"] = std::move(confidence);
  return out;
}

Json empty_series(const std::string& label_key) { return series(label_key, {}, {}); }

Json empty_matrix(const std::string& series_key) {
  Json out = Json::object();
  out["databases"] = Json::array();
  out[series_key] = Json::array();
  out["confidence_matrix"] = Json::array();
  return out;
}

// The prepared rows: confidence and the row's cells of the other columns.
struct Row {
  // The row points into the prepared frame without owning it, so the frame has to outlive the
  // rows.
  double confidence;
  const Frame* frame;
  std::size_t r;
  const Value& cell(const char* column) const { return frame->at(r, column); }
};

// Expects the output of _prepare_df(), where each confidence is stored as a real, since the cell's
// type is not checked here. Callers keep the frame in a local: with a temporary one the rows would
// be left pointing at a destroyed frame.
std::vector<Row> rows_of(const Frame& prepared) {
  std::vector<Row> rows;
  const auto& confidence = prepared.column("answer_confidence");
  for (std::size_t r = 0; r < prepared.rows(); ++r) rows.push_back({confidence[r].as_real(), &prepared, r});
  return rows;
}

// Only a null alias is replaced; an empty text stays a group of its own.
std::string database_of(const Row& row) { return text_of(row.cell("database_alias")).value_or(kLocalDatabase); }

// The method types to report: the known ones present, in their fixed order;
// when none is present, every type found, sorted.
std::vector<std::string> types_to_report(const Means& by_type) {
  std::vector<std::string> types;
  for (const char* t : {METHOD_TYPE_DETERMINISTIC, METHOD_TYPE_PROBABILISTIC, METHOD_TYPE_HYBRID})
    if (by_type.groups.count(t)) types.emplace_back(t);
  return types.empty() ? by_type.sorted_keys() : types;
}

// The methods of the fixed list come first and the others follow in sorted order, so no method
// found in the data is lost. With pandasai, dataset_set_operation and tool_chainer present, the
// result is tool_chainer, pandasai, dataset_set_operation.
std::vector<std::string> methods_to_report(const Means& by_method) {
  std::vector<std::string> methods;
  const std::array fixed = {METHOD_NATIVE_SVO_SRO, METHOD_DETERMINISTIC_PLAN,  METHOD_TOOL_CHAINER,
                            METHOD_AGENTIC_PLAN_DETERMINISTIC_EXEC, METHOD_WORKFLOW_AGENT,
                            METHOD_DIRECT_LLM,     METHOD_PANDASAI};
  for (const char* m : fixed)
    if (by_method.groups.count(m)) methods.emplace_back(m);
  for (const auto& m : by_method.sorted_keys())
    if (std::find(methods.begin(), methods.end(), m) == methods.end()) methods.push_back(m);
  return methods;
}

// Translation comes after grouping, so the groups rest on the stored values and do not change with
// the locale. The order of the input is kept, which ties the labels to their values.
std::vector<std::string> translated_labels(const LabelTable& table, const std::vector<std::string>& values) {
  std::vector<std::string> labels;
  for (const auto& v : values) labels.push_back(hostkit::_(label_or_value(table, v)));
  return labels;
}

// database -> series key -> mean, for one column of series keys.
Json cross_table(const Frame& df, const char* column, const std::string& series_key, bool by_type) {
  if (df.rows() == 0) return empty_matrix(series_key);
  const Frame prepared = _prepare_df(df);
  Means per_series, per_pair;
  std::set<std::string> databases;
  for (const auto& row : rows_of(prepared)) {
    const auto key = text_of(row.cell(column));
    // A row without a series key is left out whole, so a database that has only such rows gets no
    // line in the matrix.
    if (!key) continue;
    const std::string database = database_of(row);
    databases.insert(database);
    per_series.add(*key, row.confidence);
    // The zero character separates the two parts, so that "ab" with "c" and "a" with "bc" stay
    // different keys.
    per_pair.add(database + '\0' + *key, row.confidence);
  }
  if (databases.empty()) return empty_matrix(series_key);
  const auto keys = by_type ? types_to_report(per_series) : methods_to_report(per_series);
  Json matrix = Json::array();
  for (const auto& database : databases) {
    Json line = Json::array();
    // The same key list drives the cells of each line and the labels below, and a pair without
    // rows gives 0.0, so the matrix stays rectangular. A cell of 0.0 can therefore mean that there
    // were no answers.
    for (const auto& key : keys) line.push_back(per_pair.mean(database + '\0' + key));
    matrix.push_back(std::move(line));
  }
  Json out = Json::object();
  out["databases"] = array_of({databases.begin(), databases.end()});
  out[series_key] = array_of(translated_labels(by_type ? _METHOD_TYPE_LABELS() : ANSWER_METHOD_LABELS(), keys));
  out["confidence_matrix"] = std::move(matrix);
  return out;
}

// A sum of 1.7 over 2 rows gives 0.85 * 100 = 85.0. The zero test covers a group that no row fell
// into.
double percent(double sum, std::size_t count) {
  return count == 0 ? 0.0 : rounded(sum / static_cast<double>(count) * 100.0, 1);
}

}  // namespace

// The order is part of the contract: confidence_select() lists its columns in this order and the
// renaming goes by position, so a change here needs the same change there.
const std::vector<std::string>& confidence_table_columns() {
  static const std::vector<std::string> names = {"creation_date",      "answer_confidence", "answering_method_type",
                                                 "answering_method",   "executed_plan_name", "database_alias"};
  return names;
}

Frame _query_confidence_dataframe() {
  // Both calls come before the select, which names confidence and plan-name columns. They stand
  // outside the try, so an exception from them reaches the caller instead of turning into an empty
  // table.
  ensure_confidence_columns();
  plan_ledger::ensure_savings_columns();
  try {
    auto result = data_substrate::pn_execute_orm(confidence_select(),
                                                 {.pn_action = "",
                                                  .sql_column_names = confidence_table_columns(),
                                                  .use_db_query_if_available = false,
                                                  .readable_df_values_with_entity_names = false});
    if (!result.success) {
      hostkit::pn_log(1, "⚠️ Could not query confidence data: the select failed", "YELLOW");
      return empty_confidence_table();
    }
    Frame df = std::move(result.df());
    // A result without columns is swapped for the empty table, because later steps look columns up
    // by name.
    if (df.cols() == 0) return empty_confidence_table();
    // Names are replaced by position, and only when the number of columns agrees; a frame of
    // another width is returned as it came.
    if (df.column_names() != confidence_table_columns() && df.cols() == confidence_table_columns().size()) {
      std::vector<std::pair<std::string, std::vector<Value>>> renamed;
      for (std::size_t c = 0; c < df.cols(); ++c) renamed.emplace_back(confidence_table_columns()[c], df.column_at(c));
      df = Frame::from_columns(std::move(renamed));
    }
    return df;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("⚠️ Could not query confidence data: ") + e.what(), "YELLOW");
    return empty_confidence_table();
  }
}

Frame _prepare_df(const Frame& df) {
  std::vector<std::vector<Value>> kept;
  std::vector<Value> labels;
  // The position is dereferenced without a test, so the frame must have an answer_confidence
  // column even when it has no rows.
  const std::size_t confidence_column = *df.column_position("answer_confidence");
  for (std::size_t r = 0; r < df.rows(); ++r) {
    const auto confidence = number_of(df.column_at(confidence_column)[r]);
    if (!confidence) continue;
    std::vector<Value> cells;
    // The parsed number replaces the original cell, so the text "0.85" becomes the real 0.85 that
    // rows_of() reads.
    for (std::size_t c = 0; c < df.cols(); ++c) cells.push_back(c == confidence_column ? Value(*confidence) : df.column_at(c)[r]);
    kept.push_back(std::move(cells));
    // Kept rows carry their index labels along: dropping the middle one of the rows labelled 0, 1
    // and 2 leaves 0 and 2.
    labels.push_back(df.index()[r]);
  }
  Frame out = Frame::from_rows(df.column_names(), kept);
  out.set_index(std::move(labels), df.index_name());
  return out;
}

Frame _confidence_df(const std::optional<std::string>& start_date, const std::optional<std::string>& end_date,
                     const std::optional<MethodFilter>& method_filter) {
  // The date window belongs to the plan ledger, loaded on the first report.
  hostkit::load_module("zembrota.modules.nlp.nlp_agentic_logic.plan_ledger");
  Frame df = *plan_ledger::_filter_df_by_date_range(_query_confidence_dataframe(), start_date, end_date);
  // No filter keeps all rows of the date window, whereas a filter that is present but empty
  // matches none.
  if (!method_filter || df.rows() == 0) return df;
  std::set<std::string> wanted;
  // Lower-cased to meet the normalised cells below, so "PandasAI" in the filter finds the stored
  // "pandasai".
  for (const auto& m : *method_filter) wanted.insert(ascii_lower(m));
  std::vector<std::vector<Value>> kept;
  const auto& methods = df.column("answering_method");
  for (std::size_t r = 0; r < df.rows(); ++r) {
    const auto method = text_of(methods[r]);
    if (!method || !wanted.count(normalised(*method))) continue;
    std::vector<Value> cells;
    for (std::size_t c = 0; c < df.cols(); ++c) cells.push_back(df.column_at(c)[r]);
    kept.push_back(std::move(cells));
  }
  return Frame::from_rows(df.column_names(), kept);
}

Json aggregate_confidence_by_month(const Frame& df) {
  if (df.rows() == 0) return empty_series("months");
  const Frame prepared = _prepare_df(df);
  Means by_month;
  std::map<std::string, std::string> label_of;
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (const auto& row : rows_of(prepared)) {
    const auto stamp = plan_ledger::read_time_stamp(row.cell("creation_date"));
    // An answer whose creation date cannot be read belongs to no month and is skipped.
    if (!stamp) continue;
    // Rounding down, where a plain cast would cut towards zero, keeps times before 1970 on their
    // own day.
    const std::chrono::year_month_day day{std::chrono::floor<std::chrono::days>(*stamp)};
    const int year = static_cast<int>(day.year());
    const unsigned month = static_cast<unsigned>(day.month());
    // The zero-padded key sorts by time, which the label would not: "Apr-2024" would come before
    // "Jan-2024". label_of leads back from the key to the label, here from "2024-03" to
    // "Mar-2024".
    const std::string key = fmt::format("{:04d}-{:02d}", year, month);
    label_of[key] = fmt::format("{}-{:04d}", kMonths[month - 1], year);
    by_month.add(key, row.confidence);
  }
  std::vector<std::string> labels;
  std::vector<double> values;
  for (const auto& key : by_month.sorted_keys()) {
    labels.push_back(label_of[key]);
    values.push_back(by_month.mean(key));
  }
  return series("months", labels, values);
}

Json aggregate_confidence_by_method_type(const Frame& df) {
  if (df.rows() == 0) return empty_series("method_types");
  Means by_type;
  const Frame prepared = _prepare_df(df);
  // Rows without a type are skipped, so these means can cover fewer answers than the summary's
  // total.
  for (const auto& row : rows_of(prepared))
    if (auto type = text_of(row.cell("answering_method_type"))) by_type.add(*type, row.confidence);
  const auto types = types_to_report(by_type);
  std::vector<double> values;
  for (const auto& t : types) values.push_back(by_type.mean(t));
  return series("method_types", translated_labels(_METHOD_TYPE_LABELS(), types), values);
}

Json aggregate_confidence_by_plan(const Frame& df) {
  if (df.rows() == 0) return empty_series("plans");
  Means by_plan;
  const Frame prepared = _prepare_df(df);
  for (const auto& row : rows_of(prepared)) {
    const auto plan = text_of(row.cell("executed_plan_name"));
    // normalised() serves only the blank test. The group key is the name as stored, so "Sales" and
    // "sales" remain two plans.
    if (plan && !normalised(*plan).empty()) by_plan.add(*plan, row.confidence);
  }
  std::vector<double> values;
  for (const auto& p : by_plan.sorted_keys()) values.push_back(by_plan.mean(p));
  return series("plans", by_plan.sorted_keys(), values);
}

Json aggregate_confidence_by_database(const Frame& df) {
  if (df.rows() == 0) return empty_series("databases");
  Means by_database;
  const Frame prepared = _prepare_df(df);
  // Each prepared row lands in a group here, because a null alias gets the local database's name
  // instead of being skipped.
  for (const auto& row : rows_of(prepared)) by_database.add(database_of(row), row.confidence);
  std::vector<double> values;
  for (const auto& d : by_database.sorted_keys()) values.push_back(by_database.mean(d));
  return series("databases", by_database.sorted_keys(), values);
}

Json aggregate_confidence_by_database_method_type(const Frame& df) {
  return cross_table(df, "answering_method_type", "method_types", /*by_type=*/true);
}

Json aggregate_confidence_by_database_method(const Frame& df) {
  return cross_table(df, "answering_method", "methods", /*by_type=*/false);
}

Json build_confidence_summary(const std::optional<std::string>& start_date, const std::optional<std::string>& end_date) {
  // The zeros are filled in first, so the early returns below give the complete set of keys.
  Json out = {{"average_confidence", 0.0},
              {"deterministic_confidence", 0.0},
              {"probabilistic_confidence", 0.0},
              {"total_answers", 0},
              {"deterministic_pct", 0.0}};
  const Frame df = _confidence_df(start_date, end_date);
  if (df.rows() == 0) return out;
  const Frame prepared = _prepare_df(df);
  const auto rows = rows_of(prepared);
  // Needed besides the test above: the frame can have rows of which none holds a usable
  // confidence, and the share at the end would then divide by zero.
  if (rows.empty()) return out;
  double all = 0, det = 0, prob = 0;
  std::size_t det_count = 0, prob_count = 0;
  for (const auto& row : rows) {
    all += row.confidence;
    // A missing type becomes empty text. Such rows, like hybrid ones, count in the average and the
    // total but in neither of the two groups.
    const std::string type = normalised(text_of(row.cell("answering_method_type")).value_or(""));
    if (type == METHOD_TYPE_DETERMINISTIC) det += row.confidence, ++det_count;
    else if (type == METHOD_TYPE_PROBABILISTIC) prob += row.confidence, ++prob_count;
  }
  // With deterministic answers at 0.9 and 0.8 and a probabilistic one at 0.6, the average is 76.7,
  // the groups give 85.0 and 60.0, the total is 3 and the deterministic share 66.7.
  out["average_confidence"] = percent(all, rows.size());
  out["deterministic_confidence"] = percent(det, det_count);
  out["probabilistic_confidence"] = percent(prob, prob_count);
  out["total_answers"] = rows.size();
  out["deterministic_pct"] = rounded(static_cast<double>(det_count) / static_cast<double>(rows.size()) * 100.0, 1);
  return out;
}

Json build_deterministic_plans_confidence_summary(const std::optional<std::string>& start_date,
                                                  const std::optional<std::string>& end_date) {
  Json out = {{"average_confidence", 0.0},
              {"deterministic_confidence", 0.0},
              {"probabilistic_confidence", 0.0},
              {"total_answers", 0}};
  const Frame df = _confidence_df(start_date, end_date);
  if (df.rows() == 0) return out;
  double all = 0, det = 0, prob = 0;
  std::size_t count = 0, det_count = 0, prob_count = 0;
  const Frame prepared = _prepare_df(df);
  for (const auto& row : rows_of(prepared)) {
    const std::string method = normalised(text_of(row.cell("answering_method")).value_or(""));
    // Rows of other methods are passed over before anything is counted, so the average and the
    // total cover the plan manager's answers only.
    if (!_PLAN_MANAGER_METHODS().count(method)) continue;
    all += row.confidence, ++count;
    // The split goes by method, not by the stored type. An agentic_plan_deterministic_exec answer
    // enters only the average and the total: with deterministic_plan at 0.9, workflow_agent at 0.6
    // and that one at 0.6, the average is 70.0, the groups 90.0 and 60.0, the total 3.
    if (method == METHOD_DETERMINISTIC_PLAN || method == METHOD_TOOL_CHAINER) det += row.confidence, ++det_count;
    else if (method == METHOD_WORKFLOW_AGENT) prob += row.confidence, ++prob_count;
  }
  // Answers may exist without one from the plan manager; the zeros set at the top are then the
  // result.
  if (count == 0) return out;
  out["average_confidence"] = percent(all, count);
  out["deterministic_confidence"] = percent(det, det_count);
  out["probabilistic_confidence"] = percent(prob, prob_count);
  out["total_answers"] = count;
  return out;
}

}  // namespace zembrota::confidence_ledger
