/*
 * Cuts a table down to the rows whose creation_date falls in a range of days. Text bounds and text
 * cells go through one parser, so both obey the same format; typed date and date-time cells skip
 * it. All values are compared as date-times without any time zone conversion. The filter first
 * collects the indexes of the rows to keep, then rebuilds columns and row labels from that one
 * list, which keeps them aligned.
 */
#include "modules/nlp/nlp_agentic_logic/plan_ledger/date_window.h"

#include <cctype>
#include <chrono>
#include <vector>

namespace zembrota::plan_ledger {
namespace {

using namespace std::chrono;

// Reads `count` digits at `pos`; no value when they are not all digits.
std::optional<int> digits(const std::string& text, std::size_t pos, std::size_t count) {
  if (pos + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

std::optional<hostkit::DateTime> parse_text(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(text.begin());
  const auto y = digits(text, 0, 4), m = digits(text, 5, 2), d = digits(text, 8, 2);
  // A day read at offset 8 proves at least ten characters, so the separators at 4 and 7 can be
  // indexed once the three checks before them have passed.
  if (!y || !m || !d || text[4] != '-' || text[7] != '-') return std::nullopt;
  const year_month_day day{year{*y}, month{static_cast<unsigned>(*m)}, std::chrono::day{static_cast<unsigned>(*d)}};
  // Digits alone do not make a date: 2023-02-29 or a month 13 stops here.
  if (!day.ok()) return std::nullopt;
  hostkit::DateTime stamp{local_days{day}.time_since_epoch()};
  if (text.size() == 10) return stamp;
  if (text[10] != ' ' && text[10] != 'T') return std::nullopt;
  const auto hh = digits(text, 11, 2), mm = digits(text, 14, 2);
  if (!hh || !mm || text.size() < 16 || text[13] != ':' || *hh > 23 || *mm > 59) return std::nullopt;
  stamp += hours{*hh} + minutes{*mm};
  std::size_t pos = 16;
  if (pos < text.size() && text[pos] == ':') {
    const auto ss = digits(text, pos + 1, 2);
    if (!ss || *ss > 59) return std::nullopt;
    stamp += seconds{*ss};
    pos += 3;
    if (pos < text.size() && text[pos] == '.') {
      long long micros = 0;
      int places = 0;
      // Digits after the sixth are passed over, not rounded, and shorter fractions are padded:
      // ".25" gives 25 after two places, then four tens make it 250000 microseconds.
      for (++pos; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos)
        if (places < 6) micros = micros * 10 + (text[pos] - '0'), ++places;
      while (places++ < 6) micros *= 10;
      stamp += microseconds{micros};
    }
  }
  // Anything left over, such as a "Z" or "+01:00" suffix, rejects the whole text instead of being
  // ignored.
  return pos == text.size() ? std::optional(stamp) : std::nullopt;
}

}  // namespace

std::optional<hostkit::DateTime> read_time_stamp(const hostkit::Value& cell) {
  if (cell.is_datetime()) return cell.as_datetime();
  if (cell.is_date()) return hostkit::DateTime{local_days{cell.as_date()}.time_since_epoch()};
  if (cell.is_text()) return parse_text(cell.as_text());
  return std::nullopt;
}

std::optional<Frame> _filter_df_by_date_range(std::optional<Frame> df, const std::optional<std::string>& start_date,
                                              const std::optional<std::string>& end_date) {
  // Returns before creation_date is looked up, so an empty table or a call without bounds does not
  // depend on that column.
  if (!df || df->rows() == 0 || (!start_date && !end_date)) return df;
  auto bound = [](const std::optional<std::string>& text) -> std::optional<hostkit::DateTime> {
    if (!text) return std::nullopt;
    return parse_text(*text);
  };
  const auto start = bound(start_date);
  auto end = bound(end_date);
  // The whole end day is in: rows before the first instant of the next day.
  if (end) end = hostkit::DateTime{floor<days>(end->time_since_epoch()) + days{1}};
  // Taken from the parsed bounds, not the given texts: if none could be read, rows without a
  // readable date stay too.
  const bool limited = start.has_value() || end.has_value();
  std::vector<std::size_t> kept;
  kept.reserve(df->rows());
  const auto& created = df->column("creation_date");
  for (std::size_t r = 0; r < df->rows(); ++r) {
    const auto stamp = read_time_stamp(created[r]);
    // Must precede the comparisons, which dereference the stamp whenever a bound is set.
    if (limited && !stamp) continue;
    if (start && *stamp < *start) continue;
    if (end && !(*stamp < *end)) continue;
    kept.push_back(r);
  }
  // Every row in the window: the frame as it is (the caller's own copy).
  if (kept.size() == df->rows()) return df;
  std::vector<std::pair<std::string, std::vector<hostkit::Value>>> columns;
  for (std::size_t c = 0; c < df->cols(); ++c) {
    const auto& source = df->column_at(c);
    std::vector<hostkit::Value> cells;
    cells.reserve(kept.size());
    for (std::size_t r : kept) cells.push_back(source[r]);
    columns.emplace_back(df->column_names()[c], std::move(cells));
  }
  // Kept rows carry their original index labels, in their original order.
  std::vector<hostkit::Value> labels;
  labels.reserve(kept.size());
  for (std::size_t r : kept) labels.push_back(df->index()[r]);
  Frame out = Frame::from_columns(std::move(columns));
  out.set_index(std::move(labels), df->index_name());
  return out;
}

}  // namespace zembrota::plan_ledger
