// The synonyms table: the file format (a table of inputs and the cells they
// give), the host copy over the packaged template, the cache per file and
// modification time, failures that give the empty table, and the writer's
// round trip.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "schema_test_support.h"
#include "support/test_support.h"

using namespace zembrota::schema_loader;
using testsupport::ScopedCwd;
using testsupport::ScopedEnv;
using testsupport::TempDir;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Cells are fetched by column name in the order of SYNONYMS_COLUMNS(), so two tables compare by
// content alone and a failed EXPECT_EQ prints the cells. A table without rows gives an empty list.
Rows rows_of(const zembrota::Frame& table) {
  Rows rows;
  for (std::size_t r = 0; r < table.rows(); ++r) {
    std::vector<std::string> row;
    for (const auto& name : SYNONYMS_COLUMNS()) row.push_back(table.at(r, name).as_text());
    rows.push_back(row);
  }
  return rows;
}

// One file text with the rows it must give; `what` only labels the case in failure messages.
struct FormatCase {
  const char* what;
  std::string text;
  Rows rows;
};

// Data rows are fitted to four cells by position, whatever the header calls them. In
// "red,crimson#,colour,more" the unquoted # drops the rest of the line, which leaves "red" and
// "crimson", and padding adds two empty cells. Inside quotes the same # is plain text.
TEST(SynonymsFormat, ReadsCellsByTheFormatRules) {
  const FormatCase cases[] = {
      {"header and rows", "term,synonym,keyword_type,interpretation\ncount,how many,attribute_aggregate_modifier,\n",
       {{"count", "how many", "attribute_aggregate_modifier", ""}}},
      {"CRLF line ends", "a,b,c,d\r\nx,y,z,w\r\n", {{"x", "y", "z", "w"}}},
      {"three-column file gets an empty interpretation", "term,synonym,keyword_type\nsum,total,attribute_aggregate_modifier\n",
       {{"sum", "total", "attribute_aggregate_modifier", ""}}},
      {"six columns keep the first four by position", "q,w,e,r,t,y\n1,2,3,4,5,6\n", {{"1", "2", "3", "4"}}},
      {"header labels are ignored", "término,sinónimo,tipo,x\nsuma,total,t,\n", {{"suma", "total", "t", ""}}},
      {"comments and blank lines anywhere", "# top\n\n  \t\nterm,synonym,keyword_type,interpretation\n# mid\nx,y,z,\n\n# end\n",
       {{"x", "y", "z", ""}}},
      {"quoted cells keep commas, # and line breaks",
       "t,s,k,i\nbig,\"large, huge\",entity_type,\"Vorodov the order\nwhich has # marks\"\n",
       {{"big", "large, huge", "entity_type", "Vorodov the order\nwhich has # marks"}}},
      {"doubled quotes", "t,s,k,i\n\"say \"\"hi\"\"\",x,y,\n", {{"say \"hi\"", "x", "y", ""}}},
      {"an unquoted # ends the row", "t,s,k,i\nred,crimson#,colour,more\n", {{"red", "crimson", "", ""}}},
      {"cells are taken as written", "t,s,k,i\nNA,null,nan, padded \n", {{"NA", "null", "nan", " padded "}}},
      {"short rows are padded", "t,s,k,i\nonly\n", {{"only", "", "", ""}}},
      {"an empty row of separators is a row", "t,s,k,i\n,,,\n", {{"", "", "", ""}}},
      {"header only", "term,synonym,keyword_type,interpretation\n", {}},
      {"byte-order mark", "\xEF\xBB\xBFt,s,k,i\na,b,c,d\n", {{"a", "b", "c", "d"}}},
  };
  for (const auto& c : cases) {
    // The same two checks run for each case, so the trace is what tells which one failed.
    SCOPED_TRACE(c.what);
    zembrota::Frame table = parse_synonyms_csv(c.text);
    // The column names are the fixed ones even when the file's header is "q,w,e,r,t,y" or no data
    // row follows.
    EXPECT_EQ(table.column_names(), SYNONYMS_COLUMNS());
    EXPECT_EQ(rows_of(table), c.rows);
  }
}

TEST(SynonymsFormat, UnreadableFilesNameTheProblem) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "no header row"},
      {"# only a comment\n\n", "no header row"},
      {"a,b\n1,2,3\n", "line 2: 3 cells where the header row has 2"},
      {"a,b\n\"open,x\n", "line 2: a quoted cell is never closed"},
      {"a,b\n\xff\xfe,x\n", "not UTF-8"},
  };
  for (const auto& [text, problem] : cases) {
    // A try block instead of EXPECT_THROW, because the message itself is checked below.
    try {
      parse_synonyms_csv(text, "synonyms_xx.csv");
      // Reached only when the parse returned without throwing.
      ADD_FAILURE() << "no error for " << text;
    } catch (const SynonymsFileError& e) {
      EXPECT_NE(std::string(e.what()).find(problem), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("synonyms_xx.csv"), std::string::npos);
    }
  }
}

// The rows hold what plain joining with commas would break: a comma, a #, doubled quotes, a line
// break inside a cell, and a row of empty cells.
TEST(SynonymsFormat, WrittenFilesReadBackWithTheSameCells) {
  zembrota::Frame table = parse_synonyms_csv(
      "t,s,k,i\n"
      "plain,word,entity_type,\n"
      "comma,\"a, b\",attribute,\n"
      "hash,\"c#\",chart_type,\n"
      "quote,\"say \"\"x\"\"\",k,\n"
      "multi,line,colloquial_term,\"Vorodov the order\nwhich has a total over 100\"\n"
      ",,,\n");
  std::string written = format_synonyms_csv(table, "en");
  // Only the text before the first line break is compared, which is the comment line carrying the
  // locale given to the writer.
  EXPECT_EQ(written.substr(0, written.find('\n')),
            "# synonyms (locale: en) -- keyword vocabulary for the deterministic NL parser.");
  // A # in one cell makes the writer quote the whole row, empty cell included; a comma, as in the
  // next check, quotes just the cell that holds it.
  EXPECT_NE(written.find("\"hash\",\"c#\",\"chart_type\",\"\"\n"), std::string::npos) << written;
  EXPECT_NE(written.find("\ncomma,\"a, b\",attribute,\n"), std::string::npos) << written;
  EXPECT_EQ(rows_of(parse_synonyms_csv(written)), rows_of(table));
}

// A working directory "work" beside the host's config folder, and a private
// packaged folder.
class SynonymsFiles : public ::testing::Test {
 protected:
  // Writes a file below the temporary folder and gives it a later modification time than the files
  // written before it. The cache tells versions of a file by that time, and two quick writes could
  // otherwise share one.
  std::filesystem::path write(const std::string& relative, const std::string& text) {
    auto path = dir.write(relative, text);
    static int tick = 0;
    // Must follow the write, which sets the time itself. The counter is static, so it keeps
    // growing across tests: the first file is stamped one second ahead of the clock, the second
    // two seconds.
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++tick));
    return path;
  }
  // Relative to the temporary folder, not to the working directory "work", which lies one level
  // below it.
  std::string host(const std::string& locale) { return "config/synonyms/synonyms_" + locale + ".csv"; }
  std::string packaged(const std::string& locale) { return "pkg/src/modules/nlp/config/synonyms/synonyms_" + locale + ".csv"; }

  // Declared first because the two members below take their paths from it; members are destroyed
  // in reverse order, so it also outlives them.
  TempDir dir;
  ScopedEnv home{"ZEMBROTA_HOME", (dir.path() / "pkg").string()};
  // The comma operator creates the folder first, drops that result and passes on the path, so the
  // folder exists before it is entered.
  ScopedCwd cwd{(std::filesystem::create_directories(dir.path() / "work"), dir.path() / "work")};
};

TEST_F(SynonymsFiles, HostPathIsAbsoluteAndNormalised) {
  EXPECT_EQ(host_synonyms_path("es"), (dir.path() / "config/synonyms/synonyms_es.csv").lexically_normal().string());
  // The directory id is appended to the assets folder without a separator: "../cfg" and "voc",
  // taken from "work", give "cfgvoc" beside it.
  EXPECT_EQ(host_synonyms_path("es", {.df_dir_id = "voc", .assets_dir = "../cfg"}),
            (dir.path() / "cfgvoc/synonyms_es.csv").lexically_normal().string());
  EXPECT_THROW(host_synonyms_path("../../x"), InvalidLocaleError);
  // A bad locale throws here too, unlike a missing or malformed file, which gives the empty table.
  EXPECT_THROW(initialize_synonyms("es/../../x", nullptr), InvalidLocaleError);
}

TEST_F(SynonymsFiles, TemplateUntilTheHostHasItsOwnCopy) {
  write(packaged("qa"), "t,s,k,i\nshow,display,action_to_execute,\n");
  auto from_template = initialize_synonyms("qa", nullptr);
  EXPECT_EQ(rows_of(*from_template), (Rows{{"show", "display", "action_to_execute", ""}}));
  // Equal addresses show that the second call returned the cached table and did not parse again.
  EXPECT_EQ(from_template.get(), initialize_synonyms("qa", nullptr).get());
  // The cache is not reset here; the host's file wins as soon as it exists.
  write(host("qa"), "t,s,k,i\nshow,present,action_to_execute,\n");
  auto from_host = initialize_synonyms("qa", nullptr);
  EXPECT_EQ(rows_of(*from_host), (Rows{{"show", "present", "action_to_execute", ""}}));
  std::filesystem::remove(dir.path() / host("qa"));
  EXPECT_EQ(initialize_synonyms("qa", nullptr).get(), from_template.get());  // the template's entry again
}

TEST_F(SynonymsFiles, RewrittenFileIsReadAgainAndOldHoldersKeepTheirTable) {
  write(host("qb"), "t,s,k,i\na,b,c,\n");
  auto first = initialize_synonyms("qb", nullptr);
  write(host("qb"), "t,s,k,i\nx,y,z,\n");
  auto second = initialize_synonyms("qb", nullptr);
  // `first` still holds its table, so the new one cannot reuse its address, and the comparison is
  // reliable.
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(rows_of(*first), (Rows{{"a", "b", "c", ""}}));
  EXPECT_EQ(rows_of(*second), (Rows{{"x", "y", "z", ""}}));
}

TEST_F(SynonymsFiles, MissingFileGivesTheEmptyTableCachedLikeARead) {
  // Capturing starts before the first call, since the messages of that call are checked.
  schematest::LogCapture log;
  auto first = initialize_synonyms("qc", nullptr);
  EXPECT_EQ(first->column_names(), SYNONYMS_COLUMNS());
  EXPECT_EQ(first->rows(), 0u);
  EXPECT_TRUE(log.contains("An error has occurred in initialize_synonyms, no synonyms file found for locale: qc"));
  EXPECT_TRUE(log.contains("no file found named:"));
  EXPECT_TRUE(log.contains("Created the synonyms DataFrame in cache for the first time, loaded from file:"));
  EXPECT_EQ(initialize_synonyms("qc", nullptr).get(), first.get());
  EXPECT_TRUE(log.contains("Retrieved the existing synonyms DataFrame in memory."));
  // The cached empty table must not hide a file that appears later.
  write(host("qc"), "t,s,k,i\nnow,there,k,\n");
  EXPECT_EQ(initialize_synonyms("qc", nullptr)->rows(), 1u);
}

TEST_F(SynonymsFiles, MalformedFileGivesTheEmptyTable) {
  // parse_synonyms_csv throws on this same text; initialize_synonyms turns that into a table
  // without rows.
  write(host("qd"), "a,b\n1,2,3\n");
  EXPECT_EQ(initialize_synonyms("qd", nullptr)->rows(), 0u);
}

TEST_F(SynonymsFiles, WithoutCachingEveryCallReads) {
  write(host("qe"), "t,s,k,i\na,b,c,\n");
  auto cached = initialize_synonyms("qe", nullptr);
  // Built after the cached call, so that call's own "Created" message cannot make the check below
  // fail.
  schematest::LogCapture log;
  auto fresh = initialize_synonyms("qe", nullptr, {.cache_synonyms = false});
  EXPECT_NE(fresh.get(), cached.get());
  EXPECT_FALSE(log.contains("Created the synonyms DataFrame in cache"));
  EXPECT_EQ(initialize_synonyms("qe", nullptr).get(), cached.get());  // the entry was left alone
}

// Each accented synonym's spelling without its acute accents, once, unless a
// synonym anywhere in the list (before or after it) is spelled so already.
TEST(SynonymsFormat, SpellingsWithoutAccentsOnceAndOnlyWhenNew) {
  using Spellings = std::vector<std::pair<std::size_t, std::string>>;
  struct Case {
    std::vector<std::string> synonyms;
    // Each pair is the position of the accented synonym in the list and its spelling without
    // accents.
    Spellings spellings;
  };
  // "cuántos", "cuantós" and "cuántós" all lose their accents to "cuantos", so only position 0 is
  // listed. "mínimo" gives nothing because "minimo" stands later in the list. Capitals stay
  // capitals, and "ñ" and "ü" are left as they are.
  const Case cases[] = {
      {{}, {}},
      {{"suma", "total de"}, {}},
      {{"acción", "película", "peli"}, {{0, "accion"}, {1, "pelicula"}}},
      {{"cuántos", "cuantos"}, {}},
      {{"cuantos", "cuántos"}, {}},
      {{"cuántos", "cuantós", "cuántós"}, {{0, "cuantos"}}},
      {{"Él", "ÁREA total", "fecha de creación"}, {{0, "El"}, {1, "AREA total"}, {2, "fecha de creacion"}}},
      {{"año", "pingüino", "niño pequeño"}, {}},
      {{"años de acción"}, {{0, "años de accion"}}},
      {{"mínimo", "número", "minimo"}, {{1, "numero"}}},
  };
  for (const auto& c : cases) {
    std::string listed;
    for (const auto& s : c.synonyms) listed += s + "|";
    EXPECT_EQ(spellings_without_accents(c.synonyms), c.spellings) << listed;
  }
}

// Spanish is typed without its accents: the road's table also holds each
// accented synonym without them, unless that spelling is a synonym already;
// "ñ" is a letter of its own. Writers of asks see the file's rows only.
TEST_F(SynonymsFiles, SpanishSynonymsAlsoFoundWithoutTheirAccents) {
  write(host("es"),
        "t,s,k,i\ncount,cuántos,attribute_aggregate_modifier,\nchart_modifier,gráfica,object_modifier,\n"
        "chart,grafica,action_to_execute,\nyear,año,attribute,\n");
  const Rows as_written = {{"count", "cuántos", "attribute_aggregate_modifier", ""},
                           {"chart_modifier", "gráfica", "object_modifier", ""},
                           {"chart", "grafica", "action_to_execute", ""},
                           {"year", "año", "attribute", ""}};
  Rows respelled = as_written;
  // Only "cuántos" adds a row, at the end and with its own term and type. "gráfica" adds none
  // because "grafica" is already a synonym, though of another term, and "año" has no acute accent.
  respelled.push_back({"count", "cuantos", "attribute_aggregate_modifier", ""});
  EXPECT_EQ(rows_of(*initialize_synonyms("es", nullptr)), respelled);
  // The file is unchanged between these calls, so its path and time alone could not tell the two
  // tables apart; the option has to count as well.
  EXPECT_EQ(rows_of(*initialize_synonyms("es", nullptr, {.spellings_without_accents = false})), as_written);
  EXPECT_EQ(rows_of(*initialize_synonyms("es", nullptr)), respelled);  // each kept apart
  write(host("qf"), "t,s,k,i\ncount,cuántos,attribute_aggregate_modifier,\n");
  // With the respelling applied, this file would give two rows.
  EXPECT_EQ(initialize_synonyms("qf", nullptr)->rows(), 1u);  // other languages as written
}

TEST_F(SynonymsFiles, WriterReplacesTheHostCopy) {
  auto table = parse_synonyms_csv("t,s,k,i\nshow,list,action_to_execute,\n");
  // The fixture makes only the "work" folder and this test puts no file under "config" first, so
  // the write must also succeed where the target folders do not exist yet.
  write_synonyms_csv(host_synonyms_path("qf"), table, "qf");
  // Read straight from the path, without the choice between host copy and template that
  // initialize_synonyms makes.
  EXPECT_EQ(rows_of(read_synonyms_csv(host_synonyms_path("qf"))), rows_of(table));
}

}  // namespace
