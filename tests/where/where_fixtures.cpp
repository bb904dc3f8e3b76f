/*
 * Supplies the WHERE clause tests with fixed inputs: one reference moment, and a demo schema and
 * word table that are built on first use and then shared. condition_of draws on all three to turn
 * a short case into a full request and hands back the composed condition with its text.
 * DemoDatabase points the host's engine at a temporary file, so that SQL can be run there through
 * scalar and rows.
 */
#include "where_fixtures.h"

#include <chrono>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "support/demo_database.h"

namespace wheretest {

using namespace std::chrono;

hostkit::DateTime reference_now() {
  return hostkit::DateTime{local_days{year{2026} / December / 16}.time_since_epoch() + hours{15} + minutes{4}};
}

const zembrota::schema_loader::DataSchema& demo_schema() {
  // Models are registered before the schema is loaded. The static pointer keeps the tables alive
  // between calls, which condition_of relies on when it passes their addresses.
  static const zembrota::schema_loader::SchemaPtr schema = [] {
    hostkit::host_models();
    hostkit::demo::register_demo_models();
    return zembrota::schema_loader::schema_loader_data_model_in_memory_db_for_locale("en");
  }();
  return *schema;
}

SynonymsTable vocabulary() {
  // The synonym column holds the word as an ask writes it, the first column the term it is read
  // as: after and since both become later.
  static const SynonymsTable table = std::make_shared<const Frame>(zembrota::schema_loader::parse_synonyms_csv(
      R"(term,synonym,keyword_type,interpretation
larger,larger,comparison_operand,
larger,greater,comparison_operand,
later,later,comparison_operand,
later,after,comparison_operand,
later,since,comparison_operand,
smaller,smaller,comparison_operand,
smaller,less,comparison_operand,
earlier,earlier,comparison_operand,
earlier,before,comparison_operand,
equal,equal,comparison_operand,
like,like,comparison_operand,
like,containing,comparison_operand,
starts_with,starts with,comparison_operand,
ends_with,ends with,comparison_operand,
and,and,conjunction_operand,
and,y,conjunction_operand,
or,or,conjunction_operand,
not,not,object_modifier,
not,no,object_modifier,
descending,descending,order_type,
today,today,special_date_operand,
yesterday,yesterday,special_date_operand,
tomorrow,tomorrow,special_date_operand,
limit,top,limit_operand,
their,my,possessive_pronoun,
group,group,group_type,
group,agrupa,group_type,
avg,average,attribute_aggregate_modifier,
)",
      "where-test"));
  return table;
}

DemoDatabase::DemoDatabase() {
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  // Has to come before get_engine(), so that the demo data is ensured in the temporary file. dir_
  // already exists here, as members are built before the constructor's body.
  hostkit::db::configure_host_database("sqlite:///" + (dir_.path() / "demo.db").string());
  testsupport::copy_demo_database(dir_.path() / "demo.db");
  hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
}

// The setting is replaced while dir_ still exists, since members are destroyed after this body.
DemoDatabase::~DemoDatabase() { hostkit::db::configure_host_database(""); }

std::string DemoDatabase::scalar(const std::string& sql) const {
  auto connection = hostkit::db::get_engine()->connect();
  const auto result = connection->execute(sql);
  if (result.rows.empty() || result.rows[0].empty()) return "none";
  const hostkit::Value& v = result.rows[0][0];
  return v.is_text() ? v.as_text() : zembrota::compat::py_str(v);
}

// Counts the rows that come back, so a SELECT COUNT(*) gives 1 here; its value is read with
// scalar().
long long DemoDatabase::rows(const std::string& sql) const {
  auto connection = hostkit::db::get_engine()->connect();
  return static_cast<long long>(connection->execute(sql).rows.size());
}

AttributeCondition condition_of(const ConditionCase& c) {
  const auto& schema = demo_schema();
  const std::string type = get_attribute_info(Value(c.attribute), Value(c.subject), schema.entity_attributes).attribute_type;
  AttributeCondition out = compose_where_clause_attribute_expression_condition({
      .schema_subject_name = c.subject,
      .schema_subject_var_name = "X",
      .schema_entity_type_name = c.attribute,
      .attribute_type = type,
      .schema_attribute_modifiers = new_modifier_list(c.groups),
      .where_clause_elements_added_count = c.count,
      .schema_entity_types = &schema.entity_types,
      .schema_entity_attributes = &schema.entity_attributes,
      .locale = c.locale,
      .synonyms_df = vocabulary(),
      .executable_command_type = c.command_type,
      .sql_dialect = c.dialect,
      .now = reference_now(),
      .stores_whole = c.stores_whole,
      .quoted = c.quoted,
      .read_as_a_verb = c.read_as_a_verb,
  });
  // Without a typed condition the text stays as composed; with one it is written anew in the
  // case's dialect.
  if (out.condition) out.where_clause_expression_condition = query::condition_text(*out.condition, c.dialect);
  return out;
}

}  // namespace wheretest
