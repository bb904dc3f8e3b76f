/*
 * Cuts three schema tables down to the rows whose entity type names belong to allowed modules. A
 * map from module id to the names of its models is built by walking the registered models and is
 * kept in a process-wide cache behind one mutex. The filter unites the names of the allowed
 * modules, makes a keep mask for each table and filters the table by it. The listing of class
 * names walks the models itself and does not touch the cache.
 */
#include "modules/nlp/base/scope_resolver/schema_filter.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"

#include <chrono>
#include <mutex>
#include <set>

#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::scope_resolver {
namespace {

constexpr double _MODULE_TO_MODELS_TTL_SECONDS = 60;

std::mutex& cache_mutex() {
  static std::mutex mutex;
  return mutex;
}

struct Cache {
  double expiry = 0;
  std::shared_ptr<const ModuleToModelsMap> map;
};
Cache& module_to_models_cache() {
  static Cache cache;
  return cache;
}

double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One flag per row, true only for a text cell found among the allowed names, so null and other
// non-text cells drop their row.
std::vector<bool> mask_of(const Frame& table, const char* column, const std::set<std::string>& allowed) {
  const auto& cells = table.column(column);
  std::vector<bool> keep(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) keep[i] = cells[i].is_text() && allowed.count(cells[i].as_text());
  return keep;
}

}  // namespace

std::shared_ptr<const ModuleToModelsMap> build_module_to_models_map(bool force_refresh) {
  const double now = monotonic_seconds();
  {
    std::lock_guard lock(cache_mutex());
    const Cache& cache = module_to_models_cache();
    // The expiry counts from the start of a build: one begun at second 100 is reused at 159.9 and
    // rebuilt from 160 on.
    if (!force_refresh && cache.map && now < cache.expiry) return cache.map;
  }
  auto map = std::make_shared<ModuleToModelsMap>();
  for (const hostkit::Model* model : schema_loader::_iter_sqlmodel_models()) {
    if (schema_loader::_is_relation_model(*model)) continue;
    auto& names = (*map)[canonical_module_id(model->module_path)];
    names.push_back(model->class_name);
    names.push_back(model->table_name);
    // A table "cw_orders" is therefore also known as "orders".
    if (model->table_name.rfind("cw_", 0) == 0) names.push_back(model->table_name.substr(3));
  }
  // The lock is free during the walk, so overlapping callers may each build a map and the last one
  // stored stays. Maps handed out earlier live on through their shared pointers.
  std::lock_guard lock(cache_mutex());
  module_to_models_cache() = {now + _MODULE_TO_MODELS_TTL_SECONDS, map};
  return map;
}

FilteredSchema filter_schema_by_modules(const Frame& schema_entity_types, const Frame& schema_entity_attributes,
                                        const Frame& schema_relations,
                                        const std::set<std::string>& allowed_module_ids) {
  namespace col = schema_loader::col;
  auto map = build_module_to_models_map();
  // An id that the map lacks adds no names, so an empty or unknown selection keeps no row.
  std::set<std::string> allowed;
  for (const std::string& module_id : allowed_module_ids)
    if (auto it = map->find(module_id); it != map->end()) allowed.insert(it->second.begin(), it->second.end());
  std::vector<bool> relation_keep = mask_of(schema_relations, col::SUBJECT_ENTITY_TYPE_NAME, allowed);
  std::vector<bool> object_keep = mask_of(schema_relations, col::OBJECT_ENTITY_TYPE_NAME, allowed);
  for (std::size_t i = 0; i < relation_keep.size(); ++i) relation_keep[i] = relation_keep[i] && object_keep[i];
  return {schema_entity_types.filter(mask_of(schema_entity_types, col::ENTITY_TYPE_NAME, allowed)),
          schema_entity_attributes.filter(mask_of(schema_entity_attributes, col::ENTITY_TYPE_NAME, allowed)),
          schema_relations.filter(relation_keep)};
}

std::vector<std::string> list_model_names_for_module(const std::string& module_id) {
  std::set<std::string> names;
  for (const hostkit::Model* model : schema_loader::_iter_sqlmodel_models())
    if (canonical_module_id(model->module_path) == module_id && !schema_loader::_is_relation_model(*model))
      names.insert(model->class_name);
  return {names.begin(), names.end()};
}

}  // namespace zembrota::scope_resolver
