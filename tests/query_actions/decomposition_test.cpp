// The decomposition view over the demo company's records.
#include <gtest/gtest.h>

#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/answering/action_executor/decomposition.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "query_actions/asked_schemas.h"

namespace {

using namespace actiontest;
namespace ae = zembrota::action_executor;
namespace ds = zembrota::data_substrate;

// Takes demo company records, and a sentence with answers stored by the test, through related and
// show_decomposition. Two tests check which rows a relation name yields, including one that passes
// through a link table. The third renders a customer with its city as nested HTML, which is
// returned and also written to the view.
class Decomposition : public DemoSuite {};

TEST_F(Decomposition, RelationsOfHostRecords) {
  auto rows = ds::pn_execute_sql("SELECT eid, city_id FROM customer WHERE customer_name = 'Levante Group'").rset;
  auto customer = rows.get_entity(0, 0);
  ASSERT_TRUE(customer);
  EXPECT_EQ(ae::related(*customer, "identity").rowcount, 1);
  const auto instance = ae::related(*customer, "is_instance_of");
  // The third column of the row holds the name of the record's entity type.
  EXPECT_EQ(std::get<hostkit::db::Row>(instance[0]).at(2), hostkit::Value("Customer"));
  EXPECT_EQ(ae::related(*customer, "City").rowcount, 1);
  EXPECT_GT(ae::related(*customer, "orders").rowcount, 0);
  // A relation name that does not exist gives an empty result and no exception.
  EXPECT_EQ(ae::related(*customer, "no_such_relation").rowcount, 0);
}

// A relationship through a link table reaches the linked records alone, not
// the records whose key equals the sentence's.
TEST_F(Decomposition, RelationsThroughALinkTable) {
  auto session = hostkit::get_session();
  const auto& models = hostkit::host_models();
  hostkit::Record sentence(models.NLSentence);
  sentence.set("nl_sentence", "a sentence with one answer");
  session->insert(sentence);
  std::vector<hostkit::Record> answers;
  // Both answers are stored but just the first is linked, so a look-up that ignored the link table
  // would return the wrong count or the wrong key.
  for (const char* text : {"linked answer", "other answer"}) {
    hostkit::Record answer(models.NLAnswer);
    answer.set("nl_answer_name", text);
    session->insert(answer);
    answers.push_back(answer);
  }
  // The link is added last, because it needs the primary keys of the sentence and the answer.
  session->execute("INSERT INTO is_interpreted_as (eid_from, eid_to) VALUES (:s, :a)",
                   {{"s", sentence.pk()}, {"a", answers[0].pk()}});
  session->commit();
  const ds::PN_Rset linked = ae::related(sentence, "nl_answers");
  ASSERT_EQ(linked.rowcount, 1);
  const auto record = linked.get_entity(0, 0);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->pk(), answers[0].pk());
}

TEST_F(Decomposition, EachRecordWithItsChildren) {
  const auto schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db(nullptr, nullptr, nullptr);
  const auto rows = ds::pn_execute_sql("SELECT eid, city_id FROM customer WHERE customer_name = 'Levante Group'").rset;
  hostkit::Record sentence = sentence_record("Decompose Levante Group");
  sentence.set("nl_sentence_view_type", "table");
  sentence.set("large_row_threshold", std::int64_t{100});
  sentence.set("nl_sentence_large_results_view_type", "csv");
  std::string written;
  const hostkit::View view{[&](std::string_view html) { written += html; }};
  // Customers with one relation: their city, a composite ("*1") relation.
  const zembrota::Frame relations = schema->relations.filter([](const zembrota::RowRef& r) {
    // Narrowing the relations to the pair Customer and City leaves one child level to check.
    return r["SUBJECT_ENTITY_TYPE_NAME"] == hostkit::Value("Customer") && r["OBJECT_ENTITY_TYPE_NAME"] == hostkit::Value("City");
  });
  const std::string html = ae::show_decomposition(view, sentence, rows, relations, true);
  // Each level is indented by 40 pixels: the customer stands at 0 and its city at 40.
  EXPECT_TRUE(contains(html, "<div style=\"margin-left: 0px;\"><h4>Customer: Levante Group</h4><hr><br>"));
  EXPECT_TRUE(contains(html, "<div style=\"margin-left: 40px;\"><h4>City: Madrid</h4>"));
  EXPECT_EQ(written, html);
  ASSERT_TRUE(contains(html, "The following are my City</h3><hr>"));
  // The label has to come before the closing tag of the collapsible part. For a missing label find
  // returns npos, the largest value, so that case fails here too.
  EXPECT_LT(html.find("Show/Hide breakdown"), html.find("</details>"));
  // Without rows the result is an empty string, even though the full relations table is passed.
  const ds::PN_Rset empty(ds::RsetRows{}, std::nullopt, "", 0);
  EXPECT_EQ(ae::show_decomposition(view, sentence, empty, schema->relations), "");
}

}  // namespace
