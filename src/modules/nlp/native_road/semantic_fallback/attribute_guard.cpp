#include "modules/nlp/native_road/semantic_fallback/attribute_guard.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "hostkit/crypto.h"
#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/term_matcher_binding.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/semantic_fallback/settings.h"
#include "modules/nlp/platform/column_memo.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::semantic_fallback {
namespace {

using similarity_core::BestTextMatch;

// The label list enters the key as a 64-bit digest (the first eight bytes of
// its SHA-256, each label length-prefixed so that ["ab", "c"] and ["a", "bc"]
// differ) together with its length: a weak hash of the list alone could let
// two schemas share an answer.
struct GuardKey {
  std::string term_key;
  double threshold = 0;
  std::uint64_t label_digest = 0;
  std::size_t label_count = 0;
  bool operator==(const GuardKey&) const = default;
};

struct GuardKeyHash {
  std::size_t operator()(const GuardKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.term_key);
    h ^= std::hash<double>{}(k.threshold) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    h ^= static_cast<std::size_t>(k.label_digest) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h ^ k.label_count;
  }
};

std::mutex cache_lock;  // guards _attribute_term_cache; never held with another lock
std::unordered_map<GuardKey, BestTextMatch, GuardKeyHash> attribute_term_cache;  // _attribute_term_cache

std::string text_of(const Value& v) { return v.is_text() ? v.as_text() : compat::py_str(v); }

std::vector<std::string> attribute_labels(const Frame& frame) {
  std::vector<std::string> labels;
  std::set<std::string> seen;
  for (const char* column : {"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"}) {
    if (!frame.has_column(column)) continue;
    for (const Value& v : frame.column(column)) {
      if (is_missing(v)) continue;
      std::string t = text_of(v);
      if (seen.insert(t).second) labels.push_back(std::move(t));
    }
  }
  return labels;
}

std::uint64_t digest_of(const std::vector<std::string>& labels) {
  std::string framed;
  for (const std::string& label : labels) {
    const std::uint64_t n = label.size();
    framed.append(reinterpret_cast<const char*>(&n), sizeof n);
    framed += label;
  }
  const hostkit::crypto::Digest out = hostkit::crypto::sha256(framed);
  std::uint64_t digest;
  std::memcpy(&digest, out.data(), sizeof digest);
  return digest;
}

// The labels of a table and their digest, kept while its name columns hold
// the same values: every term of every ask is checked against the same
// schema, and listing and hashing its labels cost far more than the look-up.
struct LabelList {
  std::vector<std::string> labels;
  std::uint64_t digest = 0;
};

std::shared_ptr<const LabelList> attribute_labels_kept(const Frame& frame) {
  static ColumnMemo<LabelList> memo({"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"});
  return memo.get(frame, [&] {
    LabelList out{attribute_labels(frame)};
    out.digest = digest_of(out.labels);
    return out;
  });
}

std::string number_text(int v) { return std::to_string(v); }

}  // namespace

bool term_names_a_schema_attribute(const Value& term, const Frame* schema_entity_attributes) {
  if (!semantic_entity_match_skipped_for_attribute_terms()) return false;
  if (!schema_entity_attributes || schema_entity_attributes->rows() == 0) return false;
  const std::string term_text = text_of(term);
  const std::string stripped = similarity_core::text::strip(term_text);
  if (stripped.empty()) return false;
  const std::shared_ptr<const LabelList> kept = attribute_labels_kept(*schema_entity_attributes);
  const std::vector<std::string>& labels = kept->labels;
  const double threshold = get_semantic_entity_match_attribute_term_threshold();
  const GuardKey key{similarity_core::text::lower(stripped), threshold, kept->digest, labels.size()};
  BestTextMatch entry;
  bool cached = false;
  {
    std::lock_guard g(cache_lock);
    if (auto it = attribute_term_cache.find(key); it != attribute_term_cache.end()) {
      entry = it->second;
      cached = true;
    }
  }
  if (!cached) {
    entry = similarity_core::best_text_match(term_text, labels, threshold);
    std::lock_guard g(cache_lock);
    if (attribute_term_cache.size() >= _ATTRIBUTE_TERM_CACHE_MAX_ENTRIES) attribute_term_cache.clear();
    attribute_term_cache[key] = entry;
  }
  if (entry.found)
    hostkit::pn_log(2, {"Semantic entity match skipped for:", term_text, "-- it names the attribute:", entry.text,
                        "with match_probability:", number_text(entry.probability)});
  return entry.found;
}

namespace testing {

std::size_t attribute_term_cache_size() {
  std::lock_guard g(cache_lock);
  return attribute_term_cache.size();
}

void clear_attribute_term_cache() {
  std::lock_guard g(cache_lock);
  attribute_term_cache.clear();
}

}  // namespace testing
}  // namespace zembrota::semantic_fallback
