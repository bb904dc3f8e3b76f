// The accounting of an ask against the statement composed for it, on a small
// schema of the test's own (no database): each part of the ask must show in
// the statement, and what the statement holds must be asked for.
#include <gtest/gtest.h>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/accounting/ask_accounting.h"

namespace {

namespace ac = zembrota::sro_query_builder::accounting;
using zembrota::Frame;
using hostkit::Value;

// crew(crew_id, crew_name, home_port, age, rank_title), vessel(vessel_id,
// vessel_name, tonnage, crew_id, launched_on), voyage(voyage_id, vessel_id,
// distance_nm).
// With Spanish labels of the tables for the Spanish asks.
Frame attribute_table(bool spanish_labels) {
  std::vector<std::vector<Value>> rows;
  auto row = [&](const char* type, const char* label, const char* attribute) {
    rows.push_back({Value(type), Value(attribute), Value(attribute), Value(spanish_labels ? label : ""), Value(""),
                    Value("")});
  };
  for (const char* a : {"crew_id", "crew_name", "home_port", "age", "rank_title"}) row("crew", "Tripulación", a);
  for (const char* a : {"vessel_id", "vessel_name", "tonnage", "crew_id", "launched_on"}) row("vessel", "Buque", a);
  for (const char* a : {"voyage_id", "vessel_id", "distance_nm"}) row("voyage", "Viaje", a);
  return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
                           "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                          rows);
}

std::vector<std::string> unaccounted(const std::string& ask, const std::string& statement,
                                     const std::string& locale = "en") {
  static const Frame english = attribute_table(false), spanish = attribute_table(true);
  static const ac::SchemaNaming naming_en(nullptr, english, nullptr, "en");
  static const ac::SchemaNaming naming_es(nullptr, spanish, nullptr, "es");
  ac::AccountingInput input;
  input.locale = locale;
  input.tokens = ac::tokens_of_text(ask);
  input.statements = {statement};
  input.naming = locale == "es" ? &naming_es : &naming_en;
  return ac::unaccounted_parts(input);
}

using Parts = std::vector<std::string>;

TEST(AskAccounting, EveryPhraseFindsItsConstruct) {
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      {"how many vessels are there?", R"q(SELECT COUNT(*) FROM "vessel")q", {}},
      {"how many vessels are there?", R"q(SELECT "vessel"."vessel_name" FROM "vessel")q", {"how many"}},
      {"what is the average age of the crew?", R"q(SELECT AVG("crew"."age") FROM "crew")q", {}},
      {"what is the average age of the crew?", R"q(SELECT "crew"."age" FROM "crew")q", {"average"}},
      {"list the vessels ordered by tonnage", R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."tonnage")q",
       {}},
      {"list the vessels ordered by tonnage", R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel")q",
       {"ordered"}},
      {"list the different home ports of the crew", R"q(SELECT DISTINCT "crew"."home_port" FROM "crew")q", {}},
      {"list the different home ports of the crew", R"q(SELECT "crew"."home_port" FROM "crew")q", {"different"}},
      {"list the crew whose home port is not Vigo",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" <> 'Vigo')q", {}},
      {"list the crew whose home port is not Vigo",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" = 'Vigo')q", {"not"}},
      {"how many vessels does each crew have?",
       R"q(SELECT COUNT(*), "crew"."crew_name" FROM "vessel", "crew" WHERE "vessel"."crew_id" = "crew"."crew_id" GROUP BY "crew"."crew_name")q",
       {}},
      {"how many vessels does each crew have?",
       R"q(SELECT COUNT(*) FROM "vessel", "crew" WHERE "vessel"."crew_id" = "crew"."crew_id")q", {"each"}},
      {"list the crew older than 40", R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."age" > 40)q", {}},
      {"list the crew older than 40", R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."age" < 40)q",
       {"older than"}},
      {"voyages of Ariel or Boreas",
       R"q(SELECT "voyage"."distance_nm" FROM "voyage", "vessel" WHERE "voyage"."vessel_id" = "vessel"."vessel_id" AND "vessel"."vessel_name" IN ('Ariel', 'Boreas'))q",
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(unaccounted(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
}

TEST(AskAccounting, SuperlativesMeasureWhatTheyName) {
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      {"the vessel with the highest tonnage",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."tonnage" DESC LIMIT 1)q", {}},
      {"the vessel with the highest tonnage",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."launched_on" DESC LIMIT 1)q",
       {"highest", "tonnage", "order by launched_on"}},
      // the maximum of another column than the one measured is no answer
      {"what is the home port of the crew with the highest age",
       R"q(SELECT MAX("crew"."home_port") FROM "crew")q", {"highest", "age", "home"}},
      // the most vessels: a count, not a measure
      {"the crew with the most vessels",
       R"q(SELECT "crew"."crew_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" GROUP BY "crew"."crew_name" ORDER BY COUNT(*) DESC LIMIT 1)q",
       {}},
      {"the crew with the most vessels",
       R"q(SELECT "crew"."crew_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" ORDER BY "vessel"."tonnage" DESC LIMIT 1)q",
       {"most", "order by tonnage"}},
      // an order between two ends is an order, not an extreme
      {"list the crew names from the oldest to the youngest",
       R"q(SELECT "crew"."crew_name" FROM "crew" ORDER BY "crew"."age" DESC)q", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(unaccounted(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
}

TEST(AskAccounting, WordsNamingTheSchemaAndValuesAreUsed) {
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      // "tonnage" names a column the statement does not touch
      {"the vessels with 8 tonnage", R"q(SELECT "vessel"."vessel_name" FROM "vessel" WHERE "vessel"."vessel_id" = 8)q",
       {"tonnage"}},
      // a value the reader took from words that name the schema
      {"the crew names of the vessels",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE LOWER("crew"."crew_name") LIKE LOWER('vessels'))q",
       {"vessels"}},
      // a quoted value must be compared
      {"the crew from 'Vigo'", R"q(SELECT "crew"."crew_name" FROM "crew")q", {"Vigo"}},
      {"the crew from 'Vigo'", R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" = 'Vigo')q", {}},
      // a table read that no word names, at the end of a join
      {"list the crew names",
       R"q(SELECT "crew"."crew_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id")q",
       {"table vessel"}},
      // one that links two named tables is the way between them
      {"list the crew names and the voyage distances",
       R"q(SELECT "crew"."crew_name", "voyage"."distance_nm" FROM "crew", "vessel", "voyage" WHERE "vessel"."crew_id" = "crew"."crew_id" AND "voyage"."vessel_id" = "vessel"."vessel_id")q",
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(unaccounted(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
}

TEST(AskAccounting, SpanishAsksAreReadInTheirOwnWords) {
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      {"¿cuántos buques hay?", R"q(SELECT COUNT(*) FROM "vessel")q", {}},
      {"¿cuántos buques hay?", R"q(SELECT "vessel"."vessel_name" FROM "vessel")q", {"cuántos"}},
      {"la tripulación que no es de Vigo",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" = 'Vigo')q", {"no"}},
  };
  for (const auto& c : cases) EXPECT_EQ(unaccounted(c.ask, c.statement, "es"), c.unread) << c.ask;
}

// Reading records answers no ask to delete them, in either language and
// whatever form the verb takes; a participle describes the records.
TEST(AskAccounting, AnAskToDeleteIsNotAnsweredByReadingTheRecords) {
  const char* list = R"q(SELECT "vessel"."vessel_name" FROM "vessel")q";
  EXPECT_EQ(unaccounted("delete all vessels", list), Parts{"delete"});
  EXPECT_EQ(unaccounted("Remove the vessels", list), Parts{"Remove"});
  for (const char* ask : {"borra todos los buques", "Borra los buques", "elimina los buques", "bórralos buques",
                          "suprima los buques"})
    EXPECT_EQ(unaccounted(ask, list, "es").size(), 1u) << ask;
  EXPECT_EQ(unaccounted("list the vessels", list), Parts{});
  EXPECT_EQ(unaccounted("lista los buques", list, "es"), Parts{});
  EXPECT_FALSE(ac::asks_to_delete("es", ac::tokens_of_text("eliminados").front()));
  EXPECT_FALSE(ac::asks_to_delete("es", ac::tokens_of_text("borrador").front()));
}

// A summary of a column the statement holds equal to a value answers that
// value: the value was said of something else.
TEST(AskAccounting, ASummaryOfAColumnHeldToOneValueAnswersNothing) {
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      {"what is the smallest tonnage of the vessels on 1998?",
       R"q(SELECT MIN("vessel"."tonnage") FROM "vessel" WHERE "vessel"."tonnage" = 1998)q", {"1998"}},
      {"what is the average age of the crew from Vigo?",
       R"q(SELECT AVG("crew"."age") FROM "crew" WHERE "crew"."age" = 40 AND "crew"."home_port" = 'Vigo')q", {"40"}},
      // compared otherwise, or another column held equal: a filter
      {"what is the smallest tonnage of the vessels above 1998?",
       R"q(SELECT MIN("vessel"."tonnage") FROM "vessel" WHERE "vessel"."tonnage" > 1998)q", {}},
      {"what is the smallest tonnage of the vessels of crew 3?",
       R"q(SELECT MIN("vessel"."tonnage") FROM "vessel" WHERE "vessel"."crew_id" = 3)q", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(unaccounted(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
}

// A number ordered against a column as a text compares characters ('95' >
// '118'): no comparison of numbers the ask asked for.
TEST(AskAccounting, ANumberOrderedAsATextIsNotAccountedFor) {
  EXPECT_EQ(unaccounted("the home ports of the crew greater than 20",
                        R"q(SELECT "crew"."home_port" FROM "crew" WHERE "crew"."home_port" > '20')q"),
            Parts{"20"});
  EXPECT_EQ(unaccounted("the home ports of the crew greater than 20",
                        R"q(SELECT "crew"."home_port" FROM "crew" WHERE "crew"."age" > 20)q"),
            Parts{});
  // an equality with a stored text that is a number is a value
  EXPECT_EQ(unaccounted("the crew of home port '20'",
                        R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" = '20')q"),
            Parts{});
}

// A verb form that names a column only through its lemma ("made" of a
// column "make") says how the records came about; one whose written form or
// singular is a word of the name ("makes", "shipped" of "shipped_on") names it.
TEST(AskAccounting, AVerbNamesAColumnOnlyAsWritten) {
  std::vector<std::vector<Value>> rows;
  for (const char* a : {"truck_id", "make", "model_year", "shipped_on"})
    rows.push_back({Value("truck"), Value(a), Value(a), Value(""), Value(""), Value("")});
  const Frame attributes = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME",
                                             "ENTITY_TYPE_NAME_LOCALE", "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                                            rows);
  const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto token = [](const char* text, const char* lemma, const char* pos) {
    return ac::AskToken{text, text, lemma, pos, "", false};
  };
  const auto unread = [&](std::vector<ac::AskToken> tokens, const char* statement) {
    ac::AccountingInput input;
    input.tokens = std::move(tokens);
    input.statements = {statement};
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  const char* count_of_a_year = R"q(SELECT COUNT(*) FROM "truck" WHERE "truck"."model_year" = 1990)q";
  EXPECT_EQ(unread({token("how", "how", "ADV"), token("many", "many", "ADJ"), token("trucks", "truck", "NOUN"),
                    token("were", "be", "AUX"), token("made", "make", "VERB"), token("in", "in", "ADP"),
                    token("1990", "1990", "NUM")},
                   count_of_a_year),
            Parts{});
  EXPECT_EQ(unread({token("how", "how", "ADV"), token("many", "many", "ADJ"), token("trucks", "truck", "NOUN"),
                    token("were", "be", "AUX"), token("shipped", "ship", "VERB"), token("in", "in", "ADP"),
                    token("1990", "1990", "NUM")},
                   count_of_a_year),
            Parts{"shipped"});
  EXPECT_EQ(unread({token("list", "list", "VERB"), token("the", "the", "DET"), token("trucks", "truck", "NOUN"),
                    token("and", "and", "CCONJ"), token("makes", "make", "VERB")},
                   R"q(SELECT "truck"."truck_id" FROM "truck")q"),
            Parts{"makes"});
}

TEST(AskAccounting, NothingToAccountForWithoutAStatement) {
  ac::AccountingInput input;
  input.tokens = ac::tokens_of_text("how many vessels are there?");
  EXPECT_TRUE(ac::unaccounted_parts(input).empty());
}

TEST(AskWords, DemandPhrasesAndQuotes) {
  const auto tokens = ac::tokens_of_text("Show the number of ships that don't have more than 3 masts, 'Ariel' excluded");
  std::vector<std::string> found;
  for (const auto& p : ac::demand_phrases("en", tokens)) found.push_back(std::string(ac::demand_name(p.demand)));
  EXPECT_EQ(found, (std::vector<std::string>{"count", "negation", "comparison"}));
  bool quoted = false;
  for (const auto& t : tokens)
    if (t.text == "Ariel") quoted = t.quoted;
  EXPECT_TRUE(quoted);
  const auto spanish = ac::tokens_of_text("¿Cuál es la factura más alta?");
  ASSERT_FALSE(spanish.empty());
  EXPECT_EQ(spanish.front().text, "Cuál") << "the opening mark is no word";
}

}  // namespace
