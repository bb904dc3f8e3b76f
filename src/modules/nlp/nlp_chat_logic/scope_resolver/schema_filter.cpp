/*
 * Turns the registered models into a map from module id to schema names, then uses it to mask the
 * rows of the three schema tables. The map is cached for a short time, and assigning a module path
 * to a class drops it. One mutex guards both the cache and the assigned paths; it is released
 * while a map is being built, because the path lookup takes it again for each model.
 */
#include "modules/nlp/nlp_chat_logic/scope_resolver/schema_filter.h"

#include <chrono>
#include <mutex>
#include <set>

#include "modules/nlp/nlp_chat_logic/schema_loader/model_walk.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/schema_tables.h"

namespace zembrota::scope_resolver {
namespace {

constexpr double _MODULE_TO_MODELS_TTL_SECONDS = 60;
constexpr const char* kDefaultModelModulePath = "hostkit.modules.app";

std::mutex& cache_mutex() {
  static std::mutex mutex;
  return mutex;
}

// A null map means nothing is cached, whatever the expiry says. The map is shared and const, so a
// caller keeps a valid one after the cache moves on.
struct Cache {
  double expiry = 0;
  std::shared_ptr<const ModuleToModelsMap> map;
};
Cache& module_to_models_cache() {
  static Cache cache;
  return cache;
}

std::map<std::string, std::string>& assigned_module_paths() {
  static std::map<std::string, std::string> paths;
  return paths;
}

// The steady clock keeps the expiry independent of changes to the system time.
double monotonic_seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Matching is exact, and a cell that is not text drops its row.
std::vector<bool> mask_of(const Frame& table, const char* column, const std::set<std::string>& allowed) {
  const auto& cells = table.column(column);
  std::vector<bool> keep(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) keep[i] = cells[i].is_text() && allowed.count(cells[i].as_text());
  return keep;
}

}  // namespace

// Stops at the third dot; a path with fewer dots is returned whole, so "app.modules" stays as it
// is.
std::string canonical_module_id(std::string_view module_path) {
  std::size_t end = 0;
  int dots = 0;
  for (; end < module_path.size(); ++end)
    if (module_path[end] == '.' && ++dots == 3) break;
  return std::string(module_path.substr(0, end));
}

void set_model_module_path(const std::string& class_name, const std::string& module_path) {
  std::lock_guard lock(cache_mutex());
  assigned_module_paths()[class_name] = module_path;
  // The cached map may list the class under its former module, so it is dropped under the same
  // lock.
  module_to_models_cache() = {};
}

// Takes the mutex, which is not recursive: calling this with the lock held would deadlock.
std::string model_module_path(const hostkit::Model& model) {
  std::lock_guard lock(cache_mutex());
  auto it = assigned_module_paths().find(model.class_name);
  return it == assigned_module_paths().end() ? kDefaultModelModulePath : it->second;
}

// The expiry counts from the start of the build. Callers that find the cache stale together may
// each build a map, and the last one stored stays.
std::shared_ptr<const ModuleToModelsMap> build_module_to_models_map(bool force_refresh) {
  const double now = monotonic_seconds();
  {
    std::lock_guard lock(cache_mutex());
    const Cache& cache = module_to_models_cache();
    if (!force_refresh && cache.map && now < cache.expiry) return cache.map;
  }
  auto map = std::make_shared<ModuleToModelsMap>();
  for (const hostkit::Model* model : schema_loader::_iter_sqlmodel_models()) {
    if (schema_loader::_is_relation_model(*model)) continue;
    auto& names = (*map)[canonical_module_id(model_module_path(*model))];
    names.push_back(model->class_name);
    names.push_back(model->table_name);
    // A table "cw_route" is also listed as "route".
    if (model->table_name.rfind("cw_", 0) == 0) names.push_back(model->table_name.substr(3));
  }
  std::lock_guard lock(cache_mutex());
  module_to_models_cache() = {now + _MODULE_TO_MODELS_TTL_SECONDS, map};
  return map;
}

// Module ids are looked up exactly, so they must already be in the three-segment form. An unknown
// id adds no names, and an empty list leaves all three results without rows.
FilteredSchema filter_schema_by_modules(const Frame& schema_entity_types, const Frame& schema_entity_attributes,
                                        const Frame& schema_relations,
                                        const std::vector<std::string>& allowed_module_ids) {
  namespace col = schema_loader::col;
  auto map = build_module_to_models_map();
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

}  // namespace zembrota::scope_resolver
