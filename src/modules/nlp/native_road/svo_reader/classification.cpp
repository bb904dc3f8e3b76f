/*
 * Reads two one-column name lists from CSV files into tables, and classifies token text with
 * scores that are remembered per text. Both list loaders run the same routine, which differs only
 * in the constant record of names and log wording passed to it. That routine resolves the file,
 * reuses a cached table while the file's modification time is unchanged, and otherwise parses the
 * file, logs the table and stores it. Tables and score maps are handed out as shared pointers to
 * const, so callers can keep them after a cache entry is replaced.
 */
#include "modules/nlp/native_road/svo_reader/classification.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/config_file_looks.h"

namespace zembrota::svo_reader {
namespace {

namespace fs = std::filesystem;

struct Vocabulary {
  const char* stem;
  const char* column;
  const char* loading;         // step 1 line
  const char* entity_label;    // "Entity Types" / "Attribute Types" wording of step 8
  const char* consider_line;
  const char* table_label;
};

const Vocabulary kEntityTypes{"entity_types_classification", "entity_type_name", "Loading entity_types_classification",
                              "entity_types_classification",
                              "Will only consider the following Entity Types in Entity Types classification:",
                              "entity_types_classification_df:"};
const Vocabulary kAttributeTypes{
    "attribute_types_classification", "attribute_type_name", "Loading attribute_types_classification",
    "attribute_types_classification",
    "Will only consider the following Attribute Types in Entity Attribute Types classification:",
    "attribute_types_classification_df:"};

struct CacheEntry {
  // Empty is a legal value here and equals another empty one, so a result stored without a
  // modification time is reused until a look reports one.
  std::optional<double> mtime;
  std::shared_ptr<const Frame> table;
  // The table as every load logs it, drawn once: a loaded table never changes.
  std::shared_ptr<const std::string> markdown;
};

struct VocabularyCache {
  std::mutex lock;
  std::map<std::string, CacheEntry> entries;
};

// The choice is made by address, not by content: a copy of kEntityTypes would be given the
// attribute cache. Callers must pass one of the two constants themselves. The function-local
// statics are built on first use and keep their contents for the life of the process.
VocabularyCache& cache_of(const Vocabulary& v) {
  static VocabularyCache entity_cache, attribute_cache;
  return &v == &kEntityTypes ? entity_cache : attribute_cache;
}

const std::string kLine62(62, '_');

// Splits on every comma, with no quoting or trimming. An empty field is kept, so "a,,b" gives
// three fields and "a," gives two, the last one empty.
std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (char c : line) {
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

// A file with several columns is still returned as a table, and the flag leaves it to the caller
// to report it.
struct ReadResult {
  std::shared_ptr<Frame> table;
  bool named = true;  // false: the header had more than one field
};

// Comment lines and text after "#" are ignored; the first remaining line is
// the header; every further line holds one name, taken as it stands.
ReadResult read_vocabulary_file(const fs::path& path, const std::string& column) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode keeps the carriage return of CRLF files; left in place, it would become part of
    // the last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The cut comes before the blank test, so a line holding just a comment is skipped. Spaces
    // before the mark survive: "Person # note" yields "Person " with its trailing space.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    if (blank(line)) continue;
    rows.push_back(split_fields(line));
  }
  // Reached when the file is empty or holds only blanks and comments. A header with no names below
  // it passes and gives a table without rows.
  if (rows.empty()) throw std::runtime_error("no header in " + path.string());
  const auto header = rows.front();
  std::vector<std::vector<Value>> data;
  for (size_t k = 1; k < rows.size(); ++k) {
    if (rows[k].size() > header.size()) throw std::runtime_error("too many fields in " + path.string());
    std::vector<Value> cells;
    // Short rows are padded with empty text up to the header's width; longer ones were rejected
    // above.
    for (size_t c = 0; c < header.size(); ++c) cells.push_back(Value(c < rows[k].size() ? rows[k][c] : ""));
    data.push_back(std::move(cells));
  }
  ReadResult result;
  result.named = header.size() == 1;
  // A single header field is replaced by the expected column name whatever it says, so lookups by
  // that name work. With several fields the file's own header names are kept.
  auto names = result.named ? std::vector<std::string>{column} : header;
  result.table = std::make_shared<Frame>(Frame::from_rows(names, data));
  return result;
}

std::shared_ptr<const Frame> empty_table(const std::string& column) {
  return std::make_shared<const Frame>(Frame::from_columns({{column, {}}}));
}

std::shared_ptr<const Frame> load_vocabulary(const Vocabulary& v, const ClassificationLoadOptions& options) {
  hostkit::pn_log(1, kLine62);
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, v.loading);
  hostkit::pn_log(1, "");
  const std::string stem = v.stem;
  fs::path template_path = fs::path(options.df_dir_id) / (stem + ".csv");
  // Looked at once per ask (config_file_looks.h), as
  // host_classification_file_path names the host file.
  const data_substrate::NlpConfigFileLook look = data_substrate::pn_look_at_nlp_config_file(
      options.assets_dir + options.df_dir_id + "/" + stem + ".csv", template_path);
  const fs::path& file = look.path;
  const std::string key = file.string();
  // The time is taken before the file is read. If the file changes in between, the entry carries
  // the older time, and the next load sees a mismatch and reads again.
  const std::optional<double> mtime = look.mtime;
  auto& cache = cache_of(v);
  std::shared_ptr<const Frame> table;
  std::shared_ptr<const std::string> markdown;
  if (options.cache) {
    // The lock covers just the lookup and, later, the store, not the parsing. Two threads that
    // miss together may both read the file, and the later store replaces the earlier one.
    std::lock_guard guard(cache.lock);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end() && it->second.mtime == mtime) {
      table = it->second.table;
      markdown = it->second.markdown;
    }
  }
  const std::string label = v.entity_label;
  if (table) {
    hostkit::pn_log(1, "Retrieving the existing " + label + " DataFrame in memory.");
    hostkit::pn_log(1, "Retrieved the existing " + label + " DataFrame in memory.");
  } else {
    hostkit::pn_log(1, {"Creating the " + label + " DataFrame in cache for the first time, to be loaded from file:", key});
    // This fallback stays in place if reading throws, so the function returns a table with the
    // expected column and no rows rather than passing a read error on.
    table = empty_table(v.column);
    try {
      ReadResult read = read_vocabulary_file(file, v.column);
      // Assigned before the column check on purpose of order: a file with several columns logs the
      // error lines below, yet its table is still the one returned and cached.
      table = read.table;
      if (!read.named) throw std::runtime_error("more than one column");
    } catch (const std::exception&) {
      hostkit::pn_log(1, "An error has occurred in initialize_" + label + ", no " + label + " file found");
      hostkit::pn_log(1, {"no file found named:", key});
    }
    markdown = std::make_shared<const std::string>(table->to_markdown());
    if (options.cache) {
      std::lock_guard guard(cache.lock);
      // Failed reads are stored too, so an unreadable file is not tried again until its
      // modification time differs.
      cache.entries[key] = {mtime, table, markdown};
      hostkit::pn_log(1, {"Created the " + label + " DataFrame in cache for the first time, loaded from file:", key});
    }
  }
  hostkit::pn_log(1, kLine62);
  hostkit::pn_log(1, v.consider_line);
  hostkit::pn_log(1, v.table_label);
  hostkit::pn_log(1, *markdown);
  hostkit::pn_log(1, kLine62);
  return table;
}

}  // namespace

// The parts are joined as plain text, so assets_dir must bring its own trailing separator: "/a/",
// "b" and "s" give "/a/b/s.csv". Normalising works on the text alone and does not require the file
// to exist.
std::string host_classification_file_path(const std::string& file_stem, const std::string& df_dir_id,
                                          const std::string& assets_dir) {
  return fs::absolute(fs::path(assets_dir + df_dir_id + "/" + file_stem + ".csv")).lexically_normal().string();
}

std::shared_ptr<const Frame> initialize_entity_types_classification(const void*, const ClassificationLoadOptions& o) {
  return load_vocabulary(kEntityTypes, o);
}

std::shared_ptr<const Frame> initialize_attribute_types_classification(const void*,
                                                                       const ClassificationLoadOptions& o) {
  return load_vocabulary(kAttributeTypes, o);
}

std::vector<std::string> classification_names(const Frame& table, const std::string& column) {
  std::vector<std::string> names;
  // A table that kept its own multi-column header may lack this column; the result is then an
  // empty list.
  if (!table.has_column(column)) return names;
  for (const auto& v : table.column(column)) names.push_back(v.is_text() ? v.as_text() : v.to_text());
  return names;
}

ClassificationData train_entity_types_classification_data(const hostkit::Record*, const std::string&, const Frame*,
                                                          const std::vector<std::string>&,
                                                          const std::vector<std::string>&,
                                                          const TrainingSampleOptions&) {
  return {};
}

std::shared_ptr<const Classification> _classify_token_text(const NlpPipeline& nlp, const std::string& token_whole_text) {
  auto& memo = nlp.classification_memo();
  {
    std::lock_guard guard(memo.lock);
    if (auto it = memo.by_text.find(token_whole_text); it != memo.by_text.end()) return it->second;
  }
  // Runs without the lock, so a slow classification does not hold up other threads. Two threads
  // may compute the same text; each returns its own result and the later one stays in the memo.
  Classification output = nlp.cats(token_whole_text);
  if (output.empty()) hostkit::pn_log(1, {"No classification output available for token:", token_whole_text});
  // Rounding happens before storing, so first and repeated calls return the same numbers. An empty
  // result is stored as well, which keeps the log line above from repeating on later hits.
  for (auto& [label, probability] : output) probability = compat::round_half_even(probability, 2);
  auto shared = std::make_shared<const Classification>(std::move(output));
  std::lock_guard guard(memo.lock);
  memo.by_text[token_whole_text] = shared;
  return shared;
}

}  // namespace zembrota::svo_reader
