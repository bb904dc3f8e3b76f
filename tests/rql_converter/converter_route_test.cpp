// The converter route over HTTP on 127.0.0.1: who may convert, what a
// conversion stores, the refusals, escaping in the report, and two
// conversions of one record at once storing once.
#include <gtest/gtest.h>

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <thread>

#include "hostkit/auth.h"
#include "hostkit/http.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"
#include "rql_converter/rql_fixture.h"

namespace {

using conntest::Server;
namespace rc = zembrota::rql_converter;

// The converter's router on a server of its own, users signed in by the
// "x-user" header ("root" is Admin, "ana" and "bruno" are users).
class ConverterServer {
 public:
  // The authenticator, the rights check and the router are in place before the thread starts, so
  // no request can meet a half-configured server.
  ConverterServer() {
    server_.set_authenticator([](const hostkit::http::Request& r) { return conntest::header_user(r); });
    server_.set_rights_check(hostkit::auth::rights_check());
    server_.mount("/api", rc::router());
    // Port 0 lets the system choose a free port, and `bind` returns the chosen one. It is stored
    // before the thread starts and not changed later, so `get` can read it from several threads.
    port_ = server_.bind();
    thread_ = std::thread([this] { server_.run(); });
  }
  // `stop` has to come first, as `join` waits until `run` returns; destroying a thread that was
  // not joined would end the process.
  ~ConverterServer() {
    server_.stop();
    thread_.join();
  }
  // Sends a GET as `user`; an empty name sends no header at all, which is how a request without a
  // sign-in is made. Each call has a client of its own, so two threads may call it at once. The
  // result is empty when no response arrived, so callers test it before reading the status.
  httplib::Result get(const std::string& path, const std::string& user) {
    httplib::Client client("127.0.0.1", port_);
    client.set_read_timeout(60, 0);
    httplib::Headers headers;
    if (!user.empty()) headers.emplace("x-user", user);
    return client.Get(path, headers);
  }

 private:
  hostkit::http::Server server_{{.host = "127.0.0.1", .port = 0}};
  std::thread thread_;
  int port_ = 0;
};

// Each test creates its ConverterServer as a local variable, so the server is stopped and joined
// before the fixture's database is released.
class ConverterRoute : public ::testing::TestWithParam<Server> {
 protected:
  void SetUp() override { RQL_DATABASE_OR_SKIP(db, GetParam()); }

  // An answer holding `rql` in a chat of `owner`; returns its eid.
  long long add_answer(const std::string& owner, const std::string& rql,
                       const std::string& status = std::string(rc::kQueryStringNotYetCreated),
                       const std::string& dialect = "RQL") {
    // Shared by all tests of the process, so keys keep rising from 501 and no two records get the
    // same one. The chat, the sentence and the answer of one call use the same number in their
    // separate tables.
    static long long next = 500;
    const long long eid = ++next;
    auto c = db->connect();
    // The owner is written only here, in the chat's `created_by`. The answer is tied to it by the
    // two relation rows below, chat to sentence and sentence to answer.
    c->execute("INSERT INTO pn_nlchat (eid, nl_chat_name, created_by) VALUES (:e, 'chat', :o)",
               {{"e", hostkit::Value(eid)}, {"o", hostkit::Value(owner)}});
    c->execute("INSERT INTO pn_nlsentence (eid, nl_sentence) VALUES (:e, 'the customers')", {{"e", hostkit::Value(eid)}});
    c->execute(
        "INSERT INTO pn_nlanswer (eid, nl_answer_description, nl_sentence_language, db_query_string, db_query_dialect, "
        "db_query_string_creation_status) VALUES (:e, 'the customers', '', :q, :d, :s)",
        {{"e", hostkit::Value(eid)}, {"q", hostkit::Value(rql)}, {"d", hostkit::Value(dialect)}, {"s", hostkit::Value(status)}});
    c->execute("INSERT INTO has_nl_sentence (eid_from, eid_to) VALUES (:e, :e)", {{"e", hostkit::Value(eid)}});
    c->execute("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (:e, :e)", {{"e", hostkit::Value(eid)}});
    // Other connections can see the rows only after this commit.
    c->commit();
    return eid;
  }

  // A snapshot of the columns a conversion may change, as one text with "|" between the values.
  // Tests compare it before and after a request, or search it for neighbouring values, so the
  // column order matters.
  std::vector<std::string> answer_row(long long eid) {
    return db->rows(
        "SELECT nl_sentence, nl_answer_description, db_query_string, db_query_dialect, db_query_string_creation_status, "
        "db_query_parameters FROM pn_nlanswer WHERE eid = :e",
        {{"e", hostkit::Value(eid)}});
  }

  // `query` is appended as it stands, so the caller supplies the "?" and the percent-encoding, as
  // in `?conversion_method=nlp%20conversion`.
  static std::string path(long long eid, const std::string& query = "") {
    return "/api/dbquery/" + std::to_string(eid) + "/convert" + query;
  }

  std::unique_ptr<rqltest::RqlDatabase> db;
};

TEST_P(ConverterRoute, TheOwnerConvertsAndTheSqlIsStoredWithItsValues) {
  const std::string rql = "Any N WHERE X is Customer, X name N, X city 'Paris'";
  const long long eid = add_answer("ana", rql);
  ConverterServer server;
  auto r = server.get(path(eid), "ana");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const std::string html = nlohmann::json::parse(r->body)["html"];
  EXPECT_NE(html.find("Re-formated RQL as SQL:"), std::string::npos);
  EXPECT_NE(html.find("ANY: Any N"), std::string::npos);
  const auto row = answer_row(eid);
  ASSERT_EQ(row.size(), 1u);
  // The text starts with "|" because `nl_sentence`, the first column, is empty after a direct
  // conversion; the description with the RQL and then the SQL follow.
  EXPECT_EQ(row[0].rfind("|This NLAnswer was converted from:\n\n" + rql + "|SELECT ", 0), 0u) << row[0];
  EXPECT_NE(row[0].find("|SQL|Create query string using description|{\"rql_1\": \"Paris\"}"), std::string::npos) << row[0];
  // Converted once: a second request gets the refusal and changes nothing.
  r = server.get(path(eid), "root");
  ASSERT_TRUE(r);
  // The second request comes from the Admin, so the refusal is due to the record's state and not
  // to missing rights.
  EXPECT_EQ(nlohmann::json::parse(r->body)["html"], rc::kQueryStringAlreadyCreatedReport);
  EXPECT_EQ(answer_row(eid), row);
}

// The English-ask conversion over HTTP of records without a language: no
// server error; an ask the native road answers is stored, one it does not
// leaves the record unconverted.
TEST_P(ConverterRoute, TheNlpConversionOfARecordWithoutALanguage) {
  ConverterServer server;
  const long long answered = add_answer("ana", "Any X WHERE X is Customer");
  // `add_answer` writes an empty language, so NULL has to be set afterwards.
  db->run("UPDATE pn_nlanswer SET nl_sentence_language = NULL WHERE eid = " + std::to_string(answered));
  auto r = server.get(path(answered, "?conversion_method=nlp%20conversion"), "ana");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_NE(answer_row(answered).at(0).find("|SQL|Create query string using description|"), std::string::npos);

  // The negated condition is what the native road does not answer. The route still replies with
  // 200: the reason is in the report, and the record keeps its values.
  const long long unanswered = add_answer("ana", "Any N WHERE X is Customer, X name N, NOT X city 'Paris'");
  const auto before = answer_row(unanswered);
  r = server.get(path(unanswered, "?conversion_method=nlp%20conversion"), "ana");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_NE(nlohmann::json::parse(r->body)["html"].get<std::string>().find("Nothing was stored"), std::string::npos);
  EXPECT_EQ(answer_row(unanswered), before);
}

TEST_P(ConverterRoute, RightsThenTheRecord) {
  const long long eid = add_answer("ana", "Any X WHERE X is Customer");
  const auto before = answer_row(eid);
  ConverterServer server;
  auto r = server.get(path(eid), "");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 401);
  // A signed-in user who does not own the chat gets 403, unlike the 401 for a request without a
  // user.
  r = server.get(path(eid), "bruno");
  EXPECT_EQ(r->status, 403);
  r = server.get(path(999999), "root");
  EXPECT_EQ(r->status, 404);
  EXPECT_EQ(nlohmann::json::parse(r->body)["detail"], "NLAnswer not found");
  // For a record that does not exist, this user gets 404 as the Admin does, not the 403 given for
  // another user's record.
  r = server.get(path(999999), "bruno");
  EXPECT_EQ(r->status, 404);
  r = server.get("/api/dbquery/abc/convert", "root");
  EXPECT_EQ(r->status, 422);
  EXPECT_EQ(answer_row(eid), before);
}

TEST_P(ConverterRoute, RecordsThatWaitForNoConversionAreRefused) {
  ConverterServer server;
  // Each pair breaks one of the two conditions for a conversion: the first has the dialect RQL but
  // a status that says the query was created, the other two have the waiting status but another
  // dialect.
  for (const auto& [status, dialect] : std::vector<std::pair<std::string, std::string>>{
           {"Create query string using description", "RQL"}, {"Query string not yet created", "SQL"},
           {"Query string not yet created", "ORM SQL"}}) {
    const long long eid = add_answer("ana", "Any X WHERE X is Customer", status, dialect);
    const auto before = answer_row(eid);
    auto r = server.get(path(eid), "ana");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(nlohmann::json::parse(r->body)["html"], rc::kQueryStringAlreadyCreatedReport);
    EXPECT_EQ(answer_row(eid), before);
  }
}

TEST_P(ConverterRoute, BadRqlIs422WithItsFaultAndNothingChanges) {
  ConverterServer server;
  // Each RQL text is paired with a piece of the message that must come back, so a 422 for some
  // other reason does not pass. The faults are text after a finished value, a quote left open, a
  // semicolon and an unknown entity type.
  for (const auto& [rql, fault] : std::vector<std::pair<std::string, std::string>>{
           {"Any X WHERE X is Customer, X name 'x' OR 1=1", "'x' OR 1=1"},
           {"Any X WHERE X is Customer, X name '; DROP TABLE cw_customer", "does not close"},
           {"Any X WHERE X is Customer; DROP TABLE cw_customer", "\";\""},
           {"Any X WHERE X is Nobody", "Unknown entity type \"Nobody\""}}) {
    SCOPED_TRACE(rql);
    const long long eid = add_answer("ana", rql);
    const auto before = answer_row(eid);
    // Two of the texts name a DROP TABLE, so the customer rows are compared as well as the answer
    // record.
    const auto customers = db->rows("SELECT * FROM cw_customer");
    auto r = server.get(path(eid), "ana");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422);
    const std::string detail = nlohmann::json::parse(r->body)["detail"];
    EXPECT_NE(detail.find(fault), std::string::npos) << detail;
    EXPECT_EQ(answer_row(eid), before);
    EXPECT_EQ(db->rows("SELECT * FROM cw_customer"), customers);
  }
}

TEST_P(ConverterRoute, TheReportShowsMarkupEscaped) {
  const long long eid = add_answer("ana", "Any N WHERE X is Customer, X name N, X name '<script>alert(1)</script>'");
  ConverterServer server;
  auto r = server.get(path(eid), "ana");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  const std::string html = nlohmann::json::parse(r->body)["html"];
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  // The missing raw tag alone would also hold if the report left the value out; this line requires
  // that it is shown, in escaped form.
  EXPECT_NE(html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
}

TEST_P(ConverterRoute, TwoConversionsOfOneRecordAtOnceStoreOnce) {
  const long long eid = add_answer("ana", "Any N WHERE X is Customer, X name N");
  ConverterServer server;
  std::string reports[2];
  int statuses[2] = {0, 0};
  std::thread first([&] {
    // Each thread writes only its own array slots, so no lock is needed. The comma joins both
    // assignments under the `if`, and a status that stays 0 means no response came.
    if (auto r = server.get(path(eid), "ana")) statuses[0] = r->status, reports[0] = r->body;
  });
  std::thread second([&] {
    if (auto r = server.get(path(eid), "root")) statuses[1] = r->status, reports[1] = r->body;
  });
  // Both joins come before the first ASSERT, since a failed one leaves the function, and a thread
  // still joinable at that point would end the process.
  first.join();
  second.join();
  ASSERT_EQ(statuses[0], 200) << reports[0];
  ASSERT_EQ(statuses[1], 200) << reports[1];
  int refused = 0;
  for (const auto& report : reports)
    if (nlohmann::json::parse(report)["html"] == rc::kQueryStringAlreadyCreatedReport) ++refused;
  // Either request may win, so the refusals are counted instead of expecting a certain one:
  // exactly one must be told that the query already exists.
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(db->rows("SELECT COUNT(*) FROM pn_nlanswer WHERE eid = :e AND db_query_dialect = 'SQL'",
                     {{"e", hostkit::Value(eid)}}),
            std::vector<std::string>{"1"});
}

// Both databases run the whole suite, including the two simultaneous conversions, where their
// locking differs.
INSTANTIATE_TEST_SUITE_P(Databases, ConverterRoute, ::testing::ValuesIn(rqltest::rql_servers()),
                         [](const auto& info) { return conntest::server_name(info.param); });

}  // namespace
