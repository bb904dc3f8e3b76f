// Attribute matching: the candidate-level matcher's term preparation and
// tiers, the order of candidate sets, exact-name mode, and the keyword and
// value words that move into the sub-sentence's own modifier groups.
#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "sro_fixtures.h"

namespace {

using namespace zembrota::sro_query_builder;
using zembrota::Frame;
using hostkit::Value;

Frame candidates(const std::vector<std::pair<std::string, std::string>>& name_and_label,
                 const std::string& owner = "Task", const std::string& type = "VARCHAR") {
  std::vector<std::vector<Value>> rows;
  for (const auto& [name, label] : name_and_label) rows.push_back({owner, owner, name, label, type});
  return Frame::from_rows(
      {"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE", "ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE", "ATTRIBUTE_TYPE_NAME"},
      rows);
}

AttributeCandidateMatcher matcher(bool exact = false) {
  return AttributeCandidateMatcher(exact, "en", 85, srotest::vocabulary("en"));
}

std::vector<std::string> names_of(const Frame& rows) {
  std::vector<std::string> out;
  for (const Value& v : rows.column("ENTITY_ATTR_NAME")) out.push_back(v.as_text());
  return out;
}

// ---------------------------------------------------------------- candidate-level matcher

TEST(CandidateMatcher, LeadingLabelReductionKeepsTheValueWordsOut) {
  srotest::LogCapture log;
  const Frame rows = candidates({{"name", "name"}, {"status", "status"}, {"item_name", "Item name"}});
  const auto status = matcher().determine_attributes_from_possible_attributes(rows, "status calculating");
  EXPECT_EQ(names_of(status.attribute_names_df), std::vector<std::string>{"status"});
  EXPECT_EQ(status.match_probability, 100);
  EXPECT_TRUE(log.contains("🔧 ATTR_NAME_REDUCTION reduced attribute_name from <status calculating> to its leading "
                           "exact attribute-label match <status>"));
  // A whole-term label is not reduced, and the longest leading label wins.
  EXPECT_EQ(names_of(matcher().determine_attributes_from_possible_attributes(rows, "item name").attribute_names_df),
            std::vector<std::string>{"item_name"});
  EXPECT_EQ(names_of(matcher().determine_attributes_from_possible_attributes(rows, "Item Name Calculating")
                         .attribute_names_df),
            std::vector<std::string>{"item_name"});
  EXPECT_EQ(log.count("ATTR_NAME_REDUCTION"), 2u);
}

TEST(CandidateMatcher, SummaryWordsAndSynonymsPrepareTheTerm) {
  srotest::QuietLog quiet;
  const Frame rows = candidates({{"amount", "amount"}, {"unit_price", "unit_price"}, {"customer_name", "Name"}});
  EXPECT_EQ(names_of(matcher().determine_attributes_from_possible_attributes(rows, "total amount").attribute_names_df),
            std::vector<std::string>{"amount"});
  const auto only_summary = matcher().determine_attributes_from_possible_attributes(rows, "total");
  EXPECT_EQ(only_summary.attribute_names_df.rows(), 0u);
  EXPECT_EQ(only_summary.match_probability, 0);
  EXPECT_EQ(names_of(matcher().determine_attributes_from_possible_attributes(rows, "client name").attribute_names_df),
            std::vector<std::string>{"customer_name"});
  EXPECT_EQ(names_of(matcher().determine_attributes_from_possible_attributes(rows, "price").attribute_names_df),
            std::vector<std::string>{"unit_price"});
}

TEST(CandidateMatcher, AWordOfANameOutweighsANearMatchOfItsLetters) {
  srotest::QuietLog quiet;
  // "wage" is one letter from "age", and a word of daily_wage; "rate" is
  // close to "date" and a word of hourly_rate.
  const Frame rows = candidates({{"age", "age"}, {"daily_wage", "daily_wage"}, {"date", "date"},
                                 {"hourly_rate", "hourly_rate"}});
  for (const auto& [term, column] : std::vector<std::pair<std::string, std::string>>{
           {"wage", "daily_wage"}, {"rate", "hourly_rate"}, {"age", "age"}, {"date", "date"}})
    EXPECT_EQ(names_of(matcher().determine_attributes_from_possible_attributes(rows, term).attribute_names_df),
              std::vector<std::string>{column})
        << term;
}

TEST(CandidateMatcher, FactorLowersTheThresholdAndRaisesTheScore) {
  srotest::QuietLog quiet;
  // "Quantity" against "quantity_on_hand": 2*8/24, a ratio of 67.
  const Frame rows = candidates({{"quantity_on_hand", "quantity_on_hand"}});
  const auto weighted = matcher().find_attributes_from_possible_attributes(rows, "Quantity", 1.5);
  EXPECT_DOUBLE_EQ(weighted.match_probability, 67 * 1.5);
  EXPECT_EQ(weighted.attribute_names_df.rows(), 1u);
  const auto plain = matcher().find_attributes_from_possible_attributes(rows, "Quantity", 1.0);
  EXPECT_EQ(plain.match_probability, 0);
  EXPECT_EQ(plain.attribute_names_df.rows(), 0u);
}

// A pronoun spelled within a name ("they" in Fair_Theme) names no column,
// even where the owner of the column is named in the sentence and its
// near matches count for more.
TEST(CandidateMatcher, APronounNamesNoColumnByItsLetters) {
  srotest::QuietLog quiet;
  const Frame rows = candidates({{"Fair_Theme", "Fair Theme"}, {"Town", "Town"}, {"Opening_Hour", "Opening Hour"}}, "fair");
  for (const std::string term : {"they", "them", "our"})
    for (const double factor : {1.0, 1.5})
      EXPECT_EQ(matcher().find_attributes_from_possible_attributes(rows, term, factor).attribute_names_df.rows(), 0u)
          << term << " " << factor;
  // A word of the name still names it.
  EXPECT_EQ(names_of(matcher().find_attributes_from_possible_attributes(rows, "theme", 1.5).attribute_names_df),
            std::vector<std::string>{"Fair_Theme"});
}

// Two nouns that only share letters name nothing of each other, however
// near the fuzzy ratio puts them: "charge" holds every letter of an age,
// "weight" most of a height. A shorter or longer form of the column's word,
// a word beginning alike and the owner's own word still find the column.
TEST(CandidateMatcher, AnotherNounSharingTheLettersNamesNoColumn) {
  srotest::QuietLog quiet;
  const Frame rows = candidates({{"Age", "Age"}, {"Height", "Height"}, {"Nationality", "Nationality"},
                                 {"Keeper_Name", "Keeper Name"}},
                                "keeper");
  for (const std::string term : {"charge", "weight"})
    EXPECT_EQ(matcher().find_attributes_from_possible_attributes(rows, term, 1.5).attribute_names_df.rows(), 0u)
        << term;
  for (const auto& [term, column] : std::vector<std::pair<std::string, std::string>>{
           {"nation", "Nationality"}, {"heights", "Height"}, {"keepers", "Keeper_Name"}})
    EXPECT_EQ(names_of(matcher().find_attributes_from_possible_attributes(rows, term, 1.5).attribute_names_df),
              std::vector<std::string>{column})
        << term;
}

TEST(CandidateMatcher, SharedLabelsReturnEveryRowAndWordByWordStopsAt200Rows) {
  srotest::QuietLog quiet;
  Frame shared = candidates({{"unit_price", "Price"}}, "Product");
  shared.append_row({"OrderLine", "OrderLine", "line_price", "Price", "VARCHAR"});
  EXPECT_EQ(names_of(matcher().find_attributes_from_possible_attributes(shared, "price").attribute_names_df),
            (std::vector<std::string>{"unit_price", "line_price"}));

  std::vector<std::pair<std::string, std::string>> many(200, {"zz", "zz"});
  many.front() = {"unit price", "unit price"};
  const auto within = matcher().find_attributes_from_possible_attributes(candidates(many), "price");
  EXPECT_DOUBLE_EQ(within.match_probability, 87.5);
  many.push_back({"zz", "zz"});
  const auto beyond = matcher().find_attributes_from_possible_attributes(candidates(many), "price");
  EXPECT_EQ(beyond.match_probability, 0);
  EXPECT_EQ(beyond.attribute_names_df.rows(), 0u);
}

TEST(CandidateMatcher, OfLabelsTiedWordByWordTheFirstIsKept) {
  srotest::QuietLog quiet;
  // "id" scores the same in "Invoice Id" and "Client Id" (a label's score
  // is kept rounded): whichever comes first stays.
  const struct {
    std::vector<std::pair<std::string, std::string>> columns;
    const char* kept;
  } cases[] = {
      {{{"InvoiceId", "Invoice Id"}, {"ClientId", "Client Id"}}, "InvoiceId"},
      {{{"ClientId", "Client Id"}, {"InvoiceId", "Invoice Id"}}, "ClientId"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names_of(matcher().find_attributes_from_possible_attributes(candidates(c.columns, "Invoice"), "id", 1.5)
                           .attribute_names_df),
              std::vector<std::string>{c.kept})
        << c.kept;
}

TEST(CandidateMatcher, AWordTwoMeasuresOfOneRecordHoldAlikeNamesNeither) {
  srotest::QuietLog quiet;
  // A term that two measures of its record match alike, each adding a word
  // of its own, does not say which; one named whole, each column's own
  // word, or the record's own measure beside another's does.
  const struct {
    const char* owner;
    std::vector<std::pair<std::string, std::string>> columns;
    const char* term;
    std::vector<std::string> kept;
  } cases[] = {
      {"Product", {{"min_stock", "Min Stock"}, {"max_stock", "Max Stock"}, {"name", "Name"}}, "stock", {}},
      {"Product", {{"min_stock", "Min Stock"}, {"max_stock", "Max Stock"}, {"name", "Name"}}, "max stock", {"max_stock"}},
      {"Lot", {{"StartDate", "Start Date"}, {"EndDate", "End Date"}}, "date", {}},
      {"Lot", {{"StartDate", "Start Date"}, {"EndDate", "End Date"}}, "end date", {"EndDate"}},
      {"Visit", {{"amt_billed", "Amount Billed"}, {"amt_paid", "Amount Paid"}}, "amount", {}},
      {"Visit", {{"amt_billed", "Amount Billed"}, {"amt_paid", "Amount Paid"}}, "amount paid", {"amt_paid"}},
      {"Visit", {{"amt_billed", "Amount Billed"}, {"amt_paid", "Amount Paid"}}, "amount 800", {}},
      {"Order", {{"ship_date", "Ship Date"}, {"order_date", "Order Date"}}, "date", {"order_date"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names_of(matcher()
                           .find_attributes_from_possible_attributes(candidates(c.columns, c.owner, "INTEGER"), c.term, 1.5)
                           .attribute_names_df),
              c.kept)
        << c.owner << " / " << c.term;
}

TEST(CandidateMatcher, TiedMeasuresTheAskNamesWholeOrOfTwoOwnersKeepAMatch) {
  srotest::QuietLog quiet;
  const Frame airport = candidates({{"Domestic_Passengers", "Domestic Passengers"},
                                    {"Total_Passengers", "Total Passengers"}},
                                   "airport", "INTEGER");
  // The ask writes "total" though the term lost it to the summary words.
  const AttributeCandidateMatcher hearing(false, "en", 85, srotest::vocabulary("en"),
                                          "airports with more total passengers than 100");
  EXPECT_EQ(names_of(hearing.find_attributes_from_possible_attributes(airport, "passengers", 1.5).attribute_names_df),
            std::vector<std::string>{"Total_Passengers"});
  EXPECT_EQ(names_of(matcher().find_attributes_from_possible_attributes(airport, "passengers", 1.5).attribute_names_df),
            std::vector<std::string>{});
  // Texts and a term naming the owner itself keep the nearer name.
  EXPECT_EQ(names_of(matcher()
                         .find_attributes_from_possible_attributes(
                             candidates({{"home_city", "Home City"}, {"work_city", "Work City"}}, "Person"), "city", 1.5)
                         .attribute_names_df),
            std::vector<std::string>{"home_city"});
  EXPECT_EQ(names_of(matcher()
                         .find_attributes_from_possible_attributes(
                             candidates({{"club_size", "Club Size"}, {"club_year", "Club Year"}}, "club", "INTEGER"), "club",
                             1.5)
                         .attribute_names_df),
            std::vector<std::string>{"club_size"});
  // The nearer name of two owners' dates stays.
  Frame two_owners = candidates({{"start_date", "Start Date"}}, "Shift", "DATE");
  two_owners.append_row({"Contract", "Contract", "end_date", "End Date", "DATE"});
  EXPECT_EQ(names_of(matcher().find_attributes_from_possible_attributes(two_owners, "date", 1.5).attribute_names_df),
            std::vector<std::string>{"end_date"});
}

TEST(CandidateMatcher, ExactModeMatchesNamesIgnoringCaseAndScoresThem) {
  srotest::QuietLog quiet;
  const Frame rows = candidates({{"item_name", "Item name"}, {"item_names", "x"}});
  const auto found = matcher(true).find_attributes_from_possible_attributes(rows, "ITEM_NAME", 1.5);
  EXPECT_EQ(names_of(found.attribute_names_df), std::vector<std::string>{"item_name"});
  EXPECT_DOUBLE_EQ(found.match_probability, 150);
  EXPECT_EQ(matcher(true).find_attributes_from_possible_attributes(rows, "item nam").match_probability, 0);
  EXPECT_EQ(AttributeCandidateMatcher::normalize_attribute_label(Value(" Item_Name ")), "item name");
}

TEST(CandidateMatcher, AOneWordTermNamesWhatItsWordOfTheSameMeaningNames) {
  srotest::QuietLog quiet;
  // "town" names no column; the thesaurus's "city" names city_code.
  const Frame rows = candidates({{"tutor_id", "Tutor Id"}, {"city_code", "City Code"}}, "Tutor");
  EXPECT_EQ(names_of(matcher().determine_attributes_from_possible_attributes(rows, "towns").attribute_names_df),
            std::vector<std::string>{"city_code"});
  // A word of the meaning that is a table's name ("customers" of "clients")
  // is left to the tables: no column is read for it.
  const Frame owned = candidates({{"customer_id", "Customer Id"}, {"city", "City"}}, "Customer");
  EXPECT_EQ(matcher().determine_attributes_from_possible_attributes(owned, "clients").attribute_names_df.rows(), 0u);
  // Two words are matched as they are.
  EXPECT_EQ(matcher().determine_attributes_from_possible_attributes(rows, "town hall").attribute_names_df.rows(), 0u);
}

TEST(CandidateMatcher, ASynonymOfTheHeadDoesNotDropAWordNamingAnotherTablesColumn) {
  srotest::QuietLog quiet;
  // The schema's vocabulary reads an address column as "location".
  const auto synonyms = srotest::synonyms_from_csv(
      "term,synonym,keyword_type,interpretation\n"
      "wing_address,location,attribute,\n"
      "wing_address,locations,attribute,\n");
  const AttributeCandidateMatcher reader(false, "en", 85, synonyms);
  const Frame rows =
      Frame::concat({candidates({{"desk_number", "Desk Number"}, {"nurse_locker", "Nurse Locker"}}, "Nurse"),
                     candidates({{"wing_address", "Address"}, {"wing_name", "Wing Name"}}, "Wing")});
  // "locker locations": the nurse's locker, not the wing's address.
  const Frame locker = reader.determine_attributes_from_possible_attributes(rows, "locker locations").attribute_names_df;
  EXPECT_TRUE(locker.rows() == 0 || names_of(locker) != std::vector<std::string>{"wing_address"});
  // A word naming a column of the synonym's own table says whose it is.
  EXPECT_EQ(names_of(reader.determine_attributes_from_possible_attributes(rows, "wing locations").attribute_names_df),
            std::vector<std::string>{"wing_address"});
  EXPECT_EQ(names_of(reader.determine_attributes_from_possible_attributes(rows, "locations").attribute_names_df),
            std::vector<std::string>{"wing_address"});
}

TEST(CandidateMatcher, EmptyInputsGiveNoMatch) {
  srotest::QuietLog quiet;
  EXPECT_EQ(matcher().find_attributes_from_possible_attributes(candidates({{"a", "a"}}), "").match_probability, 0);
  EXPECT_EQ(matcher().determine_attributes_from_possible_attributes(candidates({}), "total").match_probability, 0);
}

// ---------------------------------------------------------------- determine_attribute_in_schema

// The name asked of records with one title column and no name is that
// title; records with a name, several titles or none, and a term that is
// no noun records are called by, find nothing this way.
TEST(CandidateMatcher, TheNameOfRecordsWithATitleAndNoName) {
  const Frame titled = candidates({{"novel_id", "Novel Id"}, {"novel_title", "Novel Title"}, {"year", "Year"}});
  const Frame named = candidates({{"novel_title", "Novel Title"}, {"pen_name", "Pen Name"}});
  const Frame two_titles = candidates({{"title", "Title"}, {"sub_title", "Sub Title"}});
  const Frame untitled = candidates({{"novel_id", "Novel Id"}, {"year", "Year"}});
  const struct {
    const Frame* rows;
    const char* term;
    std::vector<std::string> found;
  } cases[] = {
      {&titled, "names", {"novel_title"}}, {&titled, "name", {"novel_title"}}, {&titled, "Nombres", {"novel_title"}},
      {&titled, "years", {}},              {&titled, "pen names", {}},         {&named, "names", {}},
      {&two_titles, "name", {}},           {&untitled, "name", {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names_of(title_named_as_the_records_name(*c.rows, c.term)), c.found) << c.term;
}

TEST(AttributeDetermination, NoTableNoRecordButTheClosingLog) {
  srotest::LogCapture log;
  const auto none = determine_attribute_in_schema("", "price", 0, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(none.schema_attributes.empty());
  EXPECT_EQ(none.match_probability, 0);
  EXPECT_FALSE(log.contains("Find attributes for "));
  EXPECT_TRUE(log.contains("schema_attribute_name determined for <price> : < > for schema_attribute_subject_name:<>"));
}

TEST(AttributeDetermination, ExactModeFindsTheNamedAttributeOfTheSubject) {
  srotest::QuietLog quiet;
  const auto schema = srotest::demo_schema("en");
  const auto m = determine_attribute_in_schema("Product", "UNIT_PRICE", 1, nullptr, &schema->entity_attributes, nullptr,
                                               nullptr, srotest::vocabulary("en"),
                                               {.find_exact_attribute_name = true});
  ASSERT_EQ(m.schema_attributes.size(), 1u);
  EXPECT_EQ(m.schema_attributes[0].schema_attribute_subject_name, "Product");
  EXPECT_EQ(m.schema_attributes[0].schema_attribute_var_name, "PRODUCT_UNIT_PRICE");
  EXPECT_DOUBLE_EQ(m.match_probability, 150);
  const auto nothing = determine_attribute_in_schema("Product", "unit", 1, nullptr, &schema->entity_attributes,
                                                     nullptr, nullptr, srotest::vocabulary("en"),
                                                     {.find_exact_attribute_name = true});
  EXPECT_TRUE(nothing.schema_attributes.empty());
}

TEST(AttributeDetermination, KeywordWordsJoinTheSubSentencesOwnFirstGroup) {
  srotest::QuietLog quiet;
  const auto schema = srotest::demo_schema("en");
  SvoSubSentenceRef svo;
  svo.object_modifiers = {new_modifier_list({{"x"}}), new_modifier_list({{"greater", "5"}})};
  auto held_by_svo = svo.object_modifiers[1];
  const auto m = determine_attribute_in_schema("Product", "average price", 1, &svo, &schema->entity_attributes,
                                               nullptr, nullptr, srotest::vocabulary("en"));
  ASSERT_EQ(m.schema_attributes.size(), 1u);
  EXPECT_EQ(modifier_list_repr(held_by_svo), "[['greater', '5', 'average']]");
  EXPECT_EQ(m.SVO_attribute_modifiers_lists, held_by_svo);
  EXPECT_EQ(m.schema_attributes[0].schema_attribute_modifiers, held_by_svo);
  EXPECT_EQ(modifier_list_repr(svo.object_modifiers[0]), "[['x']]");

  // Without a group, the words become a new group of the element's list.
  SvoSubSentenceRef bare;
  bare.subject_modifiers = {std::make_shared<ModifierList>()};
  const auto s = determine_attribute_in_schema("Product", "average price", 0, &bare, &schema->entity_attributes,
                                               nullptr, nullptr, srotest::vocabulary("en"),
                                               {.identify_attribute_as_subject_or_object = "Subject"});
  EXPECT_EQ(modifier_list_repr(bare.subject_modifiers[0]), "[['average']]");
  EXPECT_EQ(modifier_list_repr(s.SVO_attribute_modifiers_lists), "[['average']]");
}

TEST(AttributeDetermination, ValueWordsNeedASchemaWordInTheTerm) {
  srotest::QuietLog quiet;
  const auto schema = srotest::demo_schema("en");
  auto words_for = [&](const std::string& term) {
    return modifier_list_repr(determine_attribute_in_schema("Order", term, 0, nullptr, &schema->entity_attributes,
                                                            nullptr, nullptr, srotest::vocabulary("en"))
                                  .SVO_attribute_modifiers_lists);
  };
  EXPECT_EQ(words_for("order status Shipped"), "[['Shipped']]");
  EXPECT_EQ(words_for("order_status"), "[[]]");
  EXPECT_EQ(words_for("order status greater Shipped"), "[['greater', 'Shipped']]");
}

// A list of labels read as one term ("group by the order status and the
// order date ...") mentions the other attributes: their words are no values
// of the attribute the term matched; a value beside a single label still is.
TEST(AttributeDetermination, LabelsOfAListReadAsOneTermAreNoValues) {
  srotest::QuietLog quiet;
  const auto schema = srotest::demo_schema("en");
  auto words_for = [&](const std::string& term) {
    return modifier_list_repr(determine_attribute_in_schema("Order", term, 0, nullptr, &schema->entity_attributes,
                                                            nullptr, nullptr, srotest::vocabulary("en"))
                                  .SVO_attribute_modifiers_lists);
  };
  EXPECT_EQ(words_for("Order Status and Order Date and Shipped Date"), "[['and', 'and']]");
  EXPECT_EQ(words_for("order status and order date"), "[['and']]");
  EXPECT_EQ(words_for("order status Shipped"), "[['Shipped']]");
}

TEST(AttributeDetermination, RowPositionTypesAndElementPositions) {
  srotest::QuietLog quiet;
  const auto schema = srotest::demo_schema("en");
  auto owner_of = [&](const AttributeMatchOptions& options, const std::string& term = "unit price") {
    const auto m = determine_attribute_in_schema(" ", term, 0, nullptr, &schema->entity_attributes, nullptr, nullptr,
                                                 srotest::vocabulary("en"), options);
    return m.schema_attributes.empty() ? std::string("-") : m.schema_attributes[0].schema_attribute_subject_name;
  };
  EXPECT_EQ(owner_of({}), "Product");
  EXPECT_EQ(owner_of({.schema_attribute_max_row_to_select = 1}), "OrderLine");
  EXPECT_EQ(owner_of({.schema_attribute_max_row_to_select = 3}), "OrderLine");
  EXPECT_EQ(owner_of({.attribute_types = {"Float"}}), "Product");
  EXPECT_EQ(owner_of({.attribute_types = {"VARCHAR"}}), "-");
  EXPECT_EQ(owner_of({.attribute_types = {"*", "VARCHAR"}}), "-");

  SvoSubSentenceRef svo;
  svo.object_modifiers = {new_modifier_list({{"a"}}), new_modifier_list({{"b"}})};
  const auto beyond = determine_attribute_in_schema(" ", "zebra", 2, &svo, &schema->entity_attributes, nullptr,
                                                    nullptr, srotest::vocabulary("en"));
  EXPECT_EQ(modifier_list_repr(beyond.SVO_attribute_modifiers_lists), "[[]]");
}

// A name of several words written whole names its attribute anywhere in the
// schema: each schema read anew (one after the other, as asks of different
// databases come), of the rows of the types asked for.
TEST(AttributeDetermination, WholeNameFoundInEachSchemaAsItIsNow) {
  srotest::QuietLog quiet;
  auto schema = [](const std::string& owner, const std::string& label, const std::string& type) {
    return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE", "ENTITY_ATTR_NAME",
                             "ENTITY_ATTR_NAME_LOCALE", "ATTRIBUTE_TYPE_NAME"},
                            {{"Warehouse", "Warehouse", "code", "code", "VARCHAR"},
                             {owner, owner, "sent_on", label, type}});
  };
  struct Case {
    Frame table;
    std::vector<std::string> types;
    std::string owner;
  };
  const std::vector<Case> cases = {
      {schema("Order", "shipping date", "DATE"), {"*"}, "Order"},
      {schema("Parcel", "shipping date", "DATE"), {"*"}, "Parcel"},
      {schema("Parcel", "shipping date", "DATE"), {"DATE"}, "Parcel"},
      {schema("Parcel", "shipping date", "DATE"), {"VARCHAR"}, "-"},
      {schema("Parcel", "Shipping Date", "DATE"), {"*"}, "Parcel"},
      {schema("Parcel", "delivery date", "DATE"), {"*"}, "-"},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const auto m = determine_attribute_in_schema(" ", "shipping date", 0, nullptr, &cases[k].table, nullptr, nullptr,
                                                 srotest::vocabulary("en"), {.attribute_types = cases[k].types});
    const bool whole = !m.schema_attributes.empty() && m.match_probability == 100;
    EXPECT_EQ(whole ? m.schema_attributes[0].schema_attribute_subject_name : std::string("-"), cases[k].owner) << k;
  }
}

TEST(AttributeDetermination, SubSentenceSubjectsAreTriedOverTheSentencesEntityTypes) {
  srotest::QuietLog quiet;
  const auto schema = srotest::demo_schema("en");
  ElementList objects = {schema_object_entity_type_class({.schema_entity_type_name = "Product"})};
  SvoSubSentenceRef svo;
  svo.subjects = {"unknown", "unit price"};
  const auto m = determine_attribute_in_schema(" ", "zzzz", 0, &svo, &schema->entity_attributes, nullptr, &objects,
                                               srotest::vocabulary("en"));
  ASSERT_EQ(m.schema_attributes.size(), 1u);
  EXPECT_EQ(m.schema_attributes[0].schema_attribute_name, "unit_price");
  // "price" is a declared synonym of unit_price: a perfect match, times the factor.
  EXPECT_DOUBLE_EQ(m.match_probability, 150);
  EXPECT_EQ(m.schema_attributes[0].svo_name, "zzzz");
}

TEST(AttributeDetermination, SubjectWinsTiesWithTheSentencesEntityTypes) {
  srotest::QuietLog quiet;
  const auto schema = srotest::demo_schema("en");
  ElementList subjects = {schema_subject_entity_type_class({.schema_entity_type_name = "OrderLine"})};
  const auto m = determine_attribute_in_schema("Product", "unit price", 0, nullptr, &schema->entity_attributes,
                                               &subjects, nullptr, srotest::vocabulary("en"));
  ASSERT_EQ(m.schema_attributes.size(), 1u);
  EXPECT_EQ(m.schema_attributes[0].schema_attribute_subject_name, "Product");
}

}  // namespace
