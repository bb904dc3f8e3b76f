// References read from column names, on catalogues built here: the tables a
// column may name are found through an index of the tables' words, so the
// result is held against the plain reading of the rule (every column against
// every table), on names that try each plural form, abbreviations, shared
// first words, words with "id", columns spelt as another table's key,
// several tables one column could name, and key types that do not match.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/reflection_keys.h"

using namespace zembrota::schema_loader;
using detail::CatalogColumn;
using detail::CatalogForeignKey;
using detail::CatalogTable;
using detail::DatabaseCatalog;

namespace {

// ---------------------------------------------------------------- the rule, read plainly

bool same_noun(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const std::string& shorter = a.size() < b.size() ? a : b;
  const std::string& longer = a.size() < b.size() ? b : a;
  if (longer == shorter + "s" || longer == shorter + "es") return true;
  return shorter.size() > 1 && shorter.back() == 'y' && longer == shorter.substr(0, shorter.size() - 1) + "ies";
}

bool same_nouns(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_noun(a[i], b[i])) return false;
  return true;
}

bool names(const std::string& column, const std::string& table) {
  const auto c = read_name(column).words, t = read_name(table).words;
  if (c.empty() || t.empty()) return false;
  if (c.back().back() == 's' && c.back().size() >= t.back().size()) return false;
  auto with_id = t;
  with_id.push_back("id");
  return same_nouns(c, t) || same_nouns(c, with_id);
}

bool is_number(const std::string& type) { return type.find("INT") != std::string::npos; }

bool same_spelling(std::string a, std::string b) {
  for (std::string* s : {&a, &b})
    std::transform(s->begin(), s->end(), s->begin(), [](unsigned char c) { return std::tolower(c); });
  return a == b;
}

std::vector<std::string> plain_reading(const DatabaseCatalog& catalog) {
  std::vector<std::string> links;
  for (const CatalogTable& table : catalog.tables) {
    for (const CatalogColumn& column : table.columns) {
      if (table.primary_key && table.primary_key->size() == 1 && table.primary_key->front() == column.name) continue;
      bool declared = false;
      for (const auto& key : table.foreign_keys)
        for (const auto& c : key.constrained_columns) declared = declared || c == column.name;
      if (declared) continue;
      std::vector<std::string> found;
      for (const CatalogTable& other : catalog.tables) {
        if (other.name == table.name || !names(column.name, other.name)) continue;
        if (!other.primary_key || other.primary_key->size() != 1) continue;
        for (const CatalogColumn& key : other.columns)
          if (key.name == other.primary_key->front() &&
              (is_number(key.type) == is_number(column.type) || same_spelling(key.name, column.name)))
            found.push_back(other.name);
      }
      if (found.size() == 1) {
        links.push_back(table.name + "." + column.name + " -> " + found.front());
        continue;
      }
      // else spelt as the one key of one other table, a name of two words or more
      if (read_name(column.name).words.size() < 2) continue;
      std::vector<std::string> keyed_alike;
      for (const CatalogTable& other : catalog.tables)
        if (other.name != table.name && other.primary_key && other.primary_key->size() == 1 &&
            same_spelling(other.primary_key->front(), column.name))
          keyed_alike.push_back(other.name);
      if (keyed_alike.size() == 1) links.push_back(table.name + "." + column.name + " -> " + keyed_alike.front());
    }
  }
  return links;
}

std::vector<std::string> indexed_reading(const DatabaseCatalog& catalog) {
  std::vector<std::string> links;
  const DatabaseCatalog read = detail::with_inferred_foreign_keys(catalog);
  for (const CatalogTable& table : read.tables)
    for (const CatalogForeignKey& key : table.foreign_keys)
      if (key.name.rfind("inferred_", 0) == 0)
        links.push_back(table.name + "." + key.constrained_columns.front() + " -> " + key.referred_table);
  return links;
}

// ---------------------------------------------------------------- catalogues

CatalogTable table(const std::string& name, const std::string& key, const std::string& key_type,
                   const std::vector<std::pair<std::string, std::string>>& columns) {
  CatalogTable t{name, std::nullopt, {}, std::vector<std::string>{key}, {}};
  t.columns.push_back({key, key_type, std::nullopt, std::nullopt});
  for (const auto& [column, type] : columns) t.columns.push_back({column, type, std::nullopt, std::nullopt});
  return t;
}

// A table that declares no key (an empty key list, as a driver reports it).
CatalogTable keyless_typed(const std::string& name, const std::vector<std::pair<std::string, std::string>>& columns) {
  CatalogTable t{name, std::nullopt, {}, std::vector<std::string>{}, {}};
  for (const auto& [column, type] : columns) t.columns.push_back({column, type, std::nullopt, std::nullopt});
  return t;
}

// The same, its columns all of numbers.
CatalogTable keyless(const std::string& name, const std::vector<std::string>& columns) {
  std::vector<std::pair<std::string, std::string>> typed;
  for (const std::string& column : columns) typed.emplace_back(column, "INTEGER");
  return keyless_typed(name, typed);
}

// Tables whose names try the plural forms (-s, -es, -ies), abbreviations
// ("cust"), names of two words sharing a first word, a table named in the
// singular beside one in the plural, and a key of text.
DatabaseCatalog tricky_catalogue() {
  DatabaseCatalog c;
  c.tables.push_back(table("boxes", "id", "INTEGER", {{"box", "INTEGER"}, {"crate_id", "INTEGER"}}));
  c.tables.push_back(table("crate", "id", "INTEGER", {{"boxes", "INTEGER"}, {"ferry_id", "INTEGER"}}));
  c.tables.push_back(table("ferries", "ferry_no", "INTEGER", {{"harbour", "TEXT"}, {"cust_id", "INTEGER"}}));
  c.tables.push_back(table("customers", "id", "INTEGER", {{"ferry", "INTEGER"}, {"harbour_id", "INTEGER"}}));
  c.tables.push_back(table("harbours", "code", "VARCHAR(8)", {{"box_id", "INTEGER"}, {"customer_id", "INTEGER"}}));
  c.tables.push_back(table("ticket_lines", "id", "INTEGER", {{"ticket", "INTEGER"}, {"ticket_line", "INTEGER"}}));
  c.tables.push_back(table("ticket_kinds", "id", "INTEGER", {{"ticket_line_id", "INTEGER"}, {"TicketKind", "INTEGER"}}));
  c.tables.push_back(table("tickets", "id", "INTEGER", {{"ticket_kind_id", "INTEGER"}, {"harbours", "INTEGER"}}));
  c.tables.push_back(table("ticket", "id", "INTEGER", {{"customer", "INTEGER"}, {"crates_id", "INTEGER"}}));
  c.tables.push_back(table("s", "id", "INTEGER", {{"s_id", "INTEGER"}, {"id", "INTEGER"}}));
  c.tables.push_back(table("y", "id", "INTEGER", {{"ies", "INTEGER"}, {"y_id", "INTEGER"}}));
  CatalogTable declared = table("manifests", "id", "INTEGER", {{"crate_id", "INTEGER"}, {"harbour", "VARCHAR(8)"}});
  declared.foreign_keys.push_back({"fk", {"crate_id"}, "boxes", {"id"}});
  c.tables.push_back(declared);
  CatalogTable two_keys = table("voyages", "id", "INTEGER", {{"ferry_id", "INTEGER"}, {"manifest_id", "INTEGER"}});
  two_keys.primary_key = std::vector<std::string>{"id", "ferry_id"};
  c.tables.push_back(two_keys);
  c.tables.push_back(table("companies", "id", "INTEGER", {{"voyage_id", "INTEGER"}, {"company", "INTEGER"}}));
  c.tables.push_back(table("company_ships", "id", "INTEGER", {{"company_id", "INTEGER"}, {"co_id", "INTEGER"}}));
  // a text column spelt as the number that keys the table it names
  c.tables.push_back(table("skipper", "Skipper_ID", "INTEGER", {{"Crate_ID", "TEXT"}}));
  c.tables.push_back(table("berths", "id", "INTEGER", {{"SKIPPER_ID", "TEXT"}, {"ferry_no", "TEXT"}}));
  return c;
}

// Many tables of one shape: each points to the one before by "<name>_id" and
// to another by its bare name; words repeat as first words of others.
DatabaseCatalog generated_catalogue(int tables) {
  const std::vector<std::string> nouns = {"ferry", "box", "harbour", "crate", "company", "ticket", "berth", "dock"};
  auto name = [&](int i) { return nouns[i % nouns.size()] + "_" + nouns[(i / nouns.size()) % nouns.size()] + std::string(i / 64, 'x'); };
  DatabaseCatalog c;
  for (int i = 0; i < tables; ++i)
    c.tables.push_back(table(name(i) + (i % 3 ? "s" : ""), "id", i % 5 ? "INTEGER" : "TEXT",
                             {{name((i + tables - 1) % tables) + "_id", "INTEGER"},
                              {name((i * 7 + 3) % tables), "INTEGER"},
                              {nouns[i % nouns.size()], "INTEGER"},
                              {"name", "TEXT"}}));
  return c;
}

}  // namespace

TEST(InferredKeys, TheIndexReadsWhatEveryColumnAgainstEveryTableReads) {
  struct Case {
    const char* what;
    DatabaseCatalog catalogue;
  };
  const std::vector<Case> cases = {{"plural forms, abbreviations, shared first words", tricky_catalogue()},
                                   {"200 generated tables", generated_catalogue(200)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto expected = plain_reading(c.catalogue);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(indexed_reading(c.catalogue), expected);
  }
}

TEST(InferredKeys, ReadingsOfTheTrickyCatalogue) {
  const auto links = indexed_reading(tricky_catalogue());
  auto has = [&](const std::string& link) { return std::find(links.begin(), links.end(), link) != links.end(); };
  EXPECT_TRUE(has("crate.ferry_id -> ferries"));        // -ies
  EXPECT_TRUE(has("harbours.box_id -> boxes"));         // -es
  EXPECT_TRUE(has("ferries.cust_id -> customers"));     // an abbreviation
  EXPECT_TRUE(has("tickets.ticket_kind_id -> ticket_kinds"));
  EXPECT_FALSE(has("crate.boxes -> boxes"));            // a plural column counts
  EXPECT_FALSE(has("customers.harbour_id -> harbours"));  // a text key
  EXPECT_FALSE(has("ticket_lines.ticket -> tickets"));  // "tickets" or "ticket"
  EXPECT_FALSE(has("manifests.crate_id -> crate"));     // declared
  EXPECT_FALSE(has("companies.voyage_id -> voyages"));  // keyed by two columns
  EXPECT_TRUE(has("berths.SKIPPER_ID -> skipper"));     // spelt as the key, a text
  EXPECT_FALSE(has("skipper.Crate_ID -> crate"));       // a text, the key "id" a number
  EXPECT_TRUE(has("berths.ferry_no -> ferries"));       // spelt as the key of the table, no name of it
}

// A declared reference from a column of names to a key is no reference: the
// column it is dropped from may still be read as one from its name, and the
// tables are then joined by the columns that hold the same records.
TEST(DeclaredKeys, AColumnOfNamesDeclaredToReferToAKeyIsDropped) {
  DatabaseCatalog c;
  c.tables.push_back(table("founder", "Founder_ID", "INT", {{"Person_ID", "TEXT"}, {"Stake", "REAL"}}));
  CatalogTable person = table("person", "Person_ID", "INT", {{"Name", "INT"}, {"Owner_Name", "TEXT"}});
  person.foreign_keys.push_back({"fk_name", {"Name"}, "founder", {"Founder_ID"}});
  person.foreign_keys.push_back({"fk_owner", {"Owner_Name"}, "founder", {"Person_Name"}});
  c.tables.push_back(person);
  CatalogTable stake = table("stake", "id", "INT", {{"founder_id", "INT"}});
  stake.foreign_keys.push_back({"fk_founder", {"founder_id"}, "founder", {"Founder_ID"}});
  c.tables.push_back(stake);

  const DatabaseCatalog read = detail::with_inferred_foreign_keys(detail::without_contradicted_keys(c));
  std::vector<std::string> links;
  for (const CatalogTable& t : read.tables)
    for (const CatalogForeignKey& key : t.foreign_keys)
      links.push_back(t.name + "." + key.constrained_columns.front() + " -> " + key.referred_table + "." +
                      key.referred_columns.front());
  EXPECT_EQ(links, (std::vector<std::string>{"founder.Person_ID -> person.Person_ID",
                                             "person.Owner_Name -> founder.Person_Name",
                                             "stake.founder_id -> founder.Founder_ID"}));
}

// A table that declares no key is keyed by a first column named after it
// and "id", written out or short ("HIVE_ID" of HIVE, "INSP_ID" of
// INSPECTOR, "SPC_ID" of SPECIES): the columns spelt alike elsewhere refer
// to it. The first column of a link table names another table, so it keys
// nothing, and a keyless table whose first column is named otherwise stays
// unkeyed.
TEST(InferredKeys, AKeylessTableIsKeyedByAFirstColumnNamedAfterIt) {
  DatabaseCatalog c;
  c.tables.push_back(keyless("INSPECTOR", {"INSP_ID", "INSP_NAME"}));
  c.tables.push_back(keyless("HIVE", {"HIVE_ID", "APIARY_CD"}));
  c.tables.push_back(keyless("HARVEST", {"INSP_ID", "HIVE_ID", "HARVEST_KG"}));
  c.tables.push_back(keyless("VISIT", {"VISIT_DT", "INSP_ID", "HIVE_ID"}));
  c.tables.push_back(keyless("SWARM", {"CAUGHT_ON", "SWARM_ID", "HIVE_ID"}));
  c.tables.push_back(keyless("queen_bee", {"queen_bee_id", "SWARM_ID"}));
  c.tables.push_back(keyless("SPECIES", {"SPC_ID", "COMMON_NAME"}));
  c.tables.push_back(keyless("STATION", {"SRC_ID", "STATION_NAME"}));
  c.tables.push_back(keyless("NEST", {"NEST_DT", "SPC_ID", "SRC_ID"}));

  const auto links = indexed_reading(c);
  auto has = [&](const std::string& link) { return std::find(links.begin(), links.end(), link) != links.end(); };
  struct Case {
    const char* link;
    bool read;
  } cases[] = {
      {"HARVEST.INSP_ID -> INSPECTOR", true},  // a short form of the table's name
      {"HARVEST.HIVE_ID -> HIVE", true},       // the table's name itself
      {"VISIT.INSP_ID -> INSPECTOR", true},    // a first column of no id keys nothing
      {"VISIT.HIVE_ID -> HIVE", true},
      {"INSPECTOR.INSP_ID -> HARVEST", false},  // the link's first column names another table
      {"HIVE.HIVE_ID -> HARVEST", false},
      {"queen_bee.SWARM_ID -> SWARM", false},  // its id is no first column
      {"HARVEST.HIVE_ID -> queen_bee", false},
      {"NEST.SPC_ID -> SPECIES", true},   // the name written with letters left out
      {"NEST.SRC_ID -> STATION", false},  // letters the name does not hold
  };
  for (const Case& k : cases) EXPECT_EQ(has(k.link), k.read) << k.link;
}

// The key a keyless table is read with becomes its key: its records are told
// apart by it wherever a declared key would tell them apart (a grouping of
// two brewers of one name). A declared key, one column or several, stays as
// declared; a table whose first column is no id of its own stays unkeyed.
TEST(InferredKeys, AKeylessTableTakesTheKeyItIsReadWith) {
  DatabaseCatalog c;
  c.tables.push_back(keyless("BREWER", {"BREWER_ID", "BREWER_NAME"}));
  c.tables.push_back(keyless("Climber", {"ClimberId", "Nickname"}));
  c.tables.push_back(keyless("slope", {"slp_id", "slope_nm"}));
  c.tables.push_back(keyless("BATCH_TASTING", {"BREWER_ID", "BATCH_NO", "SCORE"}));
  c.tables.push_back(keyless("ascent_log", {"logged_on", "ClimberId"}));
  c.tables.push_back(table("tank", "tank_code", "TEXT", {{"tank_id", "INTEGER"}}));
  CatalogTable two_keys = table("rota", "rota_id", "INTEGER", {{"BREWER_ID", "INTEGER"}});
  two_keys.primary_key = std::vector<std::string>{"rota_id", "BREWER_ID"};
  c.tables.push_back(two_keys);
  CatalogTable unknown = keyless("grade", {"grade_id", "label"});
  unknown.primary_key.reset();  // a driver that tells no keys
  c.tables.push_back(unknown);

  const DatabaseCatalog read = detail::with_keys_named_after_their_tables(c);
  struct Case {
    const char* table;
    std::vector<std::string> key;
  } cases[] = {
      {"BREWER", {"BREWER_ID"}},                  // its name and "id"
      {"Climber", {"ClimberId"}},                 // one word of CamelCase
      {"slope", {"slp_id"}},                      // its name written short
      {"BATCH_TASTING", {}},                      // its first column names another table
      {"ascent_log", {}},                         // its first column is no id
      {"tank", {"tank_code"}},                    // declared: kept over the column named after it
      {"rota", {"rota_id", "BREWER_ID"}},         // declared of two columns
      {"grade", {"grade_id"}},                    // no keys told at all
  };
  for (const Case& k : cases) {
    const auto t = std::find_if(read.tables.begin(), read.tables.end(), [&](const CatalogTable& x) { return x.name == k.table; });
    ASSERT_NE(t, read.tables.end()) << k.table;
    EXPECT_EQ(t->primary_key.value_or(std::vector<std::string>{}), k.key) << k.table;
  }
}

// A column naming another table after a word that says which of its records
// it holds ("first_depot_id", "FromDepot" beside "ToDepot") refers to that
// table's key; without "id" at its end it does only beside a sibling named
// for the same table after another word, and never to a key of another kind
// or to one of two tables named alike.
TEST(InferredKeys, AReferenceNamedForATableAfterAWordSayingWhichRecord) {
  DatabaseCatalog c;
  c.tables.push_back(keyless_typed("depots", {{"depot_id", "INTEGER"}, {"depot_name", "TEXT"}}));
  c.tables.push_back(keyless_typed("Player", {{"PlayerId", "INTEGER"}, {"PlayerName", "TEXT"}}));
  c.tables.push_back(keyless_typed("COURIER", {{"COURIER_ID", "INTEGER"}, {"HOME_DEPOT_ID", "INTEGER"}}));
  c.tables.push_back(keyless_typed("parcels", {{"parcel_id", "INTEGER"},
                                         {"from_depot", "INTEGER"},
                                         {"to_depot", "INTEGER"},
                                         {"last_courier", "INTEGER"},
                                         {"sender_depot_name", "TEXT"}}));
  c.tables.push_back(keyless_typed("Game", {{"GameId", "INTEGER"},
                                      {"WhitePlayer", "INTEGER"},
                                      {"BlackPlayer", "INTEGER"},
                                      {"BestPlayer", "TEXT"}}));
  c.tables.push_back(keyless_typed("wardens", {{"warden_id", "INTEGER"}, {"depot_note", "TEXT"}, {"main_depot", "TEXT"}}));
  c.tables.push_back(keyless_typed("ticket_kinds", {{"ticket_kind_id", "INTEGER"}}));
  c.tables.push_back(keyless_typed("sales_kinds", {{"sales_kind_id", "INTEGER"}}));
  c.tables.push_back(keyless_typed("kinds", {{"kind_id", "INTEGER"}}));
  c.tables.push_back(keyless_typed("refunds", {{"refund_id", "INTEGER"}, {"first_kind_id", "INTEGER"}}));

  const auto links = indexed_reading(c);
  auto has = [&](const std::string& link) { return std::find(links.begin(), links.end(), link) != links.end(); };
  struct Case {
    const char* link;
    bool read;
  } cases[] = {
      {"parcels.from_depot -> depots", true},  // two siblings name the depots after a word each
      {"parcels.to_depot -> depots", true},
      {"COURIER.HOME_DEPOT_ID -> depots", true},     // "id" at its end
      {"Game.WhitePlayer -> Player", true},          // CamelCase siblings
      {"Game.BlackPlayer -> Player", true},
      {"Game.BestPlayer -> Player", false},          // a text beside a key of numbers
      {"parcels.last_courier -> COURIER", false},    // no sibling and no "id"
      {"parcels.sender_depot_name -> depots", false},  // names, not a record
      {"wardens.main_depot -> depots", false},       // a text
      {"refunds.first_kind_id -> kinds", true},
      {"depots.depot_id -> depots", false},          // its own key
  };
  for (const Case& k : cases) EXPECT_EQ(has(k.link), k.read) << k.link;
}
