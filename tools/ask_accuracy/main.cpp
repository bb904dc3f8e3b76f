// ask_accuracy: answers every ask of the asks files of a folder (default
// ../shared/data/askdev beside the source tree) and scores it against its
// gold SQL; one line per ask, then the totals per language.
//   ask_accuracy [--db URL] [--lang en|es] [--sql] [FOLDER | FILE.tsv]
// --db answers the asks on another copy of the data (the gold SQL still runs
// on the reference SQLite file); --sql shows the composed command of every
// ask, not only of the failed ones. Exit status 0, or 1 on an error.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "scoring.h"
#include "build_paths.h"

namespace {

namespace aa = zembrota::ask_accuracy;

int usage(const char* why) {
  std::fprintf(stderr, "ask_accuracy: %s\nusage: ask_accuracy [--db URL] [--lang en|es] [--sql] [FOLDER | FILE.tsv]\n",
               why);
  return 1;
}

std::vector<aa::AskSet> sets_at(const std::filesystem::path& where) {
  if (where.extension() != ".tsv") return aa::ask_sets_in(where);
  aa::AskSet set{where.stem().string(), where, where};
  set.reference_sqlite.replace_extension(".sqlite");
  return {set};
}

}  // namespace

int main(int argc, char** argv) {
  aa::ScoreOptions options;
  bool show_sql = false;
  std::filesystem::path where = aa::default_ask_folder(ZEMBROTA_SOURCE_DIR);
  for (int k = 1; k < argc; ++k) {
    const std::string a = argv[k];
    if ((a == "--db" || a == "--lang") && k + 1 < argc) {
      (a == "--db" ? options.ask_database_url : options.only_lang) = std::string(argv[++k]);
    } else if (a == "--sql") {
      show_sql = true;
    } else if (a.rfind("--", 0) == 0) {
      return usage(("unknown option " + a).c_str());
    } else {
      where = a;
    }
  }
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  try {
    const auto sets = sets_at(where);
    if (sets.empty()) return usage(("no asks file with its .sqlite database in " + where.string()).c_str());
    for (const auto& set : sets) {
      std::printf("== %s\n", set.tsv.string().c_str());
      const aa::Score score = aa::score_ask_set(set, options);
      for (const auto& a : score.asks) {
        std::printf("%s %s  %s", a.passed ? "ok  " : "FAIL", a.ask.lang.c_str(), a.ask.ask.c_str());
        if (!a.passed) std::printf("  -- %s", a.why.c_str());
        if ((!a.passed || show_sql) && !a.sql.empty()) std::printf("\n       SQL: %s", a.sql.c_str());
        std::printf("\n");
      }
      std::printf("%s", aa::totals_text(score).c_str());
      std::fflush(stdout);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ask_accuracy: %s\n", e.what());
    return 1;
  }
  return 0;
}
