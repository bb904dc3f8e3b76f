// The stored-value index of a connector: which columns it reads, the caps it
// keeps, and what it finds.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <tuple>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "schema_test_support.h"
#include "support/test_support.h"

namespace {

using namespace zembrota::schema_loader;

struct Indexed {
  std::shared_ptr<const ValueIndex> index;
  DataSchema schema;
};

Indexed index_of(const std::string& url, const ValueIndexCaps& caps = {}) {
  hostkit::db::Engine engine(hostkit::db::Url::parse(url));
  Indexed out;
  out.schema = reflect_database(engine);
  out.index = build_value_index(engine, out.schema, caps);
  return out;
}

std::string column_of(const ValueIndex& index, const ValueHit& hit) {
  const auto& c = index.columns()[hit.column];
  return c.entity_type_name + "." + c.attribute_name;
}

// The type of each column after the index marked the schema, by column name.
std::map<std::string, std::string> marked_types(Indexed& got) {
  mark_types_stored_as_text(got.schema, *got.index);
  const zembrota::Frame& a = got.schema.entity_attributes;
  std::map<std::string, std::string> types;
  for (std::size_t i = 0; i < a.rows(); ++i)
    types[a.at(i, col::ENTITY_ATTR_NAME).to_text()] = a.at(i, col::ATTRIBUTE_TYPE_NAME).to_text();
  return types;
}

class ValueIndexOnSqlite : public ::testing::Test {
 protected:
  void SetUp() override {
    url_ = "sqlite:///" + (dir_.path() / "shop.db").string();
    schematest::run_sql(url_, {
        "CREATE TABLE country (id INTEGER PRIMARY KEY, name VARCHAR(40), code CHAR(2))",
        "CREATE TABLE client (id INTEGER PRIMARY KEY, full_name TEXT, city TEXT, country_id INTEGER REFERENCES country(id),"
        " password TEXT, photo BLOB, notes TEXT, credit INTEGER)",
        "INSERT INTO country VALUES (1, 'Brazil', 'BR'), (2, 'España', 'ES'), (3, 'Côte d''Ivoire', 'CI')",
        "INSERT INTO client VALUES (1, 'Ana Sousa', 'São Paulo', 1, 'secret1', x'00ff10', 'line one' || char(10) || 'line two', 10),"
        " (2, 'Luis Gil', 'Madrid', 2, 'secret2', x'0102', 'ok', 20), (3, 'Marta Ruiz', 'Madrid', 2, 'secret3', NULL, NULL, 30)",
    });
  }
  testsupport::TempDir dir_;
  std::string url_;
};

TEST_F(ValueIndexOnSqlite, ReadsTextColumnsOnlyAndFindsWholeValues) {
  const Indexed got = index_of(url_);
  const ValueIndex& index = *got.index;
  std::set<std::string> columns;
  for (const auto& c : index.columns()) columns.insert(c.entity_type_name + "." + c.attribute_name);
  // Keys, numbers, binary data and secret-like columns are never read.
  EXPECT_EQ(columns, (std::set<std::string>{"country.name", "country.code", "client.full_name", "client.city",
                                            "client.notes"}));
  struct Case {
    const char* text;
    const char* column;  // "" for no hit
    const char* stored;
  } cases[] = {
      {"Brazil", "country.name", "Brazil"},      {"brazil", "country.name", "Brazil"},
      {"espana", "country.name", "España"},      {"Cote d'Ivoire", "country.name", "Côte d'Ivoire"},
      {"sao paulo", "client.city", "São Paulo"}, {"Madrid", "client.city", "Madrid"},
      {"Braz", "", ""},                          {"Ana", "", ""},
      {"secret1", "", ""},                       {"line one", "", ""},  // a value with a line break is no value
  };
  for (const auto& c : cases) {
    const auto hits = index.find(c.text);
    if (std::string(c.column).empty()) {
      EXPECT_TRUE(hits.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(hits.size(), 1u) << c.text;  // "Madrid" twice in the column is one distinct value
    EXPECT_EQ(column_of(index, hits[0]), c.column) << c.text;
    EXPECT_EQ(hits[0].value, c.stored) << c.text;
  }
  EXPECT_EQ(index.stats.columns_indexed, 5u);
  EXPECT_FALSE(index.stats.capped);
  EXPECT_GE(index.stats.build_ms, 0);
}

TEST_F(ValueIndexOnSqlite, CapsLeaveOutColumnsAndValues) {
  ValueIndexCaps few;
  few.max_distinct_per_column = 2;  // country.name and country.code hold 3 each
  const auto by_distinct = index_of(url_, few).index;
  for (const auto& c : by_distinct->columns()) EXPECT_NE(c.entity_type_name, "country") << c.attribute_name;
  EXPECT_GE(by_distinct->stats.columns_skipped, 2u);

  ValueIndexCaps small;
  small.max_values = 4;
  const auto by_values = index_of(url_, small).index;
  EXPECT_LE(by_values->size(), 4u);
  EXPECT_TRUE(by_values->stats.capped);

  ValueIndexCaps off;
  off.enabled = false;
  EXPECT_EQ(index_of(url_, off).index->size(), 0u);
}

TEST_F(ValueIndexOnSqlite, SerialisedFormGivesTheSameIndex) {
  const auto index = index_of(url_).index;
  const ValueIndex back = ValueIndex::deserialize(index->serialize());
  EXPECT_EQ(back.columns(), index->columns());
  EXPECT_EQ(back.size(), index->size());
  ASSERT_EQ(back.find("madrid").size(), 1u);
  EXPECT_EQ(back.find("madrid")[0].value, "Madrid");
  // The folded keys come back as written: accents and case still fold, and
  // every text finds the same values in the same order.
  for (const char* text : {"espana", "SAO PAULO", "cote d'ivoire", "br", "ana sousa", "nowhere"}) {
    std::vector<std::string> before, after;
    for (const ValueHit& hit : index->find(text)) before.push_back(column_of(*index, hit) + "=" + hit.value);
    for (const ValueHit& hit : back.find(text)) after.push_back(column_of(back, hit) + "=" + hit.value);
    EXPECT_EQ(after, before) << text;
  }
  EXPECT_EQ(back.find("espana").size(), 1u);
  for (std::size_t column = 0; column < index->columns().size(); ++column)
    EXPECT_EQ(back.holds_only_numbers(column), index->holds_only_numbers(column)) << column;
  EXPECT_EQ(back.stats.columns_indexed, index->stats.columns_indexed);
  // Read back, it tells the digest of the index written; added to, another.
  EXPECT_EQ(back.form_digest(), index->form_digest());
  ValueIndex grown = back;
  grown.add_value(0, "Quelvarra");
  EXPECT_NE(grown.form_digest(), index->form_digest());
  EXPECT_EQ(grown.form_digest(), ValueIndex::deserialize(grown.serialize()).form_digest());
  EXPECT_THROW(ValueIndex::deserialize("{\"format\": 1}"), std::invalid_argument);
  EXPECT_THROW(ValueIndex::deserialize("not json"), std::invalid_argument);
}

TEST_F(ValueIndexOnSqlite, PublishedPerConnectorWithItsSchema) {
  hostkit::Record connector(hostkit::host_models().DbConnector);
  connector.set("database_alias", hostkit::Value("shop_index_test"));
  connector.set("database_name", hostkit::Value((dir_.path() / "shop.db").string()));
  connector.set("database_server_type", hostkit::Value("Sqlite"));
  schema_loader_data_model_from_db(connector);
  const auto index = value_index_for(connector);
  ASSERT_TRUE(index);
  EXPECT_FALSE(index->find("Brazil").empty());
  hostkit::Record other(hostkit::host_models().DbConnector);
  other.set("database_alias", hostkit::Value("shop_index_other"));
  EXPECT_FALSE(value_index_for(other));
}

// Numbers written with a currency, a unit, thousands separators or a
// decimal comma, or beside a word standing for none ("n/a"), are told from
// plain numbers, from days and from other words.
TEST(ValueIndexNumbersWrittenWithMarks, ToldFromPlainNumbersDaysAndWords) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"$1,215.00", "$980.00", "85"}, true},
      {{"1.213,50 €", "980,00 €"}, true},
      {{"2.5h", "10 hrs", "4 h"}, true},
      {{"EUR 450", "EUR 1200"}, true},
      {{"12,8 ha", "30 ha"}, true},
      {{"1,215", "980"}, true},
      {{"130", "95", "1050.5"}, false},
      {{"2019-03-04", "2020-11-30"}, false},
      {{"04/03/2019", "12/30/2020"}, false},
      {{"March 4, 2019"}, false},
      {{"$1,215.00", "n/a"}, true},
      {{"12", "N/A", "15"}, true},
      {{"$1,215.00", "pending"}, false},
      {{"n/a", "none"}, false},
      {{"Level 3", "Level 12"}, false},
      {{"1-0", "2-1"}, false},
  };
  for (const auto& [values, marked] : cases) {
    ValueIndex index;
    const std::size_t column = index.add_column({"firing", "fee"});
    for (const std::string& v : values) index.add_value(column, v);
    EXPECT_EQ(index.holds_numbers_written_with_marks(column), marked) << values.front();
  }
}

// What the checks of a column's values found is kept, and dropped when a
// value is added; a copy of the index keeps nothing and finds the same.
TEST(ValueIndexNumbersWrittenWithMarks, KeptUntilAValueIsAdded) {
  ValueIndex index;
  const std::size_t fee = index.add_column({"firing", "fee"});
  const std::size_t glaze = index.add_column({"firing", "glaze"});
  index.add_value(fee, "130");
  index.add_value(glaze, "Celadon");
  EXPECT_FALSE(index.holds_numbers_written_with_marks(fee));
  EXPECT_FALSE(index.holds_a_value_in_several_spellings(glaze));
  index.add_value(fee, "$1,215.00");
  index.add_value(glaze, "celadon ");
  EXPECT_TRUE(index.holds_numbers_written_with_marks(fee));
  EXPECT_TRUE(index.holds_a_value_in_several_spellings(glaze));
  const ValueIndex copy = index;
  EXPECT_TRUE(copy.holds_numbers_written_with_marks(fee));
  EXPECT_TRUE(copy.holds_a_value_in_several_spellings(glaze));
}

// A short form in capitals beside the text it shortens, or one number
// written with its marks in two ways, is a value kept in several spellings;
// capitals that shorten none of the texts, words that merely start alike,
// or a column that writes every value in capitals, are not.
TEST(ValueIndexSeveralSpellings, ShortFormsAndNumbersWrittenTwoWays) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"North Yorkshire", "NY", "Kent"}, true},
      {{"Tennessee", "TN", "Ohio"}, true},
      {{"NJ", "New Jersey "}, true},
      {{"Kent", "NY", "Surrey"}, false},
      {{"Ohio", "OK", "Utah"}, false},
      {{"Al", "Alabama"}, false},
      {{"IT", "HR", "Sales"}, false},
      {{"ROY", "RODNEY", "AMY"}, false},
      {{"12 kg", "12kg", "4 kg"}, true},
      {{"$1,215.00", "1215", "$980.00"}, true},
      {{"12 kg", "4 kg", "7.5 kg"}, false},
      // letters of their own on both sides: grades and units, not spellings
      {{"6a", "6b", "6c", "7a"}, false},
      {{"12 kg", "12 lb", "4 kg"}, false},
      {{"6a", "6A", "7b"}, true},
      // a code or a link of plain numbers typed with and without its
      // leading zeros; each number written one way, however wide, is not
      {{"0042", "42", "0007"}, true},
      {{"7", "7.0", "12"}, true},
      {{"0042", "0007", "0130"}, false},
      {{"42", "7", "130"}, false},
  };
  for (const auto& [values, several] : cases) {
    ValueIndex index;
    const std::size_t column = index.add_column({"depot", "area"});
    for (const std::string& v : values) index.add_value(column, v);
    EXPECT_EQ(index.holds_a_value_in_several_spellings(column), several) << values.front() << ", " << values[1];
  }
}

// A compared text is missed in another spelling's rows: its short form or
// the text a short form of it shortens, or, among numbers written with
// marks, the same number in other marks (the compared text need not be
// stored then). A short form typed in small letters is one where the column
// keeps it in capitals too ("dn" beside "DN"); "do" alone is a word.
TEST(ValueIndexSeveralSpellings, AnotherSpellingOfTheComparedText) {
  ValueIndex index;
  const std::size_t area = index.add_column({"depot", "area"});
  const std::size_t load = index.add_column({"depot", "load"});
  for (const char* v : {"North Yorkshire", "NY", "Kent", "Devon", "DN", "dn", "Dorset", "do"}) index.add_value(area, v);
  for (const char* v : {"12 kg", "12kg", "4 kg"}) index.add_value(load, v);
  const std::vector<std::tuple<std::size_t, std::string, bool>> cases = {
      {area, "NY", true},  {area, "North Yorkshire", true}, {area, "Kent", false},
      {area, "Devon", true},  {area, "dn", true},   {area, "do", false},
      {load, "12 kg", true},  {load, "12", true},
      {load, "4 kg", false},  {load, "7 kg", false}, {load, "12 lb", false},
  };
  for (const auto& [column, text, missed] : cases)
    EXPECT_EQ(index.stores_another_spelling(column, text, false), missed) << text;
}

// A text column whose values all write numbers is marked as a measure
// stored as text; one that also holds a word, or that holds words, is not.
TEST(ValueIndexNumbersStoredAsText, MarkedOnlyWhereEveryValueIsANumber) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "cars.db").string();
  schematest::run_sql(url, {
      "CREATE TABLE car (id INTEGER PRIMARY KEY, power TEXT, mpg TEXT, model TEXT, made TEXT)",
      "INSERT INTO car VALUES (1, '130', '18', 'Brio', '1970'), (2, '95', 'null', 'Corsa', '1971'),"
      " (3, '1050.5', '22', 'Astra', ' 1972 '), (4, NULL, '-', 'Golf', '-3')",
  });
  Indexed got = index_of(url);
  for (const auto& [column, numbers] : std::vector<std::pair<std::string, bool>>{
           {"power", true}, {"mpg", false}, {"model", false}, {"made", true}}) {
    const auto k = got.index->column_of("car", column);
    ASSERT_TRUE(k) << column;
    EXPECT_EQ(got.index->holds_only_numbers(*k), numbers) << column;
  }
  EXPECT_FALSE(got.index->column_of("car", "id"));
  std::map<std::string, std::string> types = marked_types(got);
  EXPECT_EQ(types["power"], NUMBERS_STORED_AS_TEXT_TYPE);
  EXPECT_EQ(types["made"], NUMBERS_STORED_AS_TEXT_TYPE);
  EXPECT_EQ(types["mpg"], "TEXT");
  EXPECT_EQ(types["model"], "TEXT");
  EXPECT_EQ(types["id"], "INTEGER");
}

// A text column whose values all write a day in another fixed form is marked
// with the order of its parts when the values tell it (a part above 12 is a
// day); one whose parts all fit both a day and a month, one that mixes the
// forms or the orders, and one with another text are not. The marks survive
// the serialised form.
TEST(ValueIndexMomentsStoredAsText, DaysOfAnotherFormMarkedWhereTheValuesTellTheirOrder) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "kilns.db").string();
  schematest::run_sql(url, {
      "CREATE TABLE firing (id INTEGER PRIMARY KEY, fired TEXT, glazed TEXT, packed TEXT, sold TEXT, mixed TEXT,"
      " both_ways TEXT, lot TEXT)",
      "INSERT INTO firing VALUES (1, '14/03/2024', '03/14/2024', '20240314', '01/02/2024', '14/03/2024',"
      " '14/03/2024', 'A-12'),"
      " (2, '02.11.2023', '11/02/2023', '20231102', '03/04/2024', '20231102', '03/14/2024', 'B-07'),"
      " (3, NULL, '12/25/2022', '', '05/06/2024', '02/11/2023', '01/01/2024', 'C-30')",
  });
  Indexed got = index_of(url, ValueIndexCaps{});
  for (const ValueIndex& index : {*got.index, ValueIndex::deserialize(got.index->serialize())}) {
    EXPECT_EQ(index.moment_type_of("firing", "fired"), std::optional<std::string>(DAY_MONTH_YEAR_TEXT_TYPE));
    EXPECT_EQ(index.moment_type_of("firing", "glazed"), std::optional<std::string>(MONTH_DAY_YEAR_TEXT_TYPE));
    EXPECT_EQ(index.moment_type_of("firing", "packed"), std::optional<std::string>(COMPACT_DAY_TEXT_TYPE));
    for (const char* column : {"sold", "mixed", "both_ways", "lot"})
      EXPECT_FALSE(index.moment_type_of("firing", column)) << column;
  }
  EXPECT_EQ(text_day_order_of_type(DAY_MONTH_YEAR_TEXT_TYPE), zembrota::data_substrate::TextDayOrder::DayMonthYear);
  EXPECT_FALSE(text_day_order_of_type(DATE_STORED_AS_TEXT_TYPE));
}

// A text column whose values all write ISO days is marked as dates stored as
// text (with a time when one is written), even where it holds too many
// distinct values to be indexed, and one whose other rows keep an empty
// text; a column with another text, or an impossible day, is not. The marks
// survive the serialised form.
TEST(ValueIndexMomentsStoredAsText, MarkedOnlyWhereEveryValueWritesAnIsoDay) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "visits.db").string();
  schematest::run_sql(url, {
      "CREATE TABLE visit (id INTEGER PRIMARY KEY, seen_on TEXT, checked_in TEXT, due TEXT, ref TEXT, note TEXT,"
      " left_on TEXT)",
      "INSERT INTO visit VALUES (1, '2024-03-14', '2024-03-14 09:30', '2024-04-01', '2024-13-01', 'ok', ''),"
      " (2, '2024-03-15', '2024-03-15T10:05:12.250', 'soon', '2024-02-30x', 'late', '2024-03-20'),"
      " (3, '2023-12-31', NULL, '2024-05-01', '2024-01-01', 'ok', '  ')",
  });
  ValueIndexCaps caps;
  caps.max_distinct_per_column = 2;
  Indexed got = index_of(url, caps);
  EXPECT_FALSE(got.index->column_of("visit", "seen_on")) << "three days are more than the cap";
  for (const ValueIndex& index : {*got.index, ValueIndex::deserialize(got.index->serialize())}) {
    EXPECT_EQ(index.moment_type_of("visit", "seen_on"), std::optional<std::string>(DATE_STORED_AS_TEXT_TYPE));
    EXPECT_EQ(index.moment_type_of("visit", "checked_in"), std::optional<std::string>(MOMENT_STORED_AS_TEXT_TYPE));
    EXPECT_EQ(index.moment_type_of("visit", "left_on"), std::optional<std::string>(DATE_STORED_AS_TEXT_TYPE));
    for (const char* column : {"due", "ref", "note", "id"}) EXPECT_FALSE(index.moment_type_of("visit", column)) << column;
  }
  std::map<std::string, std::string> types = marked_types(got);
  EXPECT_EQ(types["seen_on"], DATE_STORED_AS_TEXT_TYPE);
  EXPECT_EQ(types["checked_in"], MOMENT_STORED_AS_TEXT_TYPE);
  EXPECT_EQ(types["due"], "TEXT");
  EXPECT_EQ(types["ref"], "TEXT");
}

// An integer column whose values read are all 0 or 1 is marked as one that
// may keep a yes/no state; one that holds another number, or no value, a
// key or a reference is not. The marks survive the serialised form, and a
// schema of integer columns only is read too.
TEST(ValueIndexZeroOrOne, MarkedOnlyWhereEveryValueIsZeroOrOne) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "flags.db").string();
  schematest::run_sql(url, {
      "CREATE TABLE owner (id INTEGER PRIMARY KEY, vip INTEGER)",
      "CREATE TABLE pet (id INTEGER PRIMARY KEY, owner_id INTEGER REFERENCES owner(id), vaccinated INTEGER,"
      " legs INTEGER, chipped SMALLINT, neutered INTEGER, weight REAL)",
      "INSERT INTO owner VALUES (0, 1), (1, 0)",
      "INSERT INTO pet VALUES (0, 1, 1, 4, 0, NULL, 1), (1, 0, 0, 2, 0, NULL, 0), (2, 1, 1, 4, 1, NULL, 1)",
  });
  const Indexed got = index_of(url);
  for (const ValueIndex& index : {*got.index, ValueIndex::deserialize(got.index->serialize())}) {
    EXPECT_TRUE(index.holds_zero_or_one("pet", "vaccinated"));
    EXPECT_TRUE(index.holds_zero_or_one("pet", "chipped"));
    EXPECT_TRUE(index.holds_zero_or_one("owner", "vip"));
    for (const char* column : {"id", "owner_id", "legs", "neutered", "weight"})
      EXPECT_FALSE(index.holds_zero_or_one("pet", column)) << column;
  }
}

// A text column that keeps an empty text (or blanks alone) where nothing
// was given is marked; one whose missing values are NULL alone, or whose
// texts all hold a letter, is not. The marks survive the serialised form.
TEST(ValueIndexEmptyTexts, MarkedOnlyWhereAnEmptyTextIsKept) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "kennel.db").string();
  schematest::run_sql(url, {
      "CREATE TABLE walker (id INTEGER PRIMARY KEY, walker_name TEXT, mobile TEXT, pager TEXT, notes TEXT,"
      " badge TEXT)",
      "INSERT INTO walker VALUES (1, 'Ines', '', NULL, 'calm', 'B1'), (2, 'Omar', '0611', NULL, '  ', 'B2'),"
      " (3, 'Lee', NULL, NULL, 'late', NULL)",
  });
  const Indexed got = index_of(url);
  for (const ValueIndex& index : {*got.index, ValueIndex::deserialize(got.index->serialize())}) {
    EXPECT_TRUE(index.holds_empty_texts("walker", "mobile"));
    EXPECT_TRUE(index.holds_empty_texts("walker", "notes"));
    for (const char* column : {"walker_name", "pager", "badge", "id"})
      EXPECT_FALSE(index.holds_empty_texts("walker", column)) << column;
  }
}

// A reference whose rows name each record once at most (one badge per
// guard, some guards with none) is marked; one that names a record twice
// (two shifts of one guard) is not, nor is a column that refers to nothing,
// nor a reference whose rows are more than the index reads. The marks
// survive the serialised form and are found in any letter case.
TEST(ValueIndexReferencesOnce, MarkedOnlyWhereNoRecordIsNamedTwice) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "guards.db").string();
  schematest::run_sql(url, {
      "CREATE TABLE guard (id INTEGER PRIMARY KEY, full_name TEXT, post_no INTEGER)",
      "CREATE TABLE badge (id INTEGER PRIMARY KEY, guard_id INTEGER REFERENCES guard(id), colour TEXT)",
      "CREATE TABLE shift (id INTEGER PRIMARY KEY, guard_id INTEGER REFERENCES guard(id), day TEXT)",
      "CREATE TABLE patrol (id INTEGER PRIMARY KEY, guard_id INTEGER REFERENCES guard(id))",
      "INSERT INTO guard VALUES (1, 'Ona Beck', 7), (2, 'Ivo Marr', 7), (3, 'Lea Tosh', 9)",
      "INSERT INTO badge VALUES (1, 1, 'red'), (2, 3, 'blue'), (3, NULL, 'grey'), (4, NULL, 'grey')",
      "INSERT INTO shift VALUES (1, 1, 'Mon'), (2, 2, 'Tue'), (3, 1, 'Wed')",
      "INSERT INTO patrol VALUES (1, 1), (2, 2), (3, 3)",
  });
  ValueIndexCaps caps;
  caps.scan_rows = 3;
  const Indexed got = index_of(url, caps);
  for (const ValueIndex& index : {*got.index, ValueIndex::deserialize(got.index->serialize())}) {
    EXPECT_TRUE(index.refers_once("patrol", "guard_id"));
    EXPECT_TRUE(index.refers_once("PATROL", "Guard_Id"));
    EXPECT_FALSE(index.refers_once("shift", "guard_id")) << "guard 1 has two shifts";
    EXPECT_FALSE(index.refers_once("badge", "guard_id")) << "four rows, more than the three read";
    EXPECT_FALSE(index.refers_once("guard", "post_no")) << "no reference";
  }
  caps.scan_rows = 100;
  EXPECT_TRUE(index_of(url, caps).index->refers_once("badge", "guard_id")) << "rows without a guard name none";
}

// A reference of numbers kept as text that writes one number in two ways
// ("0002" beside "2") is marked; one that writes each number one way and an
// integer reference are not. The links are read from their names, as an
// export declares none. The marks survive the serialised form.
TEST(ValueIndexReferencesOfSeveralSpellings, MarkedWhereANumberIsWrittenTwoWays) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "crates.db").string();
  schematest::run_sql(url, {
      "CREATE TABLE lot (lot_no TEXT PRIMARY KEY, grower TEXT)",
      "CREATE TABLE crate (id INTEGER PRIMARY KEY, lot_no TEXT, kilos INTEGER)",
      "CREATE TABLE sample (id INTEGER PRIMARY KEY, lot_no TEXT)",
      "CREATE TABLE picker (id INTEGER PRIMARY KEY, crate_id INTEGER REFERENCES crate(id))",
      "INSERT INTO lot VALUES ('0001', 'Ona'), ('0002', 'Ivo')",
      "INSERT INTO crate VALUES (1, '0001', 12), (2, '2', 9), (3, '0002', 14)",
      "INSERT INTO sample VALUES (1, '0001'), (2, '0002'), (3, '0002')",
      "INSERT INTO picker VALUES (1, 1), (2, 2), (3, 2)",
  });
  const Indexed got = index_of(url);
  for (const ValueIndex& index : {*got.index, ValueIndex::deserialize(got.index->serialize())}) {
    EXPECT_TRUE(index.refers_in_several_spellings("crate", "lot_no"));
    EXPECT_TRUE(index.refers_in_several_spellings("CRATE", "Lot_No"));
    EXPECT_FALSE(index.refers_in_several_spellings("sample", "lot_no")) << "each number written one way";
    EXPECT_FALSE(index.refers_in_several_spellings("picker", "crate_id")) << "integers";
  }
}

// A reference one of whose rows names a record its table lacks (mooring 5,
// which no mooring row has) is marked; one whose rows name existing records
// or none is not. The marks survive the serialised form.
TEST(ValueIndexReferencesToAbsentRecords, MarkedWhereARowNamesNoRecord) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "harbour.db").string();
  schematest::run_sql(url, {
      "PRAGMA foreign_keys = OFF",
      "CREATE TABLE mooring (id INTEGER PRIMARY KEY, pier TEXT)",
      "CREATE TABLE boat (id INTEGER PRIMARY KEY, mooring_id INTEGER REFERENCES mooring(id), hull TEXT)",
      "CREATE TABLE buoy (id INTEGER PRIMARY KEY, mooring_id INTEGER REFERENCES mooring(id))",
      "INSERT INTO mooring VALUES (1, 'North'), (2, 'South')",
      "INSERT INTO boat VALUES (1, 1, 'oak'), (2, 5, 'steel'), (3, NULL, 'oak')",
      "INSERT INTO buoy VALUES (1, 1), (2, NULL), (3, 2)",
  });
  const Indexed got = index_of(url);
  for (const ValueIndex& index : {*got.index, ValueIndex::deserialize(got.index->serialize())}) {
    EXPECT_TRUE(index.refers_to_absent_records("boat", "mooring_id"));
    EXPECT_TRUE(index.refers_to_absent_records("BOAT", "Mooring_Id"));
    EXPECT_FALSE(index.refers_to_absent_records("buoy", "mooring_id")) << "every mooring named exists";
    EXPECT_FALSE(index.refers_to_absent_records("boat", "hull")) << "no reference";
  }
}

// A table whose rows repeat a pair of records (glazier 1 twice on pane 2),
// links or records of their own, marks both its references; one whose
// pairs stand once each does not. The marks survive the serialised form.
TEST(ValueIndexReferencesOfRepeatedPairs, MarkedWhereAPairStandsTwice) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "glazing.db").string();
  schematest::run_sql(url, {
      "CREATE TABLE glazier (id INTEGER PRIMARY KEY, full_name TEXT)",
      "CREATE TABLE pane (id INTEGER PRIMARY KEY, tint TEXT)",
      "CREATE TABLE fitting (glazier_id INTEGER REFERENCES glazier(id), pane_id INTEGER REFERENCES pane(id))",
      "CREATE TABLE survey (glazier_id INTEGER REFERENCES glazier(id), pane_id INTEGER REFERENCES pane(id))",
      "CREATE TABLE invoice (id INTEGER PRIMARY KEY, glazier_id INTEGER REFERENCES glazier(id), pane_id INTEGER "
      "REFERENCES pane(id))",
      "INSERT INTO glazier VALUES (1, 'Ona Beck'), (2, 'Ivo Marr')",
      "INSERT INTO pane VALUES (1, 'clear'), (2, 'amber')",
      "INSERT INTO fitting VALUES (1, 1), (1, 2), (1, 2), (2, 1)",
      "INSERT INTO survey VALUES (1, 1), (1, 2), (2, 1), (2, NULL), (2, NULL)",
      "INSERT INTO invoice VALUES (1, 1, 2), (2, 1, 2)",
  });
  const Indexed got = index_of(url);
  for (const ValueIndex& index : {*got.index, ValueIndex::deserialize(got.index->serialize())}) {
    EXPECT_TRUE(index.repeats_pair("fitting", "glazier_id", "pane_id"));
    EXPECT_TRUE(index.repeats_pair("FITTING", "Pane_Id", "Glazier_Id"));
    EXPECT_FALSE(index.repeats_pair("survey", "glazier_id", "pane_id")) << "each pair once, rows without a pane aside";
    EXPECT_TRUE(index.repeats_pair("invoice", "glazier_id", "pane_id")) << "records of their own repeat a pair too";
    EXPECT_FALSE(index.repeats_pair("fitting", "glazier_id", "glazier_id")) << "no pair";
  }
}

// Bad input: a table of a million rows, names in other scripts, a database of
// numbers only. The index keeps its caps and says what it did.
TEST(ValueIndexBadInput, MillionRowsOtherScriptsAndNoText) {
  testsupport::TempDir dir;
  const std::string url = "sqlite:///" + (dir.path() / "big.db").string();
  schematest::run_sql(url, {
      "CREATE TABLE \"заказ\" (\"номер\" INTEGER PRIMARY KEY, \"город\" TEXT, \"код\" TEXT)",
      "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n LIMIT 1000000) "
      "INSERT INTO \"заказ\" SELECT x, CASE x % 3 WHEN 0 THEN 'Москва' WHEN 1 THEN '東京' ELSE 'Lima' END, "
      "'k' || x FROM n",
      "CREATE TABLE measure (id INTEGER PRIMARY KEY, reading REAL, taken INTEGER)",
      "INSERT INTO measure VALUES (1, 2.5, 3)",
  });
  ValueIndexCaps caps;
  caps.scan_rows = 50000;
  caps.max_distinct_per_column = 100;
  const Indexed got = index_of(url, caps);
  EXPECT_EQ(got.schema.entity_types.rows(), 2u);
  const ValueIndex& index = *got.index;
  ASSERT_EQ(index.find("москва").size(), 1u);
  EXPECT_EQ(index.find("東京").size(), 1u);
  // "код" holds a million distinct values: more than the cap, left out.
  EXPECT_EQ(index.stats.columns_indexed, 1u);
  EXPECT_EQ(index.stats.columns_skipped, 1u);
  EXPECT_LE(index.size(), 3u);
  EXPECT_GT(index.stats.build_ms, 0);
}

}  // namespace
