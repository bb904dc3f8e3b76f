// Set operations over the pool. The join itself runs in an in-memory SQLite
// database that holds only the key columns and each row's position: SQLite
// finds the matching pairs (keys compared with IS, so a missing key meets a
// missing key; values are always bound, identifiers quoted), and the result
// is assembled from the original cells, which keeps every value's kind.
#include "modules/nlp/base/dataset_pool/set_operations.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/sqlite_cells.h"

namespace zembrota::dataset_pool {
namespace {

// Used when [nlp] dataset_cross_join_max_rows is not configured. cross_join_max_rows passes it as
// the default, so changing it moves the limit only for installations without their own setting.
constexpr long long kDefaultCrossJoinMaxRows = 10000;

// ---------------------------------------------------------------- SQLite

using Database = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Doubles each quote inside the name, as SQL requires, so a column called a"b becomes "a""b".
// Column names come from the published tables and can hold spaces, quotes or SQL keywords, so each
// one put into a statement has to pass through here.
std::string quoted(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

Database open_memory_database() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite may hand back a handle even when opening fails. The message belongs to that handle,
    // so it is copied before the close; with no handle at all, closing null does nothing.
    std::string why = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    throw std::runtime_error("could not open an in-memory database: " + why);
  }
  return Database(db, &sqlite3_close);
}

// The statement must be destroyed before its database, because sqlite3_close refuses to close
// while a statement is still unfinalized. Callers get this by declaring the Database first, since
// locals are destroyed in reverse order.
Statement prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("set operation: ") + sqlite3_errmsg(db));
  return Statement(stmt, &sqlite3_finalize);
}

// For statements that return no rows: a row as the first step result counts as a failure too.
void run(sqlite3* db, const std::string& sql) {
  Statement stmt = prepare(db, sql);
  if (sqlite3_step(stmt.get()) != SQLITE_DONE) throw std::runtime_error(std::string("set operation: ") + sqlite3_errmsg(db));
}

// A name for the row-position column that no key column has.
std::string position_column(const std::vector<std::string>& keys) {
  // The position shares a table with the key columns, and duplicate column names would make CREATE
  // TABLE fail. With a key already called "__position" the loop settles on "___position", adding
  // one underscore per clash.
  std::string name = "__position";
  while (std::find(keys.begin(), keys.end(), name) != keys.end()) name = "_" + name;
  return name;
}

// One side's keys and row positions as a table of the in-memory database.
void load_side(sqlite3* db, const std::string& table, const Frame& df, const std::vector<std::string>& keys,
               const std::string& position) {
  // The key columns added below get no declared type, so SQLite applies no conversion when storing
  // or comparing them: a text '1' does not match an integer 1. Only the position is declared
  // INTEGER.
  std::string columns = quoted(position) + " INTEGER";
  std::string marks = "?";
  for (const auto& key : keys) {
    columns += ", " + quoted(key);
    marks += ", ?";
  }
  run(db, "CREATE TABLE " + quoted(table) + " (" + columns + ")");
  // One prepared statement serves all rows. With two keys it reads VALUES (?, ?, ?), the first
  // mark being the row position.
  Statement insert = prepare(db, "INSERT INTO " + quoted(table) + " VALUES (" + marks + ")");
  std::vector<const std::vector<Value>*> key_cells;
  for (const auto& key : keys) key_cells.push_back(&df.column(key));
  for (std::size_t r = 0; r < df.rows(); ++r) {
    // A stepped statement must be reset before it can be bound again. Reset keeps the old
    // bindings, which does no harm here because each parameter is bound anew for each row.
    sqlite3_reset(insert.get());
    sqlite3_bind_int64(insert.get(), 1, static_cast<sqlite3_int64>(r));
    // SQLite numbers parameters from 1 and the position takes number 1, so key k goes to parameter
    // k + 2.
    for (std::size_t k = 0; k < keys.size(); ++k)
      sqlite_cells::bind(insert.get(), static_cast<int>(k) + 2, (*key_cells[k])[r]);
    if (sqlite3_step(insert.get()) != SQLITE_DONE) throw std::runtime_error(std::string("set operation: ") + sqlite3_errmsg(db));
  }
}

using RowPairs = std::vector<std::pair<std::size_t, std::size_t>>;

// The (left row, right row) pairs whose keys are equal, left rows in order and,
// within one, right rows in order.
RowPairs matching_rows(const Frame& left, const Frame& right, const std::vector<std::string>& keys) {
  // Checked before any table is built, so that a key absent on either side is reported by its
  // name. The key list must not be empty either, because the ON clause below would then have no
  // condition; successive_joins sends that case to cross_join_pairs.
  for (const auto& key : keys)
    if (!left.has_column(key) || !right.has_column(key))
      throw std::out_of_range("set operation: the key column '" + key + "' is missing");
  Database db = open_memory_database();
  const std::string position = position_column(keys);
  load_side(db.get(), "left", left, keys, position);
  load_side(db.get(), "right", right, keys, position);
  std::string on;
  // For keys a and b this gives "left"."a" IS "right"."a" AND "left"."b" IS "right"."b". With = in
  // place of IS, a comparison of two NULLs would yield NULL and the pair would be lost. The table
  // names are quoted because LEFT and RIGHT are SQL keywords.
  for (const auto& key : keys)
    on += (on.empty() ? "" : " AND ") + std::string("\"left\".") + quoted(key) + " IS \"right\"." + quoted(key);
  // ORDER BY 1, 2 sorts by the two selected positions; without it SQLite could return the pairs in
  // whatever order its join plan produces. Left keys 7, missing, 7 against right keys missing, 7
  // give the pairs (0,1), (1,0), (2,1).
  Statement select = prepare(db.get(), "SELECT \"left\"." + quoted(position) + ", \"right\"." + quoted(position) +
                                           " FROM \"left\" JOIN \"right\" ON " + on + " ORDER BY 1, 2");
  RowPairs pairs;
  int step;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW)
    pairs.emplace_back(static_cast<std::size_t>(sqlite3_column_int64(select.get(), 0)),
                       static_cast<std::size_t>(sqlite3_column_int64(select.get(), 1)));
  // The loop ends on any code other than SQLITE_ROW, so an error partway through must be told
  // apart from the normal end, or a partial result would pass for a complete one.
  if (step != SQLITE_DONE) throw std::runtime_error(std::string("set operation: ") + sqlite3_errmsg(db.get()));
  return pairs;
}

// The combined table of row pairs: the left columns (keys once), then the
// right columns that are not keys; a name both sides have outside the keys
// gets "_x" on the left and "_y" on the right. Rows are renumbered.
Frame assemble(const Frame& left, const Frame& right, const std::vector<std::string>& keys, const RowPairs& pairs) {
  // Joining {id, name} with {id, name, total} on id gives id, name_x, name_y, total. The key cells
  // are the left side's. A row index may occur in several pairs, and its cells are then copied
  // once for each.
  auto is_key = [&](const std::string& c) { return std::find(keys.begin(), keys.end(), c) != keys.end(); };
  std::vector<std::pair<std::string, std::vector<Value>>> columns;
  for (std::size_t c = 0; c < left.cols(); ++c) {
    const std::string& name = left.column_names()[c];
    // The clash test looks at the source tables, not at the columns built so far, so both sides
    // reach the same verdict and the two suffixes are given together.
    const bool clash = !is_key(name) && right.has_column(name);
    std::vector<Value> cells;
    cells.reserve(pairs.size());
    for (const auto& [l, r] : pairs) cells.push_back(left.column_at(c)[l]);
    columns.emplace_back(clash ? name + "_x" : name, std::move(cells));
  }
  for (std::size_t c = 0; c < right.cols(); ++c) {
    const std::string& name = right.column_names()[c];
    if (is_key(name)) continue;
    const bool clash = left.has_column(name);
    std::vector<Value> cells;
    cells.reserve(pairs.size());
    for (const auto& [l, r] : pairs) cells.push_back(right.column_at(c)[r]);
    columns.emplace_back(clash ? name + "_y" : name, std::move(cells));
  }
  // Reached when neither side has a column to contribute.
  if (columns.empty()) return Frame();
  return Frame::from_columns(std::move(columns));
}

// A table with the cells its keys are compared by. Native results are
// published with display labels in place of entity ids; two records may share
// a label, so their raw rows (same shape, same column order) key the join.
struct Keyed {
  // Both frames must have the same rows in the same order, because one list of row pairs is
  // applied to both.
  FramePtr shown;
  FramePtr keys;
  bool raw = false;  // the keys are raw rows, not the shown table
};

// Raw rows are used only when their row and column counts equal those of the shown table, since
// cells are then paired purely by position. Otherwise the shown table serves as its own keys, both
// pointers naming the same frame.
Keyed keyed(const NamedDataset& dataset) {
  const FramePtr& raw = dataset.raw_df;
  const bool same_shape = raw && raw->rows() == dataset.df->rows() && raw->cols() == dataset.df->cols();
  if (!same_shape) return {dataset.df, dataset.df, false};
  // The raw cells under the shown table's column names.
  std::vector<std::pair<std::string, std::vector<Value>>> columns;
  // Renaming by position lets shared columns, which are found by shown names, be looked up in the
  // raw cells as well. If the shown table says "customer" where the raw one says "customer_id",
  // the key frame has "customer" holding the raw ids.
  for (std::size_t c = 0; c < raw->cols(); ++c) columns.emplace_back(dataset.df->column_names()[c], raw->column_at(c));
  return {dataset.df, std::make_shared<Frame>(columns.empty() ? Frame() : Frame::from_columns(std::move(columns))), true};
}

// Applies the same pairs to the shown and to the key tables, so row n of both results describes
// the same match. One raw side is enough to mark the result raw, since the key table then differs
// from the shown one.
Keyed combine(const Keyed& left, const Keyed& right, const std::vector<std::string>& keys, const RowPairs& pairs) {
  return {std::make_shared<Frame>(assemble(*left.shown, *right.shown, keys, pairs)),
          std::make_shared<Frame>(assemble(*left.keys, *right.keys, keys, pairs)), left.raw || right.raw};
}

long long cross_join_max_rows() {
  return data_substrate::pn_obtain_config()->getint("nlp", "dataset_cross_join_max_rows", kDefaultCrossJoinMaxRows);
}

// Every left row with every right row, cut at the configured maximum.
RowPairs cross_join_pairs(const Frame& left, const Frame& right, std::optional<long long>& cut_from) {
  // Computed in full even when cut, because it is the number reported to the caller. With 200 left
  // and 100 right rows and a cap of 10000, total is 20000: left rows 0 to 99 are each paired with
  // all right rows, and cut_from becomes 20000.
  const long long total = static_cast<long long>(left.rows()) * static_cast<long long>(right.rows());
  // A negative setting counts as 0, which yields no rows at all rather than an unlimited join.
  const long long cap = std::max(0LL, cross_join_max_rows());
  RowPairs pairs;
  pairs.reserve(static_cast<std::size_t>(std::min(total, cap)));
  // Both loops test the cap: the inner one stops within a left row, the outer one keeps further
  // left rows from being visited.
  for (std::size_t l = 0; l < left.rows() && static_cast<long long>(pairs.size()) < cap; ++l)
    for (std::size_t r = 0; r < right.rows() && static_cast<long long>(pairs.size()) < cap; ++r) pairs.emplace_back(l, r);
  if (total > cap) {
    cut_from = total;
    hostkit::pn_log(1, "join_datasets: the cross join of " + std::to_string(total) + " rows was cut at " +
                           std::to_string(cap) + " rows");
  }
  return pairs;
}

// Names that are unknown or have no frame are dropped silently, so callers must check the size of
// the result again. The order of the names is kept, and a repeated name stays repeated. The
// pointers are the registry's own and nothing is copied.
std::vector<const NamedDataset*> resolve(const DatasetPool& registry, const std::vector<std::string>& names) {
  std::vector<const NamedDataset*> datasets;
  for (const auto& name : names)
    if (const NamedDataset* dataset = registry.get(name); dataset && dataset->df) datasets.push_back(dataset);
  return datasets;
}

// A column already present keeps its place but takes the later type. Merging (id: B), (x: C) into
// (id: A) gives (id: B), (x: C).
void merge_types(EntityTypeMap& into, const EntityTypeMap& from) {
  for (const auto& [column, type] : from) {
    auto it = std::find_if(into.begin(), into.end(), [&](const auto& e) { return e.first == column; });
    if (it == into.end())
      into.emplace_back(column, type);
    else
      it->second = type;
  }
}

enum class JoinMode { Intersect, Join };

// Folds the datasets from left to right, so their order decides the column order, the suffixes and
// which columns are available as keys at each step.
std::optional<CombinedTable> successive_joins(const DatasetPool& registry, const std::vector<std::string>& names,
                                              JoinMode mode) {
  const auto datasets = resolve(registry, names);
  if (datasets.size() < 2) return std::nullopt;
  Keyed accumulated = keyed(*datasets[0]);
  // Never the pool entry's own frame: the result is published as a table of its own.
  accumulated.shown = std::make_shared<Frame>(*accumulated.shown);
  // Without raw rows both pointers share the one copy, so the keys do not refer to the pool's
  // frame either.
  if (!accumulated.raw) accumulated.keys = accumulated.shown;
  // A working record for the table built so far. It exists so that _shared_entity_columns can
  // compare it with the next dataset, and its frame and types are refreshed after each join.
  NamedDataset left{"__left__", accumulated.shown, std::nullopt, std::nullopt, datasets[0]->entity_type_map};
  CombinedTable combined;
  for (std::size_t i = 1; i < datasets.size(); ++i) {
    const NamedDataset& right = *datasets[i];
    const std::vector<std::string> shared = _shared_entity_columns(left, right);
    const Keyed right_keyed = keyed(right);
    if (shared.empty()) {
      if (mode == JoinMode::Intersect) {
        hostkit::pn_log(1, "intersect_datasets: no shared columns between accumulated result and '" + right.name +
                               "', skipping it");
        // Skips the type merge as well, so a dataset that was left out has no influence on the
        // keys of later joins.
        continue;
      }
      std::optional<long long> cut_from;
      accumulated = combine(accumulated, right_keyed, {}, cross_join_pairs(*accumulated.shown, *right.df, cut_from));
      // A later cross join that was not cut leaves an earlier cut on record; after several cuts
      // the last one's count remains.
      if (cut_from) combined.cross_join_rows = cut_from;
    } else {
      // Matching runs on the key cells while combine rebuilds both tables, so two records with the
      // same label but different ids are not joined to each other.
      accumulated = combine(accumulated, right_keyed, shared, matching_rows(*accumulated.keys, *right_keyed.keys, shared));
    }
    left.df = accumulated.shown;
    merge_types(left.entity_type_map, right.entity_type_map);
  }
  combined.table = accumulated.shown;
  // Handed over only when some joined dataset had usable raw rows; otherwise the keys are merely
  // the shown cells again.
  if (accumulated.raw) combined.raw_table = accumulated.keys;
  return combined;
}

bool contains_word(const std::vector<std::string>& words, const char* word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Whole-word, case-insensitive, taken literally.
bool names_dataset(std::string_view sentence_text, const std::string& name) {
  // The lookarounds demand that no word character touches the name, and unlike \b they also work
  // for names that begin or end with punctuation. "orders" is found in "join Orders, please" but
  // not in "reorders" or "orders_2", as the underscore is a word character.
  const Regex pattern(R"((?<!\w))" + Regex::escape(name) + R"((?!\w))", RegexOptions{.ignore_case = true});
  return pattern.search(sentence_text).has_value();
}

}  // namespace

std::vector<std::string> _shared_entity_columns(const NamedDataset& left, const NamedDataset& right) {
  std::vector<std::string> shared;
  for (const auto& [column, type] : left.entity_type_map) {
    auto right_type = right.entity_type_of(column);
    if (right_type && *right_type == type && right.df && right.df->has_column(column)) shared.push_back(column);
  }
  // Column names alone count only when no typed column qualified. If both sides tag customer_id as
  // the same type, the key is customer_id alone, even when both also have a "name" column.
  if (!shared.empty() || !left.df || !right.df) return shared;
  for (const auto& column : left.df->column_names())
    if (right.df->has_column(column)) shared.push_back(column);
  return shared;
}

std::optional<CombinedTable> intersect_datasets(const DatasetPool& registry, const std::vector<std::string>& names) {
  return successive_joins(registry, names, JoinMode::Intersect);
}

std::optional<CombinedTable> join_datasets(const DatasetPool& registry, const std::vector<std::string>& names) {
  return successive_joins(registry, names, JoinMode::Join);
}

std::optional<CombinedTable> union_datasets(const DatasetPool& registry, const std::vector<std::string>& names) {
  const auto datasets = resolve(registry, names);
  if (datasets.size() < 2) return std::nullopt;
  std::vector<Frame> frames;
  for (const NamedDataset* dataset : datasets) frames.push_back(*dataset->df);
  // Works on the shown tables only, so raw_table stays null, and rows that look alike are merged
  // even where their raw ids would differ.
  Frame stacked = Frame::concat(frames, {.ignore_index = true});
  Frame unique = stacked.drop_duplicates().reset_index(true);
  return CombinedTable{std::make_shared<Frame>(std::move(unique))};
}

std::optional<SetOperationResult> try_execute_dataset_set_operation(std::string_view sentence_text,
                                                                    const DatasetPool* registry,
                                                                    const std::vector<std::string>& action_keywords) {
  if (sentence_text.empty() || !registry) return std::nullopt;
  const std::vector<std::string>& words = action_keywords;
  std::string operation;
  // The order of the tests settles sentences with several keywords: "join" together with
  // "intersect" is an intersection. The keyword "unify" is reported as "union".
  if (contains_word(words, "intersect"))
    operation = "intersect";
  else if (contains_word(words, "unify"))
    operation = "union";
  else if (contains_word(words, "join"))
    operation = "join";
  else
    return std::nullopt;

  const std::vector<std::string> all_names = registry->names();
  std::vector<std::string> chosen;
  // Names are gathered in the order the pool lists them, not in the order of the sentence, and
  // that order carries through to the join.
  for (const auto& name : all_names)
    if (names_dataset(sentence_text, name)) chosen.push_back(name);
  // A single named dataset is discarded rather than completed: with a, b, c in the pool and only a
  // in the sentence, b and c are combined. The min keeps the start of the range inside the list
  // when the pool has fewer than two names.
  if (chosen.size() < 2)
    chosen.assign(all_names.end() - static_cast<long>(std::min<std::size_t>(2, all_names.size())), all_names.end());
  if (chosen.size() < 2) return std::nullopt;

  std::optional<CombinedTable> combined = operation == "intersect" ? intersect_datasets(*registry, chosen)
                                          : operation == "union"   ? union_datasets(*registry, chosen)
                                                                   : join_datasets(*registry, chosen);
  if (!combined) return std::nullopt;
  return SetOperationResult{operation, std::move(*combined), std::move(chosen)};
}

}  // namespace zembrota::dataset_pool
