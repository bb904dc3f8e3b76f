// ask_accuracy: answers every ask of the asks files of a folder (default
// ../shared/data/askdev beside the source tree) and scores it against its
// gold SQL. Per asks file: the claimed wrong answers first (the worst
// outcome), each with its command and the gold, then one line per ask, then
// the totals per language and per difficulty; with several files, the totals
// of them all at the end.
//   ask_accuracy [--db URL] [--lang en|es] [--sql] [--table] [--jobs N]
//                [--part check|tuning] [--match] [FOLDER | FILE.tsv]
// --db answers the asks on another copy of the data (the gold SQL still runs
// on the reference SQLite file); --sql shows the composed command of every
// ask, not only of the failed ones, and the words a declined ask left
// unexplained; --table prints only the figures, as the rows of the tables
// of docs/accuracy.md; --jobs scores that many asks files at once, each in a
// process of its own (default: one per core); --part keeps the databases
// the folder's README names as its check part, or all the others (the
// tuning part); --match shows the match of each ask's reading, to see which
// readings below a whole match are claimed and how often they are right.
// Where a folder names a check part, the totals of each part
// are printed apart. Exit status 0, or 1 on an error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "build_paths.h"
#include "hostkit/log.h"
#include "scoring.h"
#include "workers.h"

namespace {

namespace aa = zembrota::ask_accuracy;

int usage(const char* why) {
  std::fprintf(stderr,
               "ask_accuracy: %s\nusage: ask_accuracy [--db URL] [--lang en|es] [--sql] [--table] [--jobs N] "
               "[--part check|tuning] [--match] [FOLDER | FILE.tsv]\n",
               why);
  return 1;
}

std::vector<aa::AskSet> sets_at(const std::filesystem::path& where) {
  if (where.extension() != ".tsv") return aa::ask_sets_in(where);
  aa::AskSet set{where.stem().string(), where, where};
  set.reference_sqlite.replace_extension(".sqlite");
  set.reference_sqlite = aa::followed_link(set.reference_sqlite);
  return {set};
}

// Its outcome, as a line's mark: "ok" claimed right, "WRONG" claimed wrong,
// "MISS" declined though right, "no" declined.
const char* mark(aa::Outcome outcome) {
  switch (outcome) {
    case aa::Outcome::ClaimedRight: return "ok   ";
    case aa::Outcome::ClaimedWrong: return "WRONG";
    case aa::Outcome::DeclinedRight: return "MISS ";
    case aa::Outcome::DeclinedWrong: return "no   ";
  }
  return "";
}

void print_ask(const aa::ScoredAsk& a, bool show_sql, bool show_match) {
  std::printf("%s %s  %s", mark(a.outcome()), a.ask.lang.c_str(), a.ask.ask.c_str());
  if (!a.level.empty()) std::printf("  [%s]", a.level.c_str());
  if (show_match) std::printf("  {match %g}", a.match);
  if (!a.passed) std::printf("  -- %s", a.why.c_str());
  if ((!a.passed || show_sql) && !a.sql.empty()) std::printf("\n       SQL: %s", a.sql.c_str());
  if (!a.claimed && !a.unread.empty() && (!a.passed || show_sql)) {
    std::string words;
    for (const std::string& w : a.unread) words += (words.empty() ? "" : ", ") + w;
    std::printf("\n    unread: %s", words.c_str());
  }
  std::printf("\n");
}

void print_claimed_wrong(const aa::Score& score) {
  bool any = false;
  for (const auto& a : score.asks) {
    if (a.outcome() != aa::Outcome::ClaimedWrong) continue;
    if (!any) std::printf("claimed wrong:\n");
    any = true;
    std::printf("  %s  %s%s  -- %s\n       SQL: %s\n      gold: %s\n", a.ask.lang.c_str(), a.ask.ask.c_str(),
                a.level.empty() ? "" : ("  [" + a.level + "]").c_str(), a.why.c_str(), a.sql.c_str(),
                a.ask.gold_sql.c_str());
  }
}

aa::Tally tally_of(const std::map<std::string, aa::Tally>& tallies, const std::string& key) {
  auto it = tallies.find(key);
  return it == tallies.end() ? aa::Tally{} : it->second;
}

// "39/40 | 36 | 0": right of all, claimed right, claimed wrong.
std::string figures_cells(const aa::Tally& t) {
  return std::to_string(t.right()) + "/" + std::to_string(t.total()) + " | " + std::to_string(t.claimed_right) +
         " | " + std::to_string(t.claimed_wrong);
}

// The row docs/accuracy.md states for an asks file (read back by the test).
std::string file_row(const std::string& name, const aa::Score& score) {
  return "| `" + name + ".tsv` | " + figures_cells(tally_of(score.by_lang, "en")) + " | " +
         figures_cells(tally_of(score.by_lang, "es")) + " |\n";
}

std::string percent(int part, int whole) { return whole ? std::to_string((100 * part + whole / 2) / whole) + "%" : "-"; }

void print_tables(const std::string& file_rows, const aa::Score& all) {
  std::printf("| asks file | English right | claimed right | claimed wrong | Spanish right | claimed right | claimed wrong |\n"
              "|---|---|---|---|---|---|---|\n%s",
              file_rows.c_str());
  std::printf("\n| asks | right | claimed | claimed right | claimed wrong | declined right | declined wrong |\n"
              "|---|---|---|---|---|---|---|\n");
  auto row = [](const std::string& what, const aa::Tally& t) {
    std::printf("| %s | %d/%d | %d | %d (%s) | %d | %d | %d |\n", what.c_str(), t.right(), t.total(), t.claimed(),
                t.claimed_right, percent(t.claimed_right, t.claimed()).c_str(), t.claimed_wrong, t.declined_right,
                t.declined_wrong);
  };
  for (const auto& [lang, tally] : all.by_lang) row(lang == "en" ? "English" : lang == "es" ? "Spanish" : lang, tally);
  for (const std::string level : {"easy", "medium", "hard", "extra"})
    if (all.by_level.count(level)) row("English, " + level, all.by_level.at(level));
  for (const std::string band : {"100+", "90-99", "80-89", "70-79", "50-69", "1-49", "0"})
    if (all.by_band.count(band)) row("match " + band, all.by_band.at(band));
  if (all.claimed_wrong_ties)
    std::printf("\nOf the claimed wrong, %d show all the rows tied at the gold's limit.\n", all.claimed_wrong_ties);
}

// The sets of the part asked for: the folder's check part, the others, or
// all of them.
std::vector<aa::AskSet> sets_of_part(std::vector<aa::AskSet> sets, const std::vector<std::string>& check,
                                     const std::string& part) {
  if (part.empty()) return sets;
  auto in_check = [&](const aa::AskSet& set) { return std::find(check.begin(), check.end(), set.name) != check.end(); };
  std::erase_if(sets, [&](const aa::AskSet& set) { return in_check(set) != (part == "check"); });
  return sets;
}

}  // namespace

int main(int argc, char** argv) {
  aa::ScoreOptions options;
  bool show_sql = false, table = false, show_match = false;
  std::string part, worker_out;
  int jobs = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::string> passed_args;
  std::filesystem::path where = aa::default_ask_folder(ZEMBROTA_SOURCE_DIR);
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    const bool has_value = k + 1 < argc;
    if ((a == "--db" || a == "--lang") && has_value) {
      (a == "--db" ? options.ask_database_url : options.only_lang) = std::string(argv[++k]);
      passed_args.insert(passed_args.end(), {a, argv[k]});
    } else if (a == "--jobs" && has_value) {
      jobs = std::atoi(argv[++k]);
      if (jobs < 1) return usage("--jobs needs a number of at least 1");
    } else if (a == "--part" && has_value) {
      part = argv[++k];
      if (part != "check" && part != "tuning") return usage("--part is check or tuning");
    } else if (a == "--worker" && has_value) {
      worker_out = argv[++k];
    } else if (a == "--sql") {
      show_sql = true;
    } else if (a == "--match") {
      show_match = true;
    } else if (a == "--table") {
      table = true;
    } else if (a.rfind("--", 0) == 0) {
      return usage(("unknown option " + a).c_str());
    } else {
      where = a;
    }
  }
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  try {
    const std::filesystem::path folder = std::filesystem::is_directory(where) ? where : where.parent_path();
    const auto levels = aa::ask_levels_in(folder);
    options.levels = &levels;
    if (!worker_out.empty()) {
      const auto sets = sets_at(where);
      if (sets.size() != 1) return usage("a worker scores one asks file");
      return aa::run_worker(sets.front(), options, worker_out);
    }
    const std::vector<std::string> check = aa::check_part_in(folder);
    const auto sets = sets_of_part(sets_at(where), check, part);
    if (sets.empty()) return usage(("no asks file with its .sqlite database in " + where.string()).c_str());
    aa::Score all, check_score, tuning_score;
    std::string file_rows, check_rows, tuning_rows;
    auto report = [&](const aa::AskSet& set, const aa::Score& score) {
      all += score;
      file_rows += file_row(set.name, score);
      const bool in_check = std::find(check.begin(), check.end(), set.name) != check.end();
      (in_check ? check_score : tuning_score) += score;
      (in_check ? check_rows : tuning_rows) += file_row(set.name, score);
      if (table) return;
      std::printf("== %s\n", set.tsv.string().c_str());
      print_claimed_wrong(score);
      for (const auto& a : score.asks) print_ask(a, show_sql, show_match);
      std::printf("%s", aa::totals_text(score).c_str());
      std::fflush(stdout);
    };
    aa::score_in_workers(sets, {.jobs = jobs, .passed_args = passed_args}, report);
    // Both parts apart where the folder names a check part and both are here.
    const bool by_part = !check_score.asks.empty() && !tuning_score.asks.empty();
    if (table) {
      if (by_part) {
        std::printf("Tuning part\n\n");
        print_tables(tuning_rows, tuning_score);
        std::printf("\nCheck part\n\n");
        print_tables(check_rows, check_score);
        std::printf("\nBoth parts\n\n");
      }
      print_tables(file_rows, all);
    } else if (sets.size() > 1) {
      if (by_part) {
        std::printf("== tuning part\n%s", aa::totals_text(tuning_score).c_str());
        std::printf("== check part (%zu asks files)\n%s", check.size(), aa::totals_text(check_score).c_str());
      }
      std::printf("== all %zu asks files\n%s", sets.size(), aa::totals_text(all).c_str());
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ask_accuracy: %s\n", e.what());
    return 1;
  }
  return 0;
}
