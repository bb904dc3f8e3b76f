#include "modules/nlp/answering/ask_answerer/data_lake_export.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include "hostkit/log.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"

namespace zembrota::ask_answerer {
namespace {

namespace fs = std::filesystem;
using dataset_pool::DatasetPool;
using dataset_pool::FramePtr;

bool ascii_punctuation(unsigned char c) {
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

bool plain_name_char(unsigned char c) {
  return c >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         c == '-' || c == ' ';
}

// The table as CSV with its row labels first (an empty header cell for
// unnamed labels).
std::string csv_with_row_labels(const Frame& df) {
  std::string csv = df.to_csv_with_row_labels();
  // Unnamed labels are headed "index": the header's first cell says
  // what the labels are called, nothing when they have no name.
  constexpr std::string_view kUnnamed = "index";
  if (df.index_name().empty() && csv.compare(0, kUnnamed.size(), kUnnamed) == 0) csv.erase(0, kUnnamed.size());
  return csv;
}

std::map<const Frame*, std::string> registry_names_by_frame(const dataset_pool::DatasetSink& sink) {
  std::map<const Frame*, std::string> names;
  if (const auto* pool = std::get_if<DatasetPool*>(&sink); pool && *pool)
    for (const auto& entry : (*pool)->items())
      if (entry.df) names[entry.df.get()] = entry.name;  // the name met last wins
  return names;
}

const dataset_pool::FrameList* frames_of(const dataset_pool::DatasetSink& sink) {
  if (const auto* pool = std::get_if<DatasetPool*>(&sink); pool && *pool) return &(*pool)->frames();
  if (const auto* list = std::get_if<dataset_pool::FrameList*>(&sink); list && *list) return *list;
  return nullptr;
}

// Replaces `target` whole: the text goes to a temporary file beside it, which
// is then renamed over it, so a reader sees the old file or the new one,
// never a part. Nothing reads these files back after a crash, so they are not
// forced to disk (that would cost every answering pass a disk sync).
void replace_file(const fs::path& target, const std::string& content) {
  static std::atomic<unsigned long> sequence{0};
  const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()) +
                                                "_" + std::to_string(sequence++));
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      fs::remove(temp, ignored);
      throw std::runtime_error("cannot write " + temp.string());
    }
  }
  std::error_code ec;
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw std::runtime_error("cannot replace " + target.string() + ": " + ec.message());
  }
}

void log_failure(const std::string& df_file_name, const std::string& why) {
  hostkit::pn_log(1, "An error has occurred in export_knowledge_base_data_lake, ROZ_UraveDozoViza_df.to_csv");
  hostkit::pn_log(1, {"df_file_name:", df_file_name});
  hostkit::pn_log(1, why);
}

// The table is turned into text only when its file is written: a file
// queued again before then is written once, with the later table, and the
// earlier one never becomes text.
struct FileToWrite {
  fs::path target;
  Frame table;  // a copy taken at the export: the pool's table may change before the write
  std::string df_file_name;  // as the failure log names it
};

// What this process last wrote to each file, and the file's identity right
// after (device, inode, size, modification time): a file that is still as
// it was left and would get the same content again is left alone. Anything
// that touched the file since (an edit, a removal, another writer's
// replacement) changes its identity and the file is written again.
class WrittenFiles {
 public:
  bool unchanged(const fs::path& target, const std::string& content) {
    std::lock_guard lock(mutex_);
    const auto it = written_.find(target);
    if (it == written_.end()) return false;
    const auto now = identity_of(target);
    return now && *now == it->second.identity && it->second.size == content.size() &&
           it->second.digest == std::hash<std::string>{}(content);
  }

  void remember(const fs::path& target, const std::string& content) {
    std::lock_guard lock(mutex_);
    const auto identity = identity_of(target);
    if (!identity) {
      written_.erase(target);
      return;
    }
    if (written_.size() >= kMaxFiles) written_.clear();  // bounded; forgetting only costs a write
    written_[target] = {*identity, content.size(), std::hash<std::string>{}(content)};
  }

 private:
  static constexpr std::size_t kMaxFiles = 4096;
  using Identity = std::array<long long, 5>;
  struct Written {
    Identity identity;
    std::size_t size;
    std::size_t digest;
  };

  static std::optional<Identity> identity_of(const fs::path& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return std::nullopt;
    return Identity{static_cast<long long>(st.st_dev), static_cast<long long>(st.st_ino), static_cast<long long>(st.st_size),
                    static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec)};
  }

  std::mutex mutex_;
  std::map<fs::path, Written> written_;
};

WrittenFiles& written_files() {
  static WrittenFiles files;
  return files;
}

void write_or_log(const FileToWrite& file) {
  try {
    const std::string content = csv_with_row_labels(file.table);
    if (written_files().unchanged(file.target, content)) return;
    replace_file(file.target, content);
    written_files().remember(file.target, content);
  } catch (const std::exception& e) {
    log_failure(file.df_file_name, e.what());
  }
}

// Writes the files of the answering passes on a thread of its own, one after
// the other, so that an answer does not wait for the file system (replacing
// a file costs a few file-system operations, more than a small answer
// itself). A file queued again before its earlier content was written is
// written once, with the later content: it ends as the two writes in turn
// would leave it. The writer lets files gather for a moment before writing
// them: a busy server answers many asks over the same few tables, and each
// file is then replaced once per moment rather than once per answer.
// Whatever is queued is written before the process ends, and at once for
// anybody who waits for it.
class BackgroundWriter {
 public:
  static BackgroundWriter& instance() {
    static BackgroundWriter writer;
    return writer;
  }

  void queue(FileToWrite file) {
    bool was_empty = false;
    {
      std::lock_guard lock(mutex_);
      was_empty = order_.empty();
      auto [at, added] = pending_.try_emplace(file.target);
      if (added) order_.push_back(file.target);
      std::swap(at->second, file);  // the superseded table is freed outside the lock
    }
    // Only an idle writer needs waking; a gathering one writes this too.
    if (was_empty) wake_.notify_one();
  }

  void wait_until_written() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    wake_.notify_one();  // no more gathering: somebody waits for the files
    idle_.wait(lock, [this] { return order_.empty() && !writing_; });
    --waiting_;
  }

  ~BackgroundWriter() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

 private:
  BackgroundWriter() {
    // The log's own state and the record of written files must outlive the
    // writer, which writes and logs until everything is written at the
    // process's end: made before it, they are destroyed after it.
    hostkit::pn_log_enabled(1);
    written_files();
    thread_ = std::thread([this] { run(); });
  }

  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !order_.empty(); });
      if (order_.empty()) return;  // stopping, nothing left
      wake_.wait_for(lock, kGathering, [this] { return stopping_ || waiting_ > 0; });
      while (!order_.empty()) {
        auto node = pending_.extract(order_.front());
        order_.pop_front();
        writing_ = true;
        lock.unlock();
        write_or_log(node.mapped());
        lock.lock();
        writing_ = false;
      }
      idle_.notify_all();
    }
  }

  static constexpr std::chrono::milliseconds kGathering{500};

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<fs::path> order_;
  std::map<fs::path, FileToWrite> pending_;
  bool writing_ = false, stopping_ = false;
  int waiting_ = 0;  // callers of wait_until_written
  std::thread thread_;
};

}  // namespace

void wait_for_data_lake_exports() { BackgroundWriter::instance().wait_until_written(); }

std::string data_lake_file_name_from_record(const hostkit::Record* entity, std::size_t position) {
  std::optional<std::string> name;
  if (entity)
    for (const char* field : {"nl_sentence_name", "nl_sentence_description", "nl_answer_name", "nl_answer_description",
                              "nl_sentence"}) {
      const hostkit::Value& v = entity->get(field);
      if (v.is_null()) continue;
      if (!v.is_text()) throw std::invalid_argument(std::string("the record's ") + field + " is not text");
      if (!v.as_text().empty()) {
        name = v.as_text();
        break;
      }
    }
  if (!name) {
    const hostkit::Value& eid = entity ? entity->get("eid") : hostkit::Value();
    if (!entity || eid.is_null()) throw std::invalid_argument("the record being answered has no eid to name the table by");
    name = "entity_" + eid.to_text();
  }
  std::string cleaned;
  for (char c : *name) {
    if (c == ' ') c = '_';
    if (!ascii_punctuation(static_cast<unsigned char>(c))) cleaned += c;
  }
  // Cut at 80 bytes without splitting a UTF-8 character.
  if (cleaned.size() > 80) {
    std::size_t cut = 80;
    while (cut > 0 && (static_cast<unsigned char>(cleaned[cut]) & 0xC0) == 0x80) --cut;
    cleaned.resize(cut);
  }
  return cleaned + "_" + std::to_string(position) + ".csv";
}

std::string data_lake_file_name_from_registry_name(const std::string& registry_name) {
  std::string cleaned = registry_name;
  for (char& c : cleaned)
    if (!plain_name_char(static_cast<unsigned char>(c))) c = '_';
  return cleaned + ".csv";
}

void export_knowledge_base_data_lake(const hostkit::Record* entity, const dataset_pool::DatasetSink& ROZ_UraveDozoViza,
                                     const DataLakeExportOptions& options) {
  const fs::path df_dir_path = options.assets_dir + "pn_knowledge_datalake/" + options.df_dir_id + "/";
  std::error_code ec;
  if (!fs::exists(df_dir_path, ec)) {
    fs::create_directories(df_dir_path, ec);
    if (ec && !fs::is_directory(df_dir_path)) {
      // The answer stands without its export: say why and write nothing.
      hostkit::pn_log(1, {"Could not create the knowledge data lake folder " + df_dir_path.string() + ":", ec.message()});
      return;
    }
  }
  const dataset_pool::FrameList* frames = frames_of(ROZ_UraveDozoViza);
  if (!frames) return;
  const auto registry_names = registry_names_by_frame(ROZ_UraveDozoViza);
  // Absolute, for files written later in the background, but not resolved
  // through the file system (a look-up per folder level and answer): the
  // names below are single plain components, checked as such.
  fs::path folder = fs::absolute(df_dir_path, ec);
  if (!folder.has_filename()) folder = folder.parent_path();
  for (std::size_t sequence = 0; sequence < frames->size(); ++sequence) {
    std::string df_file_name = "no_file_name";
    try {
      const FramePtr& df = (*frames)[sequence];
      auto named = df ? registry_names.find(df.get()) : registry_names.end();
      if (named != registry_names.end() && !named->second.empty())
        df_file_name = data_lake_file_name_from_registry_name(named->second);
      else
        df_file_name = data_lake_file_name_from_record(entity, sequence + 1);
      if (!df) throw std::invalid_argument("the pool's element is not a table");
      const fs::path name(df_file_name);
      if (name != name.filename() || name == "." || name == "..")
        throw std::invalid_argument("the file name leaves the data lake folder");
      const fs::path target = folder / name;
      // The table is copied now: the pool's tables may change after the pass.
      FileToWrite file{target, *df, df_file_name};
      if (options.in_background)
        BackgroundWriter::instance().queue(std::move(file));
      else
        write_or_log(file);
    } catch (const std::exception& e) {
      log_failure(df_file_name, e.what());
    }
  }
}

}  // namespace zembrota::ask_answerer
