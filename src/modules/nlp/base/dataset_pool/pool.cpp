// The pool's list, its name index, the pending name and the naming rules.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/base/similarity_core/text.h"

namespace zembrota::dataset_pool {
namespace {

// "PurchaseOrder" -> "purchase_order": "_" before every ASCII capital that is
// not the first character, then lower case.
std::string snake_case(const std::string& type_name) {
  std::string out;
  for (std::size_t i = 0; i < type_name.size(); ++i) {
    if (i > 0 && type_name[i] >= 'A' && type_name[i] <= 'Z') out += '_';
    out += type_name[i];
  }
  return similarity_core::text::lower(out);
}

}  // namespace

std::optional<std::string> NamedDataset::entity_type_of(std::string_view column) const {
  for (const auto& [name, type] : entity_type_map)
    if (name == column) return type;
  return std::nullopt;
}

std::optional<std::string> DatasetPool::append(FramePtr df, const PublishOptions& options) {
  // The table goes into frames_ even when it is null, while a named entry follows only for a real
  // table. The two lists can therefore differ in length, which is why a Mark counts them apart.
  frames_.push_back(df);
  if (!df) return std::nullopt;
  std::string base;
  // The name comes from the options, else from the pending one, else from the entity types. An
  // explicit name leaves the pending one waiting, since only the second branch consumes it.
  if (options.name && !options.name->empty()) {
    base = *options.name;
  } else if (auto pending = _consume_pending_name(); pending && !pending->empty()) {
    base = *pending;
  } else {
    base = _implicit_name(options.entity_type_map);
  }
  const std::string resolved = _version_name(base);
  entries_.push_back(NamedDataset{resolved, df, options.source_method, options.source_sentence_eid,
                                  options.entity_type_map, options.raw_df});
  // The index holds positions in entries_, so it stays right only while entries are added and
  // removed at the end.
  by_name_.emplace(resolved, entries_.size() - 1);
  hostkit::pn_log(2, "DatasetPool: published '" + resolved + "' (" + std::to_string(df->rows()) +
                         " rows, source=" + options.source_method.value_or("None") + ")");
  return resolved;
}

void DatasetPool::withdraw_since(const Mark& mark) {
  while (entries_.size() > mark.entries) {
    // The name is read from the entry, so the index must lose it before the entry is popped.
    // Withdrawn names are free again for later tables.
    by_name_.erase(entries_.back().name);
    entries_.pop_back();
  }
  if (frames_.size() > mark.frames) frames_.resize(mark.frames);
}

void DatasetPool::set_pending_name(const std::optional<std::string>& name) {
  if (name && !name->empty())
    pending_name_ = name;
  else
    pending_name_.reset();
}

std::optional<std::string> DatasetPool::_consume_pending_name() {
  std::optional<std::string> name = std::move(pending_name_);
  // A moved-from optional still counts as holding a value, so without the reset the pool would go
  // on having a pending name.
  pending_name_.reset();
  return name;
}

std::string DatasetPool::_version_name(const std::string& base) const {
  const std::string stem = base.empty() ? "dataset" : base;
  if (!by_name_.count(stem)) return stem;
  // Counting starts at 2 and skips taken names: with "orders" and "orders_2" present, "orders"
  // becomes "orders_3".
  for (long long n = 2;; ++n) {
    std::string candidate = stem + "_" + std::to_string(n);
    if (!by_name_.count(candidate)) return candidate;
  }
}

std::string DatasetPool::_implicit_name(const EntityTypeMap& entity_type_map) {
  if (entity_type_map.empty()) return "dataset";
  std::vector<std::pair<std::string, int>> counts;  // in order of first appearance
  for (const auto& [column, type] : entity_type_map) {
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == type; });
    if (it == counts.end())
      counts.emplace_back(type, 1);
    else
      ++it->second;
  }
  // max_element gives the first of equal counts, so a tie goes to the type seen first. Types
  // Supplier, PurchaseOrder, PurchaseOrder give "purchase_orders"; a name that already ends in
  // "s", such as "address", gets no second one.
  const auto dominant =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  std::string name = snake_case(dominant->first);
  if (name.empty() || name.back() != 's') name += 's';
  return name;
}

const NamedDataset* DatasetPool::get(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> DatasetPool::names() const {
  std::vector<std::string> out;
  out.reserve(entries_.size());
  for (const NamedDataset& entry : entries_) out.push_back(entry.name);
  return out;
}

}  // namespace zembrota::dataset_pool
