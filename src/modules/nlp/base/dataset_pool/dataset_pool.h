// The dataset pool of one chat request: every result table that an
// answering method of the request produced, in the order they were appended,
// and beside that list a name index of the tables that were registered, each
// under a unique, versioned name with its provenance.
//
// One pool is made, empty, per chat request (the answer page, a mechanism
// run, one `zembrota ask`) and handed down the answering functions. Producers
// publish into it (publishing.h); later sentences and methods of the same
// request read tables back by name (names, get, items), combine them
// (set_operations.h) or query them (query_tool.h); prompts list them
// (summary). A pool belongs to one request and is used by one thread at a
// time: it takes no lock.
//
// Tables are shared, never copied: the list and the entries hold the caller's
// own frames, because later steps of the same answer rename and extend them
// and every holder must see that.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::dataset_pool {

// A table as producers and the pool hold it (shared with the producer).
using FramePtr = std::shared_ptr<Frame>;
// A plain list of tables: what the answering pipeline uses outside a chat.
using FrameList = std::vector<FramePtr>;
// Column name -> entity type name (a model class name such as "Customer"),
// in column order.
using EntityTypeMap = data_substrate::EntityTypeMap;

// One registered table.
struct NamedDataset {
  std::string name;                              // its key in the name index
  FramePtr df;                                   // the same frame as in the pool's list
  std::optional<std::string> source_method;      // "native_svo_sro", "pandasai", "direct_llm", ...
  std::optional<long long> source_sentence_eid;  // the sentence whose answer produced it
  EntityTypeMap entity_type_map = {};            // the entry's own copy
  // Native results: the same rows before entity ids were replaced by display
  // labels (which also renamed those columns); null for other producers.
  FramePtr raw_df = nullptr;

  // The entity type of a column, or none.
  std::optional<std::string> entity_type_of(std::string_view column) const;
};

// What a publication says about its table (every field optional).
struct PublishOptions {
  // An explicit name: wins over a pending name, which then keeps waiting.
  std::optional<std::string> name = std::nullopt;
  std::optional<std::string> source_method = std::nullopt;
  std::optional<long long> source_sentence_eid = std::nullopt;
  EntityTypeMap entity_type_map = {};
  FramePtr raw_df = nullptr;
};

struct SummaryOptions {
  // "compact", "columns", "sample" or "full" (exactly); anything else is "compact".
  std::string detail = "compact";
  // Most rows shown for any one dataset; none: no cap.
  std::optional<long long> max_rows = std::nullopt;
  // Most characters of one dataset's row dump (then cut with "…"); none: no cap.
  std::optional<long long> max_chars = std::nullopt;
  // More rows than this: column statistics instead of rows; none: never.
  std::optional<long long> summarize_row_threshold = std::nullopt;
};

class DatasetPool {
 public:
  DatasetPool() = default;
  DatasetPool(const DatasetPool&) = delete;
  DatasetPool& operator=(const DatasetPool&) = delete;

  // ---- the plain list: every appended value (null included), in order
  std::size_t size() const { return frames_.size(); }
  bool empty() const { return frames_.empty(); }
  // True once anything was appended, registered or not.
  explicit operator bool() const { return !frames_.empty(); }
  const FramePtr& operator[](std::size_t position) const { return frames_.at(position); }
  const FrameList& frames() const { return frames_; }
  FrameList::const_iterator begin() const { return frames_.begin(); }
  FrameList::const_iterator end() const { return frames_.end(); }

  // ---- publication
  // Appends `df` to the list; a usable table (any non-null frame, also one
  // without rows) is then registered under a resolved name: the explicit name,
  // else the pending name (which is consumed), else a name derived from the
  // dominant entity type; taken names get "_2", "_3", ... Logs
  // "DatasetPool: published '<name>' (<n> rows, source=<method>)". Returns the
  // resolved name, or none for a null value (nothing registered, the pending
  // name keeps waiting).
  std::optional<std::string> append(FramePtr df, const PublishOptions& options = {});

  // Where the pool stands: what an attempt appends after it can be taken
  // back (withdraw_since) when the attempt answered nothing.
  struct Mark {
    std::size_t frames = 0, entries = 0;
  };
  Mark mark() const { return {frames_.size(), entries_.size()}; }
  // Takes back every value appended since the mark and the names they were
  // registered under (a rejected answer is no dataset to combine later).
  void withdraw_since(const Mark& mark);

  // The name the next publication without an explicit name takes; an empty
  // or absent name clears it.
  void set_pending_name(const std::optional<std::string>& name);
  const std::optional<std::string>& pending_name() const { return pending_name_; }
  // The pending name, which it clears.
  std::optional<std::string> _consume_pending_name();

  // ---- naming
  // `base` ("dataset" when empty) when no entry has it, else base_2, base_3, ...
  std::string _version_name(const std::string& base) const;
  // The dominant entity type (most columns; on a tie the first) in snake case
  // and plural ("Item" -> "items", "PurchaseOrder" -> "purchase_orders");
  // "dataset" for an empty map.
  static std::string _implicit_name(const EntityTypeMap& entity_type_map);

  // ---- reading
  // The entry registered under exactly `name`, or null. The pointer stays
  // valid for the pool's life.
  const NamedDataset* get(std::string_view name) const;
  // A new list of the registered names, oldest first.
  std::vector<std::string> names() const;
  // The registered entries in publication order; a live view (publications
  // made later show up in it).
  const std::deque<NamedDataset>& items() const { return entries_; }

  // The listing of the registered datasets for prompts; "" when none.
  std::string summary(const SummaryOptions& options = {}) const;

 private:
  FrameList frames_;
  std::deque<NamedDataset> entries_;
  std::map<std::string, std::size_t, std::less<>> by_name_;
  std::optional<std::string> pending_name_;
};

// One statistics line per column (at most `max_columns`): numeric and
// truth-value columns with min, max and distinct count, others with the
// distinct count only; then "  … and N more columns" when columns were left.
std::string _column_statistics(const Frame& df, std::size_t max_columns = 20);

// ---------------------------------------------------------------- prompts

// What an agent tool offers when it serves a chat's datasets: the pool, so
// that prompt builders that only see the tool list find it.
struct CarriesDatasetPool {
  DatasetPool* ROZ_UraveDozoViza = nullptr;
};
using AgentTools = std::vector<const CarriesDatasetPool*>;

// The first pool that a tool of the list carries, or null.
DatasetPool* extract_registry_from_agent_tools(const AgentTools* agent_tools);

// The summary of the tools' pool for an agent's system prompt, sized by the
// [nlp] settings (dataset_pool_enabled, data_lake_context_detail,
// named_dataset_max_rows, named_dataset_summarize_row_threshold), followed by
// the sentence that points the agent at its `query_dataset` tool. "" when the
// feature is off, there is no pool or nothing is registered, and on any
// failure (logged).
std::string build_registry_summary_for_prompt(const AgentTools* agent_tools,
                                              const std::optional<std::string>& detail_override = std::nullopt);

// ---------------------------------------------------------------- target entities

// A record's key: its "eid" when it has a non-null one, else its "id"; none.
hostkit::Value get_entity_pk(const hostkit::Record& entity_obj);

// Publishes the page's records as "_target_entities" (columns entity_type,
// eid, label; source "target_entities_seed"; "eid" typed when all records
// share a model). Returns the registered name, or none for no records.
std::optional<std::string> seed_target_entities(DatasetPool& registry,
                                                const std::vector<hostkit::Record>& target_entities);

// The rows of a raw native result that refer to one of the seeded target
// entities, when the result has a column of the targets' own type (the first
// such column decides); `df` itself whenever that cannot be decided.
FramePtr scope_dataframe_to_target_entities(const FramePtr& df, const DatasetPool* registry);

}  // namespace zembrota::dataset_pool
