/*
 * Runs each gold SQL on the reference SQLite database and its ask through answer_ask_natively,
 * then judges the answer by its values. Both results pass through result_set and normal_value, so
 * compare_results works on columns of plain text. score_ask_set does this for one asks file and
 * hands each ScoredAsk to Score::add, which keeps the tallies by language, level and match band in
 * step with the list of asks. scored_asks_json and score_of_json carry that list as text, and the
 * tallies are built anew on reading. What the gold orders or limits is found by regular
 * expressions over its text, not by a parser.
 */
#include "scoring.h"

#include <nlohmann/json.hpp>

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
#include "modules/nlp/answering/ask_answerer/native_ask.h"

namespace zembrota::ask_accuracy {

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;

// Keeps empty cells, so a line gives one cell more than it has tabs: "a<TAB>" gives "a" and "",
// and an empty line gives one empty cell. Callers rely on that count to check the shape of a line.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> out(1);
  for (char c : line) {
    if (c == '\t') out.emplace_back();
    else out.back() += c;
  }
  return out;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// The number that the whole of the text spells, not only an integer: "12.5" gives 12.5 and "1e3"
// gives 1000, while "12 kg" and an empty text give nothing.
std::optional<double> whole_number(const std::string& text) {
  // strtod skips leading white space by itself, so " 12" has to be refused here to stay a text.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "2024-01-03T00:00:00" and "2024-01-03 00:00:00.000" read as "2024-01-03 00:00:00".
std::string normal_date_time(std::string text) {
  // Only a fraction made of zeros is dropped. "10:00:00.500" does not match and the text stays as
  // it is, so a real difference in time still shows.
  static const std::regex date_time(R"(^(\d{4}-\d{2}-\d{2})[T ](\d{2}:\d{2}:\d{2})(\.0+)?$)");
  std::smatch m;
  if (std::regex_match(text, m, date_time)) return m[1].str() + " " + m[2].str();
  return text;
}

// Turns rows into columns of normalized text, the form in which compare_results looks for a column
// wherever it stands.
ResultSet result_set(const std::vector<std::string>& names, const std::vector<std::vector<hostkit::Value>>& rows) {
  ResultSet out;
  out.names = names;
  out.rows = rows.size();
  // One column per name even when there are no rows, so that an empty result still has its columns
  // to compare.
  out.columns.assign(names.size(), {});
  for (const auto& row : rows)
    for (std::size_t c = 0; c < names.size(); ++c) {
      // A row shorter than the names is filled up with NULL, which keeps every column as long as
      // the count of rows.
      if (c >= row.size() || row[c].is_null()) {
        out.columns[c].push_back(normal_value(std::nullopt, false));
        continue;
      }
      out.columns[c].push_back(normal_value(row[c].to_text(), row[c].is_number()));
    }
  return out;
}

// Serves the report, where a command takes one line. The scoring compares the rows of the answer,
// not this text.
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

// Takes copies because it sorts them. Without an order each column is sorted by itself, so the
// same values must occur equally often: 1, 2, 2 equals 2, 1, 2 but not 1, 1, 2.
bool same_column(Column a, Column b, bool ordered) {
  if (!ordered) {
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
  }
  return a == b;
}

}  // namespace

// Gives two databases one spelling for the same value, as the comparison is of text. Gold and
// answer must both pass through here: an integer 3, a 3.0 and the text "3" all become "3.00".
std::string normal_value(const std::optional<std::string>& text, bool is_number) {
  if (!text) return "NULL";
  const std::optional<double> number = whole_number(*text);
  // A text that reads as a number is treated as one even where the database calls it text, since
  // column types may differ between two copies of the data.
  if (number || is_number) {
    double v = number.value_or(std::strtod(text->c_str(), nullptr));
    // Rounds to two decimals: 3.14159 becomes 314.159, then 314, then 3.14. A value of -0.001
    // rounds to negative zero, which the next line turns into plain zero.
    v = std::round(v * 100.0) / 100.0;
    if (v == 0) v = 0;  // no "-0.00"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
  }
  return normal_date_time(*text);
}

// Looks beside the source folder and up to two levels higher: from /a/b/c it tries /a/b, /a and
// then the root, and takes the first that holds shared/data/askdev.
std::filesystem::path default_ask_folder(const std::filesystem::path& source_dir) {
  std::filesystem::path dir = std::filesystem::absolute(source_dir);
  for (int up = 0; up < 3 && dir.has_parent_path(); ++up, dir = dir.parent_path()) {
    const auto candidate = dir.parent_path() / "shared" / "data" / "askdev";
    if (std::filesystem::is_directory(candidate)) return candidate;
  }
  // Not checked to exist. ask_sets_in throws with this path in its message when the folder cannot
  // be listed.
  return source_dir / ".." / "shared" / "data" / "askdev";
}

namespace {

// A set name as a regular expression that matches that text only ("spider/*"
// names the sets of a folder).
std::string regex_literal(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Letters, digits and the underscore must stay bare, because a backslash would give some of
    // them a meaning of their own, as in \d or \b. "set-1.a" becomes "set\-1\.a".
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

// Reads back the first table row of a set, as file_row in main.cpp writes it, so the two must
// change together. The cells "39/40 | 36 | 0 | 20/21 | 18 | 1" give 39, 40, 36, 0, 20, 21, 18 and
// 1. A file that cannot be read gives nothing, just as a missing row does.
std::optional<StatedFigures> stated_figures(const std::filesystem::path& readme, const std::string& set_name) {
  std::ifstream in(readme, std::ios::binary);
  const std::string cells = R"(\s*\|\s*(\d+)/(\d+)\s*\|\s*(\d+)\s*\|\s*(\d+))";
  const std::regex row(R"(^\|\s*`)" + regex_literal(set_name) + R"(\.tsv`)" + cells + cells + R"(\s*\|)");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, row)) continue;
    auto n = [&](int k) { return std::stoi(m[k]); };
    return StatedFigures{n(1), n(2), n(3), n(4), n(5), n(6), n(7), n(8)};
  }
  return std::nullopt;
}

// A malformed line throws and so stops the whole file, instead of quietly leaving one ask out of
// the totals.
std::vector<AskCase> read_ask_file(const std::filesystem::path& tsv) {
  std::ifstream in(tsv, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + tsv.string());
  std::vector<AskCase> out;
  std::string line;
  // Counts blank and comment lines too, so that the number in an error and in the AskCase is the
  // line of the file.
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The test for blank comes first because front() needs a line that is not empty.
    if (blank(line) || line.front() == '#') continue;
    const auto cells = split_tabs(line);
    // Exactly three cells, so a gold SQL with a tab inside it is refused too, not cut short.
    if (cells.size() != 3 || blank(cells[0]) || blank(cells[1]) || blank(cells[2]))
      throw std::runtime_error(tsv.string() + ":" + std::to_string(number) +
                               ": expected ask<TAB>lang<TAB>gold SQL");
    out.push_back({cells[0], cells[1], cells[2], number});
  }
  return out;
}

// A database file that only holds the path of another, as a link is left
// where links could not be made (a checkout or copy without symbolic
// links): the file it names. Any other file is itself.
std::filesystem::path followed_link(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // A size that cannot be read, an empty file or one above 4096 bytes is not taken for a stored
  // path, so a large database is never read into memory here.
  if (ec || size == 0 || size > 4096) return file;
  std::ifstream in(file, std::ios::binary);
  std::string target((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!target.empty() && (target.back() == '\n' || target.back() == '\r')) target.pop_back();
  // A zero byte or the SQLite header shows that a small file is a database itself.
  if (target.empty() || target.find('\0') != std::string::npos || target.rfind("SQLite format", 0) == 0) return file;
  // A relative path counts from the folder of the file that holds it, as with a symbolic link:
  // "../dbs/x.sqlite" in /d/x.sqlite names /dbs/x.sqlite. An absolute path replaces the folder.
  // One step is followed, and if it names no regular file the file itself is returned.
  const std::filesystem::path named = file.parent_path() / target;
  return std::filesystem::is_regular_file(named, ec) ? named.lexically_normal() : file;
}

std::vector<AskSet> ask_sets_in(const std::filesystem::path& folder) {
  std::vector<AskSet> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".tsv") continue;
    AskSet set{entry.path().stem().string(), entry.path(), entry.path()};
    set.reference_sqlite.replace_extension(".sqlite");
    // Asks without a database beside them cannot be scored, so the file is left out without an
    // error.
    if (!std::filesystem::exists(set.reference_sqlite)) continue;
    set.reference_sqlite = followed_link(set.reference_sqlite);
    out.push_back(std::move(set));
  }
  // When the folder cannot be opened the iterator starts at its end and the loop does not run, so
  // the error has to be looked at afterwards. Otherwise it would pass for an empty folder.
  if (ec) throw std::runtime_error("cannot list " + folder.string() + ": " + ec.message());
  // A directory is listed in no fixed order; sorting keeps the order of the reports the same from
  // run to run.
  std::sort(out.begin(), out.end(), [](const AskSet& a, const AskSet& b) { return a.name < b.name; });
  return out;
}

// Matches a star that opens the select list, bare or after a table name as in "SELECT T1.* FROM".
// The star of "SELECT count(*)" does not match, as it does not stand directly there.
bool selects_star(const std::string& gold_sql) {
  static const std::regex star(R"(^\s*select\s+(\w+\.)?\*)", std::regex::icase);
  return std::regex_search(gold_sql, star);
}

bool has_limit(const std::string& gold_sql) {
  static const std::regex limit(R"(\blimit\s+\d+)", std::regex::icase);
  return std::regex_search(gold_sql, limit);
}

namespace {

// Where each character of a command stands: inside parentheses or quotes
// (depth above 0) or at the command's own level (0).
std::vector<int> depths(const std::string& sql) {
  // The signs that open and close count as inside: "a(b)c" gives 0, 1, 1, 1, 0. A parenthesis
  // within quotes does not change the depth, and a doubled quote closes and opens again at once,
  // so it stays inside.
  std::vector<int> out(sql.size(), 0);
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      out[i] = 1;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') {
      quote = c;
      out[i] = 1;
      continue;
    }
    if (c == '(') ++depth;
    out[i] = depth;
    if (c == ')') --depth;
  }
  return out;
}

// The parts of a list split at the commas of its own level.
std::vector<std::string> top_level_parts(const std::string& list) {
  // Splits "a, max(b, c)" into "a" and " max(b, c)". The space after a comma stays, and the caller
  // trims it.
  const std::vector<int> depth = depths(list);
  std::vector<std::string> out(1);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == ',' && depth[i] == 0) out.emplace_back();
    else out.back() += list[i];
  }
  return out;
}

}  // namespace

// Puts the sort keys first in the select list and drops the limit, so that ties can be seen.
// "SELECT name FROM t ORDER BY age DESC LIMIT 3" becomes "SELECT age, name FROM t ORDER BY age
// DESC" with one key and a limit of 3. Gives nothing for a command whose shape does not allow
// this.
std::optional<KeyedGold> with_sort_keys_unlimited(const std::string& gold_sql) {
  static const std::regex limit_tail(R"(\s+limit\s+(\d+)\s*;?\s*$)", std::regex::icase);
  static const std::regex order_by(R"(\border\s+by\s+)", std::regex::icase);
  static const std::regex compound(R"(\b(union|intersect|except)\b)", std::regex::icase);
  static const std::regex select_head(R"(^\s*select\s+(distinct\s+)?)", std::regex::icase);
  static const std::regex direction(R"(\s+(asc|desc)\s*$)", std::regex::icase);
  std::smatch tail;
  // The limit must end the command; one followed by OFFSET does not match and gives nothing.
  if (!std::regex_search(gold_sql, tail, limit_tail)) return std::nullopt;
  // The matches kept below hold iterators into body, so it must stay alive and unchanged until the
  // end of the method.
  const std::string body = gold_sql.substr(0, static_cast<std::size_t>(tail.position(0)));
  const std::vector<int> depth = depths(body);
  auto at_top = [&](const std::smatch& m) { return depth[static_cast<std::size_t>(m.position(0))] == 0; };
  // An ORDER BY within a subquery or a quoted text has a depth above 0 and is passed over.
  std::optional<std::smatch> last_order;
  for (std::sregex_iterator it(body.begin(), body.end(), order_by), end; it != end; ++it) {
    if (at_top(*it)) last_order = *it;
  }
  // In a compound command the keys would be added to the first SELECT only, and the column counts
  // of its halves would no longer agree. A compound inside parentheses does no harm.
  for (std::sregex_iterator it(body.begin(), body.end(), compound), end; it != end; ++it)
    if (at_top(*it)) return std::nullopt;
  std::smatch head;
  if (!last_order || !std::regex_search(body, head, select_head)) return std::nullopt;
  const auto order_at = static_cast<std::size_t>(last_order->position(0));
  const std::string keys_text = body.substr(order_at + static_cast<std::size_t>(last_order->length(0)));
  std::string keys;
  std::size_t key_count = 0;
  for (const std::string& key : top_level_parts(keys_text)) {
    // ASC and DESC are valid after ORDER BY but not in a select list, so the copied key loses them
    // while keys_text keeps them.
    std::string bare = std::regex_replace(key, direction, "");
    bare.erase(0, bare.find_first_not_of(" \t\r\n"));
    keys += bare + ", ";
    ++key_count;
  }
  const std::size_t limit = std::stoul(tail[1].str());
  const auto head_end = static_cast<std::size_t>(head.length(0));
  std::string rest = body.substr(head_end, order_at - head_end);
  while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
  return KeyedGold{head.str() + keys + rest + " ORDER BY " + keys_text, key_count, limit};
}

// Expects rows sorted by their first key_count columns. With a limit of 2 and keys 9, 8, 8, 7 the
// end moves from 2 to 3, because the third row shares the key of the second, and stops before 7.
// The key columns are then dropped, which leaves the columns the gold had. A limit of 0 keeps no
// row.
ResultSet kept_with_ties(const ResultSet& keyed, std::size_t key_count, std::size_t limit) {
  std::size_t end = std::min(limit, keyed.rows);
  auto same_keys = [&](std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k < key_count && k < keyed.columns.size(); ++k)
      if (keyed.columns[k][a] != keyed.columns[k][b]) return false;
    return true;
  };
  while (end > 0 && end < keyed.rows && same_keys(end - 1, end)) ++end;
  ResultSet out;
  out.rows = end;
  for (std::size_t c = key_count; c < keyed.columns.size(); ++c) {
    out.names.push_back(keyed.names[c]);
    out.columns.emplace_back(keyed.columns[c].begin(), keyed.columns[c].begin() + static_cast<std::ptrdiff_t>(end));
  }
  return out;
}

bool orders_rows(const std::string& gold_sql) {
  static const std::regex order_by(R"(\border\s+by\b)", std::regex::icase);
  return has_limit(gold_sql) || std::regex_search(gold_sql, order_by);
}

// Gives nothing when the answer is right, else the reason it is not. Columns are matched by their
// values, not by name or position, so an answer of id and name satisfies a gold that selects only
// name.
std::optional<std::string> compare_results(const ResultSet& gold, const ResultSet& answer, bool gold_selects_star,
                                           bool ordered) {
  // Needed for a starred gold: its loop over the answer's columns would find nothing to object to
  // when there are none.
  if (answer.columns.empty()) return "the answer has no column";
  if (gold.rows != answer.rows)
    return std::to_string(answer.rows) + " rows, the gold has " + std::to_string(gold.rows);
  auto found_in = [&](const Column& column, const ResultSet& among) {
    return std::any_of(among.columns.begin(), among.columns.end(),
                       [&](const Column& other) { return same_column(column, other, ordered); });
  };
  // A star does not say which columns are wanted, so the test is turned round: the answer may show
  // fewer columns than the gold, but none that the gold lacks.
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

std::string outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::ClaimedRight: return "claimed right";
    case Outcome::ClaimedWrong: return "claimed wrong";
    case Outcome::DeclinedRight: return "declined right";
    case Outcome::DeclinedWrong: return "declined wrong";
  }
  return "";
}

Outcome ScoredAsk::outcome() const {
  if (claimed) return passed ? Outcome::ClaimedRight : Outcome::ClaimedWrong;
  return passed ? Outcome::DeclinedRight : Outcome::DeclinedWrong;
}

void Tally::add(Outcome outcome) {
  switch (outcome) {
    case Outcome::ClaimedRight: ++claimed_right; break;
    case Outcome::ClaimedWrong: ++claimed_wrong; break;
    case Outcome::DeclinedRight: ++declined_right; break;
    case Outcome::DeclinedWrong: ++declined_wrong; break;
  }
}

Tally& Tally::operator+=(const Tally& other) {
  claimed_right += other.claimed_right;
  claimed_wrong += other.claimed_wrong;
  declined_right += other.declined_right;
  declined_wrong += other.declined_wrong;
  return *this;
}

std::string tally_text(const Tally& t) {
  // Adding half the divisor rounds to the nearest percent: 2 of 3 gives (200 + 1) / 3 = 67. With
  // nothing claimed the share is left out, which also avoids dividing by zero.
  const std::string share =
      t.claimed() ? " (" + std::to_string((100 * t.claimed_right + t.claimed() / 2) / t.claimed()) + "%)" : "";
  return "right " + std::to_string(t.right()) + ", claimed " + std::to_string(t.claimed()) + ": " +
         std::to_string(t.claimed_right) + " right" + share + ", " + std::to_string(t.claimed_wrong) +
         " wrong; declined " + std::to_string(t.declined_right + t.declined_wrong) + ": " +
         std::to_string(t.declined_right) + " right, " + std::to_string(t.declined_wrong) + " wrong; of " +
         std::to_string(t.total());
}

// A language, level or band not met before starts from an empty tally. A total added to Score
// needs a line here as well as in add, or sums over several files would miss it.
Score& Score::operator+=(const Score& other) {
  asks.insert(asks.end(), other.asks.begin(), other.asks.end());
  for (const auto& [lang, tally] : other.by_lang) by_lang[lang] += tally;
  for (const auto& [level, tally] : other.by_level) by_level[level] += tally;
  for (const auto& [band, tally] : other.by_band) by_band[band] += tally;
  claimed_wrong_ties += other.claimed_wrong_ties;
  return *this;
}

// The one place where a single ask enters the totals. The move into asks comes last, because the
// lines before it still read from scored.
void Score::add(ScoredAsk scored) {
  by_lang[scored.ask.lang].add(scored.outcome());
  if (!scored.level.empty()) by_level[scored.level].add(scored.outcome());
  by_band[match_band(scored.match)].add(scored.outcome());
  if (scored.tie && scored.outcome() == Outcome::ClaimedWrong) ++claimed_wrong_ties;
  asks.push_back(std::move(scored));
}

// Each band reaches up to the next bound, so 89.5 falls in "80-89" and 0.4 in "1-49". totals_text
// here and print_tables in main.cpp list these labels by hand; one missing there is not printed.
std::string match_band(double match) {
  if (match >= 100) return "100+";
  if (match >= 90) return "90-99";
  if (match >= 80) return "80-89";
  if (match >= 70) return "70-79";
  if (match >= 50) return "50-69";
  if (match > 0) return "1-49";
  return "0";
}

// Writes the asks without the tallies. The keys must stay the same as those score_of_json reads.
std::string scored_asks_json(const std::vector<ScoredAsk>& asks) {
  nlohmann::json out = nlohmann::json::array();
  for (const ScoredAsk& a : asks)
    out.push_back({{"ask", a.ask.ask}, {"lang", a.ask.lang}, {"gold_sql", a.ask.gold_sql}, {"line", a.ask.line},
                   {"passed", a.passed}, {"claimed", a.claimed}, {"why", a.why}, {"sql", a.sql},
                   {"level", a.level}, {"unread", a.unread}, {"match", a.match}, {"tie", a.tie}});
  // Replaced, not refused: an ask or a statement in other bytes than UTF-8
  // still reaches the report.
  return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Builds the tallies again through add, so they cannot disagree with the asks. Text that is not
// JSON, or an ask without a required key, throws.
Score score_of_json(const std::string& text) {
  Score score;
  for (const nlohmann::json& a : nlohmann::json::parse(text)) {
    ScoredAsk scored{{a.at("ask").get<std::string>(), a.at("lang").get<std::string>(),
                      a.at("gold_sql").get<std::string>(), a.at("line").get<int>()}};
    scored.passed = a.at("passed").get<bool>();
    scored.claimed = a.at("claimed").get<bool>();
    scored.why = a.at("why").get<std::string>();
    scored.sql = a.at("sql").get<std::string>();
    scored.level = a.at("level").get<std::string>();
    scored.unread = a.at("unread").get<std::vector<std::string>>();
    scored.match = a.at("match").get<double>();
    // The one key that may be absent, which then reads as no tie.
    scored.tie = a.value("tie", false);
    score.add(std::move(scored));
  }
  return score;
}

// Takes the names in backquotes between the words "**check part**" and the next closing
// parenthesis. With no such words in either README the list is empty.
std::vector<std::string> check_part_in(const std::filesystem::path& folder) {
  // The folder's own README, or the one of the folder that holds it.
  std::string text;
  std::size_t start = std::string::npos;
  // Made absolute first, because a relative folder of a single name has no parent path. A README
  // that cannot be opened reads as empty text, and the search goes on to the next.
  for (const auto& readme : {folder / "README.md", std::filesystem::absolute(folder).parent_path() / "README.md"}) {
    std::ifstream in(readme, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    start = text.find("**check part**");
    if (start != std::string::npos) break;
  }
  if (start == std::string::npos) return {};
  const std::size_t end = text.find(')', start);
  static const std::regex name("`([A-Za-z0-9_]+)`");
  std::vector<std::string> names;
  const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  for (std::sregex_iterator it(part.begin(), part.end(), name), stop; it != stop; ++it) names.push_back((*it)[1]);
  return names;
}

// Maps the exact text of an ask to its level, from two-cell lines. Levels are optional: a folder
// that cannot be listed gives an empty map, and lines of another shape are skipped.
std::map<std::string, std::string> ask_levels_in(const std::filesystem::path& folder) {
  std::map<std::string, std::string> levels;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".txt" && entry.path().filename().string().find("hardness") != std::string::npos)
      files.push_back(entry.path());
  // emplace keeps the first level stored for an ask, so the order of the files decides between two
  // that differ. Sorting makes that choice the same on every run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const auto cells = split_tabs(line);
      if (cells.size() == 2 && !blank(cells[0]) && !blank(cells[1])) levels.emplace(cells[0], cells[1]);
    }
  }
  return levels;
}

namespace {

// True when the answer is every row that ties with the gold's at its LIMIT,
// where the gold keeps fewer: it differs only in which of rows the ask does
// not tell apart were shown.
bool shows_every_tied_row(hostkit::db::Connection& reference, const AskCase& ask, const ResultSet& gold,
                          const ResultSet& answer) {
  const std::optional<KeyedGold> keyed_gold = with_sort_keys_unlimited(ask.gold_sql);
  if (!keyed_gold) return false;
  try {
    const hostkit::db::Result keyed = reference.execute(keyed_gold->sql);
    const ResultSet tied =
        kept_with_ties(result_set(keyed.columns, keyed.rows), keyed_gold->key_count, keyed_gold->limit);
    // With a gold of LIMIT 1 and three rows sharing the top key, tied has 3 rows against 1, and an
    // answer of those three passes. Without more tied rows than the gold keeps there is no tie to
    // report. Order is ignored, since the keys do not fix it among tied rows.
    return tied.rows > gold.rows && !compare_results(tied, answer, selects_star(ask.gold_sql), false);
  } catch (const std::exception&) {
    return false;  // a shape the keys cannot be put before: no tie is claimed
  }
}

}  // namespace

// Scores the asks of one file in the order of the file. The gold always runs on the reference,
// while the answers may come from another copy of the data. A file that cannot be read or a
// reference that cannot be opened throws; a failure within one ask is noted in its why, and the
// next ask follows.
Score score_ask_set(const AskSet& set, const ScoreOptions& options) {
  hostkit::demo::register_demo_models();  // as `zembrota ask` does before answering
  const std::string reference_url = "sqlite:///" + std::filesystem::absolute(set.reference_sqlite).string();
  const std::string ask_url = options.ask_database_url.value_or(reference_url);
  // The reference is read, never written: no journal mode is switched and
  // no file is left beside it.
  auto reference = hostkit::db::Engine(hostkit::db::Url::parse(reference_url + "?mode=ro")).connect();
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
        // Only the last sentence is compared with the gold, but the ask counts as claimed only if
        // all its sentences are.
        const auto& last = answer.sentences.back();
        scored.sql = one_line(last.sql);
        scored.unread = last.unused_words;
        scored.match = last.match_probability;
        // As `zembrota ask` exits 0: every sentence counted as answered.
        scored.claimed = std::all_of(answer.sentences.begin(), answer.sentences.end(),
                                     [](const sqb::NativeSentenceAnswer& s) { return s.claimed; });
        // The claim is already set at this point, so an ask that was claimed but whose last
        // command failed still keeps its claim and is not counted as declined.
        if (last.error)
          scored.why = "no answer: " + *last.error;
        else {
          const ResultSet shown = result_set(last.columns, last.rows);
          // By default row order matters only where the gold has a LIMIT; the option extends this
          // to every gold with an ORDER BY.
          if (auto why = compare_results(gold, shown, selects_star(ask.gold_sql),
                                         options.order_where_the_gold_orders ? orders_rows(ask.gold_sql)
                                                                             : has_limit(ask.gold_sql))) {
            scored.why = *why;
            // A tie does not make the ask pass. It only marks the failure, so that Score::add can
            // count it apart when it was claimed. The rewritten gold is run just for failed asks
            // with a limit.
            scored.tie = has_limit(ask.gold_sql) && shows_every_tied_row(*reference, ask, gold, shown);
            if (scored.tie) scored.why += " (all the rows tied at the gold's limit)";
          } else {
            scored.passed = true;
          }
        }
      }
    } catch (const std::exception& e) {
      scored.why = std::string("error: ") + e.what();
    }
    // Stands after the try block so that an ask that ended in an error still gets its level and is
    // counted in the totals.
    if (options.levels)
      if (auto level = options.levels->find(ask.ask); level != options.levels->end()) scored.level = level->second;
    score.add(std::move(scored));
  }
  return score;
}

std::string totals_text(const Score& score) {
  std::string out;
  Tally all;
  for (const auto& [lang, tally] : score.by_lang) {
    out += lang + ": " + tally_text(tally) + "\n";
    all += tally;
  }
  // Each ask has one language, so the sum over the languages is the sum of all asks. With a single
  // language it would repeat the line above.
  if (score.by_lang.size() > 1) out += "all: " + tally_text(all) + "\n";
  // Easy to hard, the levels a folder names in that order first.
  const std::vector<std::string> known = {"easy", "medium", "hard", "extra"};
  for (const std::string& level : known)
    if (auto it = score.by_level.find(level); it != score.by_level.end())
      out += level + ": " + tally_text(it->second) + "\n";
  // Levels outside the known four are not lost; they follow in alphabetical order, the order of
  // the map.
  for (const auto& [level, tally] : score.by_level)
    if (std::find(known.begin(), known.end(), level) == known.end()) out += level + ": " + tally_text(tally) + "\n";
  // Listed by hand because the map sorts the labels as text, which would put "100+" between "1-49"
  // and "50-69".
  for (const std::string band : {"100+", "90-99", "80-89", "70-79", "50-69", "1-49", "0"})
    if (auto it = score.by_band.find(band); it != score.by_band.end())
      out += "match " + band + ": " + tally_text(it->second) + "\n";
  if (score.claimed_wrong_ties)
    out += "of the claimed wrong, all the rows tied at the gold's limit: " + std::to_string(score.claimed_wrong_ties) +
           "\n";
  return out;
}

}  // namespace zembrota::ask_accuracy
