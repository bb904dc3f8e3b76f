// Putting result tables into a pool, and the explicit naming phrases of asks
// ("... call this result qualified suppliers").
//
// publish_dataset is the one entry through which producers (the native query
// runner, the import and goal-seeking actions) hand over a result table: it
// accepts the chat's pool, a plain list of tables (the answering pipeline run
// outside a chat) or nothing, so that no producer repeats that test.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "modules/nlp/base/dataset_pool/dataset_pool.h"

namespace zembrota::dataset_pool {

// Where a producer puts its tables.
using DatasetSink = std::variant<std::monostate, DatasetPool*, FrameList*>;

// Nothing for a null table or one without rows (a pending name keeps
// waiting). A pool registers the table (see DatasetPool::append) and the
// resolved name comes back; a plain list gets the table at its end (the
// options are not kept) and none comes back; no sink stores nothing.
std::optional<std::string> publish_dataset(DatasetSink llm_smart_data_lake, const FramePtr& df,
                                           const PublishOptions& options = {});

// The entity types of a derived table's columns, taken from the datasets
// already registered: for each column, the type that the earliest dataset
// tagging a column of exactly that name gives it. Untagged columns are absent.
EntityTypeMap infer_entity_type_map_from_registry(const DatasetPool* registry, const std::vector<std::string>& columns);

struct PublishDirective {
  std::string cleaned_text;         // the sentence without the phrase and the name
  std::optional<std::string> name;  // snake case ("qualified_suppliers"), or none
};

// Finds the first naming phrase of the locale's list ("call this result",
// "publish this as", "name it", "save this as"; Spanish: "llama a este
// resultado", "publica esto como", "nómbralo", "guarda esto como"; other
// locales use the English list) followed by a name of ASCII letters, digits,
// "_" and blanks that runs to ".", "!", "?" or the end. A phrase counts only
// at the start of a word ("Rename it final list." holds none). Matching
// ignores case. Without a match the text comes back unchanged and the name is
// none.
PublishDirective extract_explicit_publish_directive(std::string_view sentence_text, std::string_view locale = "en");

}  // namespace zembrota::dataset_pool
