/*
 * Reads stored answers into a frame with fixed column names and turns its cells into numbers,
 * texts and date keys that tolerate odd content. A caller builds a select with answers_in_modes,
 * runs it through read_report_rows, then groups the rows with a RowKey such as the one
 * by_creation_date makes from month_key or iso_week_key. The same column list has to go into the
 * select and the read, because names may be matched to columns by position. Row keys and
 * SavingsColumns point into their frame, which must outlive them.
 */
#include "modules/nlp/nlp_agentic_logic/plan_ledger/report_rows.h"

#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::plan_ledger {
namespace {

namespace sql = hostkit::sql;
using namespace std::chrono;

std::string column_of_attribute(const std::string& attribute) {
  return attribute == "creation_date" || attribute == "action_to_execute" ? attribute : "pn_" + attribute;
}

}  // namespace

bool no_rows(const std::optional<Frame>& df) { return !df || df->rows() == 0; }

nlohmann::ordered_json labelled_series(const char* label_key, const std::vector<std::string>& labels,
                                       const nlohmann::ordered_json& series) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out[label_key] = labels;
  // A series named like label_key would replace the labels written just before.
  for (const auto& [name, values] : series.items()) out[name] = values;
  return out;
}

RowKey by_creation_date(const Frame& df, std::string (*key)(const hostkit::DateTime&)) {
  const auto* created = &df.column("creation_date");
  return [created, key](std::size_t r) -> std::optional<std::string> {
    const auto stamp = read_time_stamp((*created)[r]);
    if (!stamp) return std::nullopt;
    return key(*stamp);
  };
}

// The members are references, and savings_report.cpp unpacks them by position, so their
// declaration order in the header is part of the contract.
SavingsColumns::SavingsColumns(const Frame& df)
    : modes(df.column("execution_mode")),
      sources(df.column("baseline_source")),
      baseline_in(df.column("agentic_baseline_input_tokens")),
      baseline_out(df.column("agentic_baseline_output_tokens")),
      saved_in(df.column("saved_input_tokens")),
      saved_out(df.column("saved_output_tokens")) {}

Frame empty_report_frame(const std::vector<std::string>& columns) {
  std::vector<std::pair<std::string, std::vector<hostkit::Value>>> empty;
  for (const auto& name : columns) empty.emplace_back(name, std::vector<hostkit::Value>{});
  return Frame::from_columns(std::move(empty));
}

Frame read_report_rows(const sql::Select& select, const std::vector<std::string>& columns,
                       const std::string& failure_prefix) {
  try {
    auto result = data_substrate::pn_execute_orm(select, {.pn_action = "",
                                                          .sql_column_names = columns,
                                                          .use_db_query_if_available = false,
                                                          .readable_df_values_with_entity_names = false});
    if (!result.success) return empty_report_frame(columns);
    Frame df = std::move(result.df());
    // A success without columns is treated as an empty result, so that later lookups by column
    // name still succeed.
    if (df.cols() == 0) return empty_report_frame(columns);
    // With eight wanted names and eight columns named otherwise, column 0 takes columns[0] and so
    // on. A frame of another width keeps its own names.
    if (df.column_names() != columns && df.cols() == columns.size()) {
      std::vector<std::pair<std::string, std::vector<hostkit::Value>>> renamed;
      for (std::size_t c = 0; c < df.cols(); ++c) renamed.emplace_back(columns[c], df.column_at(c));
      df = Frame::from_columns(std::move(renamed));
    }
    return df;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, failure_prefix + e.what(), "YELLOW");
    return empty_report_frame(columns);
  }
}

sql::Select answers_in_modes(const std::vector<std::string>& columns, const std::vector<std::string>& modes) {
  const sql::Entity answer(hostkit::host_models().NLAnswer);
  std::vector<sql::Select::Item> selected;
  // Items are selected in the order of the request, which is what makes renaming by position
  // correct.
  for (const auto& attribute : columns) selected.push_back(*answer.column(column_of_attribute(attribute)));
  std::vector<hostkit::Value> mode_values(modes.begin(), modes.end());
  sql::Select select(selected);
  select.select_from(answer);
  select.where(sql::in(*answer.column("pn_execution_mode"), std::move(mode_values)));
  return select;
}

double token_number(const hostkit::Value& cell) {
  double value = 0;
  if (cell.is_int()) value = static_cast<double>(cell.as_int());
  else if (cell.is_real()) value = cell.as_real();
  else if (cell.is_text()) value = compat::try_py_float(cell.as_text()).value_or(0.0);
  // A NaN or infinity would take over the whole sum and then reach the integer cast in truncated,
  // which is undefined for such values.
  return std::isfinite(value) ? value : 0.0;
}

std::optional<std::string> category_text(const hostkit::Value& cell) {
  if (cell.is_null()) return std::nullopt;
  // A real NaN counts as missing; otherwise its text would become a category of its own.
  if (cell.is_real() && std::isnan(cell.as_real())) return std::nullopt;
  return cell.is_text() ? cell.as_text() : compat::py_str(cell);
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

// Meant for finished sums: two cells of 0.5 count 1 here, but would count 0 if each were cut
// first.
long long truncated(double sum) { return static_cast<long long>(std::trunc(sum)); }

// Zero padding makes text order chronological: "2024-12" sorts before "2025-01".
std::string month_key(const hostkit::DateTime& stamp) {
  const year_month_day day{floor<days>(stamp)};
  return fmt::format("{:04}-{:02}", static_cast<int>(day.year()), static_cast<unsigned>(day.month()));
}

// Needs a key as month_key writes it: for "2025-03" the text at position 5 is "03", so names[2]
// gives "Mar". A month outside 1 to 12 would index outside the table.
std::string month_label(const std::string& key) {
  static const char* const names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int month = std::stoi(key.substr(5, 2));
  return std::string(names[month - 1]) + "-" + key.substr(0, 4);
}

std::string iso_week_key(const hostkit::DateTime& stamp) {
  const local_days day = floor<days>(stamp);
  // The ISO week belongs to the year of its Thursday.
  const weekday wd{day};
  // c_encoding counts Sunday as 0, so the shift gives Monday 0 and Sunday 6.
  const int days_since_monday = static_cast<int>((wd.c_encoding() + 6) % 7);
  const local_days thursday = day - days{days_since_monday} + days{3};
  const year iso_year = year_month_day{thursday}.year();
  const local_days first_of_year{iso_year / January / 1};
  // For Sunday 2023-01-01 the Thursday is 2022-12-29, 362 days after 1 January 2022; 362 / 7 is
  // 51, which gives "2022-W52".
  const int week = static_cast<int>((thursday - first_of_year).count() / 7) + 1;
  return fmt::format("{:04}-W{:02}", static_cast<int>(iso_year), week);
}

}  // namespace zembrota::plan_ledger
