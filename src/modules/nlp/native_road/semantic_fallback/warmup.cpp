/*
 * Fills the label cache ahead of the first sentence by embedding the label texts of both schema
 * frames in a single call. Labels are gathered from the frames, reduced to distinct non-empty ones
 * and passed to _embed_labels, whose result is dropped. Declared synonyms are not part of the
 * batch.
 */
#include "modules/nlp/native_road/semantic_fallback/warmup.h"

#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/native_road/semantic_fallback/settings.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::semantic_fallback {
namespace {

// Missing cells arrive here as empty labels; distinct_non_empty removes them afterwards.
void append_labels(std::vector<std::string>& labels, const Frame* frame, const char* name_column,
                   const char* locale_column) {
  if (!frame || frame->rows() == 0) return;
  for (const char* column : {name_column, locale_column})
    for (const Value& v : frame->column(column)) labels.push_back(_label_text(v));
}

std::vector<std::string> distinct_non_empty(const std::vector<std::string>& labels) {
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const std::string& l : labels)
    if (!l.empty() && seen.insert(l).second) out.push_back(l);
  return out;
}

}  // namespace

void precompute_schema_embeddings(const Frame* schema_entity_types, const Frame* schema_entity_attributes) {
  try {
    // Inside the try, so that an exception from reading the configuration is logged too and does
    // not reach the caller.
    if (!semantic_matching_is_enabled()) return;
    std::vector<std::string> labels;
    append_labels(labels, schema_entity_types, "ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE");
    append_labels(labels, schema_entity_attributes, "ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE");
    // Done over both frames together, so a name shared by an entity type and an attribute is sent
    // once.
    labels = distinct_non_empty(labels);
    if (labels.empty()) return;
    const auto start = std::chrono::steady_clock::now();
    (void)_embed_labels(labels);  // only the filling of the label cache matters
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The count is of distinct labels, not schema rows. Exact halves round to the even digit:
    // 0.125 seconds is logged as 0.12.
    hostkit::pn_log(1, {"Precomputed semantic embeddings for", std::to_string(labels.size()), "schema labels in",
                        compat::float_repr(compat::round_half_even(seconds, 2)), "seconds."});
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"Could not precompute the schema semantic embeddings, they will be computed lazily:",
                        e.what()});
  }
}

}  // namespace zembrota::semantic_fallback
