// The query driver with stand-in term resolution over real candidates: the
// host's demo database and SQLite connectors registered beside it.
#include <gtest/gtest.h>

#include "conversion_fixtures.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace convtest {
namespace {

// Runs the query driver once or more per test and checks which database it settles on, the match
// it reports and the schemas it returns. Terms are resolved by a fake whose scores each test sets
// by candidate database, so the expected match can be worked out by hand. A test first writes
// configuration and registers connectors, then fills the fake, then calls the fixture's ask. The
// fake records its calls and the log is captured, which lets tests check the candidates tried and
// the messages written as well as the answer.
const char* kShopSql = "CREATE TABLE customer (eid INTEGER PRIMARY KEY, customer_name TEXT);";

// googletest builds a new fixture object for each TEST_F, so connectors, scores and recorded calls
// set through its members start afresh per test. Within one test they accumulate, which matters
// wherever a test asks more than once.
class Driver : public ::testing::Test {
 protected:
  // The sentences come in by reference because the driver writes the chosen candidate's
  // segmentation back into them; several tests read them after the call. The options are a copy,
  // so setting the operations pointer never touches the caller's. That pointer refers to a local
  // and is valid only until this call returns.
  QueryDriverResult ask(SvoStructures& sub_sentences, QueryDriverOptions options = {}) {
    const ConversionOperations ops = fake.operations();
    options.operations = &ops;
    auto schema = zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale("en");
    return parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
        nullptr, nullptr, sub_sentences, TableRef(schema, &schema->entity_types),
        AttributeTable(schema, &schema->entity_attributes), TableRef(schema, &schema->relations), vocabulary(), options);
  }
  // Collapses runs of calls for the same candidate into one entry: calls for shop, shop,
  // local_app_db give {shop, local_app_db}. Only neighbours are merged, so a candidate returned to
  // later would show twice. A candidate that is dropped before any fake operation runs does not
  // appear at all.
  std::vector<std::string> candidates_tried() const {
    std::vector<std::string> out;
    for (const auto& c : fake.calls)
      if (out.empty() || out.back() != c.candidate) out.push_back(c.candidate);
    return out;
  }
  // An answer without a connector becomes a readable marker, so a failed comparison prints a name
  // instead of dereferencing an empty result.
  static std::string alias_of(const QueryDriverResult& r) {
    return r.DbConnector_entity_element ? r.DbConnector_entity_element->get("database_alias").to_text() : "<none>";
  }

  HostDatabase host;
  FakeOperations fake;
  LogCapture log;
};

// The match is the mean over the sentence's terms: customers at 100 and city at 60 give (100 + 60)
// / 2 = 80, reported both on the result and on its schema.
TEST_F(Driver, OwnDatabaseAloneIsRatedAndChosen) {
  fake.resolutions[""] = {{"customers", {"Customer", "", 100}}, {"city", {"City", "", 60}}};
  SvoStructures subs{sub_sentence("Sentence", {"customers"}, {"city"})};
  QueryDriverResult r = ask(subs);
  EXPECT_EQ(alias_of(r), "local_app_db");
  EXPECT_DOUBLE_EQ(r.SRO_to_SVO_match_probability.value(), 80.0);
  ASSERT_EQ(r.SRO_sentence_schemas.size(), 1u);
  EXPECT_DOUBLE_EQ(r.SRO_sentence_schemas[0].SRO_to_SVO_match_probability.value(), 80.0);
  EXPECT_EQ(r.SRO_sentence_schemas[0].sentence_executable_command_type, "SQL");
}

// Attribute records count beyond the terms they stand for; the sentence's
// match, shown and stored, is still a probability: at most 100.
TEST_F(Driver, TheSentencesMatchNeverPassesOneHundred) {
  // The plain mean of these scores would be (100 + 150) / 2 = 125, so both expectations below hold
  // only if the value is capped before it is returned and before it is stored.
  fake.resolutions[""] = {{"customers", {"Customer", "", 100}}, {"credit limit", {"Customer", "credit_limit", 150}}};
  SvoStructures subs{sub_sentence("Sentence", {"customers"}, {"credit limit"})};
  QueryDriverResult r = ask(subs);
  EXPECT_DOUBLE_EQ(r.SRO_to_SVO_match_probability.value(), 100.0);
  ASSERT_EQ(r.SRO_sentence_schemas.size(), 1u);
  EXPECT_DOUBLE_EQ(r.SRO_sentence_schemas[0].SRO_to_SVO_match_probability.value(), 100.0);
}

// A refused composition leaves its schema without a command; why reaches
// the caller once, however many schemas were refused for it.
TEST_F(Driver, ARefusedCompositionIsNotedOnceAndLeavesNoCommand) {
  fake.resolutions[""] = {{"customers", {"Customer", "", 100}}, {"orders", {"Order", "", 100}}};
  for (const bool refused : {false, true}) {
    // The same fake serves both rounds. The first round, with no refusal, shows that the notes
    // stay empty when composition succeeds.
    fake.refusal = refused ? std::optional<std::string>("tables not joined") : std::nullopt;
    // Two identical sub-sentences give the refusal more than one chance to occur, which is what
    // makes the single note below meaningful.
    SvoStructures subs{sub_sentence("Sentence", {"customers"}, {"orders"}),
                       sub_sentence("Sentence", {"customers"}, {"orders"})};
    QueryDriverResult r = ask(subs);
    ASSERT_FALSE(r.SRO_sentence_schemas.empty());
    // A schema without a command holds a single space, not an empty string or an absent value, so
    // callers must test for that.
    for (const auto& schema : r.SRO_sentence_schemas)
      EXPECT_EQ(schema.sentence_executable_command, refused ? " " : fake.command);
    EXPECT_EQ(r.notes, refused ? std::vector<std::string>{"tables not joined"} : std::vector<std::string>{});
  }
}

// With no match the zero is an integer, distinct from the floating-point matches seen elsewhere. A
// sentence without any terms must also give zero, although there is nothing to average over.
TEST_F(Driver, NothingMatchedGivesNoSchemaNoConnectorAndIntegerZero) {
  SvoStructures subs{sub_sentence("Sentence", {"unicorns"}, {})};
  QueryDriverResult r = ask(subs);
  EXPECT_TRUE(r.SRO_sentence_schemas.empty());
  EXPECT_FALSE(r.DbConnector_entity_element);
  EXPECT_TRUE(r.SRO_to_SVO_match_probability.is_integer());
  SvoStructures empty{sub_sentence("Sentence", {}, {})};
  EXPECT_EQ(ask(empty).SRO_to_SVO_match_probability.value(), 0.0);
}

// Lower priority numbers are tried first, so the own database at 1 precedes the shop at 5. No
// threshold is configured here, and the cases place the default: 55 does not end the search, 80
// does.
TEST_F(Driver, BestCandidateWinsTiesKeepTheEarlierAndTheThresholdStops) {
  host.write_nlp_config("pn_database_priority = 1");
  host.register_sqlite_connector("shop", kShopSql, 5);
  struct Case {
    double own, shop;
    std::string chosen;
    std::vector<std::string> tried;
  };
  // With 40 against 55 the later shop wins. With 55 against 55 a later candidate must be strictly
  // better, so the own database stays. With 80 the search ends at once and the shop's better 95 is
  // never seen.
  for (const Case& c : {Case{40, 55, "shop", {"local_app_db", "shop"}}, Case{55, 55, "local_app_db", {"local_app_db", "shop"}},
                        Case{80, 95, "local_app_db", {"local_app_db"}}}) {
    SCOPED_TRACE(c.chosen + " " + std::to_string(c.own));
    // Calls left from the previous case would otherwise be counted among this case's candidates.
    fake.calls.clear();
    fake.resolutions["local_app_db"] = {{"customers", {"Customer", "", c.own}}};
    fake.resolutions["shop"] = {{"customers", {"customer", "", c.shop}}};
    SvoStructures subs{sub_sentence("Sentence", {"customers"}, {})};
    QueryDriverResult r = ask(subs);
    EXPECT_EQ(alias_of(r), c.chosen);
    EXPECT_EQ(candidates_tried(), c.tried);
  }
}

// The same ask gives the same schema whichever candidate is tried first:
// every candidate segments its own copy of the terms, and only the chosen
// candidate's segmentation reaches the caller's records.
TEST_F(Driver, ResultDoesNotDependOnTheOrderOfTheCandidates) {
  // The shop's priority of 5 lies between the two values given to the own database, 1 and 9, so
  // the loop reverses the order of trying without registering anything again.
  host.register_sqlite_connector("shop", kShopSql, 5);
  // The shop resolves only the leading word (and splits the term); the own
  // database resolves the whole term, and better.
  fake.resolutions["local_app_db"] = {{"customer orders", {"Customer", "", 90}}};
  fake.resolutions["shop"] = {{"customer", {"customer", "", 30}}};
  std::vector<std::string> results;
  for (const char* own_priority : {"1", "9"}) {
    SCOPED_TRACE(own_priority);
    // Matches stop at 100, so a threshold of 1000 can never be reached and both candidates are
    // rated in either order.
    host.write_nlp_config(std::string("SRO_to_SVO_match_probability_threshold = 1000\npn_database_priority = ") + own_priority);
    SvoStructures subs{sub_sentence("Sentence", {"customer orders"}, {})};
    fake.calls.clear();
    QueryDriverResult r = ask(subs);
    EXPECT_EQ(candidates_tried().size(), 2u);
    EXPECT_EQ(alias_of(r), "local_app_db");
    EXPECT_DOUBLE_EQ(r.SRO_to_SVO_match_probability.value(), 90.0);
    // When the shop goes first it splits the term into two words. Finding the term whole here
    // shows that this split stayed in the shop's own copy.
    EXPECT_EQ(*subs[0].subjects, (std::vector<std::string>{"customer orders"}));
    ASSERT_EQ(r.SRO_sentence_schemas.size(), 1u);
    results.push_back(r.SRO_sentence_schemas[0].to_json_str());
  }
  // Comparing the serialised schemas covers every field that is written out, not just the alias
  // and match checked in the loop.
  EXPECT_EQ(results[0], results[1]);
}

// The reverse of the case above: the shop wins, so its split has to replace the caller's term. Its
// lead is safe even if the unmatched word "orders" halves its score, since 60 / 2 = 30 still beats
// 20.
TEST_F(Driver, TheChosenCandidatesSegmentationReachesTheCaller) {
  host.register_sqlite_connector("shop", kShopSql, 5);
  host.write_nlp_config("SRO_to_SVO_match_probability_threshold = 1000\npn_database_priority = 1");
  fake.resolutions["local_app_db"] = {{"customer orders", {"Customer", "", 20}}};
  fake.resolutions["shop"] = {{"customer", {"customer", "", 60}}};
  SvoStructures subs{sub_sentence("Sentence", {"customer orders"}, {})};
  QueryDriverResult r = ask(subs);
  EXPECT_EQ(alias_of(r), "shop");
  EXPECT_EQ(*subs[0].subjects, (std::vector<std::string>{"customer", "orders"}));
}

// The term resolves to nothing, so its words attach to the Customer record carried over from the
// earlier schema. Two candidates are rated, because the threshold is out of reach; if they shared
// that record, the group could be added twice.
TEST_F(Driver, SeededRecordsCollectModifierWordsOncePerAnswer) {
  host.register_sqlite_connector("shop", kShopSql, 5);
  host.write_nlp_config("SRO_to_SVO_match_probability_threshold = 1000");
  SRO_sentence_schema_class earlier;
  earlier.sentence_schema_subjects = ElementList{Element(ElementList{Element(subject_record("Customer", 100))})};
  SvoStructures subs{sub_sentence("Sentence", {"monthly report"}, {})};
  QueryDriverResult r = ask(subs, {.SRO_sentence_schema_for_one_sentence_to_start_this_sentence_with = {earlier},
                                   .sentence_action_to_execute = "perform"});
  ASSERT_EQ(r.SRO_sentence_schemas.size(), 1u);
  const Element& customer = r.SRO_sentence_schemas[0].sentence_schema_subjects->front().items()->front();
  EXPECT_EQ(groups_of(customer.entity_type()->schema_entity_type_modifiers),
            (std::vector<std::vector<std::string>>{{"monthly", "report"}}));
  // The earlier schema's own record is left as it was.
  const Element& seeded = earlier.sentence_schema_subjects->front().items()->front();
  EXPECT_TRUE(groups_of(seeded.entity_type()->schema_entity_type_modifiers).empty());
}

// The shop's priority of 1 puts it ahead of the own database at 9, so the failure happens before
// any usable answer exists. The ask must carry on to the next candidate and log the reason once.
TEST_F(Driver, AFailingConversionRatesItsCandidateZeroAndTheOthersAreTried) {
  host.write_nlp_config("pn_database_priority = 9");
  host.register_sqlite_connector("shop", kShopSql, 1);
  fake.resolutions[""] = {{"customers", {"Customer", "", 90}}};
  fake.failing_candidates = {"shop"};
  SvoStructures subs{sub_sentence("Sentence", {"customers"}, {})};
  QueryDriverResult r = ask(subs);
  EXPECT_EQ(alias_of(r), "local_app_db");
  EXPECT_EQ(candidates_tried(), (std::vector<std::string>{"shop", "local_app_db"}));
  EXPECT_EQ(log.count("Skipping DbConnector for this sentence (could not build an executable command in its schema): "
                      "composition failed"),
            1u);
}

TEST_F(Driver, AnExternalSchemaThatCannotBeLoadedIsSkippedByName) {
  zembrota::data_substrate::DbConnector broken(hostkit::host_models().DbConnector);
  broken.set("database_alias", hostkit::Value("broken"));
  broken.set("database_name", hostkit::Value("nowhere"));
  broken.set("database_server_type", hostkit::Value("Postgres"));
  broken.set("host_name", hostkit::Value("127.0.0.1"));
  broken.set("database_host_port", hostkit::Value(1));
  // The broken connector has to come up before the own database, whose match of 90 would otherwise
  // end the search and leave the skip message unwritten.
  broken.set("database_priority", hostkit::Value(-1.0));
  zembrota::data_substrate::pn_store_db_connector(broken);
  fake.resolutions[""] = {{"customers", {"Customer", "", 90}}};
  SvoStructures subs{sub_sentence("Sentence", {"customers"}, {})};
  QueryDriverResult r = ask(subs);
  EXPECT_EQ(alias_of(r), "local_app_db");
  // The message names the connector by its alias, not by its database name. The escaped bytes are
  // the UTF-8 form of a dash and must match the log exactly.
  EXPECT_EQ(log.count("Skipping DbConnector \"broken\" \xE2\x80\x94 connection or introspection failed:"), 1u);
}

// A match of 20 is far too low to end a normal search, so seeing only the shop tried shows that a
// chart request is bound to the connector passed in.
TEST_F(Driver, ChartOnTheCallersExternalConnectorStaysThereWithItsCommandType) {
  const long long eid = host.register_sqlite_connector("shop", kShopSql, 5);
  auto shop = zembrota::data_substrate::pn_obtain_db_connector_by_eid(hostkit::Value(eid)).first;
  ASSERT_TRUE(shop);
  fake.resolutions[""] = {{"customers", {"Customer", "", 20}}};
  SvoStructures subs{sub_sentence("Sentence", {"customers"}, {})};
  QueryDriverResult r = ask(subs, {.sentence_executable_command_type = "RQL",
                                   .sentence_action_to_execute = "chart",
                                   .DbConnector_entity = shop});
  EXPECT_EQ(candidates_tried(), (std::vector<std::string>{"shop"}));
  ASSERT_EQ(r.SRO_sentence_schemas.size(), 1u);
  EXPECT_EQ(r.SRO_sentence_schemas[0].sentence_executable_command_type, "RQL");
  // The schema refers to its connector by eid, in a list, so the value returned at registration is
  // compared directly.
  EXPECT_EQ(r.SRO_sentence_schemas[0].sentence_db_connector_entities, PyValue::list({PyValue::integer(eid)}));
}

// The shop has the better priority and the threshold cannot be reached, so an unrestricted search
// would try it first and then go on. The second ask, with the same action but no earlier schema,
// does exactly that; the earlier schema is what pins the first one.
TEST_F(Driver, ApplyActionsWithEarlierSchemasStayOnTheCallersDatabase) {
  host.write_nlp_config("SRO_to_SVO_match_probability_threshold = 1000\npn_database_priority = 9");
  host.register_sqlite_connector("shop", kShopSql, 1);
  fake.resolutions[""] = {{"customers", {"Customer", "", 50}}};
  SRO_sentence_schema_class earlier;
  earlier.sentence_schema_subjects = ElementList{Element(ElementList{Element(subject_record("Customer", 100))})};
  SvoStructures subs{sub_sentence("Sentence", {}, {"customers"})};
  ask(subs, {.SRO_sentence_schema_for_one_sentence_to_start_this_sentence_with = {earlier},
             .sentence_action_to_execute = "apply_order"});
  EXPECT_EQ(candidates_tried(), (std::vector<std::string>{""}));  // the host's own database, reached without a connector
  fake.calls.clear();
  SvoStructures again{sub_sentence("Sentence", {}, {"customers"})};
  ask(again, {.sentence_action_to_execute = "apply_order"});
  EXPECT_EQ(candidates_tried(), (std::vector<std::string>{"shop", "local_app_db"}));
}

// A delimit sentence that cannot be combined is logged and noted as not
// applied, and the ask is answered without it, whatever its action.
TEST_F(Driver, ADelimitThatCannotBeCombinedLeavesTheAskItsOwnAnswer) {
  fake.resolutions[""] = {{"customers", {"Customer", "", 100}}, {"red products", {"Product", "", 100}}};
  // The fake fails by sentence text, so only the delimit sentence breaks while the ask itself
  // still converts.
  fake.failing_sentence_texts = {"only red products"};
  auto context = std::make_shared<zembrota::colloquial_lexicon::ColloquialSentenceContext>();
  // The context is installed for the driver to find, since it is not passed to ask. The token is
  // kept for the reset at the end of the test.
  auto token = zembrota::colloquial_lexicon::set_sentence_context(context);
  for (const char* action : {" ", "vorodov"}) {
    SCOPED_TRACE(action);
    SvoStructures subs{sub_sentence("Sentence", {"customers"}, {})};
    QueryDriverResult r = ask(subs, {.SVO_sub_sentences_structures_to_append_to_this_sentence =
                                         {sub_sentence("Sentence", {"red products"}, {}, {""}, "only red products")},
                                     .sentence_action_to_execute = action});
    ASSERT_EQ(r.SRO_sentence_schemas.size(), 1u);
    EXPECT_EQ(entity_names(r.SRO_sentence_schemas[0].sentence_schema_subjects), (std::vector<std::string>{"Customer"}));
    // Customers scores 100 and the delimit's term contributes nothing, yet it is still counted:
    // (100 + 0) / 2 = 50.
    EXPECT_DOUBLE_EQ(r.SRO_to_SVO_match_probability.value(), 50.0);  // the delimit's term counts
  }
  // Both asks share one context, and the text is listed once although the log has a line for each
  // ask.
  EXPECT_EQ(context->unapplied_vorodov_texts, (std::vector<std::string>{"only red products"}));
  EXPECT_EQ(log.count("The delimits in effect could not be combined with this delimit sentence:"), 2u);
  zembrota::colloquial_lexicon::reset_sentence_context(token);
}

// Combined, both terms match and the mean is (100 + 100) / 2 = 100. For an insert the Product
// entity stays out of the schema, but the delimit's term still counts as unmatched, giving 50.
TEST_F(Driver, DelimitsNarrowTheAskButNeverAnInsert) {
  fake.resolutions[""] = {{"customers", {"Customer", "", 100}}, {"red products", {"Product", "", 100}}};
  const SvoStructures delimits{sub_sentence("Sentence", {"red products"}, {}, {""}, "only red products")};
  SvoStructures subs{sub_sentence("Sentence", {"customers"}, {})};
  QueryDriverResult combined = ask(subs, {.SVO_sub_sentences_structures_to_append_to_this_sentence = delimits});
  EXPECT_EQ(entity_names(combined.SRO_sentence_schemas.at(0).sentence_schema_subjects),
            (std::vector<std::string>{"Customer", "Product"}));
  EXPECT_DOUBLE_EQ(combined.SRO_to_SVO_match_probability.value(), 100.0);
  // A new sentence is built for the second ask because the driver may have rewritten the first
  // one's terms.
  SvoStructures again{sub_sentence("Sentence", {"customers"}, {})};
  QueryDriverResult insert = ask(again, {.SVO_sub_sentences_structures_to_append_to_this_sentence = delimits,
                                         .sentence_action_to_execute = "insert"});
  EXPECT_EQ(entity_names(insert.SRO_sentence_schemas.at(0).sentence_schema_subjects),
            (std::vector<std::string>{"Customer"}));
  EXPECT_DOUBLE_EQ(insert.SRO_to_SVO_match_probability.value(), 50.0);
}

}  // namespace
}  // namespace convtest
