// Word clusters learnt from plain text: words that occur in similar
// contexts share a cluster, which lets the tagger and the parser generalise
// from frequent words to rare ones. Clustering maximises the likelihood of a
// class bigram model (the objective of Brown clustering) with the exchange
// algorithm, once at a coarse and once at a fine granularity.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "langpipe/hash_index.h"
#include "langpipe/model_io.h"

namespace langpipe {

struct ClusterOptions {
  int coarse = 64;
  int fine = 512;
  int iterations = 12;
  int min_count = 1;
  // Start with the words spread over all classes by frequency rank (else the
  // most frequent words start alone and the rest share the last class).
  bool spread_start = true;
};

class WordClusters {
 public:
  // `sentences` hold lower-cased words.
  static WordClusters learn(const std::vector<std::vector<std::string>>& sentences, const ClusterOptions& options);

  bool empty() const { return index_.empty(); }
  size_t size() const { return index_.size(); }
  // Cluster ids (1-based; 0 for words never seen) of a word given the hash
  // of its lower-cased form (feat::hash_str).
  uint32_t coarse(uint64_t word_hash) const { return lookup(word_hash, coarse_); }
  uint32_t fine(uint64_t word_hash) const { return lookup(word_hash, fine_); }

  // File form: the word index (by hash of the word) and the two id tables.
  void save(ByteWriter& w) const;
  static WordClusters load(ByteReader& r);

 private:
  uint32_t lookup(uint64_t word_hash, const Table<uint16_t>& ids) const {
    const uint32_t* k = index_.find(word_hash);
    return k && *k < ids.size() ? ids[*k] : 0;
  }

  HashIndex index_;  // word -> row of the id tables
  Table<uint16_t> coarse_, fine_;
};

}  // namespace langpipe
