// The two conversion entries on an answer record: the direct-syntax report,
// the English-ask path with the answering engine's schemas given (stored only
// when the engine claims the ask and keeps its conditions) and with the
// engine itself on a record without a language, and the ORM
// spec stored and run through pn_execute_orm with its stored values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/sro_query_builder/bound_command.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"
#include "rql_converter/rql_fixture.h"

namespace {

namespace rc = zembrota::rql_converter;
namespace ds = zembrota::data_substrate;
using zembrota::sro_query_builder::SRO_sentence_schema_class;

class ConversionEntries : public ::testing::Test {
 protected:
  void SetUp() override {
    RQL_DATABASE_OR_SKIP(db, conntest::Server::Sqlite);
    own_session = std::make_unique<hostkit::Session>(hostkit::db::get_engine());
  }

  hostkit::Record answer(const std::string& rql, const std::optional<std::string>& language = "") {
    static long long next = 900;
    const long long eid = ++next;
    auto c = db->connect();
    c->execute("INSERT INTO pn_nlanswer (eid, nl_sentence_language, db_query_string, db_query_dialect, "
               "db_query_string_creation_status) VALUES (:e, :l, :q, 'RQL', 'Query string not yet created')",
               {{"e", hostkit::Value(eid)}, {"l", language ? hostkit::Value(*language) : hostkit::Value()},
                {"q", hostkit::Value(rql)}});
    c->commit();
    return *session().get(hostkit::host_models().NLAnswer, hostkit::Value(eid));
  }

  hostkit::Record reloaded(const hostkit::Record& record) {
    return *session().get(hostkit::host_models().NLAnswer, record.pk());
  }

  static SRO_sentence_schema_class composed(const std::string& command) {
    SRO_sentence_schema_class schema;
    schema.sentence_executable_command = command;
    schema.sentence_executable_command_type = "ORM SQL";
    schema.sentence_executable_command_any_clause_labels =
        zembrota::compat::PyValue::list({zembrota::compat::PyValue::str("name")});
    return schema;
  }

  std::unique_ptr<rqltest::RqlDatabase> db;
  std::unique_ptr<hostkit::Session> own_session;
  hostkit::Session& session() { return *own_session; }
};

TEST_F(ConversionEntries, TheDirectSyntaxReportAndStore) {
  const hostkit::Record record = answer("Any N WHERE X is Customer, X name N");
  const auto [converted, report] = rc::convert_rql_to_sql_query(record, session());
  EXPECT_EQ(report,
            "<br><br><h2>Re-formated RQL as NL Sentence:</h2><hr><br><br>"
            "<h2>RQL elements:</h2><hr>ANY: Any N<br><br>WHERE: \nWHERE X is Customer\n,X name N<br><br>"
            "<br><hr><h2>RQL variables:</h2><hr>N, <br><hr><br>"
            "<h2>Re-formated RQL as SQL:</h2><hr>SELECT &quot;X&quot;.&quot;name&quot; as &quot;N&quot; <br><br>FROM "
            "<br>&quot;cw_customer&quot; as &quot;X&quot;<br><br><br>");
  EXPECT_EQ(converted.get("db_query_string"),
            hostkit::Value("SELECT \"X\".\"name\" as \"N\" \n\nFROM \n\"cw_customer\" as \"X\"\n"));
  EXPECT_EQ(converted.get("db_query_dialect"), hostkit::Value("SQL"));
  EXPECT_EQ(converted.get("db_query_string_creation_status"), hostkit::Value("Create query string using description"));
  EXPECT_EQ(converted.get("nl_answer_description"),
            hostkit::Value("This NLAnswer was converted from:\n\nAny N WHERE X is Customer, X name N"));
  EXPECT_EQ(converted.get("nl_sentence"), hostkit::Value(""));
  EXPECT_TRUE(converted.get("db_query_parameters").is_null());
  EXPECT_EQ(reloaded(record).values(), converted.values());
}

TEST_F(ConversionEntries, TheEnglishAskStoresTheFirstComposedCommandOnly) {
  const std::string rql = "Any N WHERE X is Customer, X name N, X city 'Paris'";
  // No schema: an empty report, nothing stored.
  std::string asked;
  const hostkit::Record first = answer(rql);
  auto [unchanged, empty_report] =
      rc::convert_rql_to_sql_query(first, session(), "nlp conversion", [&](const hostkit::Record& r) {
        asked = r.get("nl_sentence").as_text();
        return rc::SchemaGroups{};
      });
  EXPECT_EQ(empty_report, "");
  EXPECT_EQ(asked,
            "Find all  Name, which the Customer have the Customer  , which the Customer have the name equal to N , "
            "which the Customer have the city equal to 'Paris' \n\n");
  EXPECT_EQ(reloaded(first).values(), first.values());

  // An empty command is not stored; the first composed one is, and the
  // sections of a later schema show what was stored.
  const hostkit::Record second = answer(rql);
  auto [converted, report] = rc::convert_rql_to_sql_query(second, session(), "nlp conversion", [](const hostkit::Record&) {
    return rc::SchemaGroups{{composed(""), composed("SELECT name FROM cw_customer WHERE city = 'Paris'")},
                            {composed("SELECT 2")}};
  });
  EXPECT_EQ(converted.get("db_query_string"), hostkit::Value("SELECT name FROM cw_customer WHERE city = 'Paris'"));
  EXPECT_EQ(converted.get("db_query_dialect"), hostkit::Value("SQL"));
  EXPECT_EQ(converted.get("nl_sentence"), hostkit::Value(asked));
  EXPECT_EQ(report.rfind("RQL<br><br>Any N WHERE X is Customer, X name N, X city &#x27;Paris&#x27;<br><br>", 0), 0u)
      << report;
  const std::string stored_section = "SQL<br><br>SELECT name FROM cw_customer WHERE city = &#x27;Paris&#x27;<br><br>";
  EXPECT_NE(report.find(stored_section), std::string::npos);
  EXPECT_NE(report.find("<h2>SQL generated:</h2><hr>SELECT 2<br><br>ORM SQL<br><br>[&#x27;name&#x27;]<br><br>"),
            std::string::npos);

  // Any other method runs no converter: the English path with an empty ask.
  const hostkit::Record third = answer(rql);
  rc::convert_rql_to_sql_query(third, session(), "something else", [&](const hostkit::Record& r) {
    asked = r.get("nl_sentence").as_text();
    return rc::SchemaGroups{};
  });
  EXPECT_EQ(asked, "");
}

// The answering engine itself, on a record without a language: the ask is
// English; what the engine answers is stored, the language left as it was.
TEST_F(ConversionEntries, TheEnglishAskOfARecordWithoutALanguageIsEnglish) {
  for (const std::optional<std::string>& language : {std::optional<std::string>(""), std::optional<std::string>()}) {
    SCOPED_TRACE(language ? "empty language" : "no language");
    const hostkit::Record record = answer("Any X WHERE X is Customer", language);
    const auto [converted, report] = rc::convert_rql_to_sql_query(record, session(), "nlp conversion");
    EXPECT_EQ(converted.get("db_query_dialect"), hostkit::Value("SQL")) << report;
    EXPECT_NE(converted.get("db_query_string").to_text().find("cw_customer"), std::string::npos);
    EXPECT_EQ(converted.get("nl_sentence_language"), record.get("nl_sentence_language"));
    EXPECT_NE(report.find("<h2>SQL generated:</h2>"), std::string::npos) << report;
  }
}

// What the native road does not claim is not stored: an ask it does not
// answer, words it leaves unused, a command that lost a condition of the RQL.
// The record stays unconverted and the report says why.
TEST_F(ConversionEntries, AnEnglishAskTheEngineDoesNotClaimIsNotStored) {
  const std::string paris = "Any N WHERE X is Customer, X name N, X city 'Paris', X credit > 5000";
  struct Case {
    std::string what, rql;
    rc::EnglishAskAnswerer answerer;  // none: the engine itself
    std::string why;                  // empty: stored
  };
  const auto with = [](std::string command, std::optional<std::string> why = std::nullopt, std::string parameters = "") {
    return [command, why, parameters](const hostkit::Record&) {
      SRO_sentence_schema_class schema = composed(command);
      schema.sentence_executable_command_parameters = parameters;
      return rc::EnglishAskAnswer({{schema}}, why);
    };
  };
  const std::vector<Case> cases = {
      {"the engine does not answer", "Any N WHERE X is Customer, X name N, NOT X city 'Paris'", {},
       "the native road did not answer"},
      {"words left unused", paris, with("SELECT name FROM cw_customer WHERE city = 'Paris' AND credit > 5000", "words the native road left unused: zebra"),
       "words the native road left unused: zebra"},
      {"a condition lost", paris, with("SELECT name FROM cw_customer WHERE city = 'Paris'"),
       "the command lost the condition on 5000"},
      {"a text condition lost", paris, with("SELECT name FROM cw_customer WHERE credit > 5000"),
       "the command lost the condition on paris"},
      {"every condition kept, a value bound", paris,
       with("SELECT name FROM cw_customer WHERE lower(city) = :p1 AND credit > 5000.0", std::nullopt, R"({"p1": "paris"})"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const hostkit::Record record = answer(c.rql);
    const auto [converted, report] = rc::convert_rql_to_sql_query(record, session(), "nlp conversion", c.answerer);
    if (c.why.empty()) {
      EXPECT_EQ(reloaded(record).get("db_query_dialect"), hostkit::Value("SQL")) << report;
      EXPECT_EQ(report.find("Nothing was stored"), std::string::npos) << report;
      continue;
    }
    EXPECT_EQ(reloaded(record).values(), record.values()) << "the record stays unconverted";
    EXPECT_EQ(converted.get("db_query_string_creation_status"), hostkit::Value(std::string(rc::kQueryStringNotYetCreated)));
    EXPECT_NE(report.find("<div>Nothing was stored: the English ask was not answered as written: "), std::string::npos)
        << report;
    EXPECT_NE(report.find(c.why), std::string::npos) << report;
  }
}

TEST_F(ConversionEntries, TheOrmSpecIsStoredWithItsValuesAndRuns) {
  db->run("INSERT INTO cw_customer (cw_eid, name, city) VALUES (6, 'Eve', ':x')");
  const hostkit::Record record = answer("Any N WHERE X is Customer, X name N, X city ':x'");
  const auto conversion = rc::convert_rql_to_orm_query(record, session());
  const std::string spec_json = zembrota::compat::json_dumps(conversion.orm_spec, {.indent = 2});
  EXPECT_EQ(conversion.NLAnswer_entity.get("db_query_string"), hostkit::Value(spec_json));
  EXPECT_EQ(conversion.NLAnswer_entity.get("db_query_dialect"), hostkit::Value("ORM"));
  EXPECT_EQ(conversion.NLAnswer_entity.get("db_query_parameters"), hostkit::Value("{\"rql_1\": \":x\"}"));
  EXPECT_NE(conversion.view_content.find("<h2>ORM JSON spec:</h2><hr><pre>{\n  &quot;select&quot;"), std::string::npos);
  EXPECT_NE(conversion.view_content.find("<div>No relationship joins were generated.</div>"), std::string::npos);

  // The stored spec runs with its stored values: the quoted ":x" is a text.
  const auto stored = zembrota::compat::json_loads(conversion.NLAnswer_entity.get("db_query_string").as_text());
  const auto result = ds::pn_execute_orm(
      ds::OrmCommand::spec(stored),
      {.orm_command_parameters = zembrota::sro_query_builder::stored_command_parameters(
           conversion.NLAnswer_entity.get("db_query_parameters").as_text())});
  ASSERT_TRUE(result.success);
  ASSERT_EQ(result.df().rows(), 1u);
  EXPECT_EQ(result.df().column_at(0)[0], hostkit::Value("Eve"));

  // Converted once.
  const auto again = rc::convert_rql_to_orm_query(conversion.NLAnswer_entity, session());
  EXPECT_EQ(again.view_content, rc::kQueryStringAlreadyCreatedReport);
  EXPECT_TRUE(again.orm_spec.empty());
}

TEST_F(ConversionEntries, TheOrmReportListsTheJoins) {
  const auto conversion =
      rc::convert_rql_to_orm_query(answer("Any R WHERE O is Order, O reference R, O PLACED_BY C?"), session());
  EXPECT_NE(conversion.view_content.find(
                "<table border='1' cellpadding='6' cellspacing='0'><tr><th>Left Model</th><th>RQL Relation</th>"
                "<th>ORM Relationship</th><th>Join Type</th></tr><tr><td>Order</td><td>PLACED_BY</td>"
                "<td>placed_by</td><td>outer</td></tr></table>"),
            std::string::npos)
      << conversion.view_content;
  EXPECT_NE(conversion.view_content.find("<h2>RQL elements:</h2><hr>ANY: Any R<br><br>"), std::string::npos);
}

}  // namespace


// The same ask gets the same answer whatever the process asked before: the
// services the reader is read with are bound before the first ask, not by
// the first ask that happens to load them. The first order runs in a process
// of its own (a death-test child started afresh), where the ask is the very
// first; the other order runs here.
TEST_F(ConversionEntries, TheSameAskIsAnsweredAlikeFirstAndAfterAnother) {
  const std::string credit = "Any N WHERE X is Customer, X name N, X credit > 1000";
  const std::string every_customer = "Any X WHERE X is Customer";
  const auto converted_command = [&](const std::string& rql) {
    const hostkit::Record record = answer(rql);
    const auto [converted, report] = rc::convert_rql_to_sql_query(record, session(), "nlp conversion");
    return converted.get("db_query_dialect").to_text() + ": " + converted.get("db_query_string").to_text();
  };
  const auto credit_first_and_after_another = [&] {
    const std::string first = converted_command(credit);
    converted_command(every_customer);
    const std::string after = converted_command(credit);
    if (first != after) {
      std::fprintf(stderr, "first: %s\nafter another ask: %s\n", first.c_str(), after.c_str());
      std::exit(1);
    }
    std::exit(0);
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(credit_first_and_after_another(), ::testing::ExitedWithCode(0), "");

  const std::string after_another = (converted_command(every_customer), converted_command(credit));
  EXPECT_EQ(converted_command(credit), after_another);
}
