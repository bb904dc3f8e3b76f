// The accounting's naming of a schema: which tables and columns a word of an
// ask names, by their names and by the schema's vocabulary. A word the
// lexicon gave (a synonym or a broader term of a name) names its element by
// its head, where the words before the head are the element's own; a word
// of the lexicon's own phrase ("family name") says nothing alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"

namespace {

namespace ac = zembrota::sro_query_builder::accounting;
using zembrota::Frame;
using hostkit::Value;

// surgeon(surgeon_id, surgeon_name, phone, guest_first_name, last_name)
Frame attributes() {
  std::vector<std::vector<Value>> rows;
  for (const char* a : {"surgeon_id", "surgeon_name", "phone", "guest_first_name", "last_name"})
    rows.push_back({Value("surgeon"), Value(a), Value(a), Value(""), Value(""), Value("")});
  return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
                           "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                          rows);
}

Frame vocabulary() {
  const std::string lexicon(zembrota::schema_loader::kLexiconInterpretation);
  const std::vector<std::vector<std::string>> rows = {
      {"surgeon", "physicians", "entity_type", lexicon},
      {"phone", "telephone", "attribute", lexicon},
      {"guest_first_name", "guest forename", "attribute", lexicon},
      {"last_name", "family name", "attribute", lexicon},
      {"last_name", "skilled worker", "attribute", lexicon},
      // a label the vocabulary writes for the element: each word names it
      {"surgeon", "operating theatre staff", "entity_type", ""},
  };
  std::vector<std::vector<Value>> values;
  for (const auto& r : rows) values.push_back({Value(r[0]), Value(r[1]), Value(r[2]), Value(r[3])});
  return Frame::from_rows({"term", "synonym", "keyword_type", "interpretation"}, values);
}

std::string named(const ac::SchemaNaming& naming, const std::string& word) {
  std::string out;
  for (const ac::NamedElement& e : naming.named_by(word))
    out += (out.empty() ? "" : " ") + e.table + (e.column.empty() ? "" : "." + e.column);
  return out;
}

TEST(SchemaNaming, WordsOfTheLexiconNameTheirElementByTheirHead) {
  const Frame attrs = attributes();
  const Frame words = vocabulary();
  const ac::SchemaNaming naming(nullptr, attrs, &words, "en");
  const struct {
    const char* word;
    const char* names;
  } cases[] = {
      {"physician", "surgeon"},                    // a broader term, in the singular too
      {"physicians", "surgeon"},
      {"telephone", "surgeon.phone"},
      {"forename", "surgeon.guest_first_name"},    // "guest" is the column's own word
      {"forenames", "surgeon.guest_first_name"},
      // the words of a part of a person's name ("family name") name the
      // column keeping it, as its label's words do
      {"family", "surgeon.last_name"},
      {"skilled", ""},
      {"worker", ""},
      {"theatre", "surgeon"},                      // a label's word, as ever
      // the table's own word names the columns it is a word of too; a
      // broader term names the table alone
      {"surgeons", "surgeon surgeon.surgeon_id surgeon.surgeon_name"},
  };
  for (const auto& c : cases) EXPECT_EQ(named(naming, c.word), c.names) << c.word;
}

// The blank-separated words of a text in order.
std::string sorted_words(const std::string& text) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t blank = std::min(text.find(' ', at), text.size());
    if (blank > at) words.push_back(text.substr(at, blank - at));
    at = blank + 1;
  }
  std::sort(words.begin(), words.end());
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// attributes of tables (table, column), each a row.
Frame columns_of(const std::vector<std::pair<const char*, const char*>>& columns) {
  std::vector<std::vector<Value>> rows;
  for (const auto& [table, column] : columns)
    rows.push_back({Value(table), Value(column), Value(column), Value(""), Value(""), Value("")});
  return Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME", "ENTITY_TYPE_NAME_LOCALE",
                           "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                          rows);
}

// A table's records are called by their name or by their title, whichever
// of the two columns it has: "the names of the sonatas" are their titles,
// "the titles of the vendors" their names. A table with both, or with two
// of one kind, keeps each word to its own column.
TEST(SchemaNaming, TheNameAndTheTitleOfRecordsAreTheOneColumnThatCallsThem) {
  const Frame attrs = columns_of({{"sonata", "sonata_id"},
                                  {"sonata", "title"},
                                  {"sonata", "composed_year"},
                                  {"vendor", "vendor_id"},
                                  {"vendor", "vendor_name"},
                                  {"report", "title"},
                                  {"report", "author_name"},
                                  {"poem", "title"},
                                  {"poem", "subtitle"},
                                  {"poem", "original_title"}});
  const struct {
    const char* locale;
    const char* word;
    const char* names;
  } cases[] = {
      {"en", "names", "report.author_name sonata.title vendor.vendor_name"},
      {"en", "titles", "poem.original_title poem.title report.title sonata.title vendor.vendor_name"},
      {"es", "nombres", "report.author_name sonata.title vendor.vendor_name"},
      {"es", "títulos", "poem.original_title poem.title report.title sonata.title vendor.vendor_name"},
  };
  for (const auto& c : cases) {
    const ac::SchemaNaming naming(nullptr, attrs, nullptr, c.locale);
    EXPECT_EQ(sorted_words(named(naming, c.word)), c.names) << c.locale << " " << c.word;
  }
}

// A table's columns are found by its name in any letter case, accented
// letters included, and only by the whole name.
TEST(SchemaNaming, ColumnsOfATableInAnyLetterCase) {
  std::vector<std::vector<Value>> rows;
  for (const auto& [type, column] : std::vector<std::pair<const char*, const char*>>{
           {"Ñandú", "altura"}, {"surgeon", "phone"}, {"Ñandú", "peso"}, {"surgeons", "ward"}})
    rows.push_back({Value(type), Value(column), Value(column), Value(""), Value(""), Value("")});
  const Frame attrs = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME",
                                        "ENTITY_TYPE_NAME_LOCALE", "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                                       rows);
  const ac::SchemaNaming naming(nullptr, attrs, nullptr, "es");
  const auto columns = [&](const std::string& table) {
    std::string out;
    for (const ac::NamedElement& e : naming.columns_of_table(table)) out += e.table + "." + e.column + " ";
    return out;
  };
  EXPECT_EQ(columns("ÑANDÚ"), "Ñandú.altura Ñandú.peso ");
  EXPECT_EQ(columns("ñandú"), "Ñandú.altura Ñandú.peso ");
  EXPECT_EQ(columns("SURGEON"), "surgeon.phone ");
  EXPECT_EQ(columns("Surgeons"), "surgeons.ward ");
  EXPECT_EQ(columns("surgeo"), "");
  EXPECT_EQ(columns("ñandu"), "") << "an accent is a letter of its own";
}

// A column is found by each word of its name as a person reads it, in the
// singular and folded, whatever the naming style; by no part of a word.
TEST(SchemaNaming, ColumnsAreFoundByTheWordsOfTheirNames) {
  std::vector<std::vector<Value>> rows;
  for (const auto& [type, column] : std::vector<std::pair<const char*, const char*>>{
           {"voyage", "number_of_crews"}, {"voyage", "CrewCount"}, {"voyage", "captain"}, {"harbour", "crew_nm"},
           {"harbour", "Año_Fundación"}})
    rows.push_back({Value(type), Value(column), Value(column), Value(""), Value(""), Value("")});
  const Frame attrs = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME",
                                        "ENTITY_TYPE_NAME_LOCALE", "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                                       rows);
  const ac::SchemaNaming built(nullptr, attrs, nullptr, "en");
  const auto read = ac::SchemaNaming::from_form(built.form());
  for (const ac::SchemaNaming* naming : {&built, read.get()}) {
    const auto columns = [&](const std::string& word) {
      std::string out;
      for (const ac::NamedElement& e : naming->columns_named_with(word)) out += e.table + "." + e.column + " ";
      return out;
    };
    EXPECT_EQ(columns("crew"), "voyage.number_of_crews voyage.CrewCount harbour.crew_nm ");
    EXPECT_EQ(columns("count"), "voyage.CrewCount ");
    EXPECT_EQ(columns("fundacion"), "harbour.Año_Fundación ") << "folded";
    EXPECT_EQ(columns("cap"), "");
    EXPECT_EQ(columns("crews"), "") << "the singular is the form looked up";
  }
}

// The words of a column's name that say it keeps a moment, of either
// language whatever the ask's; and an English table named for a state
// ("membership") is named by the noun of those who hold it too.
TEST(SchemaNaming, WordsOfANameSayWhatItKeeps) {
  const struct {
    const char* column;
    bool moments;
  } cases[] = {
      {"launch_year", true}, {"YrBuilt", true},      {"fecha_alta", true}, {"AnioFundacion", true},
      {"dob", true},         {"birth_yr", true},     {"shipped_on", false}, {"tonnage", false},
      {"yearning", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ac::names_moments(c.column), c.moments) << c.column;

  std::vector<std::vector<Value>> rows;
  for (const auto& [type, column] :
       std::vector<std::pair<const char*, const char*>>{{"guild_membership", "joined"}, {"kinship", "kind"}})
    rows.push_back({Value(type), Value(column), Value(column), Value(""), Value(""), Value("")});
  const Frame attrs = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME",
                                        "ENTITY_TYPE_NAME_LOCALE", "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_DESC"},
                                       rows);
  const auto tables = [&](std::string_view locale, const std::string& word) {
    const ac::SchemaNaming naming(nullptr, attrs, nullptr, locale);
    std::string out;
    for (const ac::NamedElement& e : naming.named_by(word)) out += e.table + " ";
    return out;
  };
  EXPECT_EQ(tables("en", "member"), "guild_membership ");
  EXPECT_EQ(tables("en", "members"), "guild_membership ");
  EXPECT_EQ(tables("en", "kin"), "") << "too short a holder";
  EXPECT_EQ(tables("es", "member"), "") << "an English ending";
}

// The form a new process reads instead of building the naming: every answer
// the naming gives, the one read back gives too.
TEST(SchemaNaming, ReadBackFromItsFormItNamesWhatTheBuiltOneNames) {
  const Frame attrs = [] {
    Frame a = attributes();
    a.set_column("ATTRIBUTE_TYPE_NAME", {Value("INTEGER"), Value("TEXT"), Value("TEXT"), Value("DATE"), Value("TEXT")});
    a.set_column("ENTITY_ATTR_IS_PK", {Value(true), Value(false), Value(false), Value(false), Value(false)});
    return a;
  }();
  const Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_DB_NAME", "ENTITY_TYPE_NAME_LOCALE"},
                                       {{Value("surgeon"), Value("surgeons_tbl"), Value("Cirujano")}});
  const Frame words = vocabulary();
  const ac::SchemaNaming built(&types, attrs, &words, "es");
  const auto read = ac::SchemaNaming::from_form(built.form());
  EXPECT_EQ(read->tables(), built.tables());
  EXPECT_EQ(read->columns(), built.columns());
  for (const char* word : {"physicians", "telephone", "forenames", "family", "theatre", "surgeons", "cirujanos",
                           "teléfono", "guest", "id"}) {
    EXPECT_EQ(named(*read, word), named(built, word)) << word;
    EXPECT_EQ(read->hinted_by(word), built.hinted_by(word)) << word;
  }
  EXPECT_TRUE(read->is_key("surgeons_tbl", "SURGEON_ID"));
  EXPECT_FALSE(read->is_key("surgeons_tbl", "phone"));
  EXPECT_TRUE(read->holds_moments("surgeons_tbl", "guest_first_name")) << "typed as a date";
  EXPECT_EQ(read->columns_of_table("surgeons_tbl"), built.columns_of_table("surgeons_tbl"));
  EXPECT_EQ(read->forms_of("cirujanos"), built.forms_of("cirujanos")) << "the locale read back";
}

// A text column whose values write days in another fixed form keeps the
// order of their parts, found by the statement's names in any letter case,
// and read back from the form; a date column and a plain text one keep none.
TEST(SchemaNaming, TheDaysATextColumnWritesInAnotherFormKeepTheirOrder) {
  using zembrota::data_substrate::TextDayOrder;
  std::vector<std::vector<Value>> rows;
  for (const auto& [column, type] : std::vector<std::pair<const char*, const char*>>{
           {"FiredOn", "TEXT(DAY DD/MM/YYYY)"},
           {"GLAZE_DT", "TEXT(DAY MM/DD/YYYY)"},
           {"packed", "TEXT(DAY YYYYMMDD)"},
           {"sold_on", "DATE"},
           {"glaze", "TEXT"}})
    rows.push_back({Value("kiln_batch"), Value(column), Value(column), Value(type)});
  const Frame attrs = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME", "ENTITY_ATTR_DB_NAME",
                                        "ATTRIBUTE_TYPE_NAME"},
                                       rows);
  const Frame types = Frame::from_rows({"ENTITY_TYPE_NAME", "ENTITY_TYPE_DB_NAME"},
                                       {{Value("kiln_batch"), Value("KilnBatches")}});
  const ac::SchemaNaming built(&types, attrs, nullptr, "en");
  const auto read = ac::SchemaNaming::from_form(built.form());
  struct Case {
    const char* table;
    const char* column;
    std::optional<TextDayOrder> order;
  };
  const Case cases[] = {
      {"KilnBatches", "FiredOn", TextDayOrder::DayMonthYear},
      {"kilnbatches", "firedon", TextDayOrder::DayMonthYear},
      {"KilnBatches", "glaze_dt", TextDayOrder::MonthDayYear},
      {"KILNBATCHES", "PACKED", TextDayOrder::CompactYearMonthDay},
      {"KilnBatches", "sold_on", std::nullopt},
      {"KilnBatches", "glaze", std::nullopt},
      {"kiln_batch", "FiredOn", std::nullopt},  // the entity type's name is no table of the statement
  };
  for (const ac::SchemaNaming* naming : {&built, read.get()})
    for (const Case& c : cases) EXPECT_EQ(naming->text_day_order(c.table, c.column), c.order) << c.table << "." << c.column;
}

TEST(SchemaNaming, AFormCutShortDoesNotRead) {
  const Frame attrs = attributes();
  const Frame words = vocabulary();
  const std::string form = ac::SchemaNaming(nullptr, attrs, &words, "en").form();
  for (std::size_t size = 0; size < form.size(); size += 7)
    EXPECT_THROW(ac::SchemaNaming::from_form(form.substr(0, size)), std::exception) << size;
}

}  // namespace
