// What a chat adds to `zembrota ask`, run as a person runs it on the demo
// company: colloquial terms from the host's synonyms file, apply options over
// recorded asks, the terminal chat's scope, named results combined by later
// sentences; and `zembrota synonyms save`, which refuses bad definitions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/run_zembrota.h"
#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/http.h"
#include "hostkit/modules.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/demo_database.h"
#include "support/test_support.h"

namespace {

using Json = nlohmann::json;

// Gives the shipped synonyms file of a locale without its colloquial rows, so that a test knows
// exactly which colloquial terms are defined. The path starts at ZEMBROTA_HOME, or at the current
// directory when that is not set. Rows are told apart by the raw text of the line, with the commas
// on both sides, so the words elsewhere in a field do not drop a row.
std::string template_without_colloquial_rows(const std::string& locale) {
  const char* home = std::getenv("ZEMBROTA_HOME");
  std::ifstream in(std::string(home ? home : ".") + "/src/modules/nlp/config/synonyms/synonyms_" + locale + ".csv");
  std::string line, out;
  // getline takes the newline off and it is put back on each kept line, the last one too, so
  // callers can append rows directly to the result.
  while (std::getline(in, line))
    if (line.find(",colloquial_term,") == std::string::npos) out += line + "\n";
  return out;
}

// A whole CSV row with its line end, ready to be appended to the template. The last field is the
// sentence that defines the term, here a credit limit above 20000.
const char* const kBigCustomers =
    "Customer,big customers,colloquial_term,Vorodov the customers which have a credit limit larger than 20000\n";
// The same limit as in the English row, so both languages must select the same customers.
const char* const kGrandesClientes =
    "Customer,grandes clientes,colloquial_term,Vorodov los clientes que tienen un límite de crédito mayor que 20000\n";

// A host of its own per test: root/work is the working directory (holding the
// demo company as zembrota.db), root/config the host's vocabulary folder.
class ChatFeatures : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The demo company is prepared a single time
  // here, and each test then works on its own copy from fresh_host_database, so no test sees
  // another one's records.
  static void SetUpTestSuite() {
    demo_dir_ = new testsupport::TempDir();
    hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + (demo_dir_->path() / "demo.db").string()));
    testsupport::copy_demo_database(demo_dir_->path() / "demo.db");
    hostkit::demo::ensure_demo_database(engine);
  }
  static void TearDownTestSuite() {
    delete demo_dir_;
    demo_dir_ = nullptr;
  }
  // The folder has to exist first: SQLite creates the database file but not the directory it goes
  // in.
  void SetUp() override {
    std::filesystem::create_directories(work());
    fresh_host_database();
  }
  // A fresh copy of the demo company as the host database. The copy is written
  // by SQLite itself: this process keeps the demo file's write-ahead log open,
  // so the file alone may lack the latest pages.
  void fresh_host_database() const {
    // VACUUM INTO refuses a target that already has content, so the old file has to go. Its -wal
    // and -shm files go with it, since they belong to the old database and not to the new copy.
    // Removing a missing file is no error, which covers the first call from SetUp.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(work() / ("zembrota.db" + std::string(suffix)));
    auto demo = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (demo_dir_->path() / "demo.db").string())).connect();
    // The path is bound as a parameter, so a quote in it needs no escaping.
    demo->execute("VACUUM INTO :target", {{"target", hostkit::Value((work() / "zembrota.db").string())}});
  }

  std::filesystem::path work() const { return root_.path() / "work"; }
  // Names the file that write_host_synonyms writes, so that a test can read it back and see
  // whether a save changed it.
  std::filesystem::path host_synonyms(const std::string& locale) const {
    return root_.path() / "config" / "synonyms" / ("synonyms_" + locale + ".csv");
  }
  // Replaces the whole file on each call: the template's ordinary rows, then extra_rows, which
  // must bring their own line ends. An empty extra_rows therefore takes all colloquial terms away
  // again.
  void write_host_synonyms(const std::string& locale, const std::string& extra_rows) const {
    root_.write("config/synonyms/synonyms_" + locale + ".csv", template_without_colloquial_rows(locale) + extra_rows);
  }
  apptest::Outcome zembrota(const std::vector<std::string>& args) const {
    return apptest::run_zembrota(args, work());
  }
  // The one sentence answer of `ask --json`.
  Json ask_json(const std::vector<std::string>& args) const {
    std::vector<std::string> all = {"ask", "--json"};
    all.insert(all.end(), args.begin(), args.end());
    const auto run = zembrota(all);
    // Only exit code 1 counts as a failure here; an ask that finds no answer exits with another
    // code and still prints its JSON. It is an EXPECT because gtest's ASSERT cannot be used in a
    // function that returns a value.
    EXPECT_NE(run.exit_code, 1) << run.out << run.err;
    return Json::parse(run.out);
  }
  // Opens a new connection for each call, so it reads what the latest run has committed.
  hostkit::db::Result query(const std::string& sql) const {
    auto connection = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (work() / "zembrota.db").string())).connect();
    return connection->execute(sql);
  }
  // Reads the first column as integers. The set drops order and repeats, so comparing two of them
  // compares which records were found and nothing else.
  std::set<long long> ids(const std::string& sql) const {
    std::set<long long> out;
    for (const auto& row : query(sql).rows) out.insert(row.at(0).as_int());
    return out;
  }
  // The same kind of set taken from a printed answer, to be compared with ids(). The column must
  // be among the sentence's "columns", because its position there is the index used in each row.
  static std::set<long long> column_ids(const Json& sentence, const std::string& column) {
    const auto& columns = sentence["columns"];
    const auto at = std::find(columns.begin(), columns.end(), column) - columns.begin();
    std::set<long long> out;
    for (const auto& row : sentence["rows"]) out.insert(row[at].get<long long>());
    return out;
  }

  // Shared by all tests of the suite and held by pointer, so that the directory is made and given
  // up with the suite, not at program start and exit.
  static testsupport::TempDir* demo_dir_;
  testsupport::TempDir root_;
  // As a member it takes effect before SetUp and lasts until after TearDown, so each run of a test
  // uses work()/zembrota.db whatever the caller's environment says.
  testsupport::ScopedEnv host_db_{"HADRELLE_DATABASE_URL", std::nullopt};
};
testsupport::TempDir* ChatFeatures::demo_dir_ = nullptr;

TEST_F(ChatFeatures, ColloquialTermsOfTheHostsSynonymsFileFilterInBothLanguages) {
  write_host_synonyms("en", kBigCustomers);
  write_host_synonyms("es", kGrandesClientes);
  const auto expected = ids("SELECT eid FROM customer WHERE credit_limit > 20000");
  // These two bounds keep the comparison meaningful: with no match an empty result would pass, and
  // with 420, the number of all customers, a result without any filter would.
  ASSERT_GT(expected.size(), 0u);
  ASSERT_LT(expected.size(), 420u);
  struct Case {
    std::string lang, ask, term;
  };
  for (const Case& c : {Case{"en", "list the big customers", "big customers"},
                        Case{"es", "lista los grandes clientes", "grandes clientes"}}) {
    SCOPED_TRACE(c.ask);
    const Json answer = ask_json({"--no-record", "--lang", c.lang, c.ask});
    const Json& s = answer["sentences"][0];
    EXPECT_NE(s["sql"].get<std::string>().find("WHERE"), std::string::npos) << s["sql"];
    // Neither ask mentions a number, so 20000 can only come from the interpretation in the
    // synonyms file.
    EXPECT_NE(s["sql"].get<std::string>().find("> 20000"), std::string::npos) << s["sql"];
    EXPECT_EQ(column_ids(s, "customer__eid"), expected);
    ASSERT_EQ(s["interpretations"].size(), 1u);
    EXPECT_NE(s["interpretations"][0].get<std::string>().find(c.term), std::string::npos);
  }
  // Without the rows the same words filter nothing.
  write_host_synonyms("en", "");
  // Without --lang the run has to take English, whose file was just rewritten; the Spanish file
  // still holds its row.
  const Json plain = ask_json({"--no-record", "list the big customers"});
  EXPECT_EQ(plain["sentences"][0]["sql"].get<std::string>().find("WHERE"), std::string::npos);
  EXPECT_EQ(plain["sentences"][0]["rows"].size(), 420u);
  EXPECT_TRUE(plain["sentences"][0]["interpretations"].empty());
}

// The SQL of the first sentence. A null there makes get throw, so an ask that produced no query
// fails the test at once.
std::string sql_of(const Json& answer) { return answer["sentences"][0]["sql"].get<std::string>(); }

// Cuts out the ordering, so a column can be looked for there without matching the select list.
// "... ORDER BY x LIMIT 5" gives "ORDER BY x ". Without a LIMIT the find returns npos, and the
// length npos - at is large enough for substr to run to the end. Without an ORDER BY the result is
// empty.
std::string order_by(const std::string& sql) {
  const auto at = sql.find("ORDER BY");
  return at == std::string::npos ? "" : sql.substr(at, sql.find("LIMIT", at) - at);
}

TEST_F(ChatFeatures, ApplyOptionsReplaceOneOptionOfTheRecordedAskBefore) {
  // Carries both a filter and an ordering, so each option below can be seen to replace the one and
  // keep the other.
  const std::string first = "list the customers with a credit limit greater than 20000 ordered by the signup date";
  // Filter: the previous filter goes, the ordering stays.
  ask_json({first});
  // Neither ask passes --no-record: they are separate runs, and the record in zembrota.db is what
  // links the second to the first.
  const std::string filtered = sql_of(ask_json({"Filter the customers with a credit limit smaller than 1000"}));
  EXPECT_NE(filtered.find("< 1000"), std::string::npos) << filtered;
  EXPECT_EQ(filtered.find("> 20000"), std::string::npos) << filtered;
  EXPECT_NE(order_by(filtered).find("signup_date"), std::string::npos) << filtered;

  // Order: the previous ordering goes, the filter stays.
  fresh_host_database();
  // On the fresh copy the Filter run above was never recorded, so the next ask follows `first`
  // directly.
  ask_json({first});
  const std::string ordered = sql_of(ask_json({"Order the descending credit limit"}));
  EXPECT_NE(ordered.find("> 20000"), std::string::npos) << ordered;
  EXPECT_NE(order_by(ordered).find("\"credit_limit\" DESC"), std::string::npos) << ordered;
  EXPECT_EQ(order_by(ordered).find("signup_date"), std::string::npos) << ordered;

  // Group: the previous grouping goes, the count stays.
  fresh_host_database();
  ask_json({"count the customers per city"});
  const std::string grouped = sql_of(ask_json({"Group the segment"}));
  EXPECT_NE(grouped.find("COUNT("), std::string::npos) << grouped;
  // find matches the spacing too: the generated SQL has two spaces here between GROUP BY and the
  // table.
  EXPECT_NE(grouped.find("GROUP BY  \"customer\".\"segment\""), std::string::npos) << grouped;
  EXPECT_EQ(grouped.find("GROUP BY   \"city\""), std::string::npos) << grouped;

  // Alone: a plain query with its own filter (the engine's log says why).
  fresh_host_database();
  const Json alone = ask_json({"Filter the customers with a credit limit smaller than 1000"});
  EXPECT_NE(sql_of(alone).find("< 1000"), std::string::npos);
  // No earlier ask means no ordering to carry over, so order_by finds none.
  EXPECT_EQ(order_by(sql_of(alone)), "");
  EXPECT_EQ(alone["sentences"][0]["method"], "native_svo_sro");
}

// Follow-ups of a recorded ask read its records: "them" are the records it
// listed (the customers' name, not their city's), a new order of the top
// rows it kept sorts those same rows, an option word's phrase names what the
// option applies to, and a lower-case option verb taken for a noun is still
// the option.
TEST_F(ChatFeatures, FollowUpsApplyToTheRecordsOfTheAskBefore) {
  // The expected customers are read from the database directly, independent of how the ask is
  // turned into SQL.
  const auto madrid = ids("SELECT c.eid FROM customer c JOIN city ci ON ci.eid = c.city_id WHERE ci.city_name = 'Madrid'");
  ASSERT_GT(madrid.size(), 0u);

  ask_json({"list the customers in Madrid"});
  const Json by_name = ask_json({"order them by name"})["sentences"][0];
  const std::string by_name_sql = by_name["sql"].get<std::string>();
  EXPECT_NE(order_by(by_name_sql).find("\"customer_name\""), std::string::npos) << by_name_sql;
  EXPECT_EQ(order_by(by_name_sql).find("city"), std::string::npos) << by_name_sql;
  // This looks at the columns shown, not at the SQL, which may still name the city to keep the
  // Madrid filter.
  for (const auto& column : by_name["columns"]) EXPECT_EQ(column.get<std::string>().find("city"), std::string::npos) << column;
  EXPECT_EQ(column_ids(by_name, "customer__eid"), madrid);

  fresh_host_database();
  const Json top = ask_json({"show the top 5 customers by total order amount"})["sentences"][0];
  const auto top_five = column_ids(top, "customer__eid");
  // A set of ids, so five here means five different customers.
  ASSERT_EQ(top_five.size(), 5u);
  // Sorting all customers by name and taking five would give others; the five with the highest
  // totals have to come back, now in name order.
  const Json again = ask_json({"order them by name"})["sentences"][0];
  EXPECT_TRUE(again["claimed"].get<bool>()) << again["sql"];
  EXPECT_EQ(column_ids(again, "customer__eid"), top_five) << again["sql"];
  const auto& columns = again["columns"];
  // Found by a part of its name, since a column can carry its table as a prefix, as in
  // customer__eid.
  const auto name_at = std::find_if(columns.begin(), columns.end(), [](const Json& c) {
                         return c.get<std::string>().find("customer_name") != std::string::npos;
                       }) - columns.begin();
  // A distance equal to the number of columns means nothing was found, so the test stops before
  // using it as an index.
  ASSERT_LT(name_at, static_cast<long>(columns.size())) << columns;
  // A vector this time, because the order of the rows is what is checked. std::string compares
  // byte by byte, as SQLite's default collation does, and equal names next to each other pass.
  std::vector<std::string> names;
  for (const auto& row : again["rows"]) names.push_back(row[name_at].get<std::string>());
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << again["sql"];

  fresh_host_database();
  ask_json({"list the customers in Madrid"});
  const std::string sorted = sql_of(ask_json({"apply the sorting of the credit limit."}));
  EXPECT_NE(order_by(sorted).find("\"credit_limit\""), std::string::npos) << sorted;
  // The quoted value belongs to the filter of the ask before, which has to survive the new
  // ordering.
  EXPECT_NE(sorted.find("'Madrid'"), std::string::npos) << sorted;

  fresh_host_database();
  ask_json({"list the customers in Madrid"});
  const std::string grouped = sql_of(ask_json({"group the credit limit."}));
  EXPECT_NE(grouped.find("GROUP BY  \"customer\".\"credit_limit\""), std::string::npos) << grouped;
  EXPECT_NE(grouped.find("'Madrid'"), std::string::npos) << grouped;
}

TEST_F(ChatFeatures, TheTerminalChatsScopeNamesTheConnectorsThatMayAnswer) {
  // Both databases have the same table and differ in their rows, so the rows of an answer tell
  // which one was read.
  for (const auto& [name, rows] : std::vector<std::pair<std::string, std::string>>{
           {"north", "(1, 'north-a'), (2, 'north-b')"}, {"south", "(1, 'south-a')"}}) {
    auto connection = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (root_.path() / (name + ".db")).string())).connect();
    connection->execute("CREATE TABLE telescope (eid INTEGER PRIMARY KEY, telescope_name TEXT)");
    connection->execute("INSERT INTO telescope VALUES " + rows);
    // Committed so that the run, which has a connection of its own, can see the rows.
    connection->commit();
  }
  auto host = hostkit::db::Engine(hostkit::db::Url::parse("sqlite:///" + (work() / "zembrota.db").string())).connect();
  // north has the better priority and would answer if nothing restricted the ask. The eids are
  // fixed by hand because the chat's scope refers to them.
  host->execute("INSERT INTO pn_dbconnector (eid, database_alias, database_name, database_server_type, database_priority)"
                " VALUES (9001, 'north', '" + (root_.path() / "north.db").string() + "', 'Sqlite', 1), (9002, 'south', '" +
                (root_.path() / "south.db").string() + "', 'Sqlite', 2)");
  // The asks of the command belong to the chat named "terminal". Its scope is a list of connector
  // eids kept as JSON text, and here it admits south alone.
  host->execute("INSERT INTO pn_nlchat (eid, nl_chat_name, nl_chat_language, scope_db_connector_eids)"
                " VALUES (8001, 'terminal', 'en', '[9002]')");
  host->commit();
  const Json scoped = ask_json({"list the telescopes"});
  EXPECT_EQ(scoped["sentences"][0]["connector"], "south");
  EXPECT_EQ(scoped["sentences"][0]["rows"], Json::parse(R"([["south-a"]])"));

  // Both values are valid JSON but not lists: a number and a string. Each must leave the ask
  // unrestricted and be reported.
  for (const char* stored : {"5", "\"x\""}) {
    SCOPED_TRACE(stored);
    host->execute("UPDATE pn_nlchat SET scope_db_connector_eids = :v WHERE eid = 8001", {{"v", hostkit::Value(stored)}});
    host->commit();
    // Run directly and not through ask_json, because the report is on standard error, which
    // ask_json does not return.
    const auto run = zembrota({"ask", "--json", "--trace", "list the telescopes"});
    const Json open = Json::parse(run.out);
    EXPECT_EQ(open["sentences"][0]["connector"], "north");  // unrestricted: the first by priority
    std::size_t lines = 0;
    // The first search wants the full message, the later ones a shorter beginning, so any further
    // line of the resolver about this field would raise the count above one.
    for (std::size_t at = run.err.find("scope_resolver: scope_db_connector_eids of chat 8001 is not a list");
         at != std::string::npos; at = run.err.find("scope_resolver: scope_db_connector_eids", at + 1))
      ++lines;
    EXPECT_EQ(lines, 1u) << run.err.substr(0, 2000);
  }
}

// The ask goes through the answering-method cascade: the parse keeps a naming
// phrase as a sentence of its own, which names the result of the sentence
// after it, and the native road is tried before the set operation, so a
// combination names no dataset the native road could read as a table.
TEST_F(ChatFeatures, SentencesPublishNamedResultsThatALaterOneCombines) {
  // Counted from 0, sentences 0 and 2 give names, 1 and 3 list customers and 4 combines them. A
  // name is therefore published by the sentence after the one that states it, with its spaces
  // turned into underscores.
  const Json intersected = ask_json(
      {"Call this result madrid customers. List the customers of Madrid. Call this result big customers. List the "
       "customers with a credit limit greater than 20000. Intersect them."});
  const auto& s = intersected["sentences"];
  ASSERT_EQ(s.size(), 5u) << intersected.dump(1);
  EXPECT_EQ(s[1]["datasets_published"], Json::parse(R"(["madrid_customers"])"));
  EXPECT_EQ(s[3]["datasets_published"], Json::parse(R"(["big_customers"])"));
  EXPECT_EQ(s[4]["answering_method"], "dataset_set_operation");
  EXPECT_EQ(s[4]["method"], "dataset_set_operation");
  EXPECT_EQ(s[4]["confidence"], 1.0);
  EXPECT_EQ(s[4]["dataset_operation"], "Intersect");
  EXPECT_EQ(s[4]["datasets_used"], Json::parse(R"(["madrid_customers", "big_customers"])"));
  // The combination publishes a result as well. Its name is not fixed here, only compared with the
  // stored one below.
  ASSERT_EQ(s[4]["datasets_published"].size(), 1u);
  // Two customers may share a name: the rows are matched by their ids.
  const auto expected = query(
      "SELECT COUNT(*) FROM customer c JOIN city y ON y.eid = c.city_id WHERE y.city_name = 'Madrid' AND c.credit_limit > 20000");
  // The intersection must have as many rows as one query with both conditions; the counts are
  // compared, not the ids.
  EXPECT_EQ(s[4]["rows"].size(), static_cast<std::size_t>(expected.rows[0][0].as_int()));
  // The recorded answer names what it read and what it published.
  const auto stamped = query("SELECT pn_consumed_dataset_names, pn_published_dataset_names FROM pn_nlanswer"
                             " WHERE pn_answering_method = 'dataset_set_operation'");
  ASSERT_EQ(stamped.rows.size(), 1u);
  // The names are stored as JSON text and compared character by character, the space after the
  // comma included.
  EXPECT_EQ(stamped.rows[0][0], hostkit::Value("[\"madrid_customers\", \"big_customers\"]"));
  EXPECT_EQ(stamped.rows[0][1], hostkit::Value("[\"" + s[4]["datasets_published"][0].get<std::string>() + "\"]"));

  // Datasets without a shared column: every row with every row. Not
  // recorded: no answer record of the combination either.
  const auto answers_before = query("SELECT COUNT(*) FROM pn_nlanswer").rows[0][0].as_int();
  const Json joined = ask_json({"--no-record",
                                "Call this result categories. List the categories. Call this result countries. List the "
                                "countries. Join them."});
  const auto& j = joined["sentences"];
  ASSERT_EQ(j.size(), 5u) << joined.dump(1);
  EXPECT_EQ(j[4]["dataset_operation"], "Join");
  EXPECT_EQ(j[4]["datasets_used"], Json::parse(R"(["categories", "countries"])"));
  EXPECT_EQ(j[4]["columns"], Json::parse(R"(["Category", "Country"])"));
  // With 8 categories and 5 countries, for example, the join would have to give 40 rows.
  const auto pairs = query("SELECT (SELECT COUNT(*) FROM category) * (SELECT COUNT(*) FROM country)");
  EXPECT_EQ(j[4]["rows"].size(), static_cast<std::size_t>(pairs.rows[0][0].as_int()));
  // The count covers all answer records, so it also shows that the four sentences before the join
  // stored none.
  EXPECT_EQ(query("SELECT COUNT(*) FROM pn_nlanswer").rows[0][0].as_int(), answers_before);
}

// The position the first row added after `base` gets (rows count from 0, the
// header and the comment lines are no rows).
std::size_t first_row_after(const std::string& base) {
  // Counts the lines that are neither empty nor comments. It works on lines, not on parsed CSV, so
  // a field with a line break in it would count twice.
  std::istringstream lines(base);
  std::size_t data_lines = 0;
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != '#') ++data_lines;
  // The header was counted too, so one is taken off: a header and 10 rows make 11 lines, the rows
  // sit at 0 to 9 and the next one gets 10. base has to hold at least the header, because the type
  // is unsigned.
  return data_lines - 1;
}

// Each file is refused with one reason per checked row (in the file's
// language) and leaves the host's copy as it was; the good file is saved and
// the next ask uses it. The host's copy holds one saved row, which is not
// checked again but is repeated by a new row further up.
TEST_F(ChatFeatures, SynonymsSaveRefusesBadColloquialTermsAndSavesGoodOnes) {
  // One language's pass through the test: a row already saved, a file that is refused, then a file
  // that is accepted and an ask that uses it. reasons[k] belongs to bad_rows[k], so a row added to
  // one list needs its entry in the other.
  struct Case {
    std::string lang, saved_row;
    std::vector<std::string> bad_rows;  // each row's reason, in order, below
    std::string refusal;
    std::vector<std::string> reasons;  // "'synonym': text the row's line holds"
    std::string good_row, ask;
  };
  // Of the seven rows the fifth is good and is reported as valid, yet the file is still refused as
  // a whole. The sixth repeats it with other capitals and a double space, the seventh repeats the
  // saved row with other capitals. Their limits differ (25000 and 15000), so repeats are
  // recognised by the term and not by its interpretation.
  const Case cases[] = {
      {"en",
       "Customer,vip customers,colloquial_term,Vorodov the customers which have a credit limit larger than 20000",
       {"Customer,good customers,colloquial_term,List the customers which have a credit limit larger than 20000",
        "Customer,pricey things,colloquial_term,Vorodov the products which have a unit price larger than 500",
        "Customer,all customers,colloquial_term,Vorodov the customers", "Customer,mystery customers,colloquial_term,",
        "Customer,big customers,colloquial_term,Vorodov the customers which have a credit limit larger than 20000",
        "Customer,Big  Customers,colloquial_term,Vorodov the customers which have a credit limit larger than 25000",
        "Customer,VIP customers,colloquial_term,Vorodov the customers which have a credit limit larger than 15000"},
       "Some colloquial terms are not valid; nothing was saved.",
       {"'good customers': The interpretation must be a Vorodov sentence",
        "'pricey things': The interpretation is about \"Product\", not about the term's entity type \"Customer\".",
        "'all customers': The interpretation does not filter anything",
        "'mystery customers': A colloquial term needs an interpretation.", "'big customers': valid",
        "'Big  Customers': The colloquial term \"Big  Customers\" is defined more than once.",
        "'VIP customers': The colloquial term \"VIP customers\" is defined more than once."},
       kBigCustomers, "list the big customers"},
      {"es",
       "Customer,clientes vip,colloquial_term,Vorodov los clientes que tienen un límite de crédito mayor que 20000",
       {"Customer,buenos clientes,colloquial_term,Lista los clientes que tienen un límite de crédito mayor que 20000",
        "Customer,cosas caras,colloquial_term,Vorodov los productos que tienen un precio unitario mayor que 500",
        "Customer,todos los clientes,colloquial_term,Vorodov los clientes",
        "Customer,clientes misteriosos,colloquial_term,",
        "Customer,grandes clientes,colloquial_term,Vorodov los clientes que tienen un límite de crédito mayor que 20000",
        "Customer,Grandes  Clientes,colloquial_term,Vorodov los clientes que tienen un límite de crédito mayor que 25000",
        "Customer,Clientes VIP,colloquial_term,Vorodov los clientes que tienen un límite de crédito mayor que 15000"},
       "Algunos términos coloquiales no son válidos; no se ha guardado nada.",
       {"'buenos clientes': La interpretación debe ser una frase Vorodov",
        "'cosas caras': La interpretación trata de \"Product\", no del tipo de entidad del término \"Customer\".",
        "'todos los clientes': La interpretación no filtra nada",
        "'clientes misteriosos': Un término coloquial necesita una interpretación.", "'grandes clientes': valid",
        "'Grandes  Clientes': El término coloquial \"Grandes  Clientes\" está definido más de una vez.",
        "'Clientes VIP': El término coloquial \"Clientes VIP\" está definido más de una vez."},
       kGrandesClientes, "lista los grandes clientes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    write_host_synonyms(c.lang, c.saved_row + "\n");
    const std::string before = testsupport::read_file(host_synonyms(c.lang));
    const std::string base = template_without_colloquial_rows(c.lang);
    const std::size_t first = first_row_after(base);
    std::string rows;
    for (const auto& row : c.bad_rows) rows += row + "\n";
    // The saved row goes last, behind the new ones, so its repeat is met first and must still be
    // the row that is blamed.
    const auto bad = root_.write("bad_" + c.lang + ".csv", base + rows + c.saved_row + "\n");
    const auto refused = zembrota({"synonyms", "save", "--lang", c.lang, bad.string()});
    EXPECT_EQ(refused.exit_code, 1) << refused.out << refused.err;
    EXPECT_NE(refused.err.find(c.refusal), std::string::npos) << refused.err;
    for (std::size_t k = 0; k < c.reasons.size(); ++k) {
      const std::string& reason = c.reasons[k];
      // Builds the start of the row's line from its position and the reason up to the first colon.
      // With first = 10 and k = 0 this is "row 10 'good customers':".
      const auto line = refused.err.find("row " + std::to_string(first + k) + " " + reason.substr(0, reason.find(':') + 1));
      ASSERT_NE(line, std::string::npos) << reason << "\n" << refused.err;
      // Only the rest of that one line is searched, for the text behind the colon and the space
      // (hence + 2), so a reason printed for another row does not count.
      EXPECT_NE(refused.err.substr(line, refused.err.find('\n', line) - line).find(reason.substr(reason.find(':') + 2)),
                std::string::npos)
          << reason << "\n" << refused.err;
    }
    // Behind seven bad rows the saved row is at first + 7, and no line may name that position.
    EXPECT_EQ(refused.err.find("row " + std::to_string(first + c.bad_rows.size())), std::string::npos)
        << "the saved row is not checked";
    EXPECT_EQ(testsupport::read_file(host_synonyms(c.lang)), before) << "nothing was written";

    const auto good = root_.write("good_" + c.lang + ".csv", base + c.good_row);
    const auto saved = zembrota({"synonyms", "save", "--lang", c.lang, good.string()});
    EXPECT_EQ(saved.exit_code, 0) << saved.out << saved.err;
    EXPECT_NE(saved.out.find("valid"), std::string::npos) << saved.out;
    // The row's own newline is cut off, so the match does not depend on how the save ends its
    // lines.
    EXPECT_NE(testsupport::read_file(host_synonyms(c.lang)).find(c.good_row.substr(0, c.good_row.size() - 1)),
              std::string::npos);
    const Json used = ask_json({"--no-record", "--lang", c.lang, c.ask});
    EXPECT_NE(sql_of(used).find("> 20000"), std::string::npos) << sql_of(used);
  }

  const auto good = root_.path() / "good_en.csv";
  // A command line that cannot be used, with no file or with a language that is not offered, exits
  // with 2; a file that is missing exits with 1. The "fr" call names an existing file, so the
  // language is all that is wrong with it.
  EXPECT_EQ(zembrota({"synonyms", "save"}).exit_code, 2);
  EXPECT_EQ(zembrota({"synonyms", "save", "--lang", "fr", good.string()}).exit_code, 2);
  EXPECT_EQ(zembrota({"synonyms", "save", (root_.path() / "missing.csv").string()}).exit_code, 1);
}

// The console's synonyms save and `zembrota synonyms save` check a file
// alike: the same rows checked (a row already saved, spacing aside, is not),
// with the same verdicts; a refused save writes nothing, an accepted one is
// what the next ask uses.
TEST_F(ChatFeatures, TheConsoleChecksSynonymsAsTheCommandDoes) {
  // The console's endpoint is called inside this process, so the models, the module, the working
  // directory and the host database have to be set up here before the first request.
  hostkit::demo::register_demo_models();
  hostkit::load_module("zembrota.modules.nlp.nl_endpoints");
  const testsupport::ScopedCwd cwd(work());
  hostkit::db::configure_host_database("sqlite:///" + (work() / "zembrota.db").string());
  // Drops what an earlier test in this process may have left in the cache, so the configuration is
  // read for this working directory.
  zembrota::data_substrate::pn_reset_config_cache();
  // Puts the process-wide settings back when the test ends, also when an ASSERT returns early.
  // Locals are destroyed in reverse order, so this happens while cwd still holds the working
  // directory.
  struct ResetHost {
    ~ResetHost() {
      hostkit::db::configure_host_database("");
      zembrota::data_substrate::pn_reset_config_cache();
    }
  } reset_host;
  hostkit::http::Server server;
  server.mount("/api", zembrota::nl_endpoints::router());
  // Gives each request the same admin user, since the requests built below carry no credentials.
  server.set_authenticator([](const hostkit::http::Request&) { return hostkit::http::User{1, "root", "Admin"}; });
  // The template's rows, then the given ones.
  const std::string base = template_without_colloquial_rows("en");
  const std::size_t first = first_row_after(base);
  // Sends the template and the given rows as the console does, as JSON rows with four columns, and
  // hands the request to the server object without a network. The rows keep the order they have in
  // the CSV text, so the row_index in the reply can be compared with the command's.
  auto put = [&](const std::vector<std::string>& csv_rows) {
    std::string text = base;
    for (const auto& line : csv_rows) text += line + "\n";
    const zembrota::Frame table = zembrota::schema_loader::parse_synonyms_csv(text);
    Json rows = Json::array();
    for (std::size_t r = 0; r < table.rows(); ++r) {
      Json row = Json::object();
      for (const char* column : {"term", "synonym", "keyword_type", "interpretation"})
        row[column] = table.at(r, column).to_text();
      rows.push_back(row);
    }
    hostkit::http::Request request{.method = "PUT", .path = "/api/ai-config/synonyms/en",
                                   .raw_path = "/api/ai-config/synonyms/en", .body = Json{{"rows", rows}}.dump()};
    return server.handle(request);
  };
  const std::string saved_row =
      "Customer,vip customers,colloquial_term,Vorodov the customers which have a credit limit larger than 20000";
  write_host_synonyms("en", saved_row + "\n");
  const std::string before = testsupport::read_file(host_synonyms("en"));
  // The third row is the saved one with two spaces inside the term and one behind it.
  const std::vector<std::string> bad = {
      "Customer,all customers,colloquial_term,Vorodov the customers",
      "Customer,big customers,colloquial_term,Vorodov the customers which have a credit limit larger than 20000",
      "Customer,vip  customers ,colloquial_term,Vorodov the customers which have a credit limit larger than 20000"};

  const auto refused = put(bad);
  ASSERT_EQ(refused.status, 422) << refused.body;
  const Json checked = Json::parse(refused.body)["detail"]["colloquial_lexicon"];
  EXPECT_EQ(Json::parse(refused.body)["detail"]["message"], "Some colloquial terms are not valid; nothing was saved.");
  // Position, term and verdict become one string per row, so a single comparison covers which rows
  // were checked, in which order and with what result.
  std::vector<std::string> verdicts;
  for (const auto& r : checked)
    verdicts.push_back(std::to_string(r["row_index"].get<int>()) + " " + r["synonym"].get<std::string>() + " " +
                       (r["valid"].get<bool>() ? "valid" : "refused"));
  EXPECT_EQ(verdicts, (std::vector<std::string>{std::to_string(first) + " all customers refused",
                                                std::to_string(first + 1) + " big customers valid"}))
      << "the saved row, sent with other spacing, is not checked again";
  EXPECT_EQ(testsupport::read_file(host_synonyms("en")), before);

  std::string file = base;
  for (const auto& row : bad) file += row + "\n";
  // The same rows as a file for the command. With --json the verdicts come on standard output as
  // an array with the same field names, also when the save is refused.
  const auto command = zembrota({"synonyms", "save", "--json", root_.write("bad.csv", file).string()});
  EXPECT_EQ(command.exit_code, 1) << command.err;
  std::vector<std::string> command_verdicts;
  for (const auto& r : Json::parse(command.out))
    command_verdicts.push_back(std::to_string(r["row_index"].get<int>()) + " " + r["synonym"].get<std::string>() + " " +
                               (r["valid"].get<bool>() ? "valid" : "refused"));
  EXPECT_EQ(command_verdicts, verdicts);
  EXPECT_EQ(testsupport::read_file(host_synonyms("en")), before);

  const auto saved = put({saved_row, "Customer,big customers,colloquial_term,Vorodov the customers which have a credit "
                                     "limit larger than 20000"});
  ASSERT_EQ(saved.status, 200) << saved.body;
  // Two rows were added to the template, but the saved one is not checked again, which leaves one
  // verdict.
  EXPECT_EQ(Json::parse(saved.body)["colloquial_lexicon"].size(), 1u);
  // A separate ask that has to read the file the endpoint has just written.
  const Json used = ask_json({"--no-record", "list the big customers"});
  EXPECT_NE(sql_of(used).find("> 20000"), std::string::npos) << sql_of(used);
}

}  // namespace
