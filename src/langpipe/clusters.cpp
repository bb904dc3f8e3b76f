/*
 * Learns word classes from raw sentences and stores them for lookup by word hash. Sentences are
 * first reduced to bigram counts; an exchange search then moves one word at a time to the class
 * that best explains those counts. The search runs twice on the same counts, once for coarse and
 * once for fine classes, and the results are kept as parallel tables behind one index. Saving and
 * loading must handle the index and tables in the same order.
 */
#include "langpipe/clusters.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "langpipe/features.h"

namespace langpipe {
namespace {

// Word bigram statistics of the text: word ids by falling frequency, id 0
// the sentence boundary.
struct Bigrams {
  std::vector<std::string> words;
  std::vector<int64_t> count;
  std::vector<std::vector<std::pair<uint32_t, int32_t>>> succ, pred;  // (other word, count), self pairs excluded
  std::vector<int32_t> self;                                          // count of (w, w)
  int64_t total = 0;
};

Bigrams count_bigrams(const std::vector<std::vector<std::string>>& sentences, int min_count) {
  std::map<std::string, int64_t> freq;
  for (const auto& s : sentences)
    for (const auto& w : s) ++freq[w];
  std::vector<std::pair<int64_t, std::string>> order;
  // The negated count sorts frequent words first and breaks ties alphabetically, so ids do not
  // depend on hash order.
  for (const auto& [w, n] : freq)
    if (n >= min_count) order.emplace_back(-n, w);
  std::sort(order.begin(), order.end());
  Bigrams b;
  std::unordered_map<std::string, uint32_t> id;
  b.words.push_back("<s>");
  for (const auto& [n, w] : order) {
    id.emplace(w, static_cast<uint32_t>(b.words.size()));
    b.words.push_back(w);
  }
  const uint32_t kUnknown = UINT32_MAX;
  std::unordered_map<uint64_t, int32_t> pairs;
  for (const auto& s : sentences) {
    uint32_t prev = 0;
    // The extra turn at k == s.size() closes the sentence with the boundary: "a b" gives (0,a),
    // (a,b), (b,0). An empty sentence counts as (0,0).
    for (size_t k = 0; k <= s.size(); ++k) {
      uint32_t cur = 0;
      if (k < s.size()) {
        auto it = id.find(s[k]);
        cur = it == id.end() ? kUnknown : it->second;
      }
      // A word below min_count breaks the chain: neither the pair leading to it nor the one
      // leaving it is counted. The key holds the left word in the upper 32 bits and the right word
      // in the lower.
      if (prev != kUnknown && cur != kUnknown) ++pairs[(static_cast<uint64_t>(prev) << 32) | cur];
      prev = cur;
    }
  }
  size_t n = b.words.size();
  b.count.assign(n, 0);
  b.succ.assign(n, {});
  b.pred.assign(n, {});
  b.self.assign(n, 0);
  // Sorting by key fixes the order of the succ and pred lists, which hash order would leave
  // arbitrary.
  std::vector<std::pair<uint64_t, int32_t>> sorted(pairs.begin(), pairs.end());
  std::sort(sorted.begin(), sorted.end());
  for (const auto& [key, c] : sorted) {
    auto u = static_cast<uint32_t>(key >> 32), v = static_cast<uint32_t>(key & 0xFFFFFFFFu);
    b.total += c;
    b.count[u] += c;
    // Self pairs are kept apart because both of their ends change class when the word moves.
    if (u == v) b.self[u] += c;
    else {
      b.succ[u].emplace_back(v, c);
      b.pred[v].emplace_back(u, c);
    }
  }
  return b;
}

// Exchange clustering into `n_classes` classes; returns each word's class.
std::vector<uint16_t> exchange(const Bigrams& b, int n_classes, int iterations, bool spread_start) {
  const size_t C = static_cast<size_t>(n_classes);
  const size_t V = b.words.size();
  // x * log(x) is tabulated for every count that can occur, since no class count exceeds b.total.
  // Entry 0 stays 0, the limit value, and avoids log(0).
  std::vector<double> xlogx(static_cast<size_t>(b.total) + 2, 0.0);
  for (size_t x = 1; x < xlogx.size(); ++x) xlogx[x] = static_cast<double>(x) * std::log(static_cast<double>(x));
  auto f = [&](int64_t x) { return xlogx[static_cast<size_t>(x)]; };

  std::vector<uint16_t> cls(V);
  // With C = 3 the spread start gives classes 0, 1, 2, 0, 1; the other gives 0, 1, 2, 2, 2, with
  // the rarer words together in the last class. n_classes must be at least 1.
  for (size_t w = 0; w < V; ++w) cls[w] = static_cast<uint16_t>(spread_start ? w % C : std::min(w, C - 1));
  // N[c * C + d] counts class c followed by class d; NL holds its row sums and NR its column sums.
  // move() must update all three together.
  std::vector<int64_t> N(C * C, 0), NL(C, 0), NR(C, 0);
  for (size_t u = 0; u < V; ++u) {
    for (const auto& [v, c] : b.succ[u]) N[cls[u] * C + cls[v]] += c;
    N[cls[u] * C + cls[u]] += b.self[u];
  }
  for (size_t c = 0; c < C; ++c)
    for (size_t d = 0; d < C; ++d) {
      NL[c] += N[c * C + d];
      NR[d] += N[c * C + d];
    }

  std::vector<int64_t> R(C, 0), L(C, 0);
  std::vector<size_t> touched_r, touched_l;
  for (int it = 0; it < iterations; ++it) {
    size_t moved = 0;
    for (size_t w = 0; w < V; ++w) {
      touched_r.clear();
      touched_l.clear();
      int64_t out_total = b.self[w], in_total = b.self[w];
      for (const auto& [v, c] : b.succ[w]) {
        size_t d = cls[v];
        // Zero means the class is not yet listed, which works because pair counts are positive and
        // the entries are cleared after each word.
        if (R[d] == 0) touched_r.push_back(d);
        R[d] += c;
        out_total += c;
      }
      for (const auto& [u, c] : b.pred[w]) {
        size_t d = cls[u];
        if (L[d] == 0) touched_l.push_back(d);
        L[d] += c;
        in_total += c;
      }
      const int64_t s = b.self[w];
      auto move = [&](size_t a, int sign) {
        for (size_t d : touched_r) N[a * C + d] += sign * R[d];
        for (size_t c : touched_l) N[c * C + a] += sign * L[c];
        N[a * C + a] += sign * s;
        NL[a] += sign * out_total;
        NR[a] += sign * in_total;
      };
      const size_t from = cls[w];
      // The word is taken out first, so every class, including its old one, is judged from the
      // same counts.
      move(from, -1);
      size_t best = from;
      double best_gain = -1e300;
      for (size_t bc = 0; bc < C; ++bc) {
        double gain = 0;
        for (size_t d : touched_r)
          if (d != bc) gain += f(N[bc * C + d] + R[d]) - f(N[bc * C + d]);
        for (size_t c : touched_l)
          if (c != bc) gain += f(N[c * C + bc] + L[c]) - f(N[c * C + bc]);
        int64_t diag = N[bc * C + bc];
        // The cell (bc, bc) receives successors, predecessors and self pairs at once, so it needs
        // one difference, and the loops above skip it. With diag 5, R 2, L 1 and s 1 the term is
        // f(9) - f(5).
        gain += f(diag + R[bc] + L[bc] + s) - f(diag);
        gain -= f(NL[bc] + out_total) - f(NL[bc]);
        gain -= f(NR[bc] + in_total) - f(NR[bc]);
        // The old class wins near ties, and another must be better by more than 1e-9, so rounding
        // noise does not keep words moving back and forth.
        if (gain > best_gain + 1e-9 || (bc == from && gain >= best_gain - 1e-9)) {
          best_gain = gain;
          best = bc;
        }
      }
      move(best, +1);
      if (best != from) ++moved;
      cls[w] = static_cast<uint16_t>(best);
      // Only the touched entries are cleared, which avoids a sweep over all C classes for each
      // word.
      for (size_t d : touched_r) R[d] = 0;
      for (size_t c : touched_l) L[c] = 0;
    }
    // A pass without moves leaves the counts unchanged, so another would decide the same.
    if (moved == 0) break;
  }
  return cls;
}

}  // namespace

WordClusters WordClusters::learn(const std::vector<std::vector<std::string>>& sentences, const ClusterOptions& options) {
  Bigrams b = count_bigrams(sentences, options.min_count);
  WordClusters wc;
  std::vector<uint16_t> coarse = exchange(b, options.coarse, options.iterations, options.spread_start);
  std::vector<uint16_t> fine = exchange(b, options.fine, options.iterations, options.spread_start);
  std::vector<uint16_t> coarse_ids, fine_ids;
  wc.index_.reserve(b.words.size());
  for (size_t w = 1; w < b.words.size(); ++w) {  // the boundary is no word
    // The size before the push is this word's position in both tables, so word id 1 gets position
    // 0.
    wc.index_.insert(feat::hash_str(b.words[w]), static_cast<uint32_t>(coarse_ids.size()));
    // Stored classes start at 1, so 0 never names a learned class; the largest class count that
    // fits is 65535.
    coarse_ids.push_back(static_cast<uint16_t>(coarse[w] + 1));
    fine_ids.push_back(static_cast<uint16_t>(fine[w] + 1));
  }
  wc.coarse_ = std::move(coarse_ids);
  wc.fine_ = std::move(fine_ids);
  return wc;
}

void WordClusters::save(ByteWriter& w) const {
  index_.save(w);
  // One length serves both tables, which must therefore stay equally long.
  w.varint(coarse_.size());
  w.table(coarse_);
  w.table(fine_);
}

WordClusters WordClusters::load(ByteReader& r) {
  WordClusters wc;
  wc.index_ = HashIndex::load(r);
  size_t n = r.count(size_t{1} << 31);
  wc.coarse_ = r.table<uint16_t>(n);
  wc.fine_ = r.table<uint16_t>(n);
  return wc;
}

}  // namespace langpipe
