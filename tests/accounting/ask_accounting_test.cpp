// The accounting of an ask against the statement composed for it, on a small
// schema of the test's own (no database): each part of the ask must show in
// the statement, and what the statement holds must be asked for. The
// statements are written as SQL for short and read into typed queries.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/demands_met.h"
#include "typed_statement.h"

namespace {

using accountingtest::typed_statement;

namespace ac = zembrota::sro_query_builder::accounting;
namespace rd = zembrota::sro_query_builder::reading;
using zembrota::Frame;
using hostkit::Value;

// crew(crew_id, crew_name, home_port, age, rank_title), vessel(vessel_id,
// vessel_name, tonnage, crew_id, launched_on), voyage(voyage_id, vessel_id,
// distance_nm, log_date).
// With Spanish labels of the tables for the Spanish asks.
Frame attribute_table(bool spanish_labels) {
  std::vector<std::vector<Value>> rows;
  auto row = [&](const char* type, const char* label, const char* attribute) {
    rows.push_back({Value(type), Value(attribute), Value(attribute), Value(spanish_labels ? label : ""), Value(""),
                    Value("")});
  };
  for (const char* a : {"crew_id", "crew_name", "home_port", "age", "rank_title"}) row("crew", "Tripulación", a);
  for (const char* a : {"vessel_id", "vessel_name", "tonnage", "crew_id", "launched_on"}) row("vessel", "Buque", a);
  for (const char* a : {"voyage_id", "vessel_id", "distance_nm", "log_date"}) row("voyage", "Viaje", a);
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
  input.statements = {typed_statement(statement)};
  input.naming = locale == "es" ? &naming_es : &naming_en;
  return ac::unaccounted_parts(input);
}

using Parts = std::vector<std::string>;

// The same over tokens tagged as a parse would tag them (`tag` sets a token's
// part of speech, tag and lemma), with the words that say how an answer is
// shown where given.
Parts unaccounted_as_tagged(const std::string& ask, const std::string& statement,
                            const std::function<void(std::size_t, ac::AskToken&)>& tag,
                            const std::function<bool(const std::string&)>& presentation = nullptr) {
  static const Frame english = attribute_table(false);
  static const ac::SchemaNaming naming(nullptr, english, nullptr, "en");
  ac::AccountingInput input;
  input.tokens = ac::tokens_of_text(ask);
  for (std::size_t k = 0; k < input.tokens.size(); ++k) tag(k, input.tokens[k]);
  input.statements = {typed_statement(statement)};
  input.naming = &naming;
  input.is_presentation_word = presentation;
  input.is_presentation_noun = presentation;
  return ac::unaccounted_parts(input);
}

// The parts of an English ask's statement that no demand of its reading asked
// for, over the naming and, where given, the links between its tables.
Parts unasked_parts_of(const std::string& ask, const std::string& statement, const ac::SchemaNaming& naming,
                       decltype(ac::DemandCheckInput::links_between) links = {}) {
  const rd::AskReading reading = rd::read_ask(rd::words_of_text(ask), "en");
  const ac::StatementReading facts = zembrota::sro_query_builder::query::facts_of({typed_statement(statement)});
  ac::DemandCheckInput input{.reading = &reading, .first = 0, .last = reading.words.size() - 1, .statement = &facts,
                             .naming = &naming};
  input.links_between = std::move(links);
  return ac::unasked_parts(input);
}

// A word of a parse written by hand: its part of speech, dependency and head.
rd::Word parsed_word(const char* text, const char* pos, const char* dep, int head) {
  rd::Word w;
  w.text = w.lower = w.lemma = text;
  w.pos = pos;
  w.dep = dep;
  w.head = head;
  w.plural = std::string(text).back() == 's';
  return w;
}

using Links = std::function<std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>>(const std::string&, const std::string&)>;

// Whether the demands of hand-parsed words that a statement leaves unmet
// name `part`.
bool leaves_unmet(const std::vector<rd::Word>& words, const char* locale, const ac::SchemaNaming& naming,
                  const std::string& statement, const std::string& part, const Links& links = nullptr) {
  const rd::AskReading reading = rd::read_ask(words, locale);
  const ac::StatementReading facts = zembrota::sro_query_builder::query::facts_of({typed_statement(statement)});
  ac::DemandCheckInput input{
      .reading = &reading, .first = 0, .last = reading.words.size() - 1, .statement = &facts, .naming = &naming};
  input.links_between = links;
  const Parts unmet = ac::unmet_demands(input);
  return std::find(unmet.begin(), unmet.end(), part) != unmet.end();
}

// The attributes of a schema of the test's own: entity type, attribute,
// whether it is its table's key.
Frame keyed_attribute_table(const std::vector<std::tuple<const char*, const char*, bool>>& attributes) {
  std::vector<std::vector<Value>> rows;
  for (const auto& [type, attribute, key] : attributes)
    rows.push_back({Value(type), Value(attribute), Value(attribute), Value(""), Value(""), Value(""), Value(key)});
  return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
                           "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC", "ENTITY_ATTR_IS_PK"},
                          rows);
}

TEST(AskAccounting, EveryPhraseFindsItsConstruct) {
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      {"how many vessels are there?", R"q(SELECT COUNT(*) FROM "vessel")q", {}},
      {"how many vessels are there?", R"q(SELECT "vessel"."vessel_name" FROM "vessel")q", {"how many"}},
      // "their": a count per crew, so grouped; the crew listed first are
      // rows of the answer, which one count of every vessel lists none of
      {"list the crew and the number of their vessels",
       R"q(SELECT COUNT("vessel"."vessel_id") FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id")q",
       {"number of", "crew"}},
      {"list the crew and the number of their vessels",
       R"q(SELECT "crew"."crew_name", COUNT("vessel"."vessel_id") FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" GROUP BY "crew"."crew_name")q",
       {}},
      {"what is the average age of the crew?", R"q(SELECT AVG("crew"."age") FROM "crew")q", {}},
      {"what is the average age of the crew?", R"q(SELECT "crew"."age" FROM "crew")q", {"average"}},
      {"list the vessels ordered by tonnage", R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."tonnage")q",
       {}},
      {"list the vessels ordered by tonnage", R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel")q",
       {"ordered"}},
      // "by" before what the schema names orders, groups or names a doer
      // compared; a doer only shown ("owned by the crew") is not understood
      // (the words alone are read here, untagged: "owned" is no verb)
      {"list the vessels by tonnage", R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."tonnage")q",
       {}},
      {"list the vessels owned by the crew",
       R"q(SELECT "vessel"."vessel_name", "crew"."crew_name" FROM "vessel", "crew" WHERE "crew"."vessel_id" = "vessel"."vessel_id")q",
       {"owned", "by"}},
      {"list the vessels owned by Ana",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel", "crew" WHERE "crew"."vessel_id" = "vessel"."vessel_id" AND "crew"."crew_name" = 'Ana')q",
       {"owned"}},
      // What an order phrase is "by" or "of" is the first key: the rows in
      // the order of the names shown do not answer it.
      {"list the vessel names in descending order of tonnage",
       R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."tonnage" DESC)q", {}},
      {"list the vessel names in descending order of tonnage",
       R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."vessel_name" DESC)q",
       {"tonnage"}},
      {"list the vessels sorted by tonnage",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."launched_on")q",
       {"tonnage", "order by launched_on"}},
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
      // a total of a column that holds a number: its sum
      {"what is the total number of tonnage of all vessels", R"q(SELECT SUM("vessel"."tonnage") FROM "vessel")q", {}},
      {"voyages of Ariel or Boreas",
       R"q(SELECT "voyage"."distance_nm" FROM "voyage", "vessel" WHERE "voyage"."vessel_id" = "vessel"."vessel_id" AND "vessel"."vessel_name" IN ('Ariel', 'Boreas'))q",
       {}},
      // a question opening with "where" shows a place; "where" inside an
      // ask is relative
      {"where is the oldest crew from?",
       R"q(SELECT "crew"."home_port" FROM "crew" WHERE "crew"."age" = (SELECT MAX("crew"."age") FROM "crew"))q", {}},
      {"where is the oldest crew from?",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."age" = (SELECT MAX("crew"."age") FROM "crew"))q",
       {"where"}},
      {"list the crew where the age is 40", R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."age" = 40)q", {}},
      // "for different" breaks the answer down as "for each" does
      {"what is the average age for the different rank titles?",
       R"q(SELECT AVG("crew"."age"), "crew"."rank_title" FROM "crew" GROUP BY "crew"."rank_title")q", {}},
      {"what is the average age for the different rank titles?",
       R"q(SELECT AVG("crew"."age") FROM "crew")q", {"for the different", "rank", "titles"}},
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
      // the extremes and orders of the measure all go the other way
      {"the vessel with the lowest tonnage",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."tonnage" DESC LIMIT 1)q", {"lowest"}},
      {"the vessel with the lowest tonnage",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" WHERE "vessel"."tonnage" = (SELECT MAX("vessel"."tonnage") FROM "vessel"))q",
       {"lowest"}},
      {"the vessel with the lowest tonnage",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" WHERE "vessel"."tonnage" = (SELECT MIN("vessel"."tonnage") FROM "vessel"))q",
       {}},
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
      // an adjective that measures nothing of the schema: no order tells it
      {"the vessel with the most graceful lines",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."tonnage" DESC LIMIT 1)q",
       {"most graceful", "lines"}},
      // "the highest number of": a count ranked among groups, not one count ordered
      {"the crew with the highest number of vessels",
       R"q(SELECT COUNT("vessel"."crew_id") FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" ORDER BY COUNT("vessel"."crew_id") DESC)q",
       {"highest"}},
      {"the crew with the highest number of vessels",
       R"q(SELECT "crew"."crew_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" GROUP BY "crew"."crew_name" ORDER BY COUNT(*) DESC LIMIT 1)q",
       {}},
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
      // where the records are kept frames the ask; a place the schema does
      // not name is a condition nothing says
      {"count the vessels in the database", R"q(SELECT COUNT(*) FROM "vessel")q", {}},
      {"count the vessels in the harbour", R"q(SELECT COUNT(*) FROM "vessel")q", {"harbour"}},
      // a quoted value must be compared
      {"the crew from 'Vigo'", R"q(SELECT "crew"."crew_name" FROM "crew")q", {"Vigo"}},
      {"the crew from 'Vigo'", R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" = 'Vigo')q", {}},
      // a table read that no word names, at the end of a join
      {"list the crew names",
       R"q(SELECT "crew"."crew_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id")q",
       {"table vessel"}},
      // a table read only for the value it is joined by: the other table has it
      {"list the crew ids of the vessels",
       R"q(SELECT "crew"."crew_id", "vessel"."vessel_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id")q",
       {"table crew"}},
      {"list the crew ids and names of the vessels",
       R"q(SELECT "crew"."crew_id", "crew"."crew_name", "vessel"."vessel_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id")q",
       {}},
      // a word that frames asks, said between the records and a "to", is
      // the verb relating them to others; opening the ask it frames it
      {"which crew report to Ana Lopez",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE LOWER("crew"."crew_name") LIKE LOWER('Ana Lopez'))q",
       {"report"}},
      {"report the crew names to me", R"q(SELECT "crew"."crew_name" FROM "crew")q", {}},
      // a statement selecting nothing is written with every column: over a
      // join it shows each record once per joined row
      {"which crew have vessels",
       R"q(SELECT DISTINCT FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id")q",
       {"the columns of every table joined"}},
      {"show the crew", R"q(SELECT FROM "crew")q", {}},
      // one that links two named tables is the way between them
      {"list the crew names and the voyage distances",
       R"q(SELECT "crew"."crew_name", "voyage"."distance_nm" FROM "crew", "vessel", "voyage" WHERE "vessel"."crew_id" = "crew"."crew_id" AND "voyage"."vessel_id" = "vessel"."vessel_id")q",
       {}},
  };
  for (const auto& c : cases) EXPECT_EQ(unaccounted(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
}

// Values of one column either of which will do are a list of the ask; words
// of two roles between them ("from A to B") or "but not" make them no list.
TEST(AskAccounting, AlternativeValuesAreAListOfTheAsk) {
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      {"the crew from Vigo or Cadiz",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" = 'Vigo' OR "crew"."home_port" = 'Cadiz')q",
       {}},
      {"the crew from Vigo and Cadiz",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" IN ('Vigo', 'Cadiz'))q", {}},
      {"how many crew from Vigo to Cadiz",
       R"q(SELECT COUNT(*) FROM "crew" WHERE "crew"."home_port" = 'Vigo' OR "crew"."home_port" = 'Cadiz')q",
       {"to"}},
      {"the crew from Vigo but not from Cadiz",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" = 'Vigo' OR NOT "crew"."home_port" = 'Cadiz')q",
       {"not"}},
      // "both": the crew whose vessels hold each of the two names, counted
      // per crew in a nested query; either name alone, or a count of two
      // distinct names of the outer query's own groups, holds not both.
      {"the crew with both vessels Alba and Brisa",
       R"q(SELECT DISTINCT "crew"."crew_name" FROM "crew", "vessel" WHERE ( "vessel"."crew_id" = "crew"."crew_id" AND ( "vessel"."vessel_name" = 'Alba' OR "vessel"."vessel_name" = 'Brisa' ) ) AND "crew"."crew_id" IN ( SELECT "crew"."crew_id" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" AND ( "vessel"."vessel_name" = 'Alba' OR "vessel"."vessel_name" = 'Brisa' ) GROUP BY "crew"."crew_id" HAVING COUNT(DISTINCT "vessel"."vessel_name") = 2 ))q",
       {}},
      {"the crew with both vessels Alba and Brisa",
       R"q(SELECT "crew"."crew_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" AND ( "vessel"."vessel_name" = 'Alba' OR "vessel"."vessel_name" = 'Brisa' ))q",
       {"both"}},
      {"the crew with both vessels Alba and Brisa",
       R"q(SELECT "crew"."crew_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" AND ( "vessel"."vessel_name" = 'Alba' OR "vessel"."vessel_name" = 'Brisa' ) GROUP BY "crew"."crew_name" HAVING COUNT(DISTINCT "vessel"."vessel_name") = 2)q",
       {"both"}},
  };
  for (const auto& c : cases) EXPECT_EQ(unaccounted(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
}

// Two tables related in two ways are joined the way the ask's words point
// to: a voyage leaves from its origin port and arrives at its destination.
TEST(AskAccounting, AJoinOfTwoWaysIsTheOneTheAskSays) {
  static const Frame attributes = Frame::from_rows(
      {"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
       "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
      {{Value("port"), Value("port_code"), Value("port_code"), Value(""), Value(""), Value("")},
       {Value("port"), Value("town"), Value("town"), Value(""), Value(""), Value("")},
       {Value("passage"), Value("passage_no"), Value("passage_no"), Value(""), Value(""), Value("")},
       {Value("passage"), Value("origin_port"), Value("origin_port"), Value(""), Value(""), Value("")},
       {Value("passage"), Value("dest_port"), Value("dest_port"), Value(""), Value(""), Value("")}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    input.links_between = [](const std::string&, const std::string&) {
      return std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>>{{{"passage", "origin_port"}, {"port", "port_code"}},
                                                                  {{"passage", "dest_port"}, {"port", "port_code"}}};
    };
    return ac::unaccounted_parts(input);
  };
  const std::string by_origin =
      R"q(SELECT COUNT(*) FROM "passage", "port" WHERE "port"."port_code" = "passage"."origin_port" AND "port"."town" = 'Vigo')q";
  EXPECT_EQ(unread("how many passages leave from Vigo", by_origin), Parts{});
  EXPECT_EQ(unread("how many passages with origin port in Vigo", by_origin), Parts{});
  EXPECT_EQ(unread("how many passages arrive in Vigo", by_origin),
            (Parts{"arrive", "joined by port_code = origin_port"}));
  EXPECT_EQ(unread("how many passages are there in Vigo", by_origin), Parts{"joined by port_code = origin_port"});
  // The "from" and "to" of an order's phrase tell no end of a passage.
  const std::string by_destination =
      R"q(SELECT COUNT(*), "port"."town" FROM "passage", "port" WHERE "port"."port_code" = "passage"."dest_port" GROUP BY "port"."town" ORDER BY COUNT(*) DESC)q";
  for (const char* ask : {"for each town, how many passages begin there, sorted from most to least",
                          "for each town, how many passages begin there, sorted from highest to lowest"}) {
    const Parts parts = unread(ask, by_destination);
    EXPECT_NE(std::find(parts.begin(), parts.end(), "joined by port_code = dest_port"), parts.end()) << ask;
  }
}

// "male" names the link of a groom and the records' own is_male: the link
// chosen, the records are still to be the male ones.
TEST(AskAccounting, AWordChoosingALinkStillNamesTheRecordsColumn) {
  static const Frame attributes = keyed_attribute_table(
      {{"person", "person_id", true}, {"person", "person_name", false}, {"person", "is_male", false},
       {"marriage", "marriage_id", true}, {"marriage", "male_id", false}, {"marriage", "female_id", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    input.links_between = [](const std::string&, const std::string&) {
      return std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>>{{{"marriage", "male_id"}, {"person", "person_id"}},
                                                                  {{"marriage", "female_id"}, {"person", "person_id"}}};
    };
    return ac::unaccounted_parts(input);
  };
  const std::string no_marriage =
      R"q(NOT EXISTS (SELECT 1 FROM "marriage" WHERE "marriage"."male_id" = "person"."person_id"))q";
  const auto has_male = [](const Parts& parts) { return std::find(parts.begin(), parts.end(), "male") != parts.end(); };
  EXPECT_TRUE(has_male(unread("list the male persons with no marriage",
                              R"q(SELECT "person"."person_name" FROM "person" WHERE )q" + no_marriage)));
  EXPECT_FALSE(has_male(
      unread("list the male persons with no marriage",
             R"q(SELECT "person"."person_name" FROM "person" WHERE "person"."is_male" = 'T' AND )q" + no_marriage)));
}

// A table no word names may link two that are: a table of enrolments
// relates pupils and courses, the department both refer to does not (the
// pupils of a course's department took no course for it).
TEST(AskAccounting, ATableBothReferToLinksNeither) {
  static const Frame attributes = keyed_attribute_table(
      {{"pupil", "pupil_id", true}, {"pupil", "pupil_name", false}, {"pupil", "grade_avg", false},
       {"pupil", "dept_id", false}, {"course", "course_id", true}, {"course", "course_code", false},
       {"course", "dept_id", false}, {"dept", "dept_id", true}, {"dept", "dept_title", false},
       {"enrolment", "pupil_id", false}, {"enrolment", "course_id", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    for (ac::AskToken& t : input.tokens)
      if (t.lower == "took") t.pos = "VERB", t.lemma = "take";  // as a parse tags it
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    input.links_between = [](const std::string& table, const std::string& other) {
      std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>> out;
      for (const auto& [from, to] : std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>>{
               {{"pupil", "dept_id"}, {"dept", "dept_id"}},
               {{"course", "dept_id"}, {"dept", "dept_id"}},
               {{"enrolment", "pupil_id"}, {"pupil", "pupil_id"}},
               {{"enrolment", "course_id"}, {"course", "course_id"}}})
        if ((from.table == table && to.table == other) || (from.table == other && to.table == table))
          out.push_back({from, to});
      return out;
    };
    return ac::unaccounted_parts(input);
  };
  const char* ask = "the average grade avg of the pupils who took the course with course code ACC-2";
  const Parts through_department = unread(
      ask,
      R"q(SELECT AVG("pupil"."grade_avg") FROM "pupil", "dept", "course" WHERE "pupil"."dept_id" = "dept"."dept_id" AND "dept"."dept_id" = "course"."dept_id" AND "course"."course_code" = 'ACC-2')q");
  EXPECT_NE(std::find(through_department.begin(), through_department.end(), "table dept"), through_department.end())
      << testing::PrintToString(through_department);
  const Parts through_enrolments = unread(
      ask,
      R"q(SELECT AVG("pupil"."grade_avg") FROM "pupil", "enrolment", "course" WHERE "pupil"."pupil_id" = "enrolment"."pupil_id" AND "enrolment"."course_id" = "course"."course_id" AND "course"."course_code" = 'ACC-2')q");
  EXPECT_EQ(std::find(through_enrolments.begin(), through_enrolments.end(), "table enrolment"), through_enrolments.end());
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
      {"¿de dónde es la tripulación?", R"q(SELECT "crew"."home_port" FROM "crew")q", {}},
      {"¿de dónde es la tripulación?", R"q(SELECT "crew"."crew_name" FROM "crew")q", {"dónde"}},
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
  for (const char* verb : {"destruye", "quítalos", "suprímelas", "purgad"})
    EXPECT_TRUE(ac::asks_to_delete("es", ac::tokens_of_text(verb).front())) << verb;
  EXPECT_FALSE(ac::asks_to_delete("es", ac::tokens_of_text("eliminados").front()));
  EXPECT_FALSE(ac::asks_to_delete("es", ac::tokens_of_text("borrador").front()));
}

// A word of the phrase an element was found for is explained by that
// element only when the element was found by what names it: a phrase matched
// to a column by a loose likeness of spelling explains none of its words.
TEST(AskAccounting, APhraseExplainsItsWordsOnlyWhereItNamesItsElement) {
  static const Frame attributes = attribute_table(false);
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, std::vector<std::string> phrase) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel")q")};
    input.naming = &naming;
    input.elements = {{{"vessel", "tonnage"}, std::move(phrase)}};
    return ac::unaccounted_parts(input);
  };
  EXPECT_EQ(unread("list the vessel names and their tonnage figures", {"tonnage", "figures"}), Parts{});
  EXPECT_EQ(unread("list the vessel names and their graceful figures", {"graceful", "figures"}),
            (Parts{"graceful", "figures"}));
}

// A verb naming the column the statement joins two tables by ("the battles
// that lost ships" over ship.lost_in) is read by the join; as a noun the
// column must be used. A participle of a verb that frames asks ("listed")
// asks for nothing, though its lemma is a word of a table's name, and so
// does an imperative that opens a request after a comma.
TEST(AskAccounting, VerbsReadByTheJoinAndFramingParticiples) {
  static const Frame attributes = [] {
    std::vector<std::vector<Value>> rows;
    for (const auto& [type, attribute] : std::vector<std::pair<const char*, const char*>>{
             {"battle", "battle_id"}, {"battle", "battle_name"}, {"ship", "ship_id"}, {"ship", "lost_in"},
             {"price_list", "price_list_id"}})
      rows.push_back({Value(type), Value(attribute), Value(attribute), Value(""), Value(""), Value("")});
    return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
                             "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                            rows);
  }();
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const char* pos_of_lost, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    for (ac::AskToken& t : input.tokens)
      if (t.lower == "lost") t.pos = pos_of_lost;
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  const char* joined =
      R"q(SELECT "battle"."battle_name" FROM "battle", "ship" WHERE "battle"."battle_id" = "ship"."lost_in")q";
  EXPECT_EQ(unread("the battle names that lost ships", "VERB", joined), Parts{});
  EXPECT_EQ(unread("the battle names and the lost ships", "ADJ", joined), Parts{"lost"});
  EXPECT_EQ(unread("the battle names that lost ships", "VERB", R"q(SELECT "battle"."battle_name" FROM "battle")q"),
            (Parts{"lost", "ships"}));
  ac::AccountingInput listed;
  listed.tokens = ac::tokens_of_text("How many ships are listed?");
  for (ac::AskToken& t : listed.tokens)
    if (t.lower == "listed") t.tag = "VBN", t.lemma = "list", t.pos = "VERB";
  listed.statements = {typed_statement(R"q(SELECT COUNT(*) FROM "ship")q")};
  listed.naming = &naming;
  EXPECT_EQ(ac::unaccounted_parts(listed), Parts{});
  // after a comma the imperative opens a request: it names no table of lists
  ac::AccountingInput after_comma;
  after_comma.tokens = ac::tokens_of_text("For each battle list its name");
  after_comma.tokens.insert(after_comma.tokens.begin() + 3, ac::AskToken{",", ",", ",", "PUNCT", ",", false, false});
  after_comma.statements = {typed_statement(
      R"q(SELECT "battle"."battle_name" FROM "battle", "price_list" WHERE "battle"."battle_id" = "price_list"."price_list_id")q")};
  after_comma.naming = &naming;
  EXPECT_EQ(ac::unaccounted_parts(after_comma), Parts{"table price_list"});
}

// Words a construct of the statement reads, on crew(crew_id, crew_name,
// home_port), vessel(vessel_id, vessel_name, crew_id) and sail(sail_id,
// crew_id, vessel_id): the noun of a counting phrase of occurrences, "out
// of" each value of a column grouped by, and a verb whose lemma names a
// table, said of a value the records hold themselves.
TEST(AskAccounting, WordsReadByTheConstructTheySay) {
  static const Frame attributes = [] {
    std::vector<std::vector<Value>> rows;
    for (const auto& [type, attribute] : std::vector<std::pair<const char*, const char*>>{
             {"crew", "crew_id"}, {"crew", "crew_name"}, {"crew", "home_port"}, {"vessel", "vessel_id"},
             {"vessel", "vessel_name"}, {"vessel", "crew_id"}, {"sail", "sail_id"}, {"sail", "crew_id"},
             {"sail", "vessel_id"}})
      rows.push_back({Value(type), Value(attribute), Value(attribute), Value(""), Value(""), Value("")});
    return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
                             "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                            rows);
  }();
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  // The verbs of the ask tagged as a tagger tags them, with their lemmas.
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    static const std::map<std::string, std::string> verbs = {
        {"sailing", "sail"}, {"sail", "sail"}, {"work", "work"}, {"sailed", "sail"}};
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    for (ac::AskToken& t : input.tokens)
      if (const auto v = verbs.find(t.lower); v != verbs.end()) t.pos = "VERB", t.lemma = v->second;
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      // the occurrences counted are the records
      {"how many times has Ana sailed",
       R"q(SELECT COUNT(*) FROM "sail", "crew" WHERE "sail"."crew_id" = "crew"."crew_id" AND "crew"."crew_name" = 'Ana')q",
       {}},
      {"how many times has Ana sailed",
       R"q(SELECT "crew"."crew_name" FROM "sail", "crew" WHERE "sail"."crew_id" = "crew"."crew_id" AND "crew"."crew_name" = 'Ana')q",
       {"how many times"}},
      {"for each vessel, the number of times that vessel sailed",
       R"q(SELECT "vessel"."vessel_name", COUNT(*) FROM "vessel", "sail" WHERE "sail"."vessel_id" = "vessel"."vessel_id" GROUP BY "vessel"."vessel_name")q",
       {}},
      // "out of each home port": where the crew are, per port grouped by
      {"how many crew work out of each home port",
       R"q(SELECT COUNT(*), "crew"."home_port" FROM "crew" GROUP BY "crew"."home_port")q", {}},
      {"how many crew work out of each home port", R"q(SELECT COUNT(*) FROM "crew")q",
       {"each", "home", "port", "out of"}},
      {"how many crew work out of each home port",
       R"q(SELECT COUNT(*), "crew"."crew_name" FROM "crew" GROUP BY "crew"."crew_name")q",
       {"home", "port", "out of"}},
      // a port the ask says of the crew's own column: the table of sails
      // the verb names is no way the crew are related to it; a bare value
      // may be the other end of a sail
      {"list the crew sailing from home port Vigo",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" = 'Vigo')q", {}},
      {"list the crew sailing from Vigo",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."home_port" = 'Vigo')q", {"sailing"}},
      {"how many crew sail from each home port",
       R"q(SELECT COUNT(*), "crew"."home_port" FROM "crew" GROUP BY "crew"."home_port")q", {}},
      // a vessel is related to the crew through the sails, not through the
      // vessel's own reference to its crew
      {"list the crew sailing on Alba",
       R"q(SELECT "crew"."crew_name" FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" AND "vessel"."vessel_name" = 'Alba')q",
       {"sailing"}},
  };
  for (const auto& c : cases) EXPECT_EQ(unread(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
}

// "cuantos productos hay por categoria": a count of all the rows ordered by
// the column after "por" is one row, and breaks nothing down by it; grouped
// by the column it does, and a list ordered by it is ordered as asked.
TEST(AskAccounting, ASummaryOfAllRowsOrderedByTheColumnAfterByLeavesItUnmet) {
  static const Frame attributes = keyed_attribute_table(
      {{"producto", "id_producto", true}, {"producto", "nombre", false}, {"producto", "categoria", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "es");
  const auto word = parsed_word;
  const std::vector<rd::Word> count_by = {word("cuantos", "DET", "det", 1), word("productos", "NOUN", "nsubj", 2),
                                          word("hay", "VERB", "ROOT", -1), word("por", "ADP", "case", 4),
                                          word("categoria", "NOUN", "obl", 2)};
  EXPECT_TRUE(leaves_unmet(count_by, "es", naming,
                           R"q(SELECT COUNT(*) FROM "producto" ORDER BY MAX("producto"."categoria"))q", "por"));
  EXPECT_FALSE(leaves_unmet(
      count_by, "es", naming,
      R"q(SELECT COUNT(*), "producto"."categoria" FROM "producto" GROUP BY "producto"."categoria")q", "por"));
  const std::vector<rd::Word> list_by = {word("lista", "VERB", "ROOT", -1), word("productos", "NOUN", "obj", 0),
                                         word("ordenados", "ADJ", "amod", 1), word("por", "ADP", "case", 4),
                                         word("categoria", "NOUN", "obl", 2)};
  EXPECT_FALSE(leaves_unmet(
      list_by, "es", naming,
      R"q(SELECT "producto"."nombre" FROM "producto" ORDER BY "producto"."categoria")q", "por"));
}

// "how many times was <a title> played": the times are the airings that
// refer to the record, so a count of the records the title names is no
// answer; a count of the airings is, and so is a count of the one table
// where no other refers to it.
TEST(AskAccounting, TheTimesOfARecordAreTheRowsReferringToIt) {
  static const Frame attributes = keyed_attribute_table({{"record", "record_id", true},
                                                         {"record", "title", false},
                                                         {"airing", "airing_id", true},
                                                         {"airing", "record_id", false},
                                                         {"airing", "aired_on", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto word = parsed_word;
  const std::vector<rd::Word> times_en = {word("how", "SCONJ", "advmod", 1),  word("many", "ADJ", "amod", 2),
                                          word("times", "NOUN", "npadvmod", 3), word("was", "AUX", "auxpass", 6),
                                          word("Night", "PROPN", "compound", 5), word("Ferry", "PROPN", "nsubjpass", 6),
                                          word("played", "VERB", "ROOT", -1)};
  const std::vector<rd::Word> times_es = {word("cuántas", "DET", "det", 1), word("veces", "NOUN", "obl", 3),
                                          word("se", "PRON", "expl", 3),    word("emitió", "VERB", "ROOT", -1),
                                          word("Night", "PROPN", "nsubj", 3), word("Ferry", "PROPN", "flat", 4)};
  const Links referred = [](const std::string&, const std::string&) {
    return std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>>{{{"airing", "record_id"}, {"record", "record_id"}}};
  };
  const Links none = [](const std::string&, const std::string&) {
    return std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>>{};
  };
  const std::string the_record = R"q(SELECT COUNT(*) FROM "record" WHERE "record"."title" = 'Night Ferry')q";
  const std::string its_airings =
      R"q(SELECT COUNT(*) FROM "airing", "record" WHERE "airing"."record_id" = "record"."record_id" AND "record"."title" = 'Night Ferry')q";
  struct Case {
    const std::vector<rd::Word>* words;
    const char* locale;
    const char* phrase;
    const std::string* statement;
    const Links* links;
    bool unmet;
  } cases[] = {
      {&times_en, "en", "how many times", &the_record, &referred, true},
      {&times_en, "en", "how many times", &its_airings, &referred, false},
      {&times_en, "en", "how many times", &the_record, &none, false},
      {&times_es, "es", "cuántas veces", &the_record, &referred, true},
      {&times_es, "es", "cuántas veces", &its_airings, &referred, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(leaves_unmet(*c.words, c.locale, naming, *c.statement, c.phrase, *c.links), c.unmet)
        << c.phrase << " / " << *c.statement;
}

// "the largest group head count" of a column group_head_count: the group
// word opens the column's name, written whole; it asks for no group. With
// another column summarised it still does.
TEST(AskAccounting, AGroupWordOpeningAColumnsNameAsksForNoGroup) {
  static const Frame attributes = keyed_attribute_table(
      {{"club", "club_id", true}, {"club", "club_name", false}, {"club", "group_head_count", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const char* largest_count = R"q(SELECT MAX("club"."group_head_count") FROM "club")q";
  const char* largest_id = R"q(SELECT MAX("club"."club_id") FROM "club")q";
  const auto word = parsed_word;
  const std::vector<rd::Word> words = {
      word("the", "DET", "det", 4),   word("largest", "ADJ", "amod", 4), word("group", "NOUN", "compound", 4),
      word("head", "NOUN", "compound", 4), word("count", "NOUN", "ROOT", -1)};
  EXPECT_FALSE(leaves_unmet(words, "en", naming, largest_count, "group"));
  EXPECT_TRUE(leaves_unmet(words, "en", naming, largest_id, "group"));
}

// A past participle the tagger left as written names a table by its stem
// ("never voyaged": the voyages read inside the negation); a noun does not.
TEST(AskAccounting, AParticipleNamesTheTableOfItsStem) {
  const auto unread = [](const char* pos_of_participle) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text("list the vessels that were never voyaged");
    for (ac::AskToken& t : input.tokens)
      if (t.lower == "voyaged") t.pos = pos_of_participle;
    input.statements = {typed_statement(
        R"q(SELECT "vessel"."vessel_name" FROM "vessel" WHERE NOT EXISTS ( SELECT 1 FROM "voyage" WHERE "voyage"."vessel_id" = "vessel"."vessel_id" ))q")};
    static const Frame english = attribute_table(false);
    static const ac::SchemaNaming naming(nullptr, english, nullptr, "en");
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  EXPECT_EQ(unread("VERB"), Parts{});
  EXPECT_NE(unread("NOUN"), Parts{});
}

// A word of a column's name is that column's where the ask holds every word
// of the longer name ("the name ... of the song" of Song_Name), not the
// shorter one's the statement shows, unless the word before says whose it is.
TEST(AskAccounting, AWordIsTheColumnTheAskNamesMostFully) {
  static const Frame attributes = [] {
    std::vector<std::vector<Value>> rows;
    for (const char* attribute : {"singer_id", "name", "song_name", "age"})
      rows.push_back({Value("singer"), Value(attribute), Value(attribute), Value(""), Value(""), Value("")});
    return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
                             "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                            rows);
  }();
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  const char* names = R"q(SELECT "singer"."name", "singer"."age" FROM "singer")q";
  const char* songs = R"q(SELECT "singer"."song_name", "singer"."age" FROM "singer")q";
  EXPECT_EQ(unread("show the name and the age of the song", names), (Parts{"name", "song"}));
  EXPECT_EQ(unread("show the name and the age of the song", songs), Parts{});
  // "name" is the singer's; "song" names a column the statement leaves out
  EXPECT_EQ(unread("show the singer name and age of each song", names), Parts{"song"});
  EXPECT_EQ(unread("show the name of the singer and the song", names), Parts{"song"});
}

// Records listed through their key to a table no word names, of which each
// has many, come once per row of it: not the list asked for, unless the
// statement keeps each once or the ask names what it shows of the others.
TEST(AskAccounting, RecordsRepeatedThroughATableNoWordNames) {
  static const Frame attributes =
      keyed_attribute_table({{"maker", "maker_id", true}, {"maker", "maker_name", false}, {"model", "model_id", true},
                             {"model", "maker_id", false}, {"model", "model_title", false}, {"car", "car_id", true},
                             {"car", "model_id", false}, {"car", "year", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  const std::string joins =
      R"q( FROM "maker", "model", "car" WHERE "maker"."maker_id" = "model"."maker_id" AND "model"."model_id" = "car"."model_id" AND "car"."year" = 1970)q";
  EXPECT_EQ(unread("the maker names with cars in 1970", R"q(SELECT "maker"."maker_name", "car"."year")q" + joins),
            Parts{"table model"});
  EXPECT_EQ(unread("the maker names with cars in 1970",
                   R"q(SELECT DISTINCT "maker"."maker_name", "car"."year")q" + joins),
            Parts{});
  // what the ask names of the models shown: their rows are the ones asked for
  const char* with_models =
      R"q( FROM "maker", "model" WHERE "maker"."maker_id" = "model"."maker_id")q";
  EXPECT_EQ(unread("the maker names and the titles of their models",
                   R"q(SELECT "maker"."maker_name", "model"."model_title")q" + std::string(with_models)),
            Parts{});
  // the models only in a condition: the makers are the rows
  EXPECT_EQ(unread("the maker names with models", R"q(SELECT "maker"."maker_name")q" + std::string(with_models)),
            Parts{"table model"});
  // the models listed beside the makers: their combinations are the rows
  EXPECT_EQ(unread("list the makers and the models",
                   R"q(SELECT "maker"."maker_name", "model"."model_title")q" + std::string(with_models)),
            Parts{});
  // the models named first: the rows are theirs
  EXPECT_EQ(unread("the models of each maker name", R"q(SELECT "maker"."maker_name")q" + std::string(with_models)),
            Parts{});
  // rows in the order of their keys, where the ask asks for no order
  EXPECT_EQ(unread("list the maker names", R"q(SELECT "maker"."maker_name" FROM "maker" ORDER BY "maker"."maker_id")q"),
            Parts{});
  EXPECT_EQ(unread("list the maker names sorted",
                   R"q(SELECT "maker"."maker_name" FROM "maker" ORDER BY "maker"."maker_id")q"),
            Parts{"order by maker_id"});
}

// "Which flats hold reservations ...": the word is the whole name of the
// flats, and names a table of flat reservations only by the start of its
// name; the flats are the rows asked for, each once however many
// reservations it has.
TEST(AskAccounting, RecordsNamedWholeAreNotRepeatedPerRelatedRow) {
  static const Frame attributes =
      keyed_attribute_table({{"flat", "flat_id", true}, {"flat", "flat_number", false},
                             {"flat_reservation", "reservation_id", true}, {"flat_reservation", "flat_id", false},
                             {"flat_reservation", "status", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  const std::string held =
      R"q( "flat"."flat_id", "flat_reservation"."reservation_id", "flat"."flat_number" FROM "flat", "flat_reservation" WHERE "flat_reservation"."flat_id" = "flat"."flat_id" AND "flat_reservation"."status" = 'Held')q";
  const char* ask = "Which flats hold reservations with a status of Held? Give their flat numbers.";
  const Parts repeated = unread(ask, "SELECT" + held);
  EXPECT_NE(std::find(repeated.begin(), repeated.end(), "table flat_reservation"), repeated.end())
      << ::testing::PrintToString(repeated);
  const Parts once = unread(ask, "SELECT DISTINCT" + held);
  EXPECT_EQ(std::find(once.begin(), once.end(), "table flat_reservation"), once.end()) << ::testing::PrintToString(once);
}

// "the airline names" where the names are held by a column named as its
// table (airline.airline); grouped, the column a condition compares shown
// summarised beside the groups.
TEST(AskAccounting, TitleColumnsAndComparedColumnsBesideGroups) {
  static const Frame attributes = [] {
    std::vector<std::vector<Value>> rows;
    for (const auto& [type, attribute] : std::vector<std::pair<const char*, const char*>>{
             {"airline", "airline_id"}, {"airline", "airline"}, {"airline", "abbreviation"},
             {"airport", "airport_code"}, {"airport", "airport_name"}})
      rows.push_back({Value(type), Value(attribute), Value(attribute), Value(""), Value(""), Value("")});
    return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
                             "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                            rows);
  }();
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  EXPECT_EQ(unread("the airline names and abbreviations",
                   R"q(SELECT "airline"."airline", "airline"."abbreviation" FROM "airline")q"),
            Parts{});
  EXPECT_EQ(unread("the airline names and abbreviations", R"q(SELECT "airline"."abbreviation" FROM "airline")q"),
            Parts{"names"});
  EXPECT_EQ(unaccounted("the home ports with more than one crew under age 40",
                        R"q(SELECT COUNT(*), "crew"."home_port", AVG("crew"."age") FROM "crew" WHERE "crew"."age" < 40 GROUP BY "crew"."home_port" HAVING COUNT(*) > 1)q"),
            Parts{});
}

// Grouped by a record, the largest of a column no word asks a summary of
// is that record's one value only where the column is the record's own or
// that of a record it refers to: a speaker's name per gala is one of many.
TEST(AskAccounting, TheLargestOfManyValuesPerGroupIsNoValueOfTheGroup) {
  static const Frame attributes = keyed_attribute_table(
      {{"hall", "hall_id", true}, {"hall", "hall_name", false}, {"gala", "gala_id", true}, {"gala", "motif", false},
       {"gala", "venue", false}, {"gala", "hall_id", false}, {"speaker", "speaker_id", true},
       {"speaker", "speaker_name", false}, {"booking", "gala_id", false}, {"booking", "speaker_id", false},
       {"booking", "fee", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto links = [](const std::string& table, const std::string& other) {
    std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>> links;
    if ((table == "gala" && other == "hall") || (table == "hall" && other == "gala"))
      links.push_back({{"gala", "hall_id"}, {"hall", "hall_id"}});
    return links;
  };
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    return unasked_parts_of(ask, statement, naming, links);
  };
  const std::string many =
      R"q( FROM "gala", "booking", "speaker" WHERE "gala"."gala_id" = "booking"."gala_id" AND "booking"."speaker_id" = "speaker"."speaker_id" GROUP BY "gala"."gala_id", "gala"."motif")q";
  const std::string one = R"q( FROM "gala", "hall" WHERE "gala"."hall_id" = "hall"."hall_id" GROUP BY "gala"."gala_id")q";
  auto has = [](const Parts& parts, const std::string& part) {
    return std::find(parts.begin(), parts.end(), part) != parts.end();
  };
  const std::string flagged = "one value of many per group";
  struct Case {
    const char* ask;
    std::string statement;
    bool one_of_many;
  } cases[] = {
      {"each gala motif with the speaker name and the number of speakers",
       R"q(SELECT "gala"."motif", COUNT(*), MAX("speaker"."speaker_name"))q" + many, true},
      {"each gala motif with the number of speakers and the largest fee",
       R"q(SELECT "gala"."motif", COUNT(*), MAX("booking"."fee"))q" + many, false},
      {"each gala venue with the number of speakers", R"q(SELECT COUNT(*), MAX("gala"."venue"))q" + many, false},
      {"each gala and its hall name", R"q(SELECT "gala"."motif", MAX("hall"."hall_name"))q" + one, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    EXPECT_EQ(has(unread(c.ask, c.statement), flagged), c.one_of_many);
  }
}

// Grouped by a record, an average of the record's own column, or of a
// column of the one record it refers to, takes one value per group: it
// averages nothing, and the words meant another summary. A total of one
// value is the value itself, which a count kept in a column is.
TEST(AskAccounting, AnAverageOfOneValuePerGroupIsNoAverage) {
  static const Frame attributes = keyed_attribute_table(
      {{"kiln", "kiln_id", true}, {"kiln", "kiln_name", false}, {"kiln", "shelf_count", false},
       {"firing", "firing_id", true}, {"firing", "kiln_id", false}, {"firing", "hours", false},
       {"firing", "fired_on", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto links = [](const std::string& table, const std::string& other) {
    std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>> links;
    if ((table == "firing" && other == "kiln") || (table == "kiln" && other == "firing"))
      links.push_back({{"firing", "kiln_id"}, {"kiln", "kiln_id"}});
    return links;
  };
  const std::string per_firing =
      R"q( FROM "firing", "kiln" WHERE "firing"."kiln_id" = "kiln"."kiln_id" GROUP BY "firing"."firing_id", "firing"."fired_on")q";
  const std::string per_kiln =
      R"q( FROM "firing", "kiln" WHERE "firing"."kiln_id" = "kiln"."kiln_id" GROUP BY "kiln"."kiln_id", "kiln"."kiln_name")q";
  const std::string flagged = "an average of one value per group";
  struct Case {
    const char* ask;
    std::string statement;
    bool one_value;
  } cases[] = {
      {"the average number of shelves per firing",
       R"q(SELECT "firing"."fired_on", AVG("kiln"."shelf_count"))q" + per_firing, true},
      {"the average hours of each firing", R"q(SELECT "firing"."fired_on", AVG("firing"."hours"))q" + per_firing, true},
      {"the total hours of each firing", R"q(SELECT "firing"."fired_on", SUM("firing"."hours"))q" + per_firing, false},
      {"the average hours per kiln", R"q(SELECT "kiln"."kiln_name", AVG("firing"."hours"))q" + per_kiln, false},
      {"the number of firings per kiln", R"q(SELECT "kiln"."kiln_name", COUNT(*))q" + per_kiln, false},
      {"the average number of shelves per firing date",
       R"q(SELECT "firing"."fired_on", AVG("kiln"."shelf_count") FROM "firing", "kiln" WHERE "firing"."kiln_id" = "kiln"."kiln_id" GROUP BY "firing"."fired_on")q",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    const Parts parts = unasked_parts_of(c.ask, c.statement, naming, links);
    EXPECT_EQ(std::find(parts.begin(), parts.end(), flagged) != parts.end(), c.one_value);
  }
}

// Records named after an indefinite article ("sung in a concert") are said
// to exist: grouping by each of them is asked by no word; "in each concert"
// asks it.
TEST(AskAccounting, RecordsSaidToExistAreNoGroups) {
  static const Frame attributes = keyed_attribute_table(
      {{"singer", "singer_id", true}, {"singer", "singer_name", false}, {"singer", "town", false},
       {"concert", "concert_id", true}, {"concert", "title", false}, {"appearance", "singer_id", false},
       {"appearance", "concert_id", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const std::string statement =
      R"q(SELECT COUNT(DISTINCT "singer"."singer_id"), "singer"."town", "concert"."concert_id", "concert"."title" FROM "singer", "concert", "appearance" WHERE "appearance"."singer_id" = "singer"."singer_id" AND "appearance"."concert_id" = "concert"."concert_id" GROUP BY "singer"."town", "concert"."concert_id", "concert"."title")q";
  const std::string flagged = "a group of each record said to exist";
  for (const auto& [determiner, flags] : {std::pair{"a", true}, std::pair{"each", false}}) {
    SCOPED_TRACE(determiner);
    const std::vector<rd::Word> words = {
        parsed_word("how", "ADV", "advmod", 1),      parsed_word("many", "ADJ", "amod", 2),
        parsed_word("singers", "NOUN", "nsubj", 7),  parsed_word("from", "ADP", "prep", 2),
        parsed_word("each", "DET", "det", 5),        parsed_word("town", "NOUN", "pobj", 3),
        parsed_word("have", "AUX", "aux", 7),        parsed_word("sung", "VERB", "ROOT", -1),
        parsed_word("in", "ADP", "prep", 7),         parsed_word(determiner, "DET", "det", 10),
        parsed_word("concert", "NOUN", "pobj", 8)};
    const rd::AskReading reading = rd::read_ask(words, "en");
    const ac::StatementReading facts = zembrota::sro_query_builder::query::facts_of({typed_statement(statement)});
    const ac::DemandCheckInput input{
        .reading = &reading, .first = 0, .last = reading.words.size() - 1, .statement = &facts, .naming = &naming};
    const Parts parts = ac::unasked_parts(input);
    EXPECT_EQ(std::find(parts.begin(), parts.end(), flagged) != parts.end(), flags);
  }
}

// Records named in the plural with no determiner as what a verb does ("each
// guest booked nights in") are records in general, the means of what is
// counted: grouping by each of them is asked by no word. A determiner or a
// possessive names particular records, a singular names no set of them, the
// verb that asks to show ("show nights") names what is shown, and a verb
// with no doer says nothing of who did it to them.
TEST(AskAccounting, RecordsNamedInGeneralByAVerbAreNoGroups) {
  static const Frame attributes = keyed_attribute_table(
      {{"guest", "guest_id", true}, {"guest", "guest_name", false}, {"room", "room_id", true},
       {"room", "room_no", false}, {"night", "night_id", true}, {"night", "guest_id", false},
       {"night", "room_id", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const std::string statement =
      R"q(SELECT COUNT(DISTINCT "room"."room_id"), "guest"."guest_id", "guest"."guest_name", "night"."night_id" FROM "guest", "room", "night" WHERE "night"."guest_id" = "guest"."guest_id" AND "night"."room_id" = "room"."room_id" GROUP BY "guest"."guest_id", "guest"."guest_name", "night"."night_id")q";
  const std::string flagged = "a group of each record said to exist";
  struct Case {
    const char* verb;
    const char* determiner;  // "" for none
    const char* determiner_dep;
    const char* object;
    const char* guest_dep;
    bool flags;
  } cases[] = {
      {"booked", "", "", "nights", "nsubj", true},
      {"booked", "the", "det", "nights", "nsubj", false},
      {"booked", "their", "poss", "nights", "nsubj", false},
      {"booked", "", "", "night", "nsubj", false},
      {"show", "", "", "nights", "nsubj", false},
      {"booked", "", "", "nights", "npadvmod", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.verb) + " " + c.determiner + " " + c.object + " " + c.guest_dep);
    std::vector<rd::Word> words = {
        parsed_word("how", "ADV", "advmod", 1),     parsed_word("many", "ADJ", "amod", 3),
        parsed_word("different", "ADJ", "amod", 3), parsed_word("rooms", "NOUN", "nsubj", 4),
        parsed_word("has", "VERB", "ROOT", -1),     parsed_word("each", "DET", "det", 6),
        parsed_word("guest", "NOUN", c.guest_dep, 7), parsed_word(c.verb, "VERB", "ccomp", 4)};
    const bool determined = std::string(c.determiner).size() > 0;
    const int object = determined ? 9 : 8;
    if (determined) {
      words.push_back(parsed_word(c.determiner, "DET", c.determiner_dep, object));
      if (std::string(c.determiner_dep) == "poss") words.back().possessive = true;
    }
    words.push_back(parsed_word(c.object, "NOUN", "dobj", 7));
    words.push_back(parsed_word("in", "ADP", "advmod", object));
    const rd::AskReading reading = rd::read_ask(words, "en");
    const ac::StatementReading facts = zembrota::sro_query_builder::query::facts_of({typed_statement(statement)});
    const ac::DemandCheckInput input{
        .reading = &reading, .first = 0, .last = reading.words.size() - 1, .statement = &facts, .naming = &naming};
    const Parts parts = ac::unasked_parts(input);
    EXPECT_EQ(std::find(parts.begin(), parts.end(), flagged) != parts.end(), c.flags);
  }
}

// A unit said after a preposition right after the word naming a column whose
// name ends with that unit is the rest of the column's name ("weight in
// kilos" of weight_kg); another unit, or one said of no such column, is not.
TEST(AskAccounting, TheUnitAColumnIsInIsReadWithTheColumnsWord) {
  static const Frame attributes = keyed_attribute_table(
      {{"parcel", "parcel_id", true}, {"parcel", "label", false}, {"parcel", "weight_kg", false},
       {"parcel", "depot", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    // the prepositions as the tagger reads them
    for (ac::AskToken& t : input.tokens)
      if (t.lower == "in" || t.lower == "per" || t.lower == "of") t.pos = "ADP";
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  const std::string shown = R"q(SELECT "parcel"."label", "parcel"."weight_kg" FROM "parcel")q";
  EXPECT_EQ(unread("the label and the weight in kilos of every parcel", shown), Parts{});
  EXPECT_EQ(unread("the label and the weight per kilogram of every parcel", shown), Parts{});
  EXPECT_EQ(unread("the label and the weight in pounds of every parcel", shown), Parts{"pounds"});
  EXPECT_EQ(unread("the label and the depot in kilos of every parcel",
                   R"q(SELECT "parcel"."label", "parcel"."depot" FROM "parcel")q"),
            Parts{"kilos"});
}

// A count, total or average of every row kept, shown beside a column no
// group holds, shows that column's value of one row picked at random: "the
// average age per port" answered without its groups. The largest or
// smallest value takes the other columns from its own row, and a column of
// records a condition holds to one value is that value.
TEST(AskAccounting, AColumnBesideASummaryOfAllTheRowsIsOneValueOfMany) {
  static const Frame attributes = keyed_attribute_table(
      {{"crew", "crew_id", true}, {"crew", "crew_name", false}, {"crew", "home_port", false}, {"crew", "age", false},
       {"vessel", "vessel_id", true}, {"vessel", "vessel_name", false}, {"vessel", "tonnage", false},
       {"voyage", "voyage_id", true}, {"voyage", "vessel_id", false}, {"voyage", "distance_nm", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto flagged = [&](const std::string& ask, const std::string& statement) {
    const Parts parts = unasked_parts_of(ask, statement, naming);
    return std::find(parts.begin(), parts.end(), "one value of many records") != parts.end();
  };
  const std::string joined = R"q( FROM "vessel", "voyage" WHERE "vessel"."vessel_id" = "voyage"."vessel_id")q";
  struct Case {
    const char* ask;
    std::string statement;
    bool one_of_many;
  } cases[] = {
      {"the average age per home port", R"q(SELECT AVG("crew"."age"), "crew"."home_port" FROM "crew")q", true},
      {"the total tonnage with the vessel name", R"q(SELECT SUM("vessel"."tonnage"), "vessel"."vessel_name" FROM "vessel")q",
       true},
      {"the number of voyages of each vessel",
       R"q(SELECT "vessel"."vessel_id", "vessel"."vessel_name", COUNT(*))q" + joined, true},
      {"the average age per home port",
       R"q(SELECT AVG("crew"."age"), "crew"."home_port" FROM "crew" GROUP BY "crew"."home_port")q", false},
      {"the name of the oldest crew member", R"q(SELECT "crew"."crew_name", MAX("crew"."age") FROM "crew")q", false},
      {"the distance sailed by the vessel Osprey",
       R"q(SELECT "vessel"."vessel_name", SUM("voyage"."distance_nm"))q" + joined +
           R"q( AND "vessel"."vessel_name" = 'Osprey')q",
       false},
      {"the average age", R"q(SELECT AVG("crew"."age") FROM "crew")q", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    EXPECT_EQ(flagged(c.ask, c.statement), c.one_of_many);
  }
}

// "the average fee per hike" is the average over the hikes: grouped by the
// hikes' own key, each group holds one hike, and its average is that hike's
// fee. Grouped by another table's records, the average is one of many.
TEST(AskAccounting, AnAverageOfOneRecordPerGroupIsNoAverage) {
  static const Frame attributes =
      keyed_attribute_table({{"hike", "hike_id", true}, {"hike", "fee", false}, {"hike", "hiker_id", false},
                             {"hiker", "hiker_id", true}, {"hiker", "hiker_name", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    const Parts parts = ac::unaccounted_parts(input);
    return std::find(parts.begin(), parts.end(), "per") != parts.end();
  };
  const std::string by_hiker =
      R"q( FROM "hike", "hiker" WHERE "hike"."hiker_id" = "hiker"."hiker_id" GROUP BY "hiker"."hiker_id", "hiker"."hiker_name")q";
  struct Case {
    const char* ask;
    std::string statement;
    bool per_unread;
  } cases[] = {
      {"the average fee per hike",
       R"q(SELECT "hike"."hike_id", AVG("hike"."fee") FROM "hike" GROUP BY "hike"."hike_id")q", true},
      {"the average fee per hiker", R"q(SELECT "hiker"."hiker_name", AVG("hike"."fee"))q" + by_hiker, false},
      // the largest of one value is that value: shown per record as asked
      {"the largest fee per hike",
       R"q(SELECT "hike"."hike_id", MAX("hike"."fee") FROM "hike" GROUP BY "hike"."hike_id")q", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    EXPECT_EQ(unread(c.ask, c.statement), c.per_unread);
  }
}

// "which crew are certified?" of a yes/no column: the state held true
// answers it, the column shown for every crew member does not. Grouped by or
// compared, the column is what the ask reads.
TEST(AskAccounting, AYesNoColumnShownAloneSaysNoState) {
  static const Frame attributes = keyed_attribute_table(
      {{"crew", "crew_id", true}, {"crew", "crew_name", false}, {"crew", "certified", false}, {"crew", "age", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    input.keeps_yes_or_no = [](const ac::ColumnRef& column) { return column.column == "certified"; };
    return ac::unaccounted_parts(input);
  };
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      {"which crew are certified?", R"q(SELECT "crew"."crew_name", "crew"."certified" FROM "crew")q", {"certified"}},
      {"which crew are certified?",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE "crew"."certified" = 'yes')q", {}},
      {"how many crew per certified", R"q(SELECT "crew"."certified", COUNT(*) FROM "crew" GROUP BY "crew"."certified")q",
       {}},
      // a column of another kind shown as asked
      {"the crew names and ages", R"q(SELECT "crew"."crew_name", "crew"."age" FROM "crew")q", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(unread(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
}

// "the forenames of the crew with two vessels" answered by a count per crew
// member grouped by the names, none of them shown: no row tells whose count
// it is, so the word of the grouped column is unread. Shown as its largest
// value, a grouped column is shown as it is.
TEST(AskAccounting, AColumnGroupedByAndNeverShownIsNotTheAnswer) {
  static const Frame attributes =
      keyed_attribute_table({{"crew", "crew_id", true}, {"crew", "crew_name", false}, {"crew", "home_port", false},
                             {"vessel", "vessel_id", true}, {"vessel", "crew_id", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    const Parts parts = ac::unaccounted_parts(input);
    return std::find(parts.begin(), parts.end(), "home") != parts.end() ||
           std::find(parts.begin(), parts.end(), "port") != parts.end();
  };
  const std::string joined =
      R"q( FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" GROUP BY "crew"."crew_id", "crew"."home_port")q";
  struct Case {
    const char* ask;
    std::string statement;
    bool port_unread;
  } cases[] = {
      {"the home port of each crew with two vessels", R"q(SELECT COUNT(*))q" + joined + " HAVING COUNT(*) >= 2", true},
      {"the home port of each crew with two vessels",
       R"q(SELECT "crew"."home_port", COUNT(*))q" + joined + " HAVING COUNT(*) >= 2", false},
      // the largest value of a column grouped by is the value itself
      {"the home port of each crew with two vessels",
       R"q(SELECT MAX("crew"."home_port"), COUNT(*))q" + joined + " HAVING COUNT(*) >= 2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(unread(c.ask, c.statement), c.port_unread);
  }
}

// A count, a total or an average the statement shows must be asked for:
// beside groups a count is asked by the group itself, a measure is shown
// summarised per group, and a column a condition compares is shown
// summarised for the condition's words.
TEST(AskAccounting, ASummaryNoWordAsksForIsNotTheAnswer) {
  static const Frame attributes = attribute_table(false);
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unasked = [&](const std::string& ask, const std::string& statement) {
    const rd::AskReading reading = rd::read_ask(rd::words_of_text(ask), "en");
    const ac::StatementReading facts = zembrota::sro_query_builder::query::facts_of({typed_statement(statement)});
    const ac::DemandCheckInput input{
        .reading = &reading, .first = 0, .last = reading.words.size() - 1, .statement = &facts, .naming = &naming};
    return ac::unasked_parts(input);
  };
  const std::string not_on_a_voyage =
      R"q( FROM "crew" WHERE NOT EXISTS (SELECT 1 FROM "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id"))q";
  struct Case {
    const char* ask;
    std::string statement;
    const char* unasked;  // null: nothing
  } cases[] = {
      {"the crew names of the crew with no vessel",
       R"q(SELECT "crew"."crew_name", COUNT(*))q" + not_on_a_voyage + R"q( GROUP BY "crew"."crew_name")q", "count"},
      {"the crew names of the crew with no vessel", R"q(SELECT "crew"."crew_name")q" + not_on_a_voyage, nullptr},
      {"the crew names and the number of crew for each home port",
       R"q(SELECT "crew"."home_port", COUNT(*) FROM "crew" GROUP BY "crew"."home_port")q", nullptr},
      {"the home ports and their crew",
       R"q(SELECT "crew"."home_port", COUNT(*) FROM "crew" GROUP BY "crew"."home_port")q", "count"},
      {"the oldest age of the crew", R"q(SELECT MAX("crew"."age"), SUM("crew"."crew_id") FROM "crew")q", "total"},
      {"the oldest age of the crew", R"q(SELECT MAX("crew"."age"), AVG("crew"."age") FROM "crew")q", "average"},
      // grouped as asked, a measure shown per group
      {"the oldest age of the crew for each home port",
       R"q(SELECT "crew"."home_port", MAX("crew"."age"), AVG("crew"."age") FROM "crew" GROUP BY "crew"."home_port")q",
       nullptr},
      {"the number of crew older than 30 for each home port",
       R"q(SELECT "crew"."home_port", COUNT(*), AVG("crew"."age") FROM "crew" WHERE "crew"."age" > 30 GROUP BY "crew"."home_port")q",
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    const Parts parts = unasked(c.ask, c.statement);
    for (const char* summary : {"count", "total", "average"}) {
      const bool expected = c.unasked && std::string(c.unasked) == summary;
      EXPECT_EQ(std::find(parts.begin(), parts.end(), summary) != parts.end(), expected) << summary;
    }
  }
}

// "the names of the galas": the attribute belongs to the noun of its "of"
// phrase, read from a parse written here (the words with their parts of
// speech and heads). The galas' own names answer it; the names of their
// speakers, which the word also names, do not.
TEST(AskAccounting, AnAttributeIsTheOneOfTheNounItIsSaidOf) {
  static const Frame english_attributes = keyed_attribute_table(
      {{"gala", "gala_id", true}, {"gala", "gala_name", false}, {"speaker", "speaker_id", true},
       {"speaker", "speaker_name", false}, {"speaker", "gala_id", false}});
  static const Frame spanish_attributes = keyed_attribute_table(
      {{"gala", "id_gala", true}, {"gala", "nombre_gala", false}, {"ponente", "id_ponente", true},
       {"ponente", "nombre_ponente", false}, {"ponente", "id_gala", false}});
  static const ac::SchemaNaming english_naming(nullptr, english_attributes, nullptr, "en");
  static const ac::SchemaNaming spanish_naming(nullptr, spanish_attributes, nullptr, "es");
  const auto word = &parsed_word;
  struct Case {
    const char* locale;
    const ac::SchemaNaming* naming;
    std::vector<rd::Word> words;
    std::string others_names, own_names;
  } cases[] = {
      // "List the names of the galas", the preposition under the word
      {"en",
       &english_naming,
       {word("list", "VERB", "ROOT", -1), word("the", "DET", "det", 2), word("names", "NOUN", "dobj", 0),
        word("of", "ADP", "prep", 2), word("the", "DET", "det", 5), word("galas", "NOUN", "pobj", 3)},
       R"q(SELECT "speaker"."speaker_name" FROM "gala", "speaker" WHERE "speaker"."gala_id" = "gala"."gala_id")q",
       R"q(SELECT "gala"."gala_name" FROM "gala", "speaker" WHERE "speaker"."gala_id" = "gala"."gala_id")q"},
      // "Lista los nombres de las galas", the preposition under the noun
      {"es",
       &spanish_naming,
       {word("lista", "VERB", "ROOT", -1), word("los", "DET", "det", 2), word("nombres", "NOUN", "obj", 0),
        word("de", "ADP", "case", 5), word("las", "DET", "det", 5), word("galas", "NOUN", "nmod", 2)},
       R"q(SELECT "ponente"."nombre_ponente" FROM "gala", "ponente" WHERE "ponente"."id_gala" = "gala"."id_gala")q",
       R"q(SELECT "gala"."nombre_gala" FROM "gala", "ponente" WHERE "ponente"."id_gala" = "gala"."id_gala")q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const rd::AskReading reading = rd::read_ask(c.words, c.locale);
    auto unmet = [&](const std::string& statement) {
      const ac::StatementReading facts = zembrota::sro_query_builder::query::facts_of({typed_statement(statement)});
      const ac::DemandCheckInput input{
          .reading = &reading, .first = 0, .last = reading.words.size() - 1, .statement = &facts, .naming = c.naming};
      return ac::unmet_demands(input);
    };
    const std::string noun = c.words[2].text;
    auto has_noun = [&](const Parts& parts) { return std::find(parts.begin(), parts.end(), noun) != parts.end(); };
    EXPECT_TRUE(has_noun(unmet(c.others_names)));
    EXPECT_FALSE(has_noun(unmet(c.own_names)));
  }
}

// "the crew whose name starts with 'A'": the column after the relative word
// is one of the records named before it; compared on another table's column
// of that name (a vessel's), the condition is said of other records.
TEST(AskAccounting, AColumnAfterWhoseIsOneOfTheRecordsNamedBefore) {
  const std::string join = R"q( FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" AND )q";
  struct Case {
    const char* ask;
    std::string statement;
    bool read_elsewhere;
  } cases[] = {
      {"list the crew whose name starts with 'A'",
       R"q(SELECT "crew"."crew_name")q" + join + R"q(LOWER("vessel"."vessel_name") LIKE LOWER('A%'))q", true},
      {"list the crew whose name starts with 'A'",
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE LOWER("crew"."crew_name") LIKE LOWER('A%'))q", false},
      {"list the vessels whose name starts with 'A'",
       R"q(SELECT "vessel"."vessel_name")q" + join + R"q(LOWER("vessel"."vessel_name") LIKE LOWER('A%'))q", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask + std::string(" / ") + c.statement);
    const Parts parts = unaccounted(c.ask, c.statement);
    EXPECT_EQ(std::find(parts.begin(), parts.end(), "name") != parts.end(), c.read_elsewhere);
  }
}

// A pattern meets the ask only where it matches the part of the text the
// ask names: a text that begins with a value is not one that holds it
// anywhere.
TEST(AskAccounting, APatternMatchesThePartOfTheTextTheAskNames) {
  static const Frame attributes = attribute_table(false);
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  struct Case {
    const char* ask;
    const char* pattern;
    bool met;
  } cases[] = {
      {"list the crew whose name starts with 'Jo'", "Jo%", true},
      {"list the crew whose name starts with 'Jo'", "%Jo%", false},
      {"list the crew whose name ends with 'son'", "%son", true},
      {"list the crew whose name ends with 'son'", "son%", false},
      {"list the crew whose name contains 'an'", "%an%", true},
      {"list the crew whose name contains 'an'", "an%", false},
  };
  for (const Case& c : cases) {
    const std::string statement = R"q(SELECT "crew"."crew_name" FROM "crew" WHERE LOWER("crew"."crew_name") LIKE LOWER(')q" +
                                  std::string(c.pattern) + "')";
    SCOPED_TRACE(c.ask + std::string(" / ") + statement);
    const rd::AskReading reading = rd::read_ask(rd::words_of_text(c.ask), "en");
    const ac::StatementReading facts = zembrota::sro_query_builder::query::facts_of({typed_statement(statement)});
    const ac::DemandCheckInput input{
        .reading = &reading, .first = 0, .last = reading.words.size() - 1, .statement = &facts, .naming = &naming};
    const Parts unmet = ac::unmet_demands(input);
    EXPECT_EQ(unmet.empty(), c.met) << (unmet.empty() ? "" : unmet.front());
  }
}

// An owner with no column the word names may hold it in a record it refers
// to (the person a member is), not in a record that refers to it (the
// distributors of a film) unless another word names that record; the
// owner is also the noun compounded before the word ("the film names") and
// the noun a list of attributes ends with ("names, years and budgets of").
TEST(AskAccounting, AnAttributeOfARecordReferringToItsOwnerIsNotTheOwners) {
  static const Frame english_attributes = keyed_attribute_table(
      {{"film", "film_id", true}, {"film", "title", false}, {"film", "year", false}, {"film", "budget", false},
       {"distributor", "distributor_id", true}, {"distributor", "distributor_name", false},
       {"distributor", "film_id", false}, {"member", "member_id", true}, {"member", "person_id", false},
       {"person", "person_id", true}, {"person", "person_name", false}});
  static const Frame spanish_attributes = keyed_attribute_table(
      {{"pelicula", "id_pelicula", true}, {"pelicula", "titulo", false}, {"distribuidora", "id_distribuidora", true},
       {"distribuidora", "nombre_distribuidora", false}, {"distribuidora", "id_pelicula", false}});
  static const ac::SchemaNaming english_naming(nullptr, english_attributes, nullptr, "en");
  static const ac::SchemaNaming spanish_naming(nullptr, spanish_attributes, nullptr, "es");
  const auto word = &parsed_word;
  const auto links = [](const std::string& table, const std::string& other) {
    std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>> out;
    const auto either = [&](const char* a, const char* b) {
      return (table == a && other == b) || (table == b && other == a);
    };
    if (either("distributor", "film")) out.push_back({{"distributor", "film_id"}, {"film", "film_id"}});
    if (either("member", "person")) out.push_back({{"member", "person_id"}, {"person", "person_id"}});
    if (either("distribuidora", "pelicula"))
      out.push_back({{"distribuidora", "id_pelicula"}, {"pelicula", "id_pelicula"}});
    return out;
  };
  const std::string distributors =
      R"q(SELECT "distributor"."distributor_name", "film"."year", "film"."budget" FROM "film", "distributor" WHERE "distributor"."film_id" = "film"."film_id")q";
  const std::string people =
      R"q(SELECT "person"."person_name" FROM "member", "person" WHERE "member"."person_id" = "person"."person_id")q";
  const std::string distribuidoras =
      R"q(SELECT "distribuidora"."nombre_distribuidora" FROM "pelicula", "distribuidora" WHERE "distribuidora"."id_pelicula" = "pelicula"."id_pelicula")q";
  struct Case {
    const char* locale;
    const ac::SchemaNaming* naming;
    std::vector<rd::Word> words;
    std::string statement;
    bool not_the_owners;
  } cases[] = {
      {"en",
       &english_naming,
       {word("list", "VERB", "ROOT", -1), word("the", "DET", "det", 2), word("names", "NOUN", "dobj", 0),
        word("of", "ADP", "prep", 2), word("the", "DET", "det", 5), word("films", "NOUN", "pobj", 3)},
       distributors,
       true},
      {"en",
       &english_naming,
       {word("list", "VERB", "ROOT", -1), word("the", "DET", "det", 3), word("film", "NOUN", "compound", 3),
        word("names", "NOUN", "dobj", 0)},
       distributors,
       true},
      {"en",
       &english_naming,
       {word("list", "VERB", "ROOT", -1), word("the", "DET", "det", 2), word("names", "NOUN", "dobj", 0),
        word(",", "PUNCT", "punct", 2), word("years", "NOUN", "conj", 2), word("and", "CCONJ", "cc", 6),
        word("budgets", "NOUN", "conj", 2), word("of", "ADP", "prep", 6), word("the", "DET", "det", 9),
        word("films", "NOUN", "pobj", 7)},
       distributors,
       true},
      // the distributors are named: their names are what is asked
      {"en",
       &english_naming,
       {word("list", "VERB", "ROOT", -1), word("the", "DET", "det", 3), word("distributor", "NOUN", "compound", 3),
        word("names", "NOUN", "dobj", 0), word("of", "ADP", "prep", 3), word("the", "DET", "det", 6),
        word("films", "NOUN", "pobj", 4)},
       distributors,
       false},
      // a member is a person: the name is kept with the person
      {"en",
       &english_naming,
       {word("list", "VERB", "ROOT", -1), word("the", "DET", "det", 2), word("names", "NOUN", "dobj", 0),
        word("of", "ADP", "prep", 2), word("the", "DET", "det", 5), word("members", "NOUN", "pobj", 3)},
       people,
       false},
      {"es",
       &spanish_naming,
       {word("lista", "VERB", "ROOT", -1), word("los", "DET", "det", 2), word("nombres", "NOUN", "obj", 0),
        word("de", "ADP", "case", 5), word("las", "DET", "det", 5), word("peliculas", "NOUN", "nmod", 2)},
       distribuidoras,
       true},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const rd::Word& w : c.words) text += w.text + " ";
    SCOPED_TRACE(text);
    const std::string noun = c.locale == std::string("es") ? "nombres" : "names";
    EXPECT_EQ(leaves_unmet(c.words, c.locale, *c.naming, c.statement, noun, links), c.not_the_owners);
  }
}

// "the ranks that have no vessel" leaves out every rank some crew holds with
// a vessel: leaving out one crew at a time keeps the rank of another crew
// with one. A negated comparison of the values themselves ("the ranks that
// are not 'mate'") and a clause said of the records ("the names of the
// crew that ...") are left out row by row.
TEST(AskAccounting, ANegationOfAColumnsValuesLeavesOutEachValue) {
  static const Frame english_attributes = keyed_attribute_table(
      {{"crew", "crew_id", true}, {"crew", "crew_name", false}, {"crew", "rank", false},
       {"vessel", "vessel_id", true}, {"vessel", "crew_id", false}});
  static const Frame spanish_attributes = keyed_attribute_table(
      {{"tripulante", "id_tripulante", true}, {"tripulante", "nombre", false}, {"tripulante", "rango", false},
       {"buque", "id_buque", true}, {"buque", "id_tripulante", false}});
  static const ac::SchemaNaming english_naming(nullptr, english_attributes, nullptr, "en");
  static const ac::SchemaNaming spanish_naming(nullptr, spanish_attributes, nullptr, "es");
  const auto word = &parsed_word;
  const std::string per_crew =
      R"q(SELECT DISTINCT "crew"."rank" FROM "crew" WHERE NOT EXISTS (SELECT 1 FROM "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id"))q";
  const std::string per_tripulante =
      R"q(SELECT DISTINCT "tripulante"."rango" FROM "tripulante" WHERE NOT EXISTS (SELECT 1 FROM "buque" WHERE "buque"."id_tripulante" = "tripulante"."id_tripulante"))q";
  const std::vector<rd::Word> ranks_without_vessel = {
      word("list", "VERB", "ROOT", -1), word("the", "DET", "det", 2),   word("ranks", "NOUN", "dobj", 0),
      word("that", "PRON", "nsubj", 6), word("do", "AUX", "aux", 6),    word("not", "PART", "neg", 6),
      word("have", "VERB", "relcl", 2), word("a", "DET", "det", 8),     word("vessel", "NOUN", "dobj", 6)};
  struct Case {
    const char* locale;
    const ac::SchemaNaming* naming;
    std::vector<rd::Word> words;
    std::string statement;
    bool unmet;
  } cases[] = {
      {"en", &english_naming, ranks_without_vessel, per_crew, true},
      {"en",
       &english_naming,
       {word("list", "VERB", "ROOT", -1), word("the", "DET", "det", 2), word("ranks", "NOUN", "dobj", 0),
        word("that", "PRON", "nsubj", 4), word("are", "AUX", "relcl", 2), word("not", "PART", "neg", 4),
        word("mate", "NOUN", "attr", 4)},
       R"q(SELECT DISTINCT "crew"."rank" FROM "crew" WHERE NOT "crew"."rank" = 'mate')q",
       false},
      {"en",
       &english_naming,
       {word("list", "VERB", "ROOT", -1), word("the", "DET", "det", 2), word("names", "NOUN", "dobj", 0),
        word("of", "ADP", "prep", 2), word("the", "DET", "det", 5), word("crew", "NOUN", "pobj", 3),
        word("that", "PRON", "nsubj", 9), word("do", "AUX", "aux", 9), word("not", "PART", "neg", 9),
        word("have", "VERB", "relcl", 2), word("a", "DET", "det", 11), word("vessel", "NOUN", "dobj", 9)},
       R"q(SELECT "crew"."crew_name" FROM "crew" WHERE NOT EXISTS (SELECT 1 FROM "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id"))q",
       false},
      {"es",
       &spanish_naming,
       {word("lista", "VERB", "ROOT", -1), word("los", "DET", "det", 2), word("rangos", "NOUN", "obj", 0),
        word("que", "PRON", "nsubj", 5), word("no", "ADV", "advmod", 5), word("tienen", "VERB", "acl:relcl", 2),
        word("buque", "NOUN", "obj", 5)},
       per_tripulante,
       true},
  };
  for (const Case& c : cases) {
    std::string text;
    for (const rd::Word& w : c.words) text += w.text + " ";
    SCOPED_TRACE(text);
    const std::string negation = c.locale == std::string("es") ? "no" : "not";
    EXPECT_EQ(leaves_unmet(c.words, c.locale, *c.naming, c.statement, negation), c.unmet);
  }
}

// "for each home port and grade": both nouns of the list are keys of the
// groups; a noun naming records ("each port and vessel") asks for a key of
// theirs beside the first noun's.
TEST(AskAccounting, EachNounOfAListedGroupIsAKey) {
  static const Frame english_attributes = keyed_attribute_table(
      {{"crew", "crew_id", true}, {"crew", "crew_name", false}, {"crew", "home_port", false},
       {"crew", "grade", false}, {"voyage", "voyage_id", true}, {"voyage", "port", false},
       {"voyage", "vessel_id", false}, {"vessel", "vessel_id", true}, {"vessel", "vessel_name", false}});
  static const Frame spanish_attributes = keyed_attribute_table(
      {{"tripulante", "id_tripulante", true}, {"tripulante", "puerto", false}, {"tripulante", "rango", false}});
  static const ac::SchemaNaming english_naming(nullptr, english_attributes, nullptr, "en");
  static const ac::SchemaNaming spanish_naming(nullptr, spanish_attributes, nullptr, "es");
  const auto word = &parsed_word;
  const std::vector<rd::Word> port_and_grade = {
      word("the", "DET", "det", 1),     word("number", "NOUN", "ROOT", -1), word("of", "ADP", "prep", 1),
      word("crew", "NOUN", "pobj", 2),  word("for", "ADP", "prep", 1),      word("each", "DET", "det", 7),
      word("home", "NOUN", "compound", 7), word("port", "NOUN", "pobj", 4), word("and", "CCONJ", "cc", 7),
      word("grade", "NOUN", "conj", 7)};
  const std::vector<rd::Word> port_and_vessel = {
      word("the", "DET", "det", 1),      word("number", "NOUN", "ROOT", -1), word("of", "ADP", "prep", 1),
      word("voyages", "NOUN", "pobj", 2), word("for", "ADP", "prep", 1),     word("each", "DET", "det", 6),
      word("port", "NOUN", "pobj", 4),   word("and", "CCONJ", "cc", 6),      word("vessel", "NOUN", "conj", 6)};
  const std::vector<rd::Word> puerto_y_rango = {
      word("el", "DET", "det", 1),          word("número", "NOUN", "ROOT", -1), word("de", "ADP", "case", 3),
      word("tripulantes", "NOUN", "nmod", 1), word("por", "ADP", "case", 6),    word("cada", "DET", "det", 6),
      word("puerto", "NOUN", "nmod", 1),    word("y", "CCONJ", "cc", 8),        word("rango", "NOUN", "conj", 6)};
  const std::string voyages = R"q( FROM "voyage", "vessel" WHERE "voyage"."vessel_id" = "vessel"."vessel_id")q";
  struct Case {
    const char* locale;
    const ac::SchemaNaming* naming;
    const std::vector<rd::Word>* words;
    std::string statement;
    bool unmet;
  } cases[] = {
      {"en", &english_naming, &port_and_grade,
       R"q(SELECT "crew"."home_port", COUNT(*) FROM "crew" GROUP BY "crew"."home_port")q", true},
      {"en", &english_naming, &port_and_grade,
       R"q(SELECT "crew"."home_port", "crew"."grade", COUNT(*) FROM "crew" GROUP BY "crew"."home_port", "crew"."grade")q",
       false},
      {"en", &english_naming, &port_and_vessel,
       R"q(SELECT "voyage"."port", COUNT(*))q" + voyages + R"q( GROUP BY "voyage"."port")q", true},
      {"en", &english_naming, &port_and_vessel,
       R"q(SELECT "voyage"."port", "vessel"."vessel_name", COUNT(*))q" + voyages +
           R"q( GROUP BY "voyage"."port", "vessel"."vessel_id", "vessel"."vessel_name")q",
       false},
      {"es", &spanish_naming, &puerto_y_rango,
       R"q(SELECT "tripulante"."puerto", COUNT(*) FROM "tripulante" GROUP BY "tripulante"."puerto")q", true},
      {"es", &spanish_naming, &puerto_y_rango,
       R"q(SELECT "tripulante"."puerto", "tripulante"."rango", COUNT(*) FROM "tripulante" GROUP BY "tripulante"."puerto", "tripulante"."rango")q",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const std::string group = c.locale == std::string("es") ? "por cada" : "for each";
    EXPECT_EQ(leaves_unmet(*c.words, c.locale, *c.naming, c.statement, group), c.unmet);
  }
}

// A word of a schema that also says how an answer is shown: in a phrase of
// such words ("line chart", "gráfico de líneas") it is the presentation and
// needs no column; beside a word of the data ("product line") or alone it
// names the data, which the statement must then show.
TEST(AskAccounting, AChartWordInAPhraseOfChartWordsIsThePresentation) {
  static const Frame attributes = [] {
    std::vector<std::vector<Value>> rows;
    for (const auto& [type, attribute] : std::vector<std::pair<const char*, const char*>>{
             {"route", "route_id"}, {"route", "route_name"}, {"route", "distance"},
             {"line", "line_id"}, {"line", "line_name"}, {"line", "route_id"}})
      rows.push_back({Value(type), Value(attribute), Value(attribute), Value(""), Value(""), Value("")});
    return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
                             "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                            rows);
  }();
  static const ac::SchemaNaming naming_en(nullptr, attributes, nullptr, "en");
  static const ac::SchemaNaming naming_es(nullptr, attributes, nullptr, "es");
  const auto unread = [&](const std::string& ask, const std::string& statement, const std::string& locale) {
    ac::AccountingInput input;
    input.locale = locale;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = locale == "es" ? &naming_es : &naming_en;
    input.is_presentation_word = [](const std::string& w) {
      static const std::set<std::string> words = {"line", "chart", "line chart", "gráfico", "líneas", "gráfico de líneas"};
      return words.count(w) > 0;
    };
    return ac::unaccounted_parts(input);
  };
  const std::string distances = R"q(SELECT "route"."route_name", "route"."distance" FROM "route")q";
  struct Case {
    const char* ask;
    const char* locale;
    Parts unread;
  } cases[] = {
      {"show a line chart of the distance of each route", "en", {}},
      {"muestra un gráfico de líneas de la distance de cada route", "es", {}},
      {"show the distance of each route line", "en", {"line"}},
  };
  for (const auto& c : cases) EXPECT_EQ(unread(c.ask, distances, c.locale), c.unread) << c.ask;
}

// A noun that is only an action's word ("draw" of "draw a chart") says
// something of the records, not how they are shown: "how many routes ended
// in a draw" is not answered by a count of every route. The noun of a view
// ("a chart") still says how, and so does the word that opens the ask.
TEST(AskAccounting, ANounThatIsOnlyAnActionsWordIsNoPresentation) {
  static const Frame attributes = keyed_attribute_table({{"route", "route_id", true}, {"route", "route_name", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    for (ac::AskToken& t : input.tokens) {
      if (t.lower == "draw" || t.lower == "chart" || t.lower == "plot") t.pos = "NOUN";
      if (t.lower == "ended") t.pos = "VERB", t.lemma = "end";  // as a parse tags it
    }
    input.statements = {typed_statement(R"q(SELECT COUNT(*) FROM "route")q")};
    input.naming = &naming;
    input.is_presentation_word = [](const std::string& w) { return w == "draw" || w == "chart" || w == "plot"; };
    input.is_presentation_noun = [](const std::string& w) { return w == "chart"; };
    return ac::unaccounted_parts(input);
  };
  EXPECT_EQ(unread("how many routes ended in a draw"), (Parts{"draw"}));
  EXPECT_EQ(unread("how many routes in a chart"), Parts{});
  EXPECT_EQ(unread("Plot how many routes"), Parts{}) << "the command, tagged as a noun";
}

// A noun of ordering said of one record of several ("each order", "an
// order") names records the schema calls otherwise, not how the answer is
// laid out, whatever the statement orders by: an answer that leaves those
// records out is no answer.
TEST(AskAccounting, ANounOfOrderingSaidOfOneRecordNamesRecords) {
  const auto unread = [](const std::string& ask, const std::string& statement) {
    const auto orders = [](const std::string& w) { return w == "order" || w == "orders"; };
    return unaccounted_as_tagged(
        ask, statement,
        [&](std::size_t, ac::AskToken& t) {
          if (orders(t.lower)) t.pos = "NOUN", t.lemma = "order";
        },
        orders);
  };
  const std::string tonnages = R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel")q";
  struct Case {
    const char* ask;
    const std::string statement;
    Parts unread;
  } cases[] = {
      {"what is the tonnage of each order?", tonnages, {"order"}},
      {"show the largest tonnage of an order", R"q(SELECT MAX("vessel"."tonnage") FROM "vessel")q", {"order"}},
      // whatever the statement orders by
      {"what is the tonnage of each order?",
       R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."tonnage")q", {"order"}},
      // the statement lays its rows out so
      {"show the vessel names and tonnage in order of tonnage",
       R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."tonnage")q", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(unread(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
}

// "Show pay of the crew": the tagger may read the noun right after the
// opening command, before "of", as a verb in the base form. It joins
// nothing there; it is the thing asked for, which an element must answer.
TEST(AskAccounting, ANounAfterTheCommandTaggedAsAVerbIsStillAsked) {
  const auto unread = [](const std::string& ask, const std::string& statement) {
    return unaccounted_as_tagged(ask, statement, [](std::size_t k, ac::AskToken& t) {
      if (k < 2) t.pos = "VERB", t.tag = "VB";
    });
  };
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
  } cases[] = {
      {"show pay of the crew", R"q(SELECT "crew"."crew_name" FROM "crew")q", {"pay"}},
      {"show tonnage of the vessels", R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel")q", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(unread(c.ask, c.statement), c.unread) << c.ask << "\n" << c.statement;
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

// The direction an ask says of its order is the direction of the first key:
// direction words, "alphabetical" (ascending unless a direction word says
// otherwise), and an order between two ends, read by the column's kind where
// the ends are ages (the oldest first: age descending, birth date ascending).
TEST(AskAccounting, TheOrderRunsTheWayTheAskSays) {
  struct Case {
    const char* ask;
    const char* statement;
    Parts unread;
    const char* locale = "en";
  } cases[] = {
      {"list the crew names ordered by ascending age",
       R"q(SELECT "crew"."crew_name" FROM "crew" ORDER BY "crew"."age")q", {}},
      {"list the crew names ordered by ascending age",
       R"q(SELECT "crew"."crew_name" FROM "crew" ORDER BY "crew"."age" DESC)q", {"ascending"}},
      {"list the tonnage of the vessels, sorted descending by value",
       R"q(SELECT "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."tonnage")q", {"descending"}},
      {"list the tonnage of the vessels, sorted descending by value",
       R"q(SELECT "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."tonnage" DESC)q", {}},
      {"list the vessel names in alphabetical order",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."vessel_name")q", {}},
      {"list the vessel names in alphabetical order",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."vessel_name" DESC)q", {"alphabetical"}},
      {"list the vessel names in descending alphabetical order",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."vessel_name" DESC)q", {}},
      {"list the vessel names in reverse alphabetical order",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."vessel_name" DESC)q", {}},
      // every direction word of the vocabulary says its direction
      {"list the tonnage of the vessels in reversed order",
       R"q(SELECT "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."tonnage" DESC)q", {}},
      {"list the tonnage of the vessels in reversed order",
       R"q(SELECT "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."tonnage")q", {"reversed"}},
      {"list the vessel names in descending alphabetic order",
       R"q(SELECT "vessel"."vessel_name" FROM "vessel" ORDER BY "vessel"."vessel_name" DESC)q", {}},
      {"list the crew names, sorted by age from old to young",
       R"q(SELECT "crew"."crew_name" FROM "crew" ORDER BY "crew"."age" DESC)q", {}},
      {"list the crew names, sorted by age from old to young",
       R"q(SELECT "crew"."crew_name" FROM "crew" ORDER BY "crew"."age")q", {"from"}},
      {"list the crew names ordered by age from the oldest to the youngest",
       R"q(SELECT "crew"."crew_name" FROM "crew" ORDER BY "crew"."age" DESC)q", {}},
      {"list the voyage distances ordered by log date from old to new",
       R"q(SELECT "voyage"."distance_nm" FROM "voyage" ORDER BY "voyage"."log_date")q", {}},
      {"list the voyage distances ordered by log date from old to new",
       R"q(SELECT "voyage"."distance_nm" FROM "voyage" ORDER BY "voyage"."log_date" DESC)q", {"from"}},
      {"list the vessel names and tonnage from high to low",
       R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."tonnage" DESC)q", {}},
      {"list the vessel names and tonnage from low to high",
       R"q(SELECT "vessel"."vessel_name", "vessel"."tonnage" FROM "vessel" ORDER BY "vessel"."tonnage" DESC)q",
       {"from"}},
      {"la tripulación ordenada por edad en orden descendente",
       R"q(SELECT "crew"."crew_name" FROM "crew" ORDER BY "crew"."age" DESC)q", {}, "es"},
      {"la tripulación ordenada por edad en orden descendente",
       R"q(SELECT "crew"."crew_name" FROM "crew" ORDER BY "crew"."age")q", {"descendente"}, "es"},
      {"la tripulación ordenada por edad de mayor a menor",
       R"q(SELECT "crew"."crew_name" FROM "crew" ORDER BY "crew"."age")q", {"de"}, "es"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(unaccounted(c.ask, c.statement, c.locale), c.unread) << c.ask << "\n" << c.statement;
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
    input.statements = {typed_statement(statement)};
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

// A part of the statement no word asks for explains no word of the ask: a
// total shown beside the rows restricts none of them where a relative
// clause names its column, a largest value of records grouped by something
// else than their key is one of many, an extreme of counts ranks by no
// column's largest value, and a count of values repeated is not what
// "different" asks.
TEST(AskAccounting, APartNoWordAsksForExplainsNoWord) {
  static const Frame attributes = keyed_attribute_table(
      {{"client", "client_id", true}, {"client", "client_name", false}, {"client", "phone", false},
       {"client", "plan_code", false}, {"client", "client_number", false}, {"client", "age", false},
       {"client", "bonus_rate", false}, {"client", "home_town", false}, {"purchase", "purchase_id", true},
       {"purchase", "client_id", false}, {"purchase", "amount", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    // the verb of a relative clause, as the tagger reads it
    for (std::size_t i = 1; i < input.tokens.size(); ++i)
      if (input.tokens[i - 1].lower == "who") input.tokens[i].pos = "VERB";
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    return ac::unaccounted_parts(input);
  };
  const std::string by_plan = R"q( FROM "client" GROUP BY "client"."plan_code")q";
  const std::string by_client =
      R"q( FROM "client", "purchase" WHERE "purchase"."client_id" = "client"."client_id" GROUP BY "client"."client_id", "client"."client_name")q";
  struct Case {
    const char* ask;
    std::string statement;
    const char* word;  // the word left unexplained
    bool unread;
  } cases[] = {
      // the rate is no condition of the clients, and no total was asked
      {"the average age among clients for each plan code who hold a bonus rate",
       R"q(SELECT "client"."plan_code", AVG("client"."age"), SUM("client"."bonus_rate"))q" + by_plan, "bonus", true},
      {"the average age among clients for each plan code who hold a bonus rate",
       R"q(SELECT "client"."plan_code", AVG("client"."age") FROM "client" WHERE "client"."bonus_rate" > 0 GROUP BY "client"."plan_code")q",
       "bonus", false},
      {"the oldest age of the clients for each plan code",
       R"q(SELECT "client"."plan_code", MAX("client"."age"))q" + by_plan, "age", false},
      // grouped by a plan, a client's phone is one of many
      {"the phones of the clients on the most common plan code",
       R"q(SELECT "client"."plan_code", COUNT(*), MAX("client"."phone"))q" + by_plan +
           R"q( ORDER BY COUNT(*) DESC LIMIT 1)q",
       "phones", true},
      // grouped by the client, the phone is the client's own
      {"the phone of the one client with the most purchases",
       R"q(SELECT "client"."client_name", COUNT(*), MAX("client"."phone"))q" + by_client +
           R"q( ORDER BY COUNT(*) DESC LIMIT 1)q",
       "phone", false},
      // "number" of "the number of clients" names no column shown
      {"list each plan code with its number of clients",
       R"q(SELECT "client"."plan_code", COUNT(*), MAX("client"."client_number"))q" + by_plan, "number", false},
      {"count the different plan codes, then how many different home towns have clients",
       R"q(SELECT COUNT("client"."plan_code"), COUNT(DISTINCT "client"."home_town") FROM "client")q", "different",
       true},
      {"count the different plan codes, then how many different home towns have clients",
       R"q(SELECT COUNT(DISTINCT "client"."plan_code"), COUNT(DISTINCT "client"."home_town") FROM "client")q",
       "different", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    const Parts parts = unread(c.ask, c.statement);
    EXPECT_EQ(std::find(parts.begin(), parts.end(), c.word) != parts.end(), c.unread) << ::testing::PrintToString(parts);
  }
}

// "names" or "codes" is the last word of many columns: said alone it names
// no table through a column whose other words the ask does not say, and a
// key's "id" does not lend its phrase's other words the column it found.
TEST(AskAccounting, AWordOfManyColumnsNamesNoOtherRecords) {
  static const Frame attributes =
      keyed_attribute_table({{"novel", "novel_id", true}, {"novel", "year", false}, {"novel", "publisher", false},
                             {"studio", "studio_id", true}, {"studio", "studio_name", false},
                             {"studio", "novel_id", false}, {"sheet", "sheet_id", true},
                             {"sheet", "sheet_kind", false}, {"sheet", "folder_id", false},
                             {"folder", "folder_id", true}, {"folder", "folder_label", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto unread = [&](const std::string& ask, const std::string& statement,
                          const std::vector<ac::ElementWords>& elements) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    input.elements = elements;
    return ac::unaccounted_parts(input);
  };
  const std::string with_studios =
      R"q(SELECT "novel"."year", "studio"."studio_name", "novel"."publisher" FROM "novel", "studio" WHERE "studio"."novel_id" = "novel"."novel_id")q";
  const std::string sheets_by_id =
      R"q(SELECT COUNT(*), "sheet"."sheet_id" FROM "sheet" GROUP BY "sheet"."sheet_id")q";
  struct Case {
    const char* ask;
    std::string statement;
    std::vector<ac::ElementWords> elements;
    const char* part;
    bool unread;
  } cases[] = {
      {"list the publishers, years and names of all novels", with_studios, {}, "table studio", true},
      {"list the publishers, years and studio names of all novels", with_studios, {}, "table studio", false},
      // the phrase was found for the sheets' key by its "id" alone
      {"the number of sheets for each invoice id", sheets_by_id,
       {{{"sheet", "sheet_id"}, {"invoice", "id"}}}, "invoice", true},
      {"the number of sheets for each sheet id", sheets_by_id, {{{"sheet", "sheet_id"}, {"sheet", "id"}}}, "sheet",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    const Parts parts = unread(c.ask, c.statement, c.elements);
    EXPECT_EQ(std::find(parts.begin(), parts.end(), c.part) != parts.end(), c.unread) << ::testing::PrintToString(parts);
  }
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
  const auto spanish = ac::tokens_of_text("¿Cuál es el pedido más caro?");
  ASSERT_FALSE(spanish.empty());
  EXPECT_EQ(spanish.front().text, "Cuál") << "the opening mark is no word";
}

// The words that ask for nothing are the frame and record words of the
// vocabulary of the ask's language, save the participles that introduce a
// name or a place, whose value the accounting reads with them; a Spanish
// verb left with its accent by a clitic split off is one of them.
TEST(AskWords, TheWordsThatAskForNothingAreTheVocabularysFrameAndRecordWords) {
  const struct {
    const char* locale;
    const char* word;
    bool frames;
  } cases[] = {
      {"en", "show", true},      {"en", "details", true},  {"en", "database", true}, {"en", "include", true},
      {"en", "named", false},    {"en", "located", false}, {"en", "harbour", false}, {"en", "muestra", false},
      {"es", "muestra", true},   {"es", "enséña", true},   {"es", "datos", true},    {"es", "cuales", true},
      {"es", "llamado", false},  {"es", "ubicadas", false}, {"es", "barco", false},  {"es", "show", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ac::is_frame_word(c.locale, c.word), c.frames) << c.locale << " " << c.word;
}

// A verb whose stem begins the name of a table's reference to its own rows
// relates a record to another of the table: read only by a statement that
// uses that reference.
// A kind word inside a compound of nouns ("the boat kind code") is a word of
// the name asked for, left unread by a statement showing a code of another
// kind; "what kind of" frames the ask.
TEST(AskAccounting, AKindWordInsideACompoundIsAWordOfTheName) {
  static const Frame attributes = keyed_attribute_table({{"boat_hires", "hire_id", true},
                                                         {"boat_hires", "hire_status_code", false},
                                                         {"boats", "boat_id", true},
                                                         {"boats", "boat_type_code", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto kind_unread = [](const char* ask, const char* word) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    for (ac::AskToken& t : input.tokens)
      if (t.lower == "boat" || t.lower == "kind" || t.lower == "code") t.pos = "NOUN";
    input.statements = {typed_statement(
        R"q(SELECT "boat_hires"."hire_status_code", COUNT(*) FROM "boat_hires" GROUP BY "boat_hires"."hire_status_code")q")};
    input.naming = &naming;
    const Parts parts = ac::unaccounted_parts(input);
    return std::find(parts.begin(), parts.end(), word) != parts.end();
  };
  EXPECT_TRUE(kind_unread("show the boat kind code of each hire", "kind"));
  EXPECT_FALSE(kind_unread("what kind of code does each hire have", "kind"));
}

TEST(AskAccounting, AVerbOfASelfReferenceIsReadOnlyWhereTheReferenceIsUsed) {
  static const Frame attributes = keyed_attribute_table(
      {{"ranger", "ranger_id", true}, {"ranger", "ranger_name", false}, {"ranger", "overseer_id", false}});
  static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
  const auto verb_unread = [](const char* ask, const char* verb, const char* lemma, const char* statement,
                              bool self_link) {
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    for (ac::AskToken& t : input.tokens)
      if (t.lower == verb) t.pos = "VERB", t.lemma = lemma;
    input.statements = {typed_statement(statement)};
    input.naming = &naming;
    input.links_between = [self_link](const std::string& table, const std::string& other) {
      std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>> out;
      if (self_link && table == "ranger" && other == "ranger")
        out.push_back({{"ranger", "overseer_id"}, {"ranger", "ranger_id"}});
      return out;
    };
    const Parts parts = ac::unaccounted_parts(input);
    return std::find(parts.begin(), parts.end(), verb) != parts.end();
  };
  const char* one_ranger = R"q(SELECT "ranger"."ranger_name" FROM "ranger" WHERE "ranger"."ranger_name" = 'Oona')q";
  const char* rangers_overseen =
      R"q(SELECT "ranger"."ranger_name" FROM "ranger" WHERE "ranger"."overseer_id" = 2)q";
  struct Case {
    const char* ask;
    const char* verb;
    const char* lemma;
    const char* statement;
    bool self_link;
    bool unread;
  } cases[] = {
      {"who oversees Oona", "oversees", "oversee", one_ranger, true, true},
      {"who oversees Oona", "oversees", "oversee", one_ranger, false, false},
      {"which rangers are overseen by ranger 2", "overseen", "oversee", rangers_overseen, true, false},
      {"which rangers have Oona", "have", "have", one_ranger, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask + std::string(c.self_link ? " (self link)" : ""));
    EXPECT_EQ(verb_unread(c.ask, c.verb, c.lemma, c.statement, c.self_link), c.unread);
  }
}

// "from X to Y" between two words of an end orders the rows: a word of one
// end of the language's vocabulary, its superlative or its plain adjective;
// between places or names it orders nothing.
TEST(AskWords, AnOrderRunsBetweenTwoWordsOfAnEnd) {
  const struct {
    const char* locale;
    const char* ask;
    bool ordered;
  } cases[] = {
      {"en", "list the kites from light to heavy", true},
      {"en", "list the kites from the highest to the lowest", true},
      {"en", "list the kites flown from Leeds to York", false},
      {"es", "lista las cometas de mayores a menores", true},
      {"es", "lista las cometas de la más cara a la más barata", true},
      {"es", "lista los vuelos de Lima a Quito", false},
      {"es", "lista las cometas desde la más cara hasta la más barata", true},
      {"es", "lista las cometas de mayores hasta menores", true},
      {"es", "lista los vuelos desde Lima hasta Quito", false},
  };
  for (const auto& c : cases) {
    const auto phrases = ac::demand_phrases(c.locale, ac::tokens_of_text(c.ask));
    const bool ordered = std::any_of(phrases.begin(), phrases.end(),
                                     [](const ac::DemandPhrase& p) { return p.demand == ac::Demand::Order; });
    EXPECT_EQ(ordered, c.ordered) << c.ask;
  }
}

// What a phrase demands, told by the words of the ask's language: "sum up"
// asks for no sum, "más de" compares with a quantity, a Spanish question of
// place carries its accent ("donde" is relative), and "number" after a word
// of quantity is what it counts, however it is tagged.
TEST(AskWords, TheWordsOfTheLanguageSayWhatAPhraseDemands) {
  const struct {
    const char* locale;
    const char* ask;
    std::vector<std::string> demands;
  } cases[] = {
      {"en", "sum up the kites", {}},
      {"en", "the sum of the fees of the kites", {"sum"}},
      {"es", "las cometas con más de 3 colas", {"comparison"}},
      {"es", "las cometas más caras que 3 euros", {"comparison"}},
      {"es", "¿dónde vuelan las cometas?", {"place"}},
      {"es", "la ciudad donde vuelan las cometas", {}},
      {"en", "where do the kites fly?", {"place"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> found;
    for (const auto& p : ac::demand_phrases(c.locale, ac::tokens_of_text(c.ask)))
      found.push_back(std::string(ac::demand_name(p.demand)));
    EXPECT_EQ(found, c.demands) << c.ask;
  }
  std::vector<ac::AskToken> tokens = ac::tokens_of_text("kites of the guild having most number of sails");
  for (ac::AskToken& t : tokens) t.pos = t.lower == "number" ? "ADJ" : "NOUN";
  const auto phrases = ac::demand_phrases("en", tokens);
  ASSERT_FALSE(phrases.empty());
  EXPECT_EQ(phrases.front().demand, ac::Demand::Extreme);
  EXPECT_TRUE(phrases.front().counts_following_noun);
  EXPECT_EQ(phrases.front().first, phrases.front().last);
}

// An adjective of speed is told by the noun it measures.
TEST(AskWords, AnAdjectiveOfSpeedMeasuresTheNounOfSpeed) {
  const auto measuring = [](std::vector<std::string> nouns) {
    return [nouns](const std::string&) { return nouns; };
  };
  EXPECT_TRUE(ac::measures_a_speed(measuring({"pace", "speed"}), "fastest"));
  EXPECT_FALSE(ac::measures_a_speed(measuring({"height"}), "tallest"));
  EXPECT_FALSE(ac::measures_a_speed(nullptr, "fastest"));
}

// "numbers of" counts right after a possessive ("their numbers of kites");
// after a noun ("the serial numbers of the kites") it names a column. The
// tokens carry the tags a parse gives, and without one the words that point
// back say it.
TEST(AskWords, NumbersOfCountOnlyAfterAPossessive) {
  const struct {
    const char* ask;
    bool tagged;
    bool counts;
  } cases[] = {
      {"list the clubs and their numbers of kites", true, true},
      {"list the clubs and their numbers of kites", false, true},
      {"list the serial numbers of the kites", true, false},
      {"list the serial numbers of the kites", false, false},
      {"list the clubs and the number of kites", true, true},
  };
  for (const auto& c : cases) {
    std::vector<ac::AskToken> tokens = ac::tokens_of_text(c.ask);
    if (c.tagged)
      for (ac::AskToken& t : tokens) t.tag = t.lower == "their" ? "PRP$" : "NN";
    const auto phrases = ac::demand_phrases("en", tokens);
    const bool counts = std::any_of(phrases.begin(), phrases.end(),
                                    [](const ac::DemandPhrase& p) { return p.demand == ac::Demand::Count; });
    EXPECT_EQ(counts, c.counts) << c.ask << (c.tagged ? " (tagged)" : "");
  }
}

}  // namespace

// "the crate that shipped the most parcels" joined by the parcels' own
// crate: a table of hand-overs the statement does not read refers to the
// crates in two roles (from one to another), so the verb may mean one of
// them and stays unexplained. A link table of one reference to each, or a
// verb that only frames ("has"), leaves the join the relation meant.
TEST(AskAccounting, AVerbBesideATableOfRolesIsNotReadByTheOwnLink) {
  const auto unread = [](const std::string& ask, bool roles) {
    static const Frame attributes = keyed_attribute_table(
        {{"crate", "crate_id", true}, {"crate", "crate_label", false}, {"parcel", "parcel_id", true},
         {"parcel", "crate_id", false}, {"handover", "handover_id", true}, {"handover", "parcel_id", false},
         {"handover", "from_crate_id", false}, {"handover", "to_crate_id", false}});
    static const ac::SchemaNaming naming(nullptr, attributes, nullptr, "en");
    std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>> links = {{{"parcel", "crate_id"}, {"crate", "crate_id"}},
                                                                  {{"handover", "parcel_id"}, {"parcel", "parcel_id"}},
                                                                  {{"handover", "from_crate_id"}, {"crate", "crate_id"}}};
    if (roles) links.push_back({{"handover", "to_crate_id"}, {"crate", "crate_id"}});
    ac::AccountingInput input;
    input.tokens = ac::tokens_of_text(ask);
    for (ac::AskToken& t : input.tokens)
      if (t.lower == "shipped" || t.lower == "has") t.pos = "VERB", t.lemma = t.lower == "has" ? "have" : "ship";
    input.statements = {typed_statement(
        R"q(SELECT "crate"."crate_label", COUNT(*) FROM "crate", "parcel" WHERE "parcel"."crate_id" = "crate"."crate_id" GROUP BY "crate"."crate_id" ORDER BY COUNT(*) DESC LIMIT 1)q")};
    input.naming = &naming;
    input.links_between = [links](const std::string& table, const std::string& other) {
      std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>> out;
      for (const auto& [from, to] : links)
        if ((from.table == table && to.table == other) || (from.table == other && to.table == table))
          out.push_back({from, to});
      return out;
    };
    input.tables_referring_to_both = [](const std::string& table, const std::string& other) {
      const std::set<std::string> pair = {table, other};
      return pair == std::set<std::string>{"crate", "parcel"} ? std::vector<std::string>{"handover"}
                                                              : std::vector<std::string>{};
    };
    const Parts parts = ac::unaccounted_parts(input);
    return std::find(parts.begin(), parts.end(), "shipped") != parts.end();
  };
  struct Case {
    const char* ask;
    bool roles;
    bool verb_unread;
  } cases[] = {
      {"which crate shipped the most parcels", true, true},
      {"which crate shipped the most parcels", false, false},
      {"which crate has the most parcels", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask + std::string(c.roles ? " (roles)" : ""));
    EXPECT_EQ(unread(c.ask, c.roles), c.verb_unread);
  }
}

// A number the ask writes as a year (four digits), compared with a key: the
// record of that key where the key's name comes right before the number
// ("with id 2004", "con id 2004"); no year of the records where another word
// does ("of 2004": records that keep no date have no year to compare).
TEST(AskAccounting, ANumberAfterTheNameOfItsKeyIsNoYear) {
  static const Frame english_attributes =
      keyed_attribute_table({{"courier", "courier_id", true}, {"courier", "courier_name", false}});
  static const Frame spanish_attributes =
      keyed_attribute_table({{"mensajero", "id_mensajero", true}, {"mensajero", "nombre", false}});
  static const ac::SchemaNaming english_naming(nullptr, english_attributes, nullptr, "en");
  static const ac::SchemaNaming spanish_naming(nullptr, spanish_attributes, nullptr, "es");
  struct Case {
    const char* locale;
    const char* ask;
    const char* statement;
    bool number_unread;
  } cases[] = {
      {"en", "show the courier with id 2004",
       R"q(SELECT "courier"."courier_name" FROM "courier" WHERE "courier"."courier_id" = 2004)q", false},
      {"en", "show the couriers of 2004",
       R"q(SELECT "courier"."courier_name" FROM "courier" WHERE "courier"."courier_id" = 2004)q", true},
      {"es", "muestra el mensajero con id 2004",
       R"q(SELECT "mensajero"."nombre" FROM "mensajero" WHERE "mensajero"."id_mensajero" = 2004)q", false},
      {"es", "muestra los mensajeros de 2004",
       R"q(SELECT "mensajero"."nombre" FROM "mensajero" WHERE "mensajero"."id_mensajero" = 2004)q", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    ac::AccountingInput input;
    input.locale = c.locale;
    input.tokens = ac::tokens_of_text(c.ask);
    input.statements = {typed_statement(c.statement)};
    input.naming = std::string(c.locale) == "es" ? &spanish_naming : &english_naming;
    input.is_date_token = [&input](std::size_t i) { return input.tokens[i].text == "2004"; };
    const Parts parts = ac::unaccounted_parts(input);
    EXPECT_EQ(std::find(parts.begin(), parts.end(), "2004") != parts.end(), c.number_unread);
  }
}

// Records asked for in alphabetical order are ordered by what they are
// called: the name column of the records the ask lists, shown. The name of
// other records the ask compares, or a measure, is no such order.
TEST(AskAccounting, AnAlphabeticalOrderIsByTheNameOfTheRecordsListed) {
  const std::string from =
      R"q( FROM "crew", "vessel" WHERE "vessel"."crew_id" = "crew"."crew_id" AND LOWER("crew"."crew_name") LIKE LOWER('Ana'))q";
  struct Case {
    std::string statement;
    bool order_unread;
  } cases[] = {
      {R"q(SELECT "vessel"."vessel_name")q" + from + R"q( ORDER BY "vessel"."vessel_name")q", false},
      {R"q(SELECT "vessel"."vessel_name", "crew"."crew_name")q" + from + R"q( ORDER BY "crew"."crew_name")q", true},
      {R"q(SELECT "vessel"."vessel_name")q" + from + R"q( ORDER BY "vessel"."tonnage")q", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    const Parts parts = unaccounted("which vessels does the crew 'Ana' hold in alphabetical order", c.statement);
    const bool unread = std::any_of(parts.begin(), parts.end(),
                                    [](const std::string& p) { return p.rfind("order by ", 0) == 0; });
    EXPECT_EQ(unread, c.order_unread);
  }
}

namespace {

// The unit a word writes after a number, and the unit a column's name ends
// with, are the same short form: spelled out, abbreviated, in either
// language; a name that is the unit alone, or ends with no unit, has none.
TEST(MeasureUnits, WordsAndColumnNamesShareTheUnitsShortForm) {
  const std::vector<std::pair<const char*, std::optional<std::string>>> words = {
      {"km", "km"},        {"kilómetros", "km"}, {"kilometres", "km"}, {"metros", "m"},  {"kilos", "kg"},
      {"minutes", "min"},  {"minutos", "min"},   {"hours", "h"},       {"euros", "eur"}, {"barges", std::nullopt},
      {"3", std::nullopt}, {"", std::nullopt}};
  for (const auto& [word, unit] : words) EXPECT_EQ(ac::unit_of_measure_written(word), unit) << word;
  const std::vector<std::pair<const char*, std::optional<std::string>>> columns = {
      {"distancia_km", "km"}, {"WeightKg", "kg"},       {"crossing_min", "min"}, {"duration_minutes", "min"},
      {"length_m", "m"},      {"km", std::nullopt},     {"crew", std::nullopt},  {"kg_total", std::nullopt}};
  for (const auto& [column, unit] : columns) EXPECT_EQ(ac::unit_a_column_is_in(column), unit) << column;
}

}  // namespace
