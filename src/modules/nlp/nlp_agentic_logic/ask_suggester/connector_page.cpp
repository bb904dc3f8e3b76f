// The "connector_data" panel of a connector's page: asks about one table of
// the connector's own database, drawn at random.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_frame.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_generators.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {
namespace {

using suggestion_entities::_ConnectorEntity;
using suggestion_entities::EntityPtr;

// The distinct table names of the schema, in order, kept to the scope when
// one is given.
std::vector<std::string> candidate_tables(const Frame& entity_types, const std::optional<std::vector<std::string>>& scope) {
  std::vector<std::string> names;
  for (const Value& v : entity_types.column("ENTITY_TYPE_NAME")) {
    // Missing names are passed over, and a name not stored as text is turned into text first, so
    // the comparisons below work on strings.
    if (is_missing(v)) continue;
    std::string name = v.is_text() ? v.as_text() : compat::py_str(v);
    // A repeated name is kept once, at its first place, which gives each table the same weight in
    // the later draw by index.
    if (std::find(names.begin(), names.end(), name) != names.end()) continue;
    // An empty scope counts as no scope and keeps every table. Otherwise the match is exact: names
    // orders, items, orders with the scope {items} give just items.
    if (scope && !scope->empty() && std::find(scope->begin(), scope->end(), name) == scope->end()) continue;
    names.push_back(std::move(name));
  }
  return names;
}

// Joins the labels with commas, so {a, b} becomes "a, b". An empty list gives "(none)", so the
// prompt's placeholder is filled with a word rather than left blank.
std::string labels_or_none(const std::vector<std::string>& labels) {
  std::string out;
  for (const auto& l : labels) out += (out.empty() ? "" : ", ") + l;
  return out.empty() ? "(none)" : out;
}

}  // namespace

Suggestions generate_dbconnector_show_data_suggestions(const hostkit::Record& connector,
                                                       const std::optional<std::vector<std::string>>& table_scope,
                                                       hostkit::Session&, const PageOptions& options) {
  const auto config = data_substrate::pn_obtain_config();
  // Both switches are read before the schema is loaded, so a panel that is turned off costs no
  // introspection of the connector's database.
  if (!panel_enabled(*config)) return {};
  if (!config->getboolean("nlp", "ask_suggester_include_dbconnectors", true)) return {};
  // Held by shared pointer because the entity built below takes aliasing pointers to frames inside
  // this object: each one keeps the whole schema alive for as long as the entity exists.
  schema_loader::SchemaPtr schema;
  try {
    schema = schema_loader::schema_loader_data_model_from_db_cached(connector);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("ask_suggester.generate_dbconnector_show_data_suggestions: could not introspect connector: ") +
                           e.what());
    return {};
  }
  if (!schema || schema->entity_types.rows() == 0) return {};
  const auto names = candidate_tables(schema->entity_types, table_scope);
  // Must come before the draw: with no names there is no valid index to pick.
  if (names.empty()) return {};
  // The entities share the cached schema's frames.
  const EntityPtr entity = std::make_shared<_ConnectorEntity>(
      names[random_index(names.size())], std::shared_ptr<const Frame>(schema, &schema->entity_types),
      std::shared_ptr<const Frame>(schema, &schema->entity_attributes), std::shared_ptr<const Frame>(schema, &schema->relations));

  const PageRun run = start_page_run(*config, options);
  Suggestions result;
  // With no share for the model, the labels are not gathered and no prompt is built.
  if (run.shares.llm > 0) {
    PlaceholderValues v;
    v["llm_share"] = std::to_string(run.shares.llm);
    v["entity_label"] = entity->label(run.locale);
    std::vector<std::string> related, fields;
    for (const auto& r : entity->related_entities()) related.push_back(r->label(run.locale));
    for (const auto& f : entity->categorical_fields()) fields.push_back(f.label(run.locale));
    for (const auto& f : entity->numeric_fields()) fields.push_back(f.label(run.locale));
    v["related_labels"] = labels_or_none(related);
    v["field_labels"] = labels_or_none(fields);
    v["language"] = language_name(run.locale);
    add_llm_suggestions(result, run, page_prompt(run.locale, fill_placeholders(connector_page_block(), v)), true,
                        "generate_dbconnector_show_data_suggestions");
  }
  // The callback hands back the same entity at each call, so these suggestions stay on the table
  // the prompt was about.
  add_llm_free_suggestions(result, run, [&] { return suggestion_entities::ModelOrEntity(entity); });
  return result;
}

}  // namespace zembrota::ask_suggester
