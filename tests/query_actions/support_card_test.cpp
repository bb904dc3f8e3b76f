// The support card of a native answer and the badge figures that go with it.
#include <gtest/gtest.h>

#include "hostkit/nl_models.h"
#include "modules/nlp/answering/action_executor/support_card.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "query_actions/settings_fixture.h"

namespace {

namespace ae = zembrota::action_executor;
namespace cl = zembrota::confidence_ledger;
using json = nlohmann::ordered_json;
using actiontest::WithSettings;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

hostkit::Record connector(const std::string& name, const std::string& alias) {
  hostkit::Record c(hostkit::host_models().DbConnector);
  c.set("database_name", name);
  c.set("database_alias", alias);
  return c;
}

// The json parameters let a caller pass nullptr, which keeps the key with a null value. That is a
// different case from a record that lacks the key, as one in PerEntityTable does.
json entry(const std::string& svo, json name, json label, json p) {
  return json{{"svo_name", svo}, {"schema_name", name}, {"schema_label", label}, {"match_probability", p}};
}

// Adds nothing to the fixture; it gives the tests their suite name and each one fresh, empty
// settings.
class SupportCard : public WithSettings {};

TEST_F(SupportCard, DatabaseParagraph) {
  const std::string none = ae::_compose_database_reference_content(nullptr, 0);
  // rfind with start position 0 can match only at the very beginning, so this checks the opening
  // of the card and not just that the text occurs.
  EXPECT_EQ(none.rfind("<p><p>Answered from this database: Application's own Database</p>", 0), 0u) << none;
  // A connector by its name: never its database's path, server or user.
  const auto sales = connector("/srv/data/sales.db", "erp");
  const std::string named = ae::_compose_database_reference_content(&sales, 0);
  EXPECT_TRUE(contains(named, "Answered from this database: erp</p>")) << named;
  EXPECT_FALSE(contains(named, "sales.db")) << named;
  // The connector that stands for the application's own database, by what it is.
  const auto own = connector("zembrota.db", "local_app_db");
  EXPECT_TRUE(contains(ae::_compose_database_reference_content(&own, 0),
                       "Answered from this database: Application's own Database</p>"));
  // With neither name nor alias set there is nothing to show, and the card is refused with an
  // exception instead of being written with a blank.
  hostkit::Record nameless(hostkit::host_models().DbConnector);
  EXPECT_THROW(ae::_compose_database_reference_content(&nameless, 0), std::invalid_argument);
}

TEST_F(SupportCard, ConfidenceRetriesAndEnding) {
  const std::string card = ae::_compose_database_reference_content(nullptr, 0);
  EXPECT_TRUE(contains(card, "<p>Confidence: 100.0%</p><p>Retries: 0</p>"));
  // The expected ending is eight characters long, four for each tag.
  EXPECT_EQ(card.substr(card.size() - 8), "<hr></p>");
  EXPECT_FALSE(contains(card, "CONFIDENCE-V2"));
  EXPECT_FALSE(contains(card, "<table"));
  // The second argument lowers the confidence: 0 gives 100.0% and 50 gives 50.0%.
  EXPECT_TRUE(contains(ae::_compose_database_reference_content(nullptr, 50), "Confidence: 50.0%"));
  // The retry count is not an argument but is read from shared state. It has to be put back with
  // the token, or later cards would show 1 where 0 is expected.
  auto token = cl::nlp_answer_retries().set(1);
  EXPECT_TRUE(contains(ae::_compose_database_reference_content(nullptr, 0), "<p>Retries: 1</p>"));
  cl::nlp_answer_retries().reset(token);
}

TEST_F(SupportCard, PercentagesRoundHalfToEven) {
  // The stored value decides: 0.25 is exact and goes to the even digit, 0.35
  // and 87.45 are stored just below and just above their halves.
  for (const auto& [p, text] : std::vector<std::pair<double, std::string>>{{0.25, "0.2"}, {0.35, "0.3"}, {87.45, "87.5"}}) {
    // With a single record the overall confidence equals that record's probability, so the same
    // rounded text must appear both in the paragraph and in the table cell.
    const ae::PerEntityProbabilities records = {entry("t", "T", "t", p)};
    const std::string card = ae::_compose_database_reference_content(nullptr, 0, {.per_entity_probabilities = &records});
    EXPECT_TRUE(contains(card, "<p>Confidence: " + text + "%</p>")) << p;
    EXPECT_TRUE(contains(card, "text-align:right;\">" + text + "%</td>")) << p;
    // This function takes a fraction, hence the division: 87.45 goes in as 0.8745 and must still
    // come out as 87.5.
    EXPECT_EQ(ae::confidence_percent_text(p / 100.0), text);
  }
}

TEST_F(SupportCard, PerEntityTable) {
  // Two records get a table but no CONFIDENCE-V2 marker; the three further down get both. The
  // whole number 85 is printed without a decimal place.
  const ae::PerEntityProbabilities two = {entry("customers", "Customer", "customer", 85),
                                          entry("zorgs", nullptr, nullptr, 0)};
  const std::string card = ae::_compose_database_reference_content(nullptr, 0, {.per_entity_probabilities = &two});
  EXPECT_FALSE(contains(card, "CONFIDENCE-V2"));
  EXPECT_TRUE(contains(card, ">85%</td>"));
  const std::string cell = R"(<td style="padding:4px 8px; border:1px solid #ddd;">)";
  // A null name or label must leave its cell empty, not print the word null.
  EXPECT_TRUE(contains(card, "<tr>" + cell + "zorgs</td>" + cell + "</td>" + cell + "</td>"));
  EXPECT_TRUE(contains(card, ">0%</td>"));

  // Traced: 140 is capped at 100, the missing probability counts as 0 and the third is 60, so the
  // mean is 160 / 3 = 53.3. Without the cap it would be 66.7.
  ae::PerEntityProbabilities three = {entry("a", "A", "a", 140), json{{"svo_name", "b"}, {"schema_name", "B"}},
                                      entry("<b>", "<i>", nullptr, 60.0)};
  const std::string marked = ae::_compose_database_reference_content(nullptr, 0, {.per_entity_probabilities = &three});
  EXPECT_TRUE(contains(marked, "<!-- CONFIDENCE-V2 pe_len=3 confidence=53.3% --><p>Confidence: 53.3%</p>"));
  EXPECT_TRUE(contains(marked, ">100.0%</td>"));
  EXPECT_TRUE(contains(marked, "&lt;b&gt;</td>"));
  // Names from the records are escaped. These two checks search the whole card, so they would also
  // fail if the card's own markup began to use either tag.
  EXPECT_FALSE(contains(marked, "<b>"));
  EXPECT_FALSE(contains(marked, "<i>"));
}

TEST_F(SupportCard, SavingsOnlyForEligibleActions) {
  // "Chart" is in the list because the action is matched with its case: only "chart" below earns
  // savings.
  for (const char* action : {"include", "edit", "Chart", ""}) {
    const ae::BadgeMetrics metrics = ae::compute_native_answer_badge_metrics(0, {.action_to_execute = action});
    EXPECT_EQ(metrics, (ae::BadgeMetrics{1.0, 0, 0, 0, 0})) << action;
    EXPECT_FALSE(contains(ae::_compose_database_reference_content(nullptr, 0, {.action_to_execute = action}),
                          "Answering Method")) << action;
  }
  // Without an action the confidence is still worked out, 0.5 for an argument of 50, but the
  // savings stay 0.
  EXPECT_EQ(ae::compute_native_answer_badge_metrics(50), (ae::BadgeMetrics{0.5, 0, 0, 0, 0}));
  // 15000 and 700 are the input and output figures that apply while the settings file is empty.
  EXPECT_EQ(ae::compute_native_answer_badge_metrics(0, {.action_to_execute = "chart"}), (ae::BadgeMetrics{1.0, 15000, 700, 0, 0}));
  const std::string card = ae::_compose_database_reference_content(nullptr, 0, {.action_to_execute = "chart"});
  for (const char* part : {"native_svo_sro", "deterministic", "15000", "700", "Input Tokens Saved", "formatted-result"})
    EXPECT_TRUE(contains(card, part)) << part;

  // The summarize input key wins over the general one, so 1200 is expected and not 9000.
  write_settings("[nlp]\ntext_to_query_estimated_input_tokens = 9000\ntext_to_query_estimated_output_tokens_summarize = \n"
                 "text_to_query_estimated_input_tokens_summarize = 1200\n");
  // The blank output key is no 0: its figure stays the general one.
  EXPECT_EQ(ae::compute_native_answer_badge_metrics(0, {.action_to_execute = "summarize"}),
            (ae::BadgeMetrics{1.0, 1200, 700, 0, 0}));
  // No key for query is set, so the general 9000 applies.
  EXPECT_EQ(ae::compute_native_answer_badge_metrics(0, {.action_to_execute = "query"}), (ae::BadgeMetrics{1.0, 9000, 700, 0, 0}));
  // A value that is not a number falls back to the default 700. The new text also replaces the
  // former file, which is why the input figure is 15000 again and not 9000.
  write_settings("[nlp]\ntext_to_query_estimated_output_tokens = many\n");
  EXPECT_EQ(ae::compute_native_answer_badge_metrics(0, {.action_to_execute = "query"}),
            (ae::BadgeMetrics{1.0, 15000, 700, 0, 0}));
}

}  // namespace
