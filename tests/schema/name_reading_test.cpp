// Names of reflected schemas read as people say them, in English and Spanish,
// with the lexicon compiled from WordNet and Apertium.
#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace {

using namespace zembrota::schema_loader;
using zembrota::lexicon::Lexicon;

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : "|") + w;
  return out;
}

bool has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool has_broader(const std::vector<zembrota::lexicon::BroaderTerm>& terms, const std::string& lemma, int steps) {
  return std::any_of(terms.begin(), terms.end(), [&](const auto& t) { return t.lemma == lemma && t.steps == steps; });
}

std::string broader_text(const std::vector<zembrota::lexicon::BroaderTerm>& terms) {
  std::string out;
  for (const auto& t : terms) out += (out.empty() ? "" : "|") + t.lemma + ":" + std::to_string(t.steps);
  return out;
}

#define REQUIRE_LEXICON()                                                                          \
  do {                                                                                             \
    if (Lexicon::instance().empty())                                                               \
      GTEST_SKIP() << "*** no lexicon at " << Lexicon::default_file() << " (build target lexicon) ***"; \
  } while (0)

TEST(NameWords, SplitsEveryNamingStyle) {
  struct Case {
    const char* name;
    const char* words;
  } cases[] = {
      {"BillingCountry", "billing|country"}, {"billing_country", "billing|country"},
      {"crtd_ts", "crtd|ts"},                {"HTTPServer", "http|server"},
      {"address_line2", "address|line|2"},  {"customerID", "customer|id"},
      {"PAYMENTS_RECEIVED", "payments|received"}, {"__x__", "x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(name_words(c.name)), c.words) << c.name;
}

// A name written in one case keeps no capital between its words: a run
// that is no word of its own is split into the words it is made of, and a
// word of its own, an abbreviation or a verb form of a noun stays whole.
TEST(NameWords, WordsWrittenTogetherInOneCaseAreSplit) {
  REQUIRE_LEXICON();
  struct Case {
    const char* name;
    const char* words;
  } cases[] = {
      {"HIVETYPE", "hive|type"},
      {"SITELOCATION", "site|location"},
      {"framecount", "frame|count"},
      {"KEEPER_FULLNAME", "keeper|full|name"},
      {"HIVEID", "hive|id"},
      {"QUEENDESC", "queen|desc"},
      {"HiveType", "hive|type"},
      {"CARPET", "carpet"},      // a word of its own, though "car" and "pet" are words too
      {"STARTED", "started"},    // the verb of a noun, no "star" and "ted"
      {"discontinued", "discontinued"},  // a verb form of nouns the lexicon knows, no "dis" and "continued"
      {"install_year", "install|year"},  // a verb known by its noun (installation), no "inst" and "all"
      {"FNAME", "fname"},        // an abbreviation, read as one by read_name
      {"SMOKERS", "smokers"},    // a plural of a word of its own
      {"XQZTV", "xqztv"},        // made of no words
      {"HIVE", "hive"},
      // a short form no lexicon knows before the key's closing "id"
      {"RANGID", "rang|id"},
      {"SQUID", "squid"},  // a word of its own
      {"KPHONE", "kphone"},  // an initial before a noun, read as the noun
      // the name of a link closing with a preposition
      {"WORKSON", "works|on"},
      {"listedin", "listed|in"},
      {"BARON", "baron"},    // a word of its own
      {"signup", "signup"},  // a verb of its own before "up" is no link's name
      // a word of another language the lexicon does not know is no three words
      {"descatalogados", "descatalogados"},
  };
  EXPECT_EQ(read_name("KPHONE").phrase(), "phone");
  for (const auto& c : cases) EXPECT_EQ(joined(name_words(c.name)), c.words) << c.name;
  EXPECT_EQ(read_name("SITELOCATION").phrase(), "site location");
}

TEST(NameWords, APrefixEveryNameSharesIsSetAside) {
  EXPECT_EQ(shared_leading_word({{"cust", "id"}, {"cust", "name"}, {"cust", "city"}}), "cust");
  EXPECT_EQ(shared_leading_word({{"cust", "id"}, {"name"}}), "");  // a one-word name keeps it
  EXPECT_EQ(shared_leading_word({{"cust", "id"}}), "");            // one name shows no prefix
  EXPECT_EQ(shared_leading_word({{"order", "id"}, {"customer", "id"}}), "");
  EXPECT_EQ(read_name("cust_city", "cust").phrase(), "city");
  EXPECT_EQ(read_name("cust", "cust").phrase(), "customer");  // nothing would be left: kept, and written out
}

TEST(ReadName, AbbreviationsAndPluralsAsPeopleSayThem) {
  REQUIRE_LEXICON();
  struct Case {
    const char* name;
    const char* phrase;
    const char* singular;
  } cases[] = {
      {"crtd_ts", "created timestamp", "created timestamp"},
      {"addr_city", "address city", "address city"},
      {"payments_received", "payments received", "payment received"},
      {"UnitPrice", "unit price", "unit price"},
      {"Milliseconds", "milliseconds", "millisecond"},
      {"status", "status", "status"},
      {"dob", "date of birth", "date of birth"},
      {"categories", "categories", "category"},
      // An initial written apart from its word: "LName" splits into "l name".
      {"LName", "last name", "last name"},
      {"FName", "first name", "first name"},
      {"X_Coord", "x coord", "x coord"},  // an initial that makes no abbreviation stays
      // An initial written together with a noun: the noun, the initial
      // (its table's) left out; a word of its own keeps its reading.
      {"kname", "name", "name"},
      {"Vdate", "date", "date"},
      {"rlocation", "location", "location"},
      {"rides_on", "rides on", "ride on"},
      {"email", "email", "email"},
      {"bid", "bid", "bid"},
      {"fname", "first name", "first name"},
      // short forms written with the vowels left out
      {"cst_nm", "customer name", "customer name"},
      {"home_cty", "home city", "home city"},
      {"hrly_wage", "hourly wage", "hourly wage"},
      {"skill_lvl", "skill level", "skill level"},
      {"mfr", "manufacturer", "manufacturer"},
      {"stk_qty", "stock quantity", "stock quantity"},
      {"room_typ", "room type", "room type"},
      // measures written short
      {"elev_m", "elevation m", "elevation m"},
      {"mast_hgt", "mast height", "mast height"},
      {"HT_CM", "height cm", "height cm"},
      {"net_wt", "net weight", "net weight"},
      {"wdth_mm", "width mm", "width mm"},
      {"MatchPts", "match points", "match point"},
      // Spanish short forms
      {"fec_alta", "fecha alta", "fecha alta"},
      {"imp_total", "importe total", "importe total"},
      {"nro_pedido", "número pedido", "número pedido"},
  };
  for (const auto& c : cases) {
    const ReadName read = read_name(c.name);
    EXPECT_EQ(read.phrase(), c.phrase) << c.name;
    EXPECT_EQ(read.singular_phrase(), c.singular) << c.name;
  }
}

// The leading word of a column that stands for its table where not every
// column carries it: a short form of the table's first word, or an
// abbreviation of it; never a word of its own, the whole word, or all the
// column's name.
TEST(ReadName, AColumnsShortFormOfItsTableIsSetAside) {
  REQUIRE_LEXICON();
  struct Case {
    const char* column;
    const char* table;
    const char* lead;
  } cases[] = {
      {"VEN_FNAME", "VENDOR", "ven"},
      {"cand_email", "candidates", "cand"},
      {"dept_floor", "department", "dept"},
      {"cust_city", "customers", "cust"},
      {"DeptFloor", "Departments", "dept"},
      {"play_time", "player", ""},         // "play" is a word of its own
      {"vendor_rating", "vendor", ""},     // the whole word is the column's own
      {"ven", "vendor", ""},               // nothing would be left
      {"ven_rating", "candidates", ""},
      // the first letters of each of the table's words, written as one part
      {"vackin_VaccineKind", "Vaccine_Kind", "vackin"},
      {"ORDLIN_QTY", "ORDER_LINE", "ordlin"},
      {"carpar_spaces", "CarPark", "carpar"},
      {"parlot_city", "car_park", ""},     // letters of no table word
      {"petown", "pet_owner", ""},         // nothing would be left
  };
  for (const auto& c : cases) EXPECT_EQ(table_word_of_column(c.column, c.table), c.lead) << c.column;
  EXPECT_EQ(read_name("VEN_FNAME", table_word_of_column("VEN_FNAME", "VENDOR")).phrase(), "first name");
}

// A name's written parts keep a run whole, where its words split it ("car"
// and "par" of carpar): the prefix a table's columns share is such a part,
// and setting it aside leaves the column's own words, not the letters' words.
TEST(ReadName, APrefixIsAWrittenPartWhateverWordsItsLettersMake) {
  REQUIRE_LEXICON();
  struct Case {
    const char* name;
    const char* parts;
    const char* prefix;
    const char* phrase;
  } cases[] = {
      {"carpar_spaces", "carpar|spaces", "carpar", "spaces"},
      {"vackin_VaccineKind", "vackin|vaccine|kind", "vackin", "vaccine kind"},
      {"TktNo", "tkt|no", "tkt", "number"},
      {"PETOWN_TOWN", "petown|town", "petown", "town"},
      {"custname", "custname", "cust", "name"},  // a word of a run written together, as before
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joined(written_parts(c.name)), c.parts) << c.name;
    EXPECT_EQ(read_name(c.name, c.prefix).phrase(), c.phrase) << c.name;
  }
  EXPECT_EQ(shared_leading_word({written_parts("carpar_id"), written_parts("carpar_name")}), "carpar");
  EXPECT_EQ(joined(column_words_in_its_table("vackin_VaccineKind", "Vaccine_Kind")), "vaccine|kind");
  EXPECT_EQ(joined(column_words_in_its_table("play_time", "player")), "play|time");
}

// A short word for the type of a column's values, in small letters before
// the capital of its first word ("strName", "decHourlyRate"), says nothing of
// what the column keeps. Written otherwise it is a word of the name: a short
// form the list writes out ("dtOpened"), a word of its own ("interval",
// "int_rate"), or the only word there is ("strField" keeps "field").
TEST(ReadName, AWordForTheTypeOfTheValuesIsSetAside) {
  REQUIRE_LEXICON();
  struct Case {
    const char* name;
    const char* phrase;
  } cases[] = {
      {"strName", "name"},
      {"intQty", "quantity"},
      {"decHourlyRate", "hourly rate"},
      {"dblSpanMetres", "span metres"},
      {"blnActive", "active"},
      {"dtOpened", "date opened"},
      {"int_rate", "int rate"},
      {"StrName", "str name"},
      {"interval", "interval"},
      {"str", "str"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_name(c.name).phrase(), c.phrase) << c.name;
}

// The noun an "-ity" name is the quality of, where its adjective pertains
// to a noun the name is made of; none for any other name.
TEST(ReadName, AQualityIsNamedByTheNounItIsTheQualityOf) {
  REQUIRE_LEXICON();
  struct Case {
    const char* name;
    const char* nouns;
  } cases[] = {
      {"nationality", "nation"},
      {"birth_nationality", "birth nation"},
      {"popularity", ""},  // "popular" is of the people: no noun the name is made of
      {"capacity", ""},
      {"city", ""},
      {"country", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(joined(english_nouns_a_quality_is_of(read_name(c.name))), c.nouns) << c.name;
}

// A name, written out or abbreviated, names its records; a type or a status
// sorts them into kinds many records share.
TEST(ReadName, ColumnsThatNameOrClassifyTheirRecords) {
  struct Case {
    const char* name;
    bool names;
    bool classifies;
  } cases[] = {
      {"depot_name", true, false}, {"FullName", true, false},    {"client_nm", true, false},
      {"STAFF_NM", true, false},    {"nm", false, false},         {"kiln_type", false, true},
      {"OrderStatus", false, true}, {"TYPE", false, true},       {"type_name", true, false},
      {"firing_code", false, false}, {"typeface", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_its_records(c.name), c.names) << c.name;
    EXPECT_EQ(classifies_its_records(c.name), c.classifies) << c.name;
  }
}

// A name whose words before "name" say none of its table's names something
// else the records point to; the table's own word, a short form of it, a
// part of a person's name or a kind of a record's own name do not.
TEST(ReadName, NamesOfAnotherThingThanTheRecords) {
  struct Case {
    const char* column;
    const char* table;
    bool another;
  } cases[] = {
      {"maker_name", "kettles", true},
      {"MFR_NM", "T_KETTLE", true},     // "mfr" written out: manufacturer
      {"OwnerName", "Barges", true},
      {"buyer_nm", "tbl_lot", true},
      {"kettle_name", "kettles", false},
      {"cust_nm", "customers", false},  // the abbreviation of the table's word
      {"KTL_NM", "KETTLE", false},      // a short form of it
      {"CountryName", "countries", false},
      {"first_name", "drivers", false},
      {"surname", "drivers", false},
      {"FullName", "brewers", false},
      {"common_name", "herbs", false},
      {"name", "kettles", false},
      {"maker_type", "kettles", false},  // no name
  };
  for (const auto& c : cases) EXPECT_EQ(names_another_thing(c.column, c.table), c.another) << c.column << " of " << c.table;
}

// A name of three or four letters may be the initials of the words it
// stands for; two letters, or a word the abbreviations write out, are not.
TEST(ReadName, InitialsSpellANameWord) {
  struct Case {
    std::vector<std::string> words;
    const char* name;
    bool spelled;
  } cases[] = {
      {{"gross", "domestic", "product"}, "GDP", true},
      {{"gross", "domestic", "product"}, "region_gdp", true},
      {{"annual", "percentage", "rate"}, "LoanAPR", true},
      {{"domestic", "gross", "product"}, "GDP", false},  // out of order
      {{"hours", "spent"}, "HS", false},                  // two letters
      {{"date", "off", "birth"}, "emp_dob", false},       // written out as "date of birth"
      {{"gross", "domestic", "product"}, "GDP_growth", true},
      {{"go", "do", "pa"}, "GDP", false},                 // words too short
  };
  for (const auto& c : cases) EXPECT_EQ(initials_spell_a_name_word(c.words, c.name), c.spelled) << c.name;
}

TEST(ReadName, EnglishAndSpanishForms) {
  REQUIRE_LEXICON();
  EXPECT_TRUE(has(english_forms(read_name("InvoiceLine")), "invoice lines"));
  EXPECT_TRUE(has(english_forms(read_name("payments_received")), "payment received"));
  EXPECT_TRUE(has(english_synonyms(read_name("Customer")), "client"));
  EXPECT_TRUE(has(english_synonyms(read_name("LastName")), "surname"));
  // the longest trailing phrase the lexicon knows, the words before it kept
  EXPECT_TRUE(has(english_synonyms(read_name("guest_first_name")), "guest forename"))
      << joined(english_synonyms(read_name("guest_first_name")));
  // a table holds rooms: its name is read "room", not the noun "rooms" (a suite)
  EXPECT_FALSE(has(english_synonyms(read_name("Rooms")), "suite"));
  // the broader terms of a table's name
  const auto surgeons = english_broader_terms(read_name("surgeons"));
  EXPECT_TRUE(has_broader(surgeons, "physician", 1)) << broader_text(surgeons);
  const auto cargo = english_broader_terms(read_name("harbour_freighter"));
  EXPECT_TRUE(has_broader(cargo, "harbour cargo ship", 1)) << broader_text(cargo);
  // a name ending in a word of one or two letters (a joining word, an
  // abbreviation) and an identifier have none
  for (const char* name : {"lives_in", "has_ha", "customer_id"}) {
    EXPECT_TRUE(english_synonyms(read_name(name)).empty()) << name << ": " << joined(english_synonyms(read_name(name)));
    EXPECT_TRUE(english_broader_terms(read_name(name)).empty()) << name;
  }
  const auto invoice = spanish_forms(read_name("Invoice"), true);
  EXPECT_TRUE(has(invoice, "factura")) << joined(invoice);
  EXPECT_TRUE(has(invoice, "facturas")) << joined(invoice);
  const auto unit_price = spanish_forms(read_name("UnitPrice"), true);
  EXPECT_TRUE(has(unit_price, "precio unitario")) << joined(unit_price);
  EXPECT_TRUE(has(spanish_forms(read_name("LastName"), true), "apellido"));
  EXPECT_TRUE(has(spanish_forms(read_name("Genre"), true), "géneros"));
  // Spanish names read in English.
  EXPECT_TRUE(has(english_forms(read_name("facturas")), "invoice") ||
              has(english_forms(read_name("facturas")), "bill"))
      << joined(english_forms(read_name("facturas")));
  EXPECT_TRUE(has(english_forms(read_name("ciudad")), "city")) << joined(english_forms(read_name("ciudad")));
}

TEST(ReadName, LabelsPerLocale) {
  REQUIRE_LEXICON();
  EXPECT_EQ(reflected_label(read_name("BillingCountry"), "BillingCountry", "en"), "Billing Country");
  EXPECT_EQ(reflected_label(read_name("Invoice"), "Invoice", "es"), "Factura");
  // Each word in the sense it is first read in ("date" is "fecha", not the
  // appointment "cita"); an adjective is no purpose ("last" of "last name" was
  // read as "duración"); a word without a Spanish name leaves the name in its
  // English words.
  EXPECT_EQ(reflected_label(read_name("Date"), "Date", "es"), "Fecha");
  EXPECT_EQ(reflected_label(read_name("InvoiceDate"), "InvoiceDate", "es"), "Fecha de factura");
  EXPECT_NE(reflected_label(read_name("LastName"), "LastName", "es"), "Nombre de duración");
  EXPECT_EQ(reflected_label(read_name("Country"), "Country", "es"), "País");
  EXPECT_EQ(reflected_label(read_name("Invoice"), "Invoice", std::nullopt), "Invoice");
  EXPECT_EQ(reflected_label(read_name("Invoice"), "Invoice", "fr"), "Invoice");
  // A Spanish word with no Spanish name keeps the name as it stands.
  EXPECT_EQ(reflected_label(read_name("xqzt"), "xqzt", "es"), "xqzt");
  // An English plural whose Spanish lemma makes no such plural is English
  // ("animal" makes "animales"); a unit ending a name and a table named for
  // what it holds are read by their nouns; "No" is a number.
  EXPECT_EQ(reflected_label(read_name("Animals"), "Animals", "es"), "Animal");
  EXPECT_EQ(reflected_label(read_name("WeightKg"), "WeightKg", "es"), "Peso");
  EXPECT_EQ(reflected_label(read_name("length_cm"), "length_cm", "es"), "Longitud");
  EXPECT_EQ(reflected_label(read_name("VisitNo"), "VisitNo", "es"), "Número de visita");
  EXPECT_TRUE(has(spanish_forms(read_name("cars_data"), true), "coches"));
  // "people" is a noun and the plural of "person": named by both
  EXPECT_TRUE(has(spanish_forms(read_name("people"), true), "personas"));
  EXPECT_TRUE(has(english_forms(read_name("people")), "person"));
  // a table named by a noun with a Latin plural is named by both plurals
  for (const char* plural : {"curricula", "curriculums"})
    EXPECT_TRUE(has(english_forms(read_name("curriculum")), plural)) << plural;
}

TEST(Lexicon, WordFormsAndLinks) {
  REQUIRE_LEXICON();
  const Lexicon& lex = Lexicon::instance();
  struct Base {
    const char* form;
    const char* base;
  } bases[] = {{"tracks", "track"}, {"cities", "city"}, {"children", "child"}, {"boxes", "box"}, {"status", "status"}};
  for (const auto& b : bases) EXPECT_EQ(lex.noun_bases(b.form).front(), b.base) << b.form;
  // irregular plurals that are nouns of their own keep their reading first
  EXPECT_EQ(lex.noun_bases("people"), (std::vector<std::string>{"people", "person"}));
  EXPECT_EQ(lex.noun_plural("person"), "people");
  // another spelling or word the analyser reads as the lemma is no plural of it
  EXPECT_EQ(lex.noun_bases("attorneys").front(), "attorney");
  EXPECT_EQ(lex.noun_plural("city"), "cities");
  EXPECT_EQ(lex.noun_plural("child"), "children");
  // Every plural a noun is written in: the irregular ones, then the spelling
  // rules' one, which writers use for many such nouns too; a regular noun has
  // that one alone.
  struct Plurals {
    const char* noun;
    std::vector<std::string> plurals;
  } plurals[] = {{"curriculum", {"curricula", "curriculums"}},
                 {"cactus", {"cacti", "cactuses"}},
                 {"city", {"cities"}},
                 {"box", {"boxes"}},
                 {"unit price", {"unit prices"}}};
  for (const auto& p : plurals) EXPECT_EQ(lex.noun_plurals(p.noun), p.plurals) << p.noun;
  EXPECT_EQ(lex.adjective_base("longest"), "long");
  EXPECT_EQ(lex.adjective_base("biggest"), "big");
  // A verb's participle to its base: irregular from WordNet, regular by the
  // spelling rules of "-ed" (candidates, one of them the base).
  const struct {
    const char* form;
    const char* base;
  } verbs[] = {{"paid", "pay"}, {"sold", "sell"}, {"shipped", "ship"}, {"closed", "close"}, {"carried", "carry"},
               {"rented", "rent"}};
  for (const auto& v : verbs) EXPECT_TRUE(has(lex.verb_bases(v.form), v.base)) << v.form;
  EXPECT_TRUE(lex.verb_bases("paying").empty());
  EXPECT_TRUE(has(lex.adjective_attributes("long"), "length"));
  EXPECT_TRUE(has(lex.pertained_nouns("unitary"), "unit"));
  EXPECT_TRUE(has(lex.spanish_lemmas("canciones"), "canción"));
  EXPECT_TRUE(has(lex.spanish_lemmas("países"), "país"));
  bool brazil = false;
  for (const auto& t : lex.english_of_spanish("brasil")) brazil = brazil || t.lemma == "Brazil";
  EXPECT_TRUE(brazil);
}

// Synonyms and broader terms come from the sense most uses of a noun have,
// and only the words that often mean it: a noun whose uses spread over
// several senses gets none, and neither a kind that covers too many kinds
// nor a word that seldom means the kind stands for the noun.
TEST(Lexicon, SynonymsAndBroaderTermsOfTheUsualSense) {
  REQUIRE_LEXICON();
  const Lexicon& lex = Lexicon::instance();
  const auto surgeon = lex.broader_terms("surgeon");
  EXPECT_TRUE(has_broader(surgeon, "physician", 1)) << broader_text(surgeon);
  EXPECT_TRUE(has_broader(surgeon, "medical practitioner", 2)) << broader_text(surgeon);
  EXPECT_LT(surgeon.front().steps, surgeon.back().steps);  // nearest first
  const auto freighter = lex.broader_terms("freighter");
  EXPECT_TRUE(has_broader(freighter, "cargo ship", 1) && has_broader(freighter, "ship", 2)) << broader_text(freighter);
  // "person" covers thousands of kinds: no broader term of a student
  const auto student = lex.broader_terms("student");
  EXPECT_TRUE(has_broader(student, "enrollee", 1)) << broader_text(student);
  EXPECT_FALSE(has_broader(student, "person", 2)) << broader_text(student);
  // a workshop is a workplace, which "work" means in one use of fifty
  const auto workshop = lex.broader_terms("workshop");
  EXPECT_TRUE(has_broader(workshop, "workplace", 1)) << broader_text(workshop);
  EXPECT_FALSE(has_broader(workshop, "work", 1)) << broader_text(workshop);
  // the uses of "account" spread over a story, a report and a bank's record
  EXPECT_TRUE(lex.broader_terms("account").empty()) << broader_text(lex.broader_terms("account"));
  EXPECT_TRUE(lex.synonyms("account").empty());

  EXPECT_TRUE(has(lex.synonyms("country"), "nation"));
  EXPECT_FALSE(has(lex.synonyms("country"), "land"));  // seldom a country
  EXPECT_TRUE(has(lex.synonyms("first name"), "forename"));
  EXPECT_TRUE(has(lex.synonyms("phone"), "telephone"));
  // the initials of a phrase stand for it, though "os" more often is a bone
  EXPECT_TRUE(has(lex.synonyms("operating system"), "os"));
  // a room's usual sense has no other word; "way" is room to move
  EXPECT_FALSE(has(lex.synonyms("room"), "way"));
  // the word in another country's spelling, whatever sense that spelling is
  // used in most
  for (const auto& [word, spelt] : std::vector<std::pair<std::string, std::string>>{
           {"color", "colour"}, {"advisor", "adviser"}, {"catalog", "catalogue"}})
    EXPECT_TRUE(has(lex.synonyms(word), spelt)) << word;
}

// The singulars an English plural may come from: "-es" after a hissing
// ending or an "o", plain "-s" after any other letter.
TEST(EnglishForms, SingularCandidatesFollowTheSpellingRules) {
  using zembrota::lexicon::english_singular_candidates;
  const struct {
    const char* plural;
    const char* singular;
    const char* not_singular;
  } cases[] = {{"codes", "code", "cod"},   {"boxes", "box", ""},      {"heroes", "hero", ""},
               {"matches", "match", ""},   {"cities", "city", ""},    {"sizes", "size", "siz"},
               {"buses", "bus", ""},       {"rates", "rate", "rat"}};
  for (const auto& c : cases) {
    const auto singulars = english_singular_candidates(c.plural);
    EXPECT_TRUE(has(singulars, c.singular)) << c.plural << ": " << joined(singulars);
    if (*c.not_singular) EXPECT_FALSE(has(singulars, c.not_singular)) << c.plural << ": " << joined(singulars);
  }
}

TEST(Lexicon, AMissingOrForeignFileIsEmpty) {
  EXPECT_TRUE(Lexicon::open("/nonexistent/en_es.lex")->empty());
  EXPECT_TRUE(Lexicon::open("/etc/hostname")->empty());
  const auto empty = Lexicon::open("/nonexistent/en_es.lex");
  EXPECT_TRUE(empty->synonyms("customer").empty());
  EXPECT_EQ(empty->noun_bases("tracks").front(), "tracks");  // no known noun: the word as it is
}

TEST(Folding, CaseAccentsAndPunctuationAside) {
  using zembrota::lexicon::folded;
  EXPECT_EQ(folded("París"), "paris");
  EXPECT_EQ(folded("AC/DC"), "ac dc");
  EXPECT_EQ(folded("  Google Inc. "), "google inc");
  EXPECT_EQ(folded("Ñandú"), "nandu");
  EXPECT_EQ(folded("?!"), "");
  EXPECT_EQ(folded("Москва"), "москва");
}

// Texts of ASCII characters alone take a shorter road: it folds them exactly
// as the whole one folds the same words with an accent added and removed.
TEST(Folding, AsciiTextsFoldAsAnyOther) {
  using zembrota::lexicon::folded;
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Order Date", "order date"}, {"total_amount", "total amount"}, {"  A-b__C9 ", "a b c9"},
      {"ORDER", "order"},           {"", ""},                         {"\t\n", ""},
      {"x", "x"},                   {"Unit Price (USD)", "unit price usd"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(folded(text), expected) << text;
    // the same text with one accented letter goes the whole way
    EXPECT_EQ(folded(std::string(text) + " é"), std::string(expected) + (*expected ? " e" : "e")) << text;
  }
}

TEST(SpanishForms, PluralsAndSingulars) {
  using namespace zembrota::lexicon;
  EXPECT_TRUE(has(spanish_plurals("canción"), "canciones"));
  EXPECT_TRUE(has(spanish_plurals("país"), "países"));
  // The first plural is the one written: an accent that parts two vowels
  // stays, one on a last syllable goes.
  EXPECT_EQ(spanish_plurals("país").front(), "países");
  EXPECT_EQ(spanish_plurals("baúl").front(), "baúles");
  EXPECT_EQ(spanish_plurals("camión").front(), "camiones");
  EXPECT_EQ(spanish_plurals("inglés").front(), "ingleses");
  EXPECT_TRUE(has(spanish_plurals("factura"), "facturas"));
  EXPECT_TRUE(has(spanish_plurals("luz"), "luces"));
  EXPECT_TRUE(has(spanish_singular_candidates("canciones"), "canción"));
  EXPECT_TRUE(has(spanish_singular_candidates("luces"), "luz"));
  EXPECT_TRUE(spanish_singular_candidates("pan").empty());
}

}  // namespace
