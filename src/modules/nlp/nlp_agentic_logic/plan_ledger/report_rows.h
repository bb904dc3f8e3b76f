// The rows of the token reports (deterministic savings, native query savings,
// usage overview) and the cell readings they share: answers read from the
// host's answer table into a frame of fixed columns, token counts read as
// numbers (anything else counts 0), category texts, and the month and ISO
// week keys of creation dates.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/sql/sql.h"
#include "hostkit/value.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::plan_ledger {

// Whether there is no frame or it has no rows.
bool no_rows(const std::optional<Frame>& df);

// {label_key: labels, then every series of `series` in its order}.
nlohmann::ordered_json labelled_series(const char* label_key, const std::vector<std::string>& labels,
                                       const nlohmann::ordered_json& series);

// The category of a row of a report frame (none: the row takes no part).
using RowKey = std::function<std::optional<std::string>(std::size_t row)>;
// The key of each row of `df` from its creation date (`key` of the time
// stamp); none where the date cannot be read.
RowKey by_creation_date(const Frame& df, std::string (*key)(const hostkit::DateTime&));

// The execution and token columns of a frame of stamped answers.
struct SavingsColumns {
  explicit SavingsColumns(const Frame& df);
  const std::vector<hostkit::Value>& modes;
  const std::vector<hostkit::Value>& sources;
  const std::vector<hostkit::Value>& baseline_in;
  const std::vector<hostkit::Value>& baseline_out;
  const std::vector<hostkit::Value>& saved_in;
  const std::vector<hostkit::Value>& saved_out;
};

// A frame of the named columns and no rows.
Frame empty_report_frame(const std::vector<std::string>& columns);

// The rows of `select` under the names `columns` (a result of as many
// columns under other names is renamed by position). A select the database
// refuses gives the empty frame (the executor logs it); any other failure is
// logged as `failure_prefix` + the error, YELLOW, and gives the empty frame.
Frame read_report_rows(const hostkit::sql::Select& select, const std::vector<std::string>& columns,
                       const std::string& failure_prefix);

// The answers whose execution mode is one of `modes`: `columns` are
// "creation_date" or unprefixed savings attributes ("execution_mode",
// "saved_input_tokens", ...) of the answer model, read from their pn_ columns.
hostkit::sql::Select answers_in_modes(const std::vector<std::string>& columns, const std::vector<std::string>& modes);

// A cell as a number: ints, reals and texts that spell a number; null, NaN
// and anything else 0.
double token_number(const hostkit::Value& cell);

// A cell as category text (py_str of non-texts); none for a null cell.
std::optional<std::string> category_text(const hostkit::Value& cell);
// Whether the text is empty once trimmed.
bool blank(const std::string& text);

// A sum as a whole number, its fraction cut toward zero.
long long truncated(double sum);

// "YYYY-MM" of a time stamp, and its display label "%b-%Y" (English month
// abbreviation, never translated: "2025-03" -> "Mar-2025").
std::string month_key(const hostkit::DateTime& stamp);
std::string month_label(const std::string& month_key);
// "<ISO year>-W<ISO week, two digits>": 2024-12-30 is "2025-W01".
std::string iso_week_key(const hostkit::DateTime& stamp);

}  // namespace zembrota::plan_ledger
