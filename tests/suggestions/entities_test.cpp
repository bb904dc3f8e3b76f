// The suggestion entity adapter: display labels of host models and connector
// names, the entity view over host models and connector tables (identity,
// relations, fields) and the connector model definitions.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "hostkit/models.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/connector_models.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/entities.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"

namespace zembrota::suggestion_entities {
namespace {

using nlohmann::ordered_json;

TEST(Humanisers, ModelNamesSplitAtCapitalsThatFollowNoCapital) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"OrderItem", "Order Item"}, {"HTTPServer", "HTTPServer"}, {"APIKeyStore", "APIKey Store"},
      {"Model2Name", "Model2 Name"}, {"Q3Report", "Q3 Report"},  {"myModel", "my Model"},
      {"Order_Item", "Order_ Item"}, {"ÉtatCivil", "État Civil"}, {"Order Item", "Order  Item"},
      {"", ""}};
  for (const auto& [name, humanised] : cases) EXPECT_EQ(_humanize_model_name(name), humanised) << name;
}

TEST(Humanisers, FieldNamesInTitleCase) {
  // Underscores turn into spaces one for one, so leading and doubled ones survive as spaces. A
  // letter after any non-letter is raised, even after a digit or an apostrophe, and the other
  // letters are lowered, hence "user_ID" to "User Id". The result can be longer than the input: a
  // leading ß becomes "Ss". The digraph ǆ takes its title form ǅ, not the full upper-case one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"start_date", "Start Date"}, {"user_ID", "User Id"}, {"created_at", "Created At"}, {"item2name", "Item2Name"},
      {"o'brien", "O'Brien"},       {"ALLCAPS", "Allcaps"}, {"_private", " Private"},     {"a__b", "A  B"},
      {"straße", "Straße"},         {"ǆungla", "ǅungla"}, {"ñandú_élite", "Ñandú Élite"}, {"ßa", "Ssa"}};
  for (const auto& [name, humanised] : cases) EXPECT_EQ(_humanize_field_name(name), humanised) << name;
  // Unlike the title casing above, only the first letter of the whole text is raised and all later
  // ones are lowered, so "Me" becomes "me".
  EXPECT_EQ(capitalized("show Me"), "Show me");
  EXPECT_EQ(capitalized("ñandú"), "Ñandú");
}

// Request threads humanise at the same time: each gets the same labels.
TEST(Humanisers, FieldNamesAlikeOnSeveralThreadsAtOnce) {
  std::vector<std::thread> threads;
  // The threads only count mismatches here, and the one assertion runs on the main thread after
  // they have ended.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&wrong] {
      for (int i = 0; i < 200; ++i)
        if (_humanize_field_name("ñandú_élite_ǆungla") != "Ñandú Élite ǅungla" || _humanize_field_name("start_date") != "Start Date")
          ++wrong;
    });
  // Joining comes first for two reasons: the count is final only then, and destroying a
  // std::thread that is still joinable ends the program.
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

TEST(DisplayLabels, TranslateTheHumanisedTextWithTheModelsOwnLabelsFirst) {
  hostkit::Model m;
  m.class_name = "WidgetOrder";
  m.table_name = "widget_order_labels_test";
  // Only Spanish labels are set, so the English lookup below has no label of the model's own and
  // shows the humanised class name.
  m.label_es = "Pedido de artilugio";
  hostkit::ColumnDef c;
  c.name = "ship_mode";
  c.label_es = "Modo de envío";
  m.columns = {hostkit::eid_column(), c};
  // The lookups below pass just a name, so the labels can be found only through the registry;
  // registration has to come before them.
  hostkit::register_model(m);
  EXPECT_EQ(_display_label("WidgetOrder", true, "es"), "Pedido de artilugio");
  EXPECT_EQ(_display_label("ship_mode", false, "es"), "Modo de envío");
  EXPECT_EQ(_display_label("WidgetOrder", true, "en"), "Widget Order");
  // The message catalogue serves what no model declares.
  EXPECT_EQ(_display_label("Keep", true, "es"), hostkit::translate("Keep", "es"));
  // Each rule applies to its kind only.
  EXPECT_EQ(_display_label("OrderItem", false, "en"), "Orderitem");
  // The flag picks the rule. As a model name "start_date" has no capital to split at and stays as
  // it is; as a field name it would become "Start Date".
  EXPECT_EQ(_display_label("start_date", true, "en"), "start_date");
}

TEST(ConnectorLabels, OwnTranslationElsePrettifiedName) {
  // The second item is the translated name. One that is missing, empty or identical to the raw
  // name counts as no translation, and the raw name is prettified: separators become spaces, the
  // first letter is raised and the rest lowered. The comparison is case-sensitive, so "film" for
  // "Film" is a real translation and is returned untouched.
  const std::vector<std::tuple<std::string, std::optional<std::string>, std::string>> cases = {
      {"order_id", "order_id", "Order id"},       {"order_id", std::nullopt, "Order id"},
      {"order_id", "", "Order id"},               {"OrderLine", "OrderLine", "Orderline"},
      {"customer-list", "customer-list", "Customer list"}, {"ID", "ID", "Id"},
      {"order_id", "Número de pedido", "Número de pedido"}, {"Film", "film", "film"}};
  for (const auto& [raw, locale_name, label] : cases) EXPECT_EQ(_connector_display_label(raw, locale_name), label) << raw;
  // The translated description wins if it has text, then the raw one. Two empty strings give no
  // value rather than an empty description.
  EXPECT_EQ(_connector_desc(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(_connector_desc("", ""), std::nullopt);
  EXPECT_EQ(_connector_desc("raw", ""), "raw");
  EXPECT_EQ(_connector_desc("raw", "traducida"), "traducida");
}

// ---------------------------------------------------------------- entities

const hostkit::Model& invoice_model() {
  // The static runs the registration once, however many tests call this. The explicit return type
  // matters: without it the lambda would return a copy of the model instead of the reference that
  // register_model gives.
  static const hostkit::Model& m = [] () -> const hostkit::Model& {
    hostkit::Model customer;
    customer.class_name = "EntCustomer";
    customer.table_name = "ent_customer";
    customer.columns = {hostkit::eid_column()};
    hostkit::register_model(customer);
    hostkit::Model invoice;
    invoice.class_name = "EntInvoice";
    invoice.table_name = "ent_invoice";
    auto col = [](const char* name, hostkit::ColumnKind kind, const char* fk = "") {
      hostkit::ColumnDef c;
      c.name = name;
      c.kind = kind;
      c.foreign_key = fk;
      return c;
    };
    // The columns cover the field rules: the key columns and the credential-like api_token must be
    // left out, a date counts as categorical, and both Integer and Real count as numeric. The
    // expected lists in the tests follow this order.
    invoice.columns = {hostkit::eid_column(),
                       col("customer_id", hostkit::ColumnKind::Integer, "ent_customer.eid"),
                       col("api_token", hostkit::ColumnKind::Text),
                       col("status", hostkit::ColumnKind::Text),
                       col("due_date", hostkit::ColumnKind::Date),
                       col("amount", hostkit::ColumnKind::Real),
                       col("lines", hostkit::ColumnKind::Integer)};
    return hostkit::register_model(invoice);
  }();
  return m;
}

std::vector<std::string> names(const std::vector<_FieldRef>& fields) {
  std::vector<std::string> out;
  // Order is kept, so comparing the result checks the sequence of the fields as well as their
  // presence.
  for (const auto& f : fields) out.push_back(f.name);
  return out;
}

TEST(HostModelEntities, WrappersOfOneClassAreOneElementAndEqualTheClass) {
  const hostkit::Model& invoice = invoice_model();
  const EntityPtr a = _as_identified_entity(invoice), b = _as_identified_entity(invoice);
  EXPECT_NE(a.get(), b.get());
  EXPECT_TRUE(*a == *b);
  EXPECT_TRUE(*a == invoice);
  EXPECT_TRUE(invoice == *b);
  EXPECT_EQ(a->hash(), b->hash());
  // The custom hash and equality look at the entities themselves. With the defaults for shared
  // pointers the set would compare addresses, and b would not be found.
  std::unordered_set<EntityPtr, EntityHash, EntityEqual> chosen = {a};
  EXPECT_TRUE(chosen.count(b));
  // Wrapping something already wrapped returns the same object, so callers may wrap without
  // checking first.
  EXPECT_EQ(_as_identified_entity(a).get(), a.get());
  EXPECT_EQ(_as_identified_entity(_as_identified_entity(a)).get(), a.get());
  EXPECT_EQ(a->repr(), "_HostModelEntity(EntInvoice)");
  EXPECT_EQ(a->raw_name(), "EntInvoice");
}

TEST(HostModelEntities, FieldsWithoutKeysOrCredentialsEachLabelledByItsOwnColumn) {
  const EntityPtr invoice = _as_identified_entity(invoice_model());
  EXPECT_EQ(names(invoice->categorical_fields()), (std::vector<std::string>{"status", "due_date"}));
  EXPECT_EQ(names(invoice->numeric_fields()), (std::vector<std::string>{"amount", "lines"}));
  const auto categorical = invoice->categorical_fields();
  // Two fields are checked because labels that all came from one column would still get one of
  // them right.
  EXPECT_EQ(categorical[0].label("en"), "Status");
  EXPECT_EQ(categorical[1].label("en"), "Due Date");
  std::vector<std::string> related;
  for (const auto& e : invoice->related_entities()) related.push_back(e->raw_name());
  EXPECT_EQ(related, (std::vector<std::string>{"EntCustomer"}));
}

// A connector schema: film -> language through two foreign keys, film -> film.
struct ConnectorFrames {
  // Each inner list is a column and each position a row. The second film row carries other values
  // on purpose: an entity's label must come from the first row. A default Value stands for a
  // missing cell, which is tested apart from an empty string.
  std::shared_ptr<const Frame> types = std::make_shared<const Frame>(Frame::from_columns(
      {{"ENTITY_TYPE_NAME", {"film", "language", "film", "actor"}},
       {"ENTITY_TYPE_NAME_LOCALE", {"Película", "language", "ignored", Value()}},
       {"ENTITY_TYPE_DESC", {"A film", Value(), "", ""}},
       {"ENTITY_TYPE_DESC_LOCALE", {"Una película", "", "", ""}}}));
  // Film has one row for each case: primary key, text, number, foreign key and credential-like
  // name. Actor has none.
  std::shared_ptr<const Frame> attributes = std::make_shared<const Frame>(Frame::from_columns(
      {{"ENTITY_TYPE_NAME", {"film", "film", "film", "film", "film", "language"}},
       {"ENTITY_ATTR_DB_NAME", {"film_id", "title", "length", "language_id", "access_token", "name"}},
       {"ENTITY_ATTR_NAME_LOCALE", {"film_id", "Título", "length", "language_id", "access_token", "name"}},
       {"ATTRIBUTE_TYPE_NAME", {"INTEGER", "VARCHAR(255)", "SMALLINT", "INTEGER", "TEXT", "CHAR(20)"}},
       {"ENTITY_ATTR_IS_PK", {true, false, false, false, false, false}},
       {"ENTITY_ATTR_IS_FK", {false, false, false, true, false, false}},
       {"ENTITY_ATTR_DESC", {Value(), "Its title", Value(), Value(), Value(), Value()}},
       {"ENTITY_ATTR_DESC_LOCALE", {Value(), "", Value(), Value(), Value(), Value()}}}));
  // Key columns are JSON arrays held as text. The third row has film as the object, which is what
  // produces a reverse relation for it.
  std::shared_ptr<const Frame> relations = std::make_shared<const Frame>(Frame::from_columns(
      {{"SUBJECT_ENTITY_TYPE_NAME", {"film", "film", "language", "film"}},
       {"SUBJECT_ENTITY_TYPE_COLUMNS", {"[\"language_id\"]", "[\"original_language_id\"]", "[\"language_id\"]", "[\"sequel_of\"]"}},
       {"ENTITY_RELATION_NAME", {"spoken_in", "originally_in", "spoken_in", "sequel"}},
       {"ENTITY_RELATION_NAME_LOCALE", {"spoken_in", "originally_in", "spoken_in", "sequel"}},
       {"OBJECT_ENTITY_TYPE_NAME", {"language", "language", "film", "film"}},
       {"OBJECT_ENTITY_TYPE_COLUMNS", {"[\"language_id\"]", "[\"language_id\"]", "[\"language_id\"]", "[\"film_id\"]"}}}));
  EntityPtr entity(const std::string& name) const {
    return std::make_shared<_ConnectorEntity>(name, types, attributes, relations);
  }
};

TEST(ConnectorEntities, LabelsRelationsAndFieldsFromTheFrames) {
  const ConnectorFrames f;
  const EntityPtr film = f.entity("film");
  EXPECT_EQ(film->label("es"), "Película");
  // The frames hold a single translated name, so the requested language makes no difference.
  EXPECT_EQ(film->label("en"), "Película");
  EXPECT_EQ(film->label(std::nullopt), "Película");
  EXPECT_EQ(f.entity("language")->label("en"), "Language");
  // A name found in no row is still accepted and gets a prettified label.
  EXPECT_EQ(f.entity("ghost_table")->label("en"), "Ghost table");
  EXPECT_EQ(film->repr(), "_ConnectorEntity(film)");
  std::vector<std::string> related;
  for (const auto& e : film->related_entities()) related.push_back(e->raw_name());
  EXPECT_EQ(related, (std::vector<std::string>{"language"})) << "once, never itself";
  EXPECT_EQ(names(film->categorical_fields()), (std::vector<std::string>{"title"}));
  EXPECT_EQ(names(film->numeric_fields()), (std::vector<std::string>{"length"}));
  EXPECT_EQ(film->categorical_fields()[0].label("es"), "Título");
  EXPECT_EQ(film->numeric_fields()[0].label("fr"), "Length");
  // Null frames behave like tables without rows.
  const EntityPtr empty = std::make_shared<_ConnectorEntity>("film", nullptr, nullptr, nullptr);
  EXPECT_TRUE(empty->related_entities().empty());
  EXPECT_TRUE(empty->categorical_fields().empty());
}

TEST(ConnectorEntities, IdentityIsTheTableNameAlone) {
  const ConnectorFrames f;
  const EntityPtr a = f.entity("film");
  const EntityPtr b = std::make_shared<_ConnectorEntity>("film", nullptr, nullptr, nullptr);
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(a->hash(), b->hash());
  hostkit::Model film_model;  // no table: it stays out of the databases other tests make
  film_model.class_name = "film";
  const hostkit::Model& registered = hostkit::register_model(film_model);
  // The kind of entity is part of its identity: a host model with the same name stays different,
  // wrapped or not.
  EXPECT_FALSE(*a == *_as_identified_entity(registered));
  EXPECT_FALSE(*a == registered);
}

TEST(ConnectorModelDefinitions, ModelsFieldsAndBothSidesOfEachRelation) {
  const ConnectorFrames f;
  const ordered_json defs = build_connector_model_defs(f.types.get(), f.attributes.get(), f.relations.get());
  ASSERT_EQ(defs.size(), 4u) << "a repeated name gives a repeated model";
  const ordered_json& film = defs[0];
  EXPECT_EQ(film["name"], "film");
  EXPECT_EQ(film["label"], "Película");
  EXPECT_EQ(film["description"], "Una película");
  ASSERT_EQ(film["fields"].size(), 5u) << "keys and credential-like names are listed";
  EXPECT_EQ(film["fields"][0], ordered_json::parse(R"({"key":"film_id","label":"Film id","type":"number","isPk":true,"description":null})"));
  // The empty translated description falls back to the raw one. Comparing ordered_json objects
  // also fixes the order of the keys.
  EXPECT_EQ(film["fields"][1], ordered_json::parse(R"({"key":"title","label":"Título","type":"string","isPk":false,"description":"Its title"})"));
  const ordered_json forward = ordered_json::parse(
      R"({"resource":"language","otherResource":"language","targetKey":"language_id","otherKey":"language_id","relationName":"spoken_in","label":"Spoken in"})");
  EXPECT_EQ(film["relations"][0], forward);
  EXPECT_EQ(film["relations"][1]["relationName"], "originally_in");
  EXPECT_EQ(film["relations"][2]["relationName"], "sequel") << "a relation to itself is listed once, forward";
  // Rows with film as subject come first, then those with film as object, marked by a suffix:
  // three forward and one reverse make four.
  EXPECT_EQ(film["relations"][3]["relationName"], "spoken_in_reverse");
  EXPECT_EQ(film["relations"][3]["resource"], "language");
  EXPECT_EQ(film["relations"].size(), 4u);
  EXPECT_EQ(defs[1]["label"], "Language");
  EXPECT_EQ(defs[1]["description"], nullptr);
  EXPECT_EQ(defs[3]["fields"], ordered_json::array());
  EXPECT_EQ(build_connector_model_defs(nullptr, f.attributes.get(), f.relations.get()), ordered_json::array());
  // The types frame lacks the attribute columns, and a missing column throws instead of reading as
  // blank.
  EXPECT_THROW(build_connector_model_defs(f.types.get(), f.types.get(), nullptr), std::out_of_range);
}

TEST(ConnectorModelDefinitions, FieldTypesOfReflectedDeclarations) {
  // Case and any size in parentheses are ignored. Matching on a mere prefix would fail here:
  // INTERVAL begins like INT but is a string, and DATETIME and TIMESTAMP must not end up as date
  // or time. Unknown or missing declarations become strings.
  const std::vector<std::pair<Value, std::string>> cases = {
      {"BOOLEAN", "boolean"},       {"bool", "boolean"},  {"TIMESTAMP WITHOUT TIME ZONE", "datetime"},
      {"DATETIME(6)", "datetime"},  {"DateTime", "datetime"}, {"DATE", "date"},   {"time without time zone", "time"},
      {"NUMERIC(10, 2)", "number"}, {"BIGINT", "number"}, {"double precision", "number"}, {"Float", "number"},
      {"VARCHAR(40)", "string"},    {"ENUM('a','b')", "string"}, {"UUID", "string"}, {"JSON", "string"},
      {"INTERVAL", "string"},       {Value(), "string"}};
  for (const auto& [declared, type] : cases) EXPECT_EQ(_map_connector_field_type(declared), type) << declared.to_text();
}

}  // namespace
}  // namespace zembrota::suggestion_entities
