#include "scoring.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/native_ask.h"

namespace zembrota::ask_accuracy {

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;

std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::optional<double> whole_number(const std::string& text) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "2024-01-03T00:00:00" and "2024-01-03 00:00:00.000" read as "2024-01-03 00:00:00".
std::string normal_date_time(std::string text) {
  static const std::regex date_time(R"(^(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}:\d{2})(\.0+)?$)");
  std::smatch m;
  if (std::regex_match(text, m, date_time)) return m[1].str() + " " + m[2].str();
  return text;
}

ResultSet result_set(const std::vector<std::string>& names, const std::vector<std::vector<hostkit::Value>>& rows) {
  ResultSet out;
  out.names = names;
  out.rows = rows.size();
  out.columns.assign(names.size(), {});
  for (const auto& row : rows)
    for (std::size_t c = 0; c < names.size(); ++c) {
      if (c >= row.size() || row[c].is_null()) {
        out.columns[c].push_back(normal_value(std::nullopt, false));
        continue;
      }
      out.columns[c].push_back(normal_value(row[c].to_text(), row[c].is_number()));
    }
  return out;
}

std::string one_line(const std::string& sql) {
  std::string out;
  for (char c : sql) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    if (c == ' ' && !out.empty() && out.back() == ' ') continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string preview(const Column& column) {
  std::string out;
  for (std::size_t i = 0; i < column.size() && i < 3; ++i) out += (i ? ", " : "") + column[i];
  if (column.size() > 3) out += ", ...";
  return "[" + out + "]";
}

bool same_column(Column a, Column b, bool ordered) {
  if (!ordered) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
  }
  return a == b;
}

}  // namespace

std::string normal_value(const std::optional<std::string>& text, bool is_number) {
  if (!text) return "NULL";
  const std::optional<double> number = whole_number(*text);
  if (number || is_number) {
    double v = number.value_or(std::strtod(text->c_str(), nullptr));
    v = std::round(v * 100.0) / 100.0;
    if (v == 0) v = 0;  // no "-0.00"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
  }
  return normal_date_time(*text);
}

std::filesystem::path default_ask_folder(const std::filesystem::path& source_dir) {
  std::filesystem::path dir = std::filesystem::absolute(source_dir);
  for (int up = 0; up < 3 && dir.has_parent_path(); ++up, dir = dir.parent_path()) {
    const auto candidate = dir.parent_path() / "shared" / "data" / "askdev";
    if (std::filesystem::is_directory(candidate)) return candidate;
  }
  return source_dir / ".." / "shared" / "data" / "askdev";
}

std::optional<StatedFigures> stated_figures(const std::filesystem::path& readme, const std::string& set_name) {
  std::ifstream in(readme, std::ios::binary);
  const std::regex row(R"(^\|\s*`)" + set_name + R"(\.tsv`\s*\|\s*(\d+)/(\d+)\s*\|\s*(\d+)/(\d+)\s*\|)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    return StatedFigures{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])};
  }
  return std::nullopt;
}

std::vector<AskCase> read_ask_file(const std::filesystem::path& tsv) {
  std::ifstream in(tsv, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + tsv.string());
  std::vector<AskCase> out;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (blank(line) || line.front() == '#') continue;
    const auto cells = split_tabs(line);
    if (cells.size() != 3 || blank(cells[0]) || blank(cells[1]) || blank(cells[2]))
      throw std::runtime_error(tsv.string() + ":" + std::to_string(number) +
                               ": expected ask<TAB>lang<TAB>gold SQL");
    out.push_back({cells[0], cells[1], cells[2], number});
  }
  return out;
}

std::vector<AskSet> ask_sets_in(const std::filesystem::path& folder) {
  std::vector<AskSet> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".tsv") continue;
    AskSet set{entry.path().stem().string(), entry.path(), entry.path()};
    set.reference_sqlite.replace_extension(".sqlite");
    if (std::filesystem::exists(set.reference_sqlite)) out.push_back(std::move(set));
  }
  if (ec) throw std::runtime_error("cannot list " + folder.string() + ": " + ec.message());
  std::sort(out.begin(), out.end(), [](const AskSet& a, const AskSet& b) { return a.name < b.name; });
  return out;
}

bool selects_star(const std::string& gold_sql) {
  static const std::regex star(R"(^\s*select\s+(\w+\.)?\*)", std::regex::icase);
  return std::regex_search(gold_sql, star);
}

bool has_limit(const std::string& gold_sql) {
  static const std::regex limit(R"(\blimit\s+\d+)", std::regex::icase);
  return std::regex_search(gold_sql, limit);
}

bool orders_rows(const std::string& gold_sql) {
  static const std::regex order_by(R"(\border\s+by\b)", std::regex::icase);
  return has_limit(gold_sql) || std::regex_search(gold_sql, order_by);
}

std::optional<std::string> compare_results(const ResultSet& gold, const ResultSet& answer, bool gold_selects_star,
                                           bool ordered) {
  if (answer.columns.empty()) return "the answer has no column";
  if (gold.rows != answer.rows)
    return std::to_string(answer.rows) + " rows, the gold has " + std::to_string(gold.rows);
  auto found_in = [&](const Column& column, const ResultSet& among) {
    return std::any_of(among.columns.begin(), among.columns.end(),
                       [&](const Column& other) { return same_column(column, other, ordered); });
  };
  if (gold_selects_star) {
    for (std::size_t c = 0; c < answer.columns.size(); ++c)
      if (!found_in(answer.columns[c], gold))
        return "column " + answer.names[c] + " " + preview(answer.columns[c]) + " is none of the gold columns";
    return std::nullopt;
  }
  for (std::size_t c = 0; c < gold.columns.size(); ++c)
    if (!found_in(gold.columns[c], answer))
      return "gold column " + gold.names[c] + " " + preview(gold.columns[c]) + " is missing";
  return std::nullopt;
}

Score score_ask_set(const AskSet& set, const ScoreOptions& options) {
  hostkit::demo::register_demo_models();  // as `zembrota ask` does before answering
  const std::string reference_url = "sqlite:///" + std::filesystem::absolute(set.reference_sqlite).string();
  const std::string ask_url = options.ask_database_url.value_or(reference_url);
  auto reference = hostkit::db::Engine(hostkit::db::Url::parse(reference_url)).connect();
  Score score;
  for (const AskCase& ask : read_ask_file(set.tsv)) {
    if (options.only_lang && ask.lang != *options.only_lang) continue;
    ScoredAsk scored{ask};
    try {
      const hostkit::db::Result gold_rows = reference->execute(ask.gold_sql);
      const ResultSet gold = result_set(gold_rows.columns, gold_rows.rows);
      aa::NativeAskOptions ask_options{.locale = ask.lang};
      ask_options.connector = sqb::transient_connector_for_url(ask_url, set.name);
      ask_options.only_this_connector = true;
      const sqb::NativeAskAnswer answer = aa::answer_ask_natively(ask.ask, ask_options);
      if (answer.error) {
        scored.why = "no answer: " + *answer.error;
      } else if (answer.sentences.empty()) {
        scored.why = "no sentence";
      } else {
        const auto& last = answer.sentences.back();
        scored.sql = one_line(last.sql);
        if (last.error)
          scored.why = "no answer: " + *last.error;
        else if (auto why = compare_results(gold, result_set(last.columns, last.rows), selects_star(ask.gold_sql),
                                            options.order_where_the_gold_orders ? orders_rows(ask.gold_sql)
                                                                                : has_limit(ask.gold_sql)))
          scored.why = *why;
        else
          scored.passed = true;
      }
    } catch (const std::exception& e) {
      scored.why = std::string("error: ") + e.what();
    }
    auto& [passed, total] = score.by_lang[ask.lang];
    ++total;
    if (scored.passed) ++passed;
    score.asks.push_back(std::move(scored));
  }
  return score;
}

std::string totals_text(const Score& score) {
  std::string out;
  int passed = 0, total = 0;
  for (const auto& [lang, figures] : score.by_lang) {
    out += lang + " " + std::to_string(figures.first) + "/" + std::to_string(figures.second) + "\n";
    passed += figures.first;
    total += figures.second;
  }
  out += "all " + std::to_string(passed) + "/" + std::to_string(total) + "\n";
  return out;
}

}  // namespace zembrota::ask_accuracy
