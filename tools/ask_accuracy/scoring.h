// Scoring of asks against gold SQL on a database the system was not built
// beside: every ask of a tab-separated file (ask, language, gold SQL) is
// answered the way `zembrota ask --db URL --lang L` answers it, the gold SQL
// runs on the reference database, and the two result sets are compared:
//   - the row counts agree;
//   - every gold column, as a multiset of values, is one of the answer's
//     columns (numbers rounded to 2 decimals, dates and times as text);
//   - for a gold "SELECT *" (a "list the X" ask) it is enough that every
//     column of the answer is one of the gold columns;
//   - order counts only where the gold SQL has a LIMIT (or, when asked,
//     wherever it orders its rows).
// A wrong answer that shows every row tied at the gold's LIMIT is still
// wrong, but counted apart: it tells a plainly wrong answer from one that
// showed all of rows the ask does not tell apart.
// The program tools/ask_accuracy and the CI test share this unit.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zembrota::ask_accuracy {

struct AskCase {
  std::string ask;
  std::string lang;
  std::string gold_sql;
  int line = 0;
};

// The asks of one file: "ask<TAB>lang<TAB>gold SQL" a line; blank lines and
// lines starting with "#" are skipped. Throws std::runtime_error naming the
// line of a malformed entry or an unreadable file.
std::vector<AskCase> read_ask_file(const std::filesystem::path& tsv);

// The development asks: shared/data/askdev beside the source tree, or beside
// a folder above it (a work tree kept further down); the first of these that
// exists, else the one beside the source tree.
std::filesystem::path default_ask_folder(const std::filesystem::path& source_dir);

// The accuracy figures docs/accuracy.md states for an asks file: its table row
// "| `NAME.tsv` | 39/40 | 38 | 0 | 16/20 | 15 | 1 |" gives, for English and
// then Spanish, the asks answered rightly of all, the claimed answers that
// are right and the claimed answers that are wrong.
struct StatedFigures {
  int en_passed = 0, en_total = 0, en_claimed_right = 0, en_claimed_wrong = 0;
  int es_passed = 0, es_total = 0, es_claimed_right = 0, es_claimed_wrong = 0;
};
std::optional<StatedFigures> stated_figures(const std::filesystem::path& readme, const std::string& set_name);

// The asks files of a folder (*.tsv, by name) with their reference databases
// (the SQLite file of the same stem beside each).
struct AskSet {
  std::string name;                        // the asks file's stem
  std::filesystem::path tsv;
  std::filesystem::path reference_sqlite;
};
// A database file that holds only the path of another (a link left as a
// file where links could not be made) is the file it names.
std::vector<AskSet> ask_sets_in(const std::filesystem::path& folder);
std::filesystem::path followed_link(const std::filesystem::path& file);

// One result column as compared: its values in normal form, in row order.
using Column = std::vector<std::string>;
struct ResultSet {
  std::vector<std::string> names;
  std::vector<Column> columns;
  std::size_t rows = 0;
};

// Why the answer does not match the gold result; none when it does.
std::optional<std::string> compare_results(const ResultSet& gold, const ResultSet& answer, bool gold_selects_star,
                                           bool ordered);
// True for a gold command of the form SELECT * / SELECT x.* ...
bool selects_star(const std::string& gold_sql);
// True when the gold command has a LIMIT.
bool has_limit(const std::string& gold_sql);
// A gold command "SELECT cols FROM ... ORDER BY keys LIMIT n" as the command
// that gives its sort keys before its own columns, with no limit: "SELECT
// keys, cols FROM ... ORDER BY keys", with how many keys lead and the limit
// it had. None for another shape.
struct KeyedGold {
  std::string sql;
  std::size_t key_count = 0;
  std::size_t limit = 0;
};
std::optional<KeyedGold> with_sort_keys_unlimited(const std::string& gold_sql);
// The rows of a result whose first `key_count` columns are sort keys, cut
// after the first `limit` rows and every later row that ties with the last of
// them on every key, and without the key columns.
ResultSet kept_with_ties(const ResultSet& keyed, std::size_t key_count, std::size_t limit);
// True when the row order of the gold command's result counts: it has an
// ORDER BY or a LIMIT.
bool orders_rows(const std::string& gold_sql);
// The normal form of one value's text: a number as "%.2f", an ISO date-time
// with a blank between date and time, anything else as it is; "NULL" for none.
std::string normal_value(const std::optional<std::string>& text, bool is_number);

// What became of one ask: answered rightly or not, and claimed (counted as
// answered: exit 0, the card shown as an answer) or declined. A claimed wrong
// answer is the worst outcome; a declined right one is a missed answer.
enum class Outcome { ClaimedRight, ClaimedWrong, DeclinedRight, DeclinedWrong };
std::string outcome_name(Outcome outcome);

// The outcomes of a group of asks, counted.
struct Tally {
  int claimed_right = 0, claimed_wrong = 0, declined_right = 0, declined_wrong = 0;
  void add(Outcome outcome);
  Tally& operator+=(const Tally& other);
  int right() const { return claimed_right + declined_right; }
  int claimed() const { return claimed_right + claimed_wrong; }
  int total() const { return claimed() + declined_right + declined_wrong; }
};
// "right 12, claimed 10: 9 right (90%), 1 wrong; declined 30: 3 right, 27 wrong; of 42"
std::string tally_text(const Tally& tally);

struct ScoredAsk {
  AskCase ask;
  bool passed = false;   // the rows are right, claimed or not
  bool claimed = false;  // the system counted the ask as answered
  std::string why;   // "" when passed
  std::string sql;   // the command the system composed for the last sentence
  std::string level; // the ask's difficulty where the folder states one; "" otherwise
  // The words of the last sentence its answer left unexplained (why a right
  // statement was declined).
  std::vector<std::string> unread;
  // The match of the last sentence's reading (0-100+; 0 when none was read).
  double match = 0.0;
  // A wrong answer that shows every row tied with the gold's at its LIMIT:
  // the gold kept some of rows that the ask does not tell apart.
  bool tie = false;
  Outcome outcome() const;
};

// The match band an ask's reading falls in ("90-99", "100+", ...): claimed
// answers are counted per band so that the answering threshold can be
// checked against how often each band is right.
std::string match_band(double match);

struct Score {
  std::vector<ScoredAsk> asks;
  // Per language ("en", "es").
  std::map<std::string, Tally> by_lang;
  // Per difficulty of the asks that have one ("easy", "medium", ...).
  std::map<std::string, Tally> by_level;
  // Per match band of the last sentence's reading (match_band).
  std::map<std::string, Tally> by_band;
  // The claimed wrong answers that are ties (ScoredAsk::tie).
  int claimed_wrong_ties = 0;
  Score& operator+=(const Score& other);
  // Counts one scored ask into the tallies and keeps it.
  void add(ScoredAsk scored);
};

// A scored ask as JSON and back, for a worker process to hand its set's
// asks to the one that prints them.
std::string scored_asks_json(const std::vector<ScoredAsk>& asks);
Score score_of_json(const std::string& text);

// The databases a folder's README (or its parent's) names as its check part: a held-out part
// whose figures are measured and reported apart, never read to decide what
// to build. The README says "... **check part** is the N databases `a`,
// `b`, ... (M questions)"; none when it names none.
std::vector<std::string> check_part_in(const std::filesystem::path& folder);

// The difficulty of the asks of a folder: every "*hardness*.txt" file in it,
// one "ask<TAB>level" a line; the first level of an ask stands.
std::map<std::string, std::string> ask_levels_in(const std::filesystem::path& folder);

struct ScoreOptions {
  // The database the asks are answered on; none: the reference file itself.
  std::optional<std::string> ask_database_url;
  // Only asks of this language; none: all.
  std::optional<std::string> only_lang;
  // True: row order counts wherever the gold SQL orders (ORDER BY), not only
  // under a LIMIT.
  bool order_where_the_gold_orders = false;
  // The difficulty of asks by their text (ask_levels_in); null: none.
  const std::map<std::string, std::string>* levels = nullptr;
};

// Answers and scores every ask of the set. The gold SQL always runs on the
// reference SQLite file; the asks run on `ask_database_url` when given (a
// copy of the same data on another server).
Score score_ask_set(const AskSet& set, const ScoreOptions& options = {});

// The totals, one language a line, then one difficulty a line, then one
// match band a line:
// "en: right 12, claimed 10: 9 right (90%), 1 wrong; ...", and the claimed
// wrong answers that are ties, where there are any.
std::string totals_text(const Score& score);

}  // namespace zembrota::ask_accuracy
