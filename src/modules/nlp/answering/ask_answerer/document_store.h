// The persistent store of the document corpus: one SQLite file in the store
// folder holding the chunks with their sources, a full-text index (FTS5,
// ranked by BM25) and, when a sentence-embedding model was at hand while it
// was built, one vector per chunk for cosine search. The file is written
// under a temporary name and renamed once complete, so a store that a killed
// build left unfinished is never opened; it is built again. Internal to
// ask_answerer.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/platform/encoder/embedding_matrix.h"

namespace zembrota::ask_answerer::detail {

struct Chunk {
  std::string text;
  std::string source;
};

// Embeds texts (unit-length rows), or gives no value when no model is at hand.
using ChunkEmbedder = std::function<std::optional<encoder::EmbeddingMatrix>(const std::vector<std::string>& texts)>;

// The store file inside the store folder.
std::filesystem::path store_file(const std::filesystem::path& folder);
// True when the folder holds a complete store file.
bool store_is_complete(const std::filesystem::path& folder);

class DocumentStore {
 public:
  // Opens the complete store of the folder; throws when there is none.
  static DocumentStore open(const std::filesystem::path& folder);
  // Writes a new store from the chunks (temporary file, then rename);
  // throws what SQLite or the file system report.
  static DocumentStore build(const std::filesystem::path& folder, const std::vector<Chunk>& chunks,
                             const ChunkEmbedder& embedder);

  DocumentStore(DocumentStore&&) noexcept;
  DocumentStore& operator=(DocumentStore&&) noexcept;
  ~DocumentStore();

  long long count() const;
  bool has_vectors() const;
  // At most k chunk texts, best first: cosine over the vectors when both the
  // store and the embedder have them, BM25 otherwise; only chunks whose source
  // is one of `sources` when it is given and not empty.
  std::vector<std::string> search(const std::string& request, const std::optional<std::vector<std::string>>& sources,
                                  int k, const ChunkEmbedder& embedder) const;

 private:
  struct Impl;
  explicit DocumentStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Holds the build lock of a store folder (a process-wide mutex and an
// exclusive lock on a file in the folder, so builds in other processes wait
// too). Creates the folder when it is missing.
class StoreBuildLock {
 public:
  explicit StoreBuildLock(const std::filesystem::path& folder);
  ~StoreBuildLock();
  StoreBuildLock(const StoreBuildLock&) = delete;
  StoreBuildLock& operator=(const StoreBuildLock&) = delete;

 private:
  std::unique_lock<std::mutex> process_lock_;
  int fd_ = -1;
};

}  // namespace zembrota::ask_answerer::detail
