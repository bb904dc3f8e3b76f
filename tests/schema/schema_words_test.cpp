// The words of a reflected schema: the names of its tables and columns as
// asks say them, and the words the lexicon gives them (the synonyms of a
// name's usual sense, and for a table the broader kinds it is a kind of),
// each marked as the lexicon's, none of them a word that names another
// element, that two elements share or that the schema stores as a value.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "hostkit/db.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "schema_test_support.h"
#include "support/test_support.h"

namespace {

using namespace zembrota::schema_loader;
using zembrota::Frame;
using hostkit::Value;

// term -> synonym -> interpretation
using Words = std::map<std::string, std::map<std::string, std::string>>;

Words words_of(const Frame& rows) {
  Words out;
  for (std::size_t r = 0; r < rows.rows(); ++r)
    out[rows.at(r, "term").to_text()][rows.at(r, "synonym").to_text()] = rows.at(r, "interpretation").to_text();
  return out;
}

class SchemaWords : public ::testing::Test {
 protected:
  void SetUp() override {
    if (zembrota::lexicon::Lexicon::instance().empty()) GTEST_SKIP() << "no lexicon (build target lexicon)";
  }

  // The words of a database of the statements, with `base` as the
  // vocabulary the schema's words come after.
  Words words(const std::string& name, const std::vector<std::string>& statements, const Frame& base,
              const std::string& locale = "en", const ValueIndex* stored_values = nullptr) {
    const std::string url = "sqlite:///" + (dir_.path() / (name + ".sqlite")).string();
    schematest::run_sql(url, statements);
    hostkit::db::Engine engine(hostkit::db::Url::parse(url));
    const DataSchema schema = reflect_database(engine, {.locale = locale});
    return words_of(schema_vocabulary(schema, locale, base, stored_values));
  }
  Words words(const std::string& name, const std::vector<std::string>& statements) {
    return words(name, statements, Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"}, {}));
  }

  testsupport::TempDir dir_;
};

bool lexical(const Words& words, const std::string& term, const std::string& synonym) {
  auto t = words.find(term);
  if (t == words.end()) return false;
  auto s = t->second.find(synonym);
  return s != t->second.end() && s->second == kLexiconInterpretation;
}

bool named_by(const Words& words, const std::string& synonym) {
  for (const auto& [term, synonyms] : words)
    if (synonyms.count(synonym)) return true;
  return false;
}

TEST_F(SchemaWords, TablesByTheirBroaderKindsAndColumnsByTheirSynonyms) {
  const Words w = words("clinic", {"CREATE TABLE surgeons (surgeon_id INTEGER PRIMARY KEY, surgeon_name TEXT, "
                                   "phone TEXT, hired_year INTEGER)",
                                   "CREATE TABLE guests (guest_id INTEGER PRIMARY KEY, guest_first_name TEXT)"});
  for (const char* word : {"physician", "physicians", "doctor", "doctors"}) EXPECT_TRUE(lexical(w, "surgeons", word)) << word;
  // a kind of a kind (a physician is a medical practitioner) is too far
  EXPECT_FALSE(named_by(w, "medical practitioner"));
  EXPECT_TRUE(lexical(w, "phone", "telephone"));
  // the shared "guest" of the table's columns set aside, as its names are read
  EXPECT_TRUE(lexical(w, "guest_first_name", "forename"));
  // the schema's own names are no words of the lexicon
  EXPECT_FALSE(lexical(w, "surgeons", "surgeon"));
  EXPECT_TRUE(w.at("surgeons").count("surgeon"));
}

TEST_F(SchemaWords, AWordTwoTablesShareNamesNeither) {
  const Words w = words("quartet", {"CREATE TABLE violinists (violinist_id INTEGER PRIMARY KEY, full_name TEXT)",
                                    "CREATE TABLE cellists (cellist_id INTEGER PRIMARY KEY, full_name TEXT)",
                                    "CREATE TABLE freighters (freighter_id INTEGER PRIMARY KEY, tonnage INTEGER)"});
  for (const char* word : {"musician", "musicians", "instrumentalist", "performer"})
    EXPECT_FALSE(named_by(w, word)) << word;
  EXPECT_TRUE(lexical(w, "freighters", "cargo ship"));
  EXPECT_TRUE(lexical(w, "freighters", "cargo ships"));
  EXPECT_FALSE(named_by(w, "ships"));  // the kind of a cargo ship
}

// A word the lexicon gives two elements of different names, whatever the
// way (a synonym of one, a broader kind of the other), names neither; a
// table and its column of the same name are one element here.
TEST_F(SchemaWords, AWordOfTheLexiconForTwoElementsNamesNeither) {
  const Words w = words("practice", {"CREATE TABLE physicians (physician_id INTEGER PRIMARY KEY, full_name TEXT)",
                                     "CREATE TABLE surgeons (surgeon_id INTEGER PRIMARY KEY, full_name TEXT)",
                                     "CREATE TABLE player (player_id INTEGER PRIMARY KEY, player TEXT)"});
  for (const char* word : {"doctor", "doctors", "doc"}) EXPECT_FALSE(named_by(w, word)) << word;
  EXPECT_TRUE(w.at("physicians").count("physician"));
  EXPECT_TRUE(w.at("surgeons").count("surgeon"));
  EXPECT_TRUE(lexical(w, "player", "participant"));
  EXPECT_TRUE(lexical(w, "player", "participants"));
}

// Words of the lexicon read from a name's parts: the broader kind of a table
// said of a word made of its name, where that kind alone names nothing
// else; the synonym of a head no other name holds; the noun a quality is of.
TEST_F(SchemaWords, WordsOfTheLexiconFromTheNamesParts) {
  const Words w = words("troupes", {"CREATE TABLE acrobats (acrobat_id INTEGER PRIMARY KEY, full_name TEXT, "
                                    "rider_phone TEXT, nationality TEXT)"});
  for (const char* word : {"acrobatics athlete", "acrobatics athletes", "acrobatic athletes"})
    EXPECT_TRUE(lexical(w, "acrobats", word)) << word;
  // "athlete", the acrobats' broader kind, is a column's own word here
  const Words coded = words("coded", {"CREATE TABLE acrobats (acrobat_id INTEGER PRIMARY KEY, athlete_code TEXT)"});
  EXPECT_FALSE(named_by(coded, "acrobatic athletes"));
  EXPECT_FALSE(named_by(coded, "acrobatics athlete"));
  EXPECT_TRUE(lexical(w, "rider_phone", "telephone"));
  EXPECT_TRUE(lexical(w, "nationality", "nation"));
  // a head two columns share leaves its synonym to neither
  const Words desks = words("desks", {"CREATE TABLE desks (desk_id INTEGER PRIMARY KEY, home_phone TEXT, "
                                      "work_phone TEXT)"});
  EXPECT_TRUE(lexical(desks, "home_phone", "home telephone"));
  EXPECT_FALSE(named_by(desks, "telephone"));
}

// A word of the lexicon that the schema stores as a value is that value.
TEST_F(SchemaWords, AStoredValueIsNoWordOfTheLexicon) {
  const std::vector<std::string> fleet = {
      "CREATE TABLE freighters (freighter_id INTEGER PRIMARY KEY, freighter_name TEXT)",
      "CREATE TABLE craft (craft_id INTEGER PRIMARY KEY, kind TEXT)"};
  const Frame base = Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"}, {});
  EXPECT_TRUE(lexical(words("fleet", fleet, base), "freighters", "cargo ships"));
  ValueIndex stored;
  stored.add_value(stored.add_column({"craft", "kind"}), "Cargo ships");
  const Words w = words("fleet_stored", fleet, base, "en", &stored);
  EXPECT_FALSE(named_by(w, "cargo ships"));
  EXPECT_TRUE(lexical(w, "freighters", "cargo ship"));
}

// A word of the lexicon for one element that, in some form, is another's
// name, or whose head is a word of another's name, is that other's.
TEST_F(SchemaWords, AnotherElementsNameIsNoWordOfTheLexicon) {
  const Words w = words("offices", {"CREATE TABLE departments (dept_id INTEGER PRIMARY KEY, dept_name TEXT, "
                                    "division TEXT)",
                                    "CREATE TABLE sites (site_id INTEGER PRIMARY KEY, country TEXT, "
                                    "state_province TEXT)"});
  EXPECT_FALSE(lexical(w, "departments", "division"));
  EXPECT_FALSE(lexical(w, "departments", "divisions"));
  EXPECT_TRUE(w.at("departments").count("department"));
  EXPECT_TRUE(lexical(w, "country", "nation"));
  EXPECT_FALSE(named_by(w, "state"));  // a word of state_province
}

// Names that say a relation ("lives_in") or hold a word of one or two
// letters get no words of the lexicon; nor does a name whose uses spread
// over several senses.
TEST_F(SchemaWords, NoWordsForJoiningWordsOrSpreadSenses) {
  const Words w = words("housing", {"CREATE TABLE pupil (pupil_id INTEGER PRIMARY KEY, pupil_name TEXT)",
                                    "CREATE TABLE hall (hall_id INTEGER PRIMARY KEY, hall_name TEXT)",
                                    "CREATE TABLE lives_in (pupil_id INTEGER REFERENCES pupil(pupil_id), "
                                    "hall_id INTEGER REFERENCES hall(hall_id))",
                                    "CREATE TABLE accounts (account_id INTEGER PRIMARY KEY, balance REAL)"});
  for (const char* term : {"lives_in", "accounts"}) {
    auto it = w.find(term);
    if (it == w.end()) continue;
    for (const auto& [synonym, interpretation] : it->second)
      EXPECT_NE(interpretation, kLexiconInterpretation) << term << ": " << synonym;
  }
}

// The host's vocabulary names its own entity types; a schema that holds one
// of them only as a column ("country" of a table of airlines) names the
// column by those words.
TEST_F(SchemaWords, TheHostsWordsOfATypeThisSchemaHoldsAsAColumn) {
  const Frame base = Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"},
                                      {{Value("Country"), Value("nation"), Value("entity_type"), Value("")},
                                       {Value("Country"), Value("countries"), Value("entity_type"), Value("")}});
  const Words w = words("carriers", {"CREATE TABLE carriers (carrier_id INTEGER PRIMARY KEY, carrier_name TEXT, "
                                     "country TEXT)"},
                        base);
  EXPECT_TRUE(lexical(w, "country", "nation"));
  EXPECT_TRUE(w.at("country").count("countries"));
}

// A name read in other words of the same meaning: with another word for
// the kind of record in place of its own, with two of its words closed into
// the noun they make, in another country's spelling, and with a table's
// words of the lexicon in place of the table's name that starts it.
TEST_F(SchemaWords, ANameInOtherWordsOfTheSameMeaning) {
  const Words w = words("depot", {"CREATE TABLE vans (van_id INTEGER PRIMARY KEY, plate TEXT, van_type TEXT, "
                                  "color TEXT)",
                                  "CREATE TABLE class_rooms (class_room_id INTEGER PRIMARY KEY, wing TEXT)",
                                  "CREATE TABLE customers (customer_id INTEGER PRIMARY KEY, full_name TEXT)",
                                  "CREATE TABLE customer_tickets (ticket_id INTEGER PRIMARY KEY, customer_id INTEGER "
                                  "REFERENCES customers(customer_id), topic TEXT)"});
  const struct {
    const char* term;
    const char* synonym;
  } cases[] = {
      {"van_type", "van category"}, {"van_type", "van kind"},    {"class_rooms", "classroom"},
      {"class_rooms", "classrooms"}, {"color", "colour"},        {"customer_id", "client id"},
      {"customer_tickets", "client ticket"}, {"customer_tickets", "client tickets"},
  };
  for (const auto& c : cases) EXPECT_TRUE(lexical(w, c.term, c.synonym)) << c.term << ": " << c.synonym;
  // the closed noun of a short word and another is no name ("res id")
  EXPECT_FALSE(named_by(w, "resid"));
}

// Another word for the kind of record that two names hold in the same
// place names neither; one a name holds already is that name's.
TEST_F(SchemaWords, AKindWordOfTwoNamesOrOfAnotherNameNamesNeither) {
  const Words w = words("yard", {"CREATE TABLE vans (van_id INTEGER PRIMARY KEY, plate TEXT, kind TEXT)",
                                 "CREATE TABLE cranes (crane_id INTEGER PRIMARY KEY, category TEXT, sort TEXT)"});
  // "type" would be a word of all three columns
  EXPECT_FALSE(named_by(w, "type"));
  EXPECT_FALSE(lexical(w, "kind", "category"));
  EXPECT_TRUE(w.at("category").count("categories"));
}

// The thesaurus's words of one meaning name a table and a column as the
// lexicon's synonyms do, in the singular and the plural, and with the
// leading words of a name before its head read in them too (and so with
// another word for the kind of record); a word of two elements' lines
// names neither, and another element's own name stays that element's.
TEST_F(SchemaWords, TheThesaurusWordsOfOneMeaning) {
  const Words w = words("haulage", {"CREATE TABLE firms (firm_id INTEGER PRIMARY KEY, firm_name TEXT)",
                                    "CREATE TABLE parcels (parcel_id INTEGER PRIMARY KEY, parcel_type TEXT, "
                                    "tonnage REAL)",
                                    "CREATE TABLE lorries (lorry_id INTEGER PRIMARY KEY, plate TEXT, "
                                    "company TEXT)",
                                    "CREATE TABLE tutors (tutor_id INTEGER PRIMARY KEY, full_name TEXT)",
                                    "CREATE TABLE coaches (coach_id INTEGER PRIMARY KEY, full_name TEXT)"});
  const struct {
    const char* term;
    const char* synonym;
  } cases[] = {
      {"firms", "enterprises"},        {"firms", "corporations"},
      {"lorries", "truck"},            {"lorries", "trucks"},           {"parcels", "packages"},
      {"parcel_type", "package type"}, {"parcel_type", "package category"},
  };
  for (const auto& c : cases) EXPECT_TRUE(lexical(w, c.term, c.synonym)) << c.term << ": " << c.synonym;
  // the column company is named by its own name, not by the firms'; the
  // singular "enterprise" is a word of both, the plural of the table alone
  EXPECT_FALSE(named_by(w, "company"));
  EXPECT_FALSE(named_by(w, "enterprise"));
  // a teacher and a coach are both instructors
  for (const char* word : {"instructor", "instructors"}) EXPECT_FALSE(named_by(w, word)) << word;
  EXPECT_TRUE(lexical(w, "tutors", "teachers"));
  EXPECT_TRUE(lexical(w, "coaches", "trainers"));
}

}  // namespace
