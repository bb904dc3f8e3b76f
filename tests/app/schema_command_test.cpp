// `zembrota schema`: the text and JSON shapes, and the vocabulary file it
// names, which is the one the engine reads (../config/synonyms/ beside the
// working directory before the packaged copy).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/run_zembrota.h"
#include "hostkit/db.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The command runs one level below the temporary directory, so ../config resolves inside it, where
// nothing exists, and the packaged vocabulary is chosen.
TEST(SchemaCommand, TextNamesTheSourceTheOverridesAndThePackagedVocabulary) {
  testsupport::TempDir tmp;
  const fs::path work = tmp.path() / "work";
  fs::create_directories(work);
  apptest::Outcome run = apptest::run_zembrota({"schema"}, work);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(run.out.rfind("Schema of the host's models (locale: en)\n", 0), 0u) << run.out.substr(0, 200);
  EXPECT_NE(run.out.find("\nOverrides file: none"), std::string::npos);
  const std::string packaged = "src/modules/nlp/config/synonyms/synonyms_en.csv\n";
  const std::size_t line = run.out.find("\nVocabulary file: ");
  ASSERT_NE(line, std::string::npos) << run.out.substr(0, 400);
  // The match begins at the newline before the label, so the search for the line's end starts one
  // character later.
  const std::size_t end = run.out.find('\n', line + 1);
  // Only the tail of the path is compared, since its beginning depends on where the sources lie.
  // The expected text has 48 characters with its newline, so the slice runs from end - 47 through
  // end.
  EXPECT_EQ(run.out.substr(end + 1 - packaged.size(), packaged.size()), packaged);
  for (const char* title : {"\nEntity types (", "\nEntity attributes (", "\nRelations ("})
    EXPECT_NE(run.out.find(title), std::string::npos) << title;
}

TEST(SchemaCommand, JsonNamesTheVocabularyBesideTheWorkingDirectoryWhenItIsThere) {
  testsupport::TempDir tmp;
  const fs::path work = tmp.path() / "work";
  // Seen from work, this is ../config/synonyms/synonyms_es.csv, matching the --lang es passed
  // below.
  const fs::path vocabulary = tmp.path() / "config" / "synonyms" / "synonyms_es.csv";
  fs::create_directories(work);
  fs::create_directories(vocabulary.parent_path());
  // The temporary stream is closed at the end of this statement, so the header row is on disk
  // before the command starts.
  std::ofstream(vocabulary) << "term,synonym,keyword_type,interpretation\n";
  apptest::Outcome run = apptest::run_zembrota({"schema", "--lang", "es", "--json"}, work);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // ordered_json keeps the keys as printed; plain json would sort them, and the comparison below
  // could not check their order.
  const auto j = nlohmann::ordered_json::parse(run.out);
  std::vector<std::string> keys;
  for (const auto& [key, _] : j.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"source", "locale", "overrides", "vocabulary", "entity_types",
                                            "entity_attributes", "relations", "schema_words"}));
  EXPECT_EQ(j["locale"], "es");
  // The printed path is compared with the resolved one, free of symbolic links and dot segments.
  EXPECT_EQ(fs::path(j["vocabulary"].get<std::string>()), fs::weakly_canonical(vocabulary));
  EXPECT_FALSE(j["entity_types"].empty());
}

// The words of a reflected schema are those asks are read with: a word of
// the lexicon that the database stores as a value is none of them.
TEST(SchemaCommand, TheSchemasWordsLeaveOutTheStoredValues) {
  testsupport::TempDir tmp;
  const std::string file = (tmp.path() / "fleet.db").string();
  // Each call starts a new process on the database file, so it sees just what has been committed
  // by then.
  const auto lexical_words = [&] {
    const apptest::Outcome run = apptest::run_zembrota({"schema", "--json", "--db", "sqlite:///" + file}, tmp.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
    std::vector<std::string> out;
    const auto j = nlohmann::json::parse(run.out);
    for (const auto& row : j["schema_words"])
      if (row["interpretation"] == "lexicon") out.push_back(row["synonym"].get<std::string>());
    return out;
  };
  const auto has = [](const std::vector<std::string>& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  };
  auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + file)).connect();
  c->execute("CREATE TABLE freighters (freighter_id INTEGER PRIMARY KEY, freighter_name TEXT)");
  c->execute("CREATE TABLE craft (craft_id INTEGER PRIMARY KEY, kind TEXT)");
  c->commit();
  // Before any row exists the plural must be among the lexicon's words; this proves that its later
  // absence comes from the stored value.
  if (!has(lexical_words(), "cargo ships")) GTEST_SKIP() << "no lexicon (build target lexicon)";
  c->execute("INSERT INTO craft VALUES (1, 'cargo ships')");
  c->commit();
  const auto words = lexical_words();
  // Only the exact stored text is dropped: the plural goes, while the singular, stored nowhere,
  // remains.
  EXPECT_FALSE(has(words, "cargo ships"));
  EXPECT_TRUE(has(words, "cargo ship"));
}

// Names read from a database may hold bytes that are no UTF-8 (SQLite keeps
// whatever it is given): the JSON output replaces them and stays valid.
TEST(SchemaCommand, JsonReplacesInvalidUtf8InReflectedNames) {
  testsupport::TempDir tmp;
  const std::string file = (tmp.path() / "latin1.db").string();
  {
    auto c = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + file)).connect();
    // Neither byte is valid here: 0xE9 opens a three-byte sequence that never continues, and 0xFF
    // occurs nowhere in UTF-8.
    c->execute("CREATE TABLE \"caf\xe9\" (id INTEGER PRIMARY KEY, \"nom\xff\" TEXT)");
    c->commit();
  }
  const apptest::Outcome run = apptest::run_zembrota({"schema", "--json", "--db", "sqlite:///" + file}, tmp.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // accept returns false on malformed text, invalid UTF-8 included, where parse would throw, so a
  // failure can show the output.
  ASSERT_TRUE(nlohmann::json::accept(run.out)) << run.out;
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character, here standing in for the one
  // bad byte after "caf".
  EXPECT_NE(run.out.find("caf\xEF\xBF\xBD"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("nom\xEF\xBF\xBD"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\xff'), std::string::npos);
}

}  // namespace
