// The page's target entities: seeded into the pool as a dataset of their own,
// and used to narrow raw native results to the rows about them. Scoping never
// guesses: whenever it cannot decide with confidence, the result stays whole,
// since an unscoped answer is better than a wrongly emptied one.
#include <exception>
#include <set>

#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/platform/data_substrate/entity_lookup.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::dataset_pool {
namespace {

// Seeding publishes under this name and scoping looks the dataset up by it, so both must use the
// same constant.
constexpr const char* kSeedName = "_target_entities";
constexpr const char* kSeedSourceMethod = "target_entities_seed";

std::string label_of(const hostkit::Record& record) {
  try {
    return hostkit::build_model_str_label(record);
  } catch (const std::exception&) {
    // A label that cannot be built must not stop the seeding; the record then appears as its class
    // name and key, for example "Customer 7".
    return record.model().class_name + " " + record.pk().to_text();
  }
}

// The seeded ids, or none when they cannot all be read as integers.
std::optional<std::set<long long>> target_ids(const Frame& seed) {
  if (!seed.has_column("eid")) return std::nullopt;
  std::set<long long> ids;
  for (const Value& v : seed.column("eid")) {
    if (is_missing(v)) continue;
    auto id = data_substrate::_coerce_eid_value(v);
    // One unreadable id discards the whole set: filtering by the remaining ids would remove rows
    // that belong to the target not understood. Missing cells are merely skipped.
    if (!id) return std::nullopt;
    ids.insert(*id);
  }
  return ids;
}

}  // namespace

// A non-null "eid" comes first; a null one falls through to "id". With neither column usable the
// result is a null value, not an error.
hostkit::Value get_entity_pk(const hostkit::Record& entity_obj) {
  const auto& columns = entity_obj.model().columns;
  auto has = [&](const char* name) {
    for (const auto& c : columns)
      if (c.name == name) return true;
    return false;
  };
  if (has("eid") && !entity_obj.get("eid").is_null()) return entity_obj.get("eid");
  if (has("id")) return entity_obj.get("id");
  return hostkit::Value();
}

std::optional<std::string> seed_target_entities(DatasetPool& registry,
                                                const std::vector<hostkit::Record>& target_entities) {
  if (target_entities.empty()) return std::nullopt;
  std::vector<Value> types, keys, labels;
  std::set<std::string> distinct;
  for (const hostkit::Record& record : target_entities) {
    // Each record adds exactly one entry to each of the three lists, even when its key is null, so
    // the columns stay equal in length.
    types.emplace_back(record.model().class_name);
    keys.push_back(get_entity_pk(record));
    labels.emplace_back(label_of(record));
    distinct.insert(record.model().class_name);
  }
  auto seed = std::make_shared<Frame>(
      Frame::from_columns({{"entity_type", std::move(types)}, {"eid", std::move(keys)}, {"label", std::move(labels)}}));
  PublishOptions options{.name = kSeedName, .source_method = kSeedSourceMethod};
  // The type is recorded only when all targets share one class. Otherwise the ids are ambiguous,
  // and scope_dataframe_to_target_entities finds no type and returns its input whole.
  if (distinct.size() == 1) options.entity_type_map = {{"eid", *distinct.begin()}};
  return registry.append(seed, options);
}

FramePtr scope_dataframe_to_target_entities(const FramePtr& df, const DatasetPool* registry) {
  // The early exits return the caller's own pointer, not a copy.
  if (!df || df->empty() || !registry) return df;
  const NamedDataset* seed = registry->get(kSeedName);
  if (!seed || !seed->df) return df;
  const std::optional<std::string> target_type = seed->entity_type_of("eid");
  if (!target_type || target_type->empty()) return df;
  const auto ids = target_ids(*seed->df);
  if (!ids || ids->empty()) return df;
  for (std::size_t c = 0; c < df->cols(); ++c) {
    auto token = data_substrate::_parse_entity_type_from_column(Value(df->column_names()[c]));
    if (!token) continue;
    const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(*token);
    // The column's token is resolved to a model first, so the comparison is between class names
    // and not between spellings of a column name.
    if (!model || model->class_name != *target_type) continue;
    const auto& cells = df->column_at(c);
    std::vector<bool> keep(cells.size());
    for (std::size_t r = 0; r < cells.size(); ++r) {
      auto id = data_substrate::_coerce_eid_value(cells[r]);
      // A cell without a readable id drops its row. For target ids 4 and 9, cells 4, 5, 9 keep the
      // first and third rows.
      keep[r] = id && ids->count(*id);
    }
    // The first column of the target type decides and later ones are not examined. When no row
    // matches, the result is an empty table, not the whole one.
    return std::make_shared<Frame>(df->filter(keep));
  }
  return df;
}

}  // namespace zembrota::dataset_pool
