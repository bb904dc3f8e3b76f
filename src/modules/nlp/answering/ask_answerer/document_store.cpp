/*
 * Keeps text chunks in a SQLite file and finds them again by vector or by words. A build fills a
 * temporary file within one transaction, writes the "complete" mark last and renames the file;
 * opening a store insists on that mark. A chunk has the same number as chunks.id and as the rowid
 * in chunks_fts, which is how a word match leads back to its text and source. Building relies on
 * the caller holding a StoreBuildLock, while searching an existing store takes no such lock.
 */
#include "modules/nlp/answering/ask_answerer/document_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>

namespace zembrota::ask_answerer::detail {
namespace {

namespace fs = std::filesystem;

using Db = std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)>;
using Stmt = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  // The message is copied into the exception before unwinding closes the handle that owns it.
  // SQLite may leave the handle null when it cannot allocate one.
  throw std::runtime_error("document store: " + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

Db open_db(const fs::path& file, int flags) {
  sqlite3* raw = nullptr;
  // NOMUTEX turns off SQLite's own locking of the connection, so one connection must not be used
  // by two threads at the same time.
  const int rc = sqlite3_open_v2(file.c_str(), &raw, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  // Wrapped before the result is checked: a failed open usually still yields a handle, which has
  // to be closed when fail throws.
  Db db(raw, &sqlite3_close_v2);
  if (rc != SQLITE_OK) fail(raw, "cannot open " + file.string());
  // Waits up to ten seconds for a lock held by another connection instead of failing at once.
  sqlite3_busy_timeout(db.get(), 10000);
  return db;
}

void exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied first, because sqlite3_free releases the text.
    const std::string message = error ? error : "error";
    sqlite3_free(error);
    throw std::runtime_error("document store: " + message);
  }
}

Stmt prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) fail(db, "cannot prepare");
  return Stmt(raw, &sqlite3_finalize);
}

void bind_text(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string need not outlive the
  // call.
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string meta(sqlite3* db, const std::string& key) {
  Stmt stmt = prepare(db, "SELECT value FROM meta WHERE key = ?");
  bind_text(stmt.get(), 1, key);
  // A missing key and a failed read both give an empty string, which is not "1", so such a store
  // counts as incomplete.
  if (sqlite3_step(stmt.get()) != SQLITE_ROW) return {};
  const unsigned char* text = sqlite3_column_text(stmt.get(), 0);
  return text ? reinterpret_cast<const char*>(text) : "";
}

// The words of a request as an FTS5 query: each word quoted, any may match.
std::string match_query(const std::string& request) {
  std::set<std::string> seen;
  std::string query, word;
  // Adds a finished word once: "Tax rate, tax" becomes "tax" OR "rate", each in quotes. The quotes
  // make FTS5 read words such as "or" and "not" as text rather than operators. A word cannot
  // contain a quote itself, since only letters, digits and bytes from 0x80 up are collected.
  auto flush = [&] {
    if (!word.empty() && seen.insert(word).second) query += (query.empty() ? "\"" : " OR \"") + word + "\"";
    word.clear();
  };
  for (unsigned char c : request) {
    if (std::isalnum(c) || c >= 0x80)
      word += static_cast<char>(std::tolower(c));
    else
      flush();
  }
  flush();
  return query;
}

std::string placeholders(std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += i ? ", ?" : "?";
  return out;
}

}  // namespace

struct DocumentStore::Impl {
  Db db{nullptr, &sqlite3_close_v2};
};

fs::path store_file(const fs::path& folder) { return folder / "documents.sqlite3"; }

bool store_is_complete(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_regular_file(store_file(folder), ec)) return false;
  // A file that cannot be opened or read counts as incomplete, which leads the caller to build a
  // new one instead of failing.
  try {
    Db db = open_db(store_file(folder), SQLITE_OPEN_READONLY);
    return meta(db.get(), "complete") == "1";
  } catch (const std::exception&) {
    return false;
  }
}

DocumentStore::DocumentStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
DocumentStore::DocumentStore(DocumentStore&&) noexcept = default;
DocumentStore& DocumentStore::operator=(DocumentStore&&) noexcept = default;
DocumentStore::~DocumentStore() = default;

DocumentStore DocumentStore::open(const fs::path& folder) {
  auto impl = std::make_unique<Impl>();
  impl->db = open_db(store_file(folder), SQLITE_OPEN_READONLY);
  if (meta(impl->db.get(), "complete") != "1") throw std::runtime_error("document store: the store is not complete");
  return DocumentStore(std::move(impl));
}

// The caller must hold the StoreBuildLock of the folder: the clean-up below deletes temporary
// files of any process, including one still building. The folder must exist too, as SQLite creates
// only the file.
DocumentStore DocumentStore::build(const fs::path& folder, const std::vector<Chunk>& chunks, const ChunkEmbedder& embedder) {
  const fs::path final_file = store_file(folder);
  const fs::path temporary = folder / ("documents.sqlite3.building-" + std::to_string(::getpid()));
  std::error_code ec;
  // Builds that were killed left their files; the lock is ours, so none is running.
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (it->path().filename().string().rfind("documents.sqlite3.building-", 0) == 0) fs::remove(it->path(), ec);
  ec.clear();
  {
    Db db = open_db(temporary, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Without a journal or syncing, an interrupted build can leave a damaged file. That is
    // acceptable because it still has its temporary name, which is never opened as a store. BEGIN
    // is closed by the COMMIT after the last row.
    exec(db.get(),
         "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
         "CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT);"
         "CREATE TABLE chunks (id INTEGER PRIMARY KEY, source TEXT NOT NULL, text TEXT NOT NULL, vector BLOB);"
         "CREATE VIRTUAL TABLE chunks_fts USING fts5(text, tokenize = 'unicode61 remove_diacritics 2');"
         "BEGIN");
    std::optional<encoder::EmbeddingMatrix> vectors;
    if (embedder && !chunks.empty()) {
      std::vector<std::string> texts;
      for (const auto& c : chunks) texts.push_back(c.text);
      vectors = embedder(texts);
      // Row i has to belong to chunk i, so a differing row count discards all vectors and the
      // store is built for word search only.
      if (vectors && vectors->rows != chunks.size()) vectors.reset();
    }
    Stmt chunk = prepare(db.get(), "INSERT INTO chunks (id, source, text, vector) VALUES (?, ?, ?, ?)");
    Stmt fts = prepare(db.get(), "INSERT INTO chunks_fts (rowid, text) VALUES (?, ?)");
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      // Numbers start at 1 and must be the same in both tables, because search joins on them.
      sqlite3_bind_int64(chunk.get(), 1, static_cast<long long>(i + 1));
      bind_text(chunk.get(), 2, chunks[i].source);
      bind_text(chunk.get(), 3, chunks[i].text);
      // The vector is stored as raw floats, and search works out its width from the byte count:
      // 384 columns of 4-byte floats take 1536 bytes.
      if (vectors)
        sqlite3_bind_blob(chunk.get(), 4, vectors->row(i).data(), static_cast<int>(vectors->cols * sizeof(float)),
                          SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(chunk.get(), 4);
      if (sqlite3_step(chunk.get()) != SQLITE_DONE) fail(db.get(), "cannot store a chunk");
      sqlite3_reset(chunk.get());
      sqlite3_bind_int64(fts.get(), 1, static_cast<long long>(i + 1));
      bind_text(fts.get(), 2, chunks[i].text);
      if (sqlite3_step(fts.get()) != SQLITE_DONE) fail(db.get(), "cannot index a chunk");
      sqlite3_reset(fts.get());
    }
    Stmt set = prepare(db.get(), "INSERT INTO meta (key, value) VALUES (?, ?)");
    auto put = [&](const std::string& key, const std::string& value) {
      bind_text(set.get(), 1, key);
      bind_text(set.get(), 2, value);
      if (sqlite3_step(set.get()) != SQLITE_DONE) fail(db.get(), "cannot write the store's description");
      sqlite3_reset(set.get());
    };
    put("vector_width", vectors ? std::to_string(vectors->cols) : "0");
    // Written last: a store without it was not finished.
    put("complete", "1");
    exec(db.get(), "COMMIT");
  }
  // Runs after the block above has closed the connection. Both names are in the same folder, so
  // the rename replaces an older store in one step and a reader finds either the old file or the
  // new one.
  fs::rename(temporary, final_file);
  return open(folder);
}

long long DocumentStore::count() const {
  Stmt stmt = prepare(impl_->db.get(), "SELECT count(*) FROM chunks");
  return sqlite3_step(stmt.get()) == SQLITE_ROW ? sqlite3_column_int64(stmt.get(), 0) : 0;
}

// Relies on build writing "vector_width" into every store, as "0" when there are no vectors.
bool DocumentStore::has_vectors() const { return meta(impl_->db.get(), "vector_width") != "0"; }

std::vector<std::string> DocumentStore::search(const std::string& request,
                                               const std::optional<std::vector<std::string>>& sources, int k,
                                               const ChunkEmbedder& embedder) const {
  std::vector<std::string> out;
  // Checked before either path, since SQLite reads a negative LIMIT as no limit.
  if (k <= 0) return out;
  const bool scoped = sources && !sources->empty();
  // Holds only placeholders; the sources are bound later, in the same order. Two sources give "
  // AND c.source IN (?, ?)".
  const std::string source_filter = scoped ? " AND c.source IN (" + placeholders(sources->size()) + ")" : "";
  std::optional<encoder::EmbeddingMatrix> query;
  // The stored width is asked first, so a request is not embedded for a store without vectors. If
  // the embedder then gives no value, the word search below takes over.
  if (has_vectors() && embedder) query = embedder({request});
  if (query && query->rows == 1) {
    Stmt stmt = prepare(impl_->db.get(), "SELECT c.text, c.vector FROM chunks c WHERE c.vector IS NOT NULL" + source_filter);
    if (scoped)
      for (std::size_t i = 0; i < sources->size(); ++i) bind_text(stmt.get(), static_cast<int>(i + 1), (*sources)[i]);
    std::vector<std::pair<double, std::string>> scored;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
      const auto* data = static_cast<const float*>(sqlite3_column_blob(stmt.get(), 1));
      const std::size_t width = static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 1)) / sizeof(float);
      // Vectors of different width cannot be compared, so such a chunk is left out.
      if (width != query->cols) continue;
      // The embedder gives unit-length rows, which makes the dot product the cosine.
      const double score = encoder::dot(query->row(0), std::span<const float>(data, width));
      // The text is copied here because SQLite's column pointers hold only until the next step.
      scored.emplace_back(score, reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
    }
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < scored.size() && static_cast<int>(i) < k; ++i) out.push_back(scored[i].second);
    return out;
  }
  const std::string match = match_query(request);
  // A request without letters or digits, such as "?!", finds nothing.
  if (match.empty()) return out;
  // FTS5's bm25() gives lower values to better matches, so ascending order puts the best first.
  Stmt stmt = prepare(impl_->db.get(),
                      "SELECT c.text FROM chunks_fts f JOIN chunks c ON c.id = f.rowid WHERE chunks_fts MATCH ?" +
                          source_filter + " ORDER BY bm25(chunks_fts) LIMIT ?");
  // Parameters follow their place in the SQL: the match, then the sources, then k. With two
  // sources k is number 4.
  int index = 1;
  bind_text(stmt.get(), index++, match);
  if (scoped)
    for (const auto& source : *sources) bind_text(stmt.get(), index++, source);
  sqlite3_bind_int(stmt.get(), index, k);
  while (sqlite3_step(stmt.get()) == SQLITE_ROW)
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0)));
  return out;
}

StoreBuildLock::StoreBuildLock(const fs::path& folder) {
  // One mutex serves all folders, so builds within the process run one at a time. It is not
  // recursive: a thread that already holds a StoreBuildLock must not create another.
  static std::mutex process_mutex;
  process_lock_ = std::unique_lock(process_mutex);
  std::error_code ec;
  if (!fs::exists(folder, ec)) fs::create_directories(folder);
  fd_ = ::open((folder / ".build.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) throw std::runtime_error("document store: cannot create the build lock in " + folder.string());
  while (::flock(fd_, LOCK_EX) != 0) {
    // A signal can interrupt the wait; only then is the lock asked for again.
    if (errno != EINTR) throw std::runtime_error("document store: cannot take the build lock");
  }
}

// The file lock goes first, and the mutex follows when its member is destroyed. The lock file
// stays in place, because deleting it could leave two builds locking different files.
StoreBuildLock::~StoreBuildLock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

}  // namespace zembrota::ask_answerer::detail
