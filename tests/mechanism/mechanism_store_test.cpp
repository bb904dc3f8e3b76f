// The mechanism store over the demo company, on SQLite and on PostgreSQL:
// the lookups and entity links, the discovery run (results created once and
// reused), the alert run (exactly the records the sentence's query selects are
// linked), a sentence that fails inside the transaction (the others kept, none
// of its rows), and parallel runs of one mechanism.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "ask/ask_fixture.h"
#include "hostkit/mechanism_models.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "modules/mechanism/mechanism_store/mechanism_store.h"
#include "support/log_capture.h"
#include "support/servers.h"

namespace {

namespace ms = zembrota::mechanism_store;
namespace dp = zembrota::dataset_pool;
namespace sqb = zembrota::sro_query_builder;
using hostkit::Record;
using hostkit::Value;
using Json = nlohmann::ordered_json;

// The demo company per database kind, made once per test binary.
asktest::DemoHost* demo_host(conntest::Server server, std::string& why_absent) {
  // Both outcomes are remembered for the life of the test binary. A server found unavailable stays
  // in absent with its reason, so later tests skip at once instead of trying to reach it again.
  static std::map<conntest::Server, std::unique_ptr<asktest::DemoHost>> hosts;
  static std::map<conntest::Server, std::string> absent;
  if (!hosts.count(server) && !absent.count(server)) {
    std::string why;
    auto host = server == conntest::Server::Postgres ? asktest::DemoHost::postgres(why) : asktest::DemoHost::sqlite();
    if (host)
      hosts[server] = std::move(host);
    else
      absent[server] = why;
  }
  // why_absent is written on this path alone; when a host is returned, the caller's string is left
  // as it was.
  if (absent.count(server)) {
    why_absent = absent[server];
    return nullptr;
  }
  // The map keeps ownership. The raw pointer stays good because entries of this static map are not
  // erased.
  return hosts[server].get();
}

// A list of schemas whose subject is the entity type `name`.
std::vector<sqb::SRO_sentence_schema_class> about(const std::string& name) {
  // Built from the inside out: the name goes into the fields, those into a subject, the subject
  // into a one-element list and that into one schema. The returned vector is thus one schema group
  // for one entity type.
  sqb::schema_entity_type_class fields;
  fields.schema_entity_type_name = name;
  sqb::SRO_sentence_schema_class schema;
  schema.sentence_schema_subjects = sqb::ElementList{sqb::Element(sqb::schema_subject_entity_type_class(fields))};
  return {schema};
}

// A table of ids under `column`, published into the pool with its type.
void publish(dp::DatasetSink sink, const std::string& type, const std::string& column, std::vector<Value> ids) {
  // One frame serves as both the visible dataset and raw_df, so the id column named in
  // entity_type_map is found in either. For example, type Customer with column customer__eid gives
  // the map {customer__eid: Customer}.
  auto df = std::make_shared<zembrota::Frame>(zembrota::Frame::from_columns({{column, std::move(ids)}}));
  dp::publish_dataset(sink, df, {.entity_type_map = {{column, type}}, .raw_df = df});
}

// Each test runs once per database server. The host and its demo tables are shared by the tests,
// while mechanisms, results and links are wiped before each one, so a test may count whole tables
// but must not assume particular eids.
class MechanismStore : public ::testing::TestWithParam<conntest::Server> {
 protected:
  static void SetUpTestSuite() {
    hostkit::load_module("zembrota.modules.mechanism.mechanism_store");
    hostkit::load_module("zembrota.modules.nlp.nl_facade");
  }
  void SetUp() override {
    std::string why_absent;
    host_ = demo_host(GetParam(), why_absent);
    // GTEST_SKIP leaves SetUp here, so session_ stays null and the test body does not run.
    // TearDown still does, which is why it must not touch host_ or session_.
    if (!host_) GTEST_SKIP() << "*** " << conntest::server_name(GetParam()) << " is not available: " << why_absent;
    // Has to come before get_engine() and get_session(): neither takes an argument naming the
    // database, so both depend on which host is current.
    host_->use_as_host();
    auto c = hostkit::db::get_engine()->connect();
    // The link tables are emptied before the results and mechanisms their rows point to, so no
    // link is left without its ends at any step. Sentence records are not deleted; without a link
    // they belong to no mechanism.
    for (const char* table : {"action_implements_mechanism", "mechanism_result_contains_entity", "results_in",
                              "mechanism_is_defined_using",
                              "pn_mechanismresult", "pn_mechanism"})
      c->execute(std::string("DELETE FROM ") + table);
    // Without the commit the session opened next, on its own connection, could still meet the old
    // rows or wait for this transaction.
    c->commit();
    session_ = hostkit::get_session();
  }
  // The override outlives the test that set it. The one in the parallel test holds references to
  // locals of the test body, so it must be gone before another test runs a mechanism.
  void TearDown() override { ms::set_answering_entry({}); }

  // Stores a mechanism with one sentence record and one link per text, in the order given, and
  // returns its eid. Tests index the run's records by that order.
  long long add_mechanism(const std::string& name, const std::vector<std::string>& sentences) {
    const auto& mm = hostkit::mechanism_models();
    Record mechanism(mm.Mechanism);
    mechanism.set("mechanism_name", name);
    // The insert has to come first: the links below read the key from mechanism.pk() while nothing
    // is committed yet.
    session_->insert(mechanism);
    for (const auto& text : sentences) {
      Record sentence(hostkit::host_models().NLSentence);
      sentence.set("nl_sentence", text);
      session_->insert(sentence);
      Record link(mm.mechanism_is_defined_using);
      link.set("eid_from", mechanism.pk());
      link.set("eid_to", sentence.pk());
      session_->insert(link);
    }
    // Committed so that other sessions see the mechanism, as the threads of the parallel test
    // must.
    session_->commit();
    return mechanism.pk().as_int();
  }
  // Goes through host_ and not through session_, so the assertions check what reached the database
  // rather than what the session holds.
  std::vector<std::vector<Value>> rows(const std::string& sql) const { return host_->query(sql).rows; }
  // Reads the first column alone. A set hides repeated rows, so tests that look for double links
  // also compare rows(...).size().
  std::set<long long> ids(const std::string& sql) const {
    std::set<long long> out;
    for (const auto& row : rows(sql)) out.insert(row.at(0).as_int());
    return out;
  }
  // The first `n` eids of a demo table (eids run across all tables).
  std::vector<long long> first_eids(const std::string& table, int n) const {
    std::vector<long long> out;
    for (const auto& row : rows("SELECT eid FROM " + table + " ORDER BY eid")) {
      // The size is tested before the push: with n = 2 the loop stops on the third row, and with n
      // = 0 on the first. A table with fewer rows gives a shorter list.
      if (static_cast<int>(out.size()) == n) break;
      out.push_back(row.at(0).as_int());
    }
    return out;
  }
  // A multiset, so that a second result of the same name shows up as a difference. It covers the
  // results of all mechanisms in the table.
  std::multiset<std::string> result_names() const {
    std::multiset<std::string> out;
    for (const auto& row : rows("SELECT result_entity_name FROM pn_mechanismresult")) out.insert(row.at(0).to_text());
    return out;
  }
  // Selects by result name, whatever mechanism the result belongs to. Once two mechanisms have a
  // result of the same name, their links come back merged.
  std::set<long long> linked(const std::string& type) const {
    return ids("SELECT l.eid_to FROM mechanism_result_contains_entity l JOIN pn_mechanismresult r ON r.eid = l.eid_from "
               "WHERE r.result_entity_name = '" + type + "'");
  }

  // Borrowed from the static map in demo_host; null when the server is not available.
  asktest::DemoHost* host_ = nullptr;
  std::unique_ptr<hostkit::Session> session_;
};

// Three sentences name two entity types. The first creates the Customer result, the second the
// Product one, and the third finds Customer already there, which gives three records but two
// results.
TEST_P(MechanismStore, DiscoveryCreatesOneResultPerEntityTypeAndReusesIt) {
  const long long id = add_mechanism("Credit watch", {"list the customers", "list the products",
                                                      "list the customers which have a credit limit larger than 20000"});
  testsupport::LogCapture log;
  const Json first = ms::execute_mechanism_nl_sentences(*session_, id);
  ASSERT_EQ(first.size(), 3u) << first.dump();
  for (const auto& record : first) {
    EXPECT_EQ(record["executed"], true) << record.dump();
    EXPECT_EQ(record["schemas_count"], 1) << record.dump();
    // A discovery record has just three fields: the sentence, executed and schemas_count. The
    // alert run's fields, such as view_content, must not appear here.
    EXPECT_EQ(record.size(), 3u);
  }
  EXPECT_EQ(first[0]["nl_sentence"], "list the customers");
  EXPECT_EQ(result_names(), (std::multiset<std::string>{"Customer", "Product"}));
  EXPECT_EQ(log.count("    Created new MechanismResult for 'Customer' (eid="), 1u);
  // Counted before the second run, which meets both results already present and so could add more
  // lines of this kind to the same capture.
  EXPECT_EQ(log.count("    MechanismResult already exists for 'Customer' \u2014 reusing."), 1u);
  EXPECT_EQ(log.count("Execute Mechanism \u2014 eid=" + std::to_string(id) + " \u2014 Credit watch"), 1u);
  EXPECT_EQ(log.count("Execute Mechanism completed. 3 NL Sentence(s) processed."), 1u);
  // No sentence waited for another's writes to record its answer.
  EXPECT_EQ(log.count("database is locked"), 0u);
  // One results_in row ties each result to the mechanism, so two results give two rows although
  // three sentences ran.
  EXPECT_EQ(rows("SELECT eid_from FROM results_in").size(), 2u);

  // Another run creates nothing.
  ms::execute_mechanism_nl_sentences(*session_, id);
  EXPECT_EQ(result_names(), (std::multiset<std::string>{"Customer", "Product"}));
  EXPECT_EQ(rows("SELECT eid_from FROM results_in").size(), 2u);
  const Json listed = ms::get_entities_in_results_list(*session_, id);
  ASSERT_EQ(listed.size(), 2u);
  // The eid is a number in the JSON but text inside the url, hence the conversion before the
  // comparison.
  const std::string eid = std::to_string(listed[0]["eid"].get<long long>());
  EXPECT_EQ(listed[0]["url"], "/mechanism/mechanismresult/" + eid + "/show");
  EXPECT_EQ(listed[0]["result_entity_name"], listed[0]["result_entity_name_picker"]);

  // No such mechanism; a mechanism without sentences commits nothing.
  EXPECT_EQ(ms::execute_mechanism_nl_sentences(*session_, 999999), Json::array());
  // An unknown eid is reported in the log and by an empty array, not by an exception.
  EXPECT_EQ(log.count("Mechanism with eid=999999 not found."), 1u);
  const long long empty = add_mechanism("Empty", {});
  EXPECT_EQ(ms::execute_mechanism_nl_sentences(*session_, empty), Json::array());
  EXPECT_EQ(log.count("No NL Sentences linked to this Mechanism."), 1u);
}

TEST_P(MechanismStore, AnAlertRunLinksExactlyTheRecordsTheSentencesQuerySelects) {
  const long long id = add_mechanism("Big credit", {"list the customers which have a credit limit larger than 20000"});
  // The expected set comes from plain SQL on the demo table, independent of how the sentence is
  // turned into a query.
  const auto expected = ids("SELECT eid FROM customer WHERE credit_limit > 20000");
  // With a single match, a run that linked just the first record would pass unnoticed.
  ASSERT_GT(expected.size(), 1u);
  const Json run = ms::execute_mechanism_for_exception_alert(*session_, id);
  ASSERT_EQ(run.size(), 1u);
  EXPECT_EQ(run[0]["executed"], true) << run.dump();
  EXPECT_EQ(run[0]["sentence_executable_command_type"], "ORM SQL");
  EXPECT_FALSE(run[0]["view_content"].is_null());
  // size() counts bytes, and a UTF-8 character takes up to four of them, so the bound of 20000
  // bytes leaves room for 5000 characters of any width.
  EXPECT_LE(run[0]["view_content"].get<std::string>().size(), 4u * 5000);
  EXPECT_EQ(linked("Customer"), expected);
  // Again: nothing linked twice.
  ms::execute_mechanism_for_exception_alert(*session_, id);
  // Counts rows instead of using linked(), whose set would look the same if the second run had
  // linked everything again.
  EXPECT_EQ(rows("SELECT eid_to FROM mechanism_result_contains_entity").size(), expected.size());
  const auto result_eid = rows("SELECT eid FROM pn_mechanismresult WHERE result_entity_name = 'Customer'").at(0).at(0);
  std::set<long long> read_back;
  for (const auto& record : ms::get_mechanism_result_entity_instances(*session_, result_eid.as_int()))
    read_back.insert(record.pk().as_int());
  EXPECT_EQ(read_back, expected);

  // With the alert's records: those of them the query selects. The seeded
  // records name the type without a query's id column and are passed over.
  auto customer = [&](long long eid) { return *session_->get(*hostkit::find_model("Customer"), Value(eid)); };
  // A set is ordered, so this is the lowest matching eid. The assertion above guarantees that
  // there is one to dereference.
  const long long inside = *expected.begin();
  const long long outside = *ids("SELECT eid FROM customer WHERE credit_limit <= 20000").begin();
  // A second mechanism with the same sentence gets its own Customer result. From here on the name
  // Customer no longer picks out one result, so the last check goes through results_in with this
  // mechanism's eid.
  const long long scoped = add_mechanism("Scoped", {"list the customers which have a credit limit larger than 20000"});
  testsupport::LogCapture log;
  // Of the two records passed in, one matches the query and one does not. What is linked must be
  // the overlap: not outside, and none of the other customers above the limit.
  const Json alert = ms::execute_mechanism_for_exception_alert(*session_, scoped, std::vector<Record>{customer(inside), customer(outside)});
  EXPECT_EQ(alert[0]["executed"], true) << alert.dump();
  EXPECT_EQ(log.count("Target entities: [" + std::to_string(inside) + ", " + std::to_string(outside) + "]"), 1u);
  EXPECT_EQ(ids("SELECT l.eid_to FROM mechanism_result_contains_entity l JOIN results_in r ON r.eid_to = l.eid_from "
                "WHERE r.eid_from = " + std::to_string(scoped)),
            std::set<long long>{inside});
}

// Sentence 2 of 3 creates a result and links records, then fails on a
// statement of the database (a model whose table is missing): the run goes
// on, commits sentences 1 and 3 and none of sentence 2's rows.
TEST_P(MechanismStore, AFailedSentenceLeavesNoRowsAndTheOthersAreCommitted) {
  // The static makes registration happen once, although the test runs once per server. std::cref
  // matters because the lambda's return type is deduced: a plain return would copy the model, and
  // ghost would then refer to that copy instead of the registered one.
  static const hostkit::Model& ghost = [] {
    hostkit::Model m;
    m.class_name = "GhostThing";
    m.table_name = "ghost_thing";
    m.columns = {hostkit::eid_column()};
    return std::cref(hostkit::register_model(std::move(m)));
  }();
  (void)ghost;
  {
    auto c = hostkit::db::get_engine()->connect();
    // Makes sure the table is missing in this database even if something created it for the
    // registered model. The commit makes that visible to the session that runs the mechanism.
    c->execute("DROP TABLE IF EXISTS ghost_thing");
    c->commit();
  }
  const long long id = add_mechanism("Three", {"first", "second", "third"});
  const auto c = first_eids("customer", 2), p = first_eids("product", 2), s = first_eids("supplier", 1);
  // Replaces the whole answering step. The lambda tells the sentences apart by their text,
  // publishes datasets into the sink it receives and names the entity types in schema groups; the
  // store then has to match groups to datasets by type. It copies the eids it needs.
  ms::set_answering_entry([=](const hostkit::View*, const Record& sentence, zembrota::ask_answerer::AnsweringEntryOptions options) {
    zembrota::ask_answerer::AnsweringResult result;
    const std::string text = sentence.get("nl_sentence").to_text();
    auto groups = std::make_shared<zembrota::ask_answerer::SchemaGroups>();
    if (text == "first") {
      publish(options.ROZ_UraveDozoViza, "Customer", "customer__eid", {Value(c[0]), Value(c[1])});
      groups->push_back(about("Customer"));
    } else if (text == "second") {
      // Product is published and listed before GhostThing, so the sentence has already written a
      // result and two links when it fails. The other way round there might be nothing to undo.
      publish(options.ROZ_UraveDozoViza, "Product", "product__eid", {Value(p[0]), Value(p[1])});
      publish(options.ROZ_UraveDozoViza, "GhostThing", "ghostthing__eid", {Value(1)});
      groups->push_back(about("Product"));
      groups->push_back(about("GhostThing"));
    } else {
      publish(options.ROZ_UraveDozoViza, "Supplier", "supplier__eid", {Value(s[0])});
      groups->push_back(about("Supplier"));
    }
    result.view_content = "<p>" + text + "</p>";
    result.SRO_sentence_schemas_in_all_ask_sentences = groups;
    result.ROZ_UraveDozoViza = options.ROZ_UraveDozoViza;
    result.sentence_executable_command_type = "SQL";
    return result;
  });
  testsupport::LogCapture log;
  const Json run = ms::execute_mechanism_for_exception_alert(*session_, id);
  // Three sentences give four records, 1 + 2 + 1: the second is recorded once as executed when its
  // answer arrives, and again as not executed when storing its entities fails.
  ASSERT_EQ(run.size(), 4u) << run.dump();
  EXPECT_EQ(run[0]["executed"], true);
  EXPECT_EQ(run[0]["view_content"], "<p>first</p>");
  EXPECT_EQ(run[1]["executed"], true) << "recorded as soon as the answer came";
  EXPECT_EQ(run[2]["nl_sentence"], "second");
  EXPECT_EQ(run[2]["executed"], false);
  EXPECT_EQ(run[2].size(), 3u);
  EXPECT_EQ(run[3]["executed"], true);
  EXPECT_EQ(log.count("    Error executing NL Sentence: "), 1u);
  // The number in this line counts records, not sentences, so it is 4 for a mechanism of three.
  EXPECT_EQ(log.count("Execute Mechanism for Exception Alert completed. 4 NL Sentence(s) processed."), 1u);
  // Neither Product nor GhostThing is listed: the Product result, created before the failure, went
  // with the rest of that sentence.
  EXPECT_EQ(result_names(), (std::multiset<std::string>{"Customer", "Supplier"}));
  EXPECT_EQ(linked("Customer"), (std::set<long long>{c[0], c[1]}));
  EXPECT_EQ(linked("Supplier"), (std::set<long long>{s[0]}));
  EXPECT_EQ(rows("SELECT eid FROM results_in").size(), 2u);
  // Two customers and one supplier. The two product links of the failed sentence would make it
  // five.
  EXPECT_EQ(rows("SELECT eid FROM mechanism_result_contains_entity").size(), 3u);
}

// Two runs of one mechanism at the same time, each with its session: one
// result per name, no link twice.
TEST_P(MechanismStore, ParallelRunsKeepOneResultPerNameAndEachLinkOnce) {
  const long long id = add_mechanism("Parallel", {"one", "two"});
  const auto c = first_eids("customer", 3);
  // inside is the number of calls running at this moment, most_inside the highest number seen.
  // Both must be atomic because the run threads share them.
  std::atomic<int> inside{0}, most_inside{0};
  // Captures by reference are fine here because all threads are joined before the locals go out of
  // scope, and TearDown then removes the lambda.
  ms::set_answering_entry([&](const hostkit::View*, const Record&, zembrota::ask_answerer::AnsweringEntryOptions options) {
    const int now = ++inside;
    most_inside = std::max(most_inside.load(), now);
    // Holds the call open so that runs which did not wait for one another would overlap and raise
    // most_inside to 2 or more.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    zembrota::ask_answerer::AnsweringResult result;
    // The second customer appears twice, so a link could also be doubled within one dataset, not
    // just between runs.
    publish(options.ROZ_UraveDozoViza, "Customer", "customer__eid", {Value(c[0]), Value(c[1]), Value(c[1]), Value(c[2])});
    auto groups = std::make_shared<zembrota::ask_answerer::SchemaGroups>();
    groups->push_back(about("Customer"));
    // No dataset is published for Order. Its result must still be created, once, but gets no
    // links.
    groups->push_back(about("Order"));
    result.SRO_sentence_schemas_in_all_ask_sentences = groups;
    result.ROZ_UraveDozoViza = options.ROZ_UraveDozoViza;
    --inside;
    return result;
  });
  std::vector<std::thread> runs;
  // Sized before the threads start, so each thread writes its own element and the vector does not
  // reallocate under them.
  std::vector<Json> outcomes(4);
  for (int k = 0; k < 4; ++k)
    runs.emplace_back([&, k] {
      // A session of its own per thread; session_ is not shared between them.
      auto session = hostkit::get_session();
      // Odd runs are alert runs and even ones discovery runs, so the two kinds must also take
      // turns with each other.
      outcomes[k] = k % 2 ? ms::execute_mechanism_for_exception_alert(*session, id)
                          : ms::execute_mechanism_nl_sentences(*session, id);
    });
  for (auto& t : runs) t.join();
  for (const auto& outcome : outcomes)
    for (const auto& record : outcome) EXPECT_EQ(record["executed"], true) << record.dump();
  EXPECT_EQ(most_inside.load(), 1) << "runs of one mechanism take turns";
  EXPECT_EQ(result_names(), (std::multiset<std::string>{"Customer", "Order"}));
  EXPECT_EQ(rows("SELECT eid FROM results_in").size(), 2u);
  EXPECT_EQ(linked("Customer"), (std::set<long long>{c[0], c[1], c[2]}));
  // Three distinct customers, although the alert runs publish four values per sentence and go over
  // the same mechanism twice.
  EXPECT_EQ(rows("SELECT eid FROM mechanism_result_contains_entity").size(), 3u);
}

TEST_P(MechanismStore, LinksAreAddedOnceAndReadBackInLinkOrder) {
  const long long id = add_mechanism("Links", {});
  Record mechanism = *session_->get(hostkit::mechanism_models().Mechanism, Value(id));
  const Record result = ms::_get_or_create_mechanism_result(*session_, mechanism, "Customer");
  const hostkit::Model& customer = *hostkit::find_model("Customer");
  const auto eids = first_eids("customer", 5);
  // Counts from 1: record(3) is eids[2]. The at() throws if the demo table has fewer than five
  // customers.
  auto record = [&](int k) { return *session_->get(customer, Value(eids.at(static_cast<std::size_t>(k - 1)))); };
  testsupport::LogCapture log;
  ms::add_mechanism_result_entity_instances(*session_, result, {});
  EXPECT_TRUE(log.lines().empty()) << "an empty list: no query, no line";
  // Four records, three of them distinct. The repeated third customer must keep its first place,
  // so the link order is 3, 1, 2.
  ms::add_mechanism_result_entity_instances(*session_, result, {record(3), record(1), record(3), record(2)});
  EXPECT_EQ(log.count("    Linked 3 entity instance(s) to MechanismResult " + result.pk().to_text() + " ('Customer')."), 1u);
  session_->commit();
  ms::add_mechanism_result_entity_instances(*session_, result, {record(2), record(4), record(5)});
  // The line reports the total linked to the result, not the number just added: three from before
  // plus customers 4 and 5, with customer 2 already there.
  EXPECT_EQ(log.count("    Linked 5 entity instance(s)"), 1u);
  // A record keyed by "id" alone, and one with no key at all.
  hostkit::Model keyed_by_id;
  // This model is not registered and has no eid column, which leaves id as the only possible key.
  keyed_by_id.class_name = "IdKeyed";
  keyed_by_id.columns = {hostkit::ColumnDef{.name = "id", .kind = hostkit::ColumnKind::Integer}};
  Record by_id(keyed_by_id), no_key(keyed_by_id);
  // Far above the demo eids, so that it cannot be mistaken for one of the linked customers.
  by_id.set("id", Value(eids[0] + 100000));
  ms::add_mechanism_result_entity_instances(*session_, result, {by_id, no_key});
  // Up by one from 5: by_id is linked and no_key is passed over without an error.
  EXPECT_EQ(log.count("    Linked 6 entity instance(s)"), 1u);
  // The delete below runs on another connection. It would not see an uncommitted link, and on
  // SQLite the open write transaction would stand in its way.
  session_->commit();
  auto c = hostkit::db::get_engine()->connect();
  c->execute("DELETE FROM mechanism_result_contains_entity WHERE eid_to = " + std::to_string(eids[0] + 100000));
  c->commit();
  std::vector<long long> read_back;
  for (const auto& r : ms::get_mechanism_result_entity_instances(*session_, result.pk().as_int()))
    read_back.push_back(r.pk().as_int());
  // The order of linking, 3, 1, 2, 4, 5, which differs from the eid order, so a read sorted by eid
  // would fail here.
  EXPECT_EQ(read_back, (std::vector<long long>{eids[2], eids[0], eids[1], eids[3], eids[4]}));

  EXPECT_TRUE(ms::get_mechanism_result_entity_instances(*session_, 999999).empty());
  EXPECT_EQ(log.count("get_mechanism_result_entity_instances: MechanismResult eid=999999 not found."), 1u);
  // A result named after the users resolves to no model: user records are never linked.
  const Record users = ms::_get_or_create_mechanism_result(*session_, mechanism, "User");
  EXPECT_TRUE(ms::get_mechanism_result_entity_instances(*session_, users.pk().as_int()).empty());
  EXPECT_EQ(log.count("could not resolve model for entity type 'User'."), 1u);
  EXPECT_TRUE(ms::get_mechanism_nl_sentences(*session_, 999999).empty());
  EXPECT_EQ(log.count("Mechanism with eid=999999 not found."), 1u);
  EXPECT_TRUE(ms::get_entities_in_results_list(*session_, 999999).empty());
  // Drops the User result, which was not committed.
  session_->rollback();
}

TEST_P(MechanismStore, RowsOfADatasetBecomeRecordsOnceEach) {
  dp::DatasetPool pool;
  // The alert's own records: named, but without a query's id column.
  const auto eids = first_eids("customer", 2);
  // The variable names are mere labels: the values are the first two customer eids, whatever those
  // are.
  const Value twelve(eids[0]), thirteen(eids[1]);
  dp::seed_target_entities(pool, {*session_->get(*hostkit::find_model("Customer"), twelve)});
  // The pool does hold a Customer dataset at this point, but no ids can be taken from it, so it
  // does not count as found.
  EXPECT_EQ(ms::_find_dataset_for_entity_type(&pool, "Customer"), nullptr);
  // The visible frame holds just a label. The ids sit in the raw frame, in a column named after
  // the mapped one with __id added: Customer leads to Customer__id.
  auto labels = std::make_shared<zembrota::Frame>(zembrota::Frame::from_columns({{"Customer", {Value("Ana")}}}));
  auto raw = std::make_shared<zembrota::Frame>(zembrota::Frame::from_columns(
      {{"name", {Value("a"), Value("b"), Value("c"), Value("d"), Value("e"), Value("f"), Value("g"), Value("h")}},
       {"Customer__id",
        {twelve, Value(static_cast<double>(eids[0])), Value(std::to_string(eids[0])), Value(), Value(std::nan("")),
         Value("twelve"), Value(static_cast<double>(eids[1]) + 0.7), Value(999999999)}}}));
  pool.append(labels, {.entity_type_map = {{"Customer", "Customer"}}, .raw_df = raw});
  // Asked for in lower case while the dataset says Customer, so the type is matched without regard
  // to case.
  const dp::NamedDataset* found = ms::_find_dataset_for_entity_type(&pool, "customer");
  ASSERT_NE(found, nullptr);
  // The seeded dataset comes first in the pool; the match has to be the one appended after it.
  EXPECT_EQ(found->name, pool.items().back().name);
  std::vector<long long> found_eids;
  for (const auto& r : ms::_dataset_rows_to_entities(*session_, *found, "Customer")) found_eids.push_back(r.pk().as_int());
  // Of the eight rows, the first three are one id as integer, double and text. The null, the NaN
  // and the word that is no number are dropped, 0.7 is cut off the seventh, and the eighth has no
  // record. That leaves two.
  EXPECT_EQ(found_eids, (std::vector<long long>{eids[0], eids[1]})) << "the first id once, the second cut from x.7, an id without a record skipped";
  EXPECT_TRUE(ms::_dataset_rows_to_entities(*session_, *found, "User").empty());
  EXPECT_EQ(ms::_find_dataset_for_entity_type(nullptr, "Customer"), nullptr);
  EXPECT_EQ(ms::_extract_entity_type_from_schema(about("Order")), "Order");
  EXPECT_EQ(ms::_extract_entity_type_from_schema({}), std::nullopt);
  // An infinite id fails the sentence, as int() of one does.
  auto infinite = std::make_shared<zembrota::Frame>(
      zembrota::Frame::from_columns({{"customer__eid", {Value(std::numeric_limits<double>::infinity())}}}));
  // No raw_df is given here, so the ids have to come from the frame itself.
  pool.append(infinite, {.entity_type_map = {{"customer__eid", "Customer"}}});
  // Unlike NaN, which is passed over as a missing id, infinity must stop the conversion with an
  // exception.
  EXPECT_THROW(ms::_dataset_rows_to_entities(*session_, pool.items().back(), "Customer"), std::overflow_error);
}

// Runs every test above once per server, with the server's name as the suffix of the test name.
// Where a server is absent its tests are reported as skipped, not failed.
INSTANTIATE_TEST_SUITE_P(Databases, MechanismStore,
                         ::testing::Values(conntest::Server::Sqlite, conntest::Server::Postgres),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
