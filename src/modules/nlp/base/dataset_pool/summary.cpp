// The listing of a pool's datasets for prompts: one line per dataset, and,
// by detail mode, its columns, its first rows or, for large tables, one line
// of statistics per column. Rows reach agents later, on demand, through the
// dataset query tool; the listing only has to tell them what exists.
#include <algorithm>
#include <exception>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::dataset_pool {
namespace {

using hostkit::_;

// Row limit for the "sample" detail; SummaryOptions::max_rows can lower it further but not raise
// it.
constexpr std::size_t kSampleRows = 5;
const char* const kEllipsis = "\xE2\x80\xA6";

// Any other value, such as the default "compact", limits a dataset to its single heading line.
bool is_rich_detail(const std::string& detail) { return detail == "columns" || detail == "sample" || detail == "full"; }

// Cut after `max_chars` code points.
std::string cut_to_code_points(const std::string& text, long long max_chars) {
  long long seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Skipping them
    // counts characters and makes the cut fall on a first byte, so no character is split.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // For "aéb" (four bytes) and a limit of 2, the cut comes at byte 3 and returns "aé". A text
    // with no more than the limit is returned whole.
    if (seen == max_chars) return text.substr(0, i);
    ++seen;
  }
  return text;
}

// Counts the bytes that start a character, the same rule as in cut_to_code_points, so the two
// agree on what exceeds a limit.
long long code_points(const std::string& text) {
  return std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

std::string rows_dump(const Frame& df, std::size_t shown, const std::optional<long long>& max_chars) {
  std::string text = df.head(shown).to_csv();
  // The limit covers the whole CSV text, and the ellipsis comes on top of it. The clamp to 0
  // matters because a negative limit would never equal the running count in cut_to_code_points,
  // which would then return the full text.
  if (max_chars && code_points(text) > *max_chars) text = cut_to_code_points(text, std::max(0LL, *max_chars)) + kEllipsis;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? separator : "") + items[i];
  return out;
}

// What the data-frame library counts as numeric: integers, reals and truth
// values, never mixed with other kinds.
enum class ColumnClass { Numeric, Boolean, Other };
// Missing cells are ignored, so 1, missing, 2.5 is numeric. A column with nothing but missing
// cells is Other and is described by its distinct count alone, as there is no minimum to show.
ColumnClass column_class(const std::vector<Value>& cells) {
  bool any = false, all_bool = true, all_number = true;
  for (const Value& v : cells) {
    if (is_missing(v)) continue;
    any = true;
    all_bool = all_bool && v.is_bool();
    all_number = all_number && (v.is_int() || v.is_real());
  }
  if (!any) return ColumnClass::Other;
  if (all_bool) return ColumnClass::Boolean;
  return all_number ? ColumnClass::Numeric : ColumnClass::Other;
}

// The flag describes the whole column, not this value: one real cell makes both ends print as
// reals, while an all-integer column with ends 3 and 7 prints them without a fraction.
std::string number_text(double value, bool as_real) {
  return as_real ? compat::float_repr(value) : std::to_string(static_cast<long long>(value));
}

std::string statistics_line(const std::string& name, const std::vector<Value>& cells, std::size_t distinct) {
  const std::string count = _("distinct") + "=" + std::to_string(distinct);
  switch (column_class(cells)) {
    case ColumnClass::Boolean: {
      // The minimum of truth values is their AND and the maximum their OR, hence the opposite
      // starting values. False and true give min=False, max=True; a column of only true gives True
      // for both.
      bool low = true, high = false;
      for (const Value& v : cells)
        if (!is_missing(v)) low = low && v.as_bool(), high = high || v.as_bool();
      return "  " + name + ": min=" + (low ? "True" : "False") + ", max=" + (high ? "True" : "False") + ", " + count;
    }
    case ColumnClass::Numeric: {
      // The first present cell sets both ends. Starting from the zeros instead would report min=0
      // for a column holding 5 and 8.
      bool real = false, first = true;
      double low = 0, high = 0;
      for (const Value& v : cells) {
        if (is_missing(v)) continue;
        real = real || v.is_real();
        const double x = v.number();
        low = first ? x : std::min(low, x);
        high = first ? x : std::max(high, x);
        first = false;
      }
      return "  " + name + ": min=" + number_text(low, real) + ", max=" + number_text(high, real) + ", " + count;
    }
    case ColumnClass::Other:
      break;
  }
  return "  " + name + ": " + count;
}

}  // namespace

std::string _column_statistics(const Frame& df, std::size_t max_columns) {
  std::vector<std::string> lines = {_("Column statistics:")};
  const std::size_t described = std::min(max_columns, df.cols());
  for (std::size_t c = 0; c < described; ++c) {
    const std::string& name = df.column_names()[c];
    try {
      // The line is complete before it is appended, so an exception from nunique or the formatting
      // leaves the list as it was and the loop moves on to the next column.
      lines.push_back(statistics_line(name, df.column_at(c), df.nunique(name)));
    } catch (const std::exception&) {
      // A column whose cells cannot be compared is left out of the listing.
    }
  }
  // With 25 columns and a maximum of 20, the closing line speaks of 5 more. Columns left out
  // because of an exception are not part of that number.
  if (df.cols() > max_columns)
    lines.push_back(std::string("  ") + kEllipsis + " " + _("and") + " " + std::to_string(df.cols() - max_columns) +
                    " " + _("more columns"));
  return joined(lines, "\n");
}

// An empty pool gives an empty text without the heading, which build_registry_summary_for_prompt
// relies on to add nothing to the prompt.
std::string DatasetPool::summary(const SummaryOptions& options) const {
  if (entries_.empty()) return "";
  const std::string& detail = options.detail;
  std::vector<std::string> parts = {_("Available datasets:")};
  for (const NamedDataset& entry : entries_) {
    // An entry without a frame is still listed, with 0 rows and no columns, and the later check on
    // entry.df ends its part there.
    const std::size_t rows = entry.df ? entry.df->rows() : 0;
    const std::vector<std::string> columns = entry.df ? entry.df->column_names() : std::vector<std::string>{};
    // Strictly more than the threshold: at 50, a table of 50 rows can still be dumped while one of
    // 51 gets statistics. Without a threshold no table counts as large.
    const bool over_threshold =
        options.summarize_row_threshold && static_cast<long long>(rows) > *options.summarize_row_threshold;
    std::string line = "- " + entry.name + ": " + std::to_string(rows) + " " + _("rows");
    if (is_rich_detail(detail)) line += ", " + _("columns") + " [" + joined(columns, ", ") + "]";
    const std::string source =
        entry.source_method && !entry.source_method->empty() ? *entry.source_method : _("unknown");
    parts.push_back(line + " (" + _("source") + ": " + source + ")");
    if (!is_rich_detail(detail) || !entry.df) continue;
    // Tested before the sample and full modes, so a large table gets statistics in place of rows,
    // and does so in "columns" mode too.
    if (over_threshold) {
      parts.push_back(_column_statistics(*entry.df));
      continue;
    }
    if (detail != "sample" && detail != "full") continue;
    long long shown = detail == "full" ? static_cast<long long>(rows) : std::min<long long>(rows, kSampleRows);
    if (options.max_rows) shown = std::min(shown, *options.max_rows);
    // Also catches a negative max_rows, which the cast to size_t below would turn into a huge row
    // count.
    if (shown <= 0) continue;
    std::string dump = rows_dump(*entry.df, static_cast<std::size_t>(shown), options.max_chars);
    if (!dump.empty()) parts.push_back(std::move(dump));
  }
  return joined(parts, "\n");
}

// The first tool that carries a pool wins and later ones are not looked at. The pointer is the
// tool's own, so the caller must not delete it.
DatasetPool* extract_registry_from_agent_tools(const AgentTools* agent_tools) {
  if (!agent_tools) return nullptr;
  for (const CarriesDatasetPool* tool : *agent_tools)
    if (tool && tool->ROZ_UraveDozoViza) return tool->ROZ_UraveDozoViza;
  return nullptr;
}

std::string build_registry_summary_for_prompt(const AgentTools* agent_tools,
                                              const std::optional<std::string>& detail_override) {
  // A prompt can do without the listing, so a failure while reading settings or building the text
  // is logged and yields an empty string.
  try {
    auto config = data_substrate::pn_obtain_config();
    if (!config->getboolean("nlp", "dataset_pool_enabled", true)) return "";
    const DatasetPool* pool = extract_registry_from_agent_tools(agent_tools);
    if (!pool || pool->items().empty()) return "";
    SummaryOptions options;
    // An empty override counts as none, and the configured detail applies.
    options.detail = detail_override && !detail_override->empty()
                         ? *detail_override
                         : config->get("nlp", "data_lake_context_detail", "compact");
    options.max_rows = config->getint("nlp", "named_dataset_max_rows", 500);
    // With the default values, tables above 50 rows are already reduced to statistics in the
    // detailed modes, so the 500 row cap takes effect only once this threshold is raised beyond
    // it.
    options.summarize_row_threshold = config->getint("nlp", "named_dataset_summarize_row_threshold", 50);
    const std::string text = pool->summary(options);
    if (text.empty()) return "";
    return text + "\n" +
           _("The datasets above were published by earlier sentences/answering methods in this same conversation. "
             "Use the `query_dataset` tool (when available) to inspect their schema for free and fetch specific rows "
             "only when you actually need them.");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("Could not build dataset registry summary for a prompt: ") + e.what());
    return "";
  }
}

}  // namespace zembrota::dataset_pool
