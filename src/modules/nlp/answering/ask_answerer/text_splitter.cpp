/*
 * Cuts text into pieces at the coarsest separator present, recurses into pieces that are too long,
 * and joins runs of short ones into chunks. Separators stay attached to their pieces, so joining
 * neighbours restores the text between them before the ends are stripped.
 */
#include "modules/nlp/answering/ask_answerer/text_splitter.h"
#include "modules/nlp/base/similarity_core/text.h"

#include <string_view>

namespace zembrota::ask_answerer::detail {
namespace {

// Ordered from coarse to fine. The empty entry must stay last: it matches any text and so ends
// both the search and the recursion.
const std::vector<std::string> kSeparators = {"\n\n", "\n", " ", ""};

// Counts the bytes that do not continue a UTF-8 sequence, so a two-byte "é" counts as one.
std::size_t length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The pieces of `text` at `separator`, each separator kept at the start of the
// piece after it; one piece per code point for the empty separator.
std::vector<std::string> split_keeping_separator(const std::string& text, const std::string& separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    for (std::size_t i = 0; i < text.size();) {
      std::size_t len = 1;
      while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xC0) == 0x80) ++len;
      pieces.push_back(text.substr(i, len));
      i += len;
    }
    return pieces;
  }
  // "a\n\nb" gives "a" and "\n\nb". Text that begins with the separator yields an empty first
  // piece, which is dropped below.
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at + separator.size())) {
    pieces.push_back(text.substr(start, at - start));
    start = at;
  }
  pieces.push_back(text.substr(start));
  std::vector<std::string> kept;
  for (auto& p : pieces)
    if (!p.empty()) kept.push_back(std::move(p));
  return kept;
}

class Splitter {
 public:
  explicit Splitter(const SplitterOptions& options) : options_(options) {}

  std::vector<std::string> split(const std::string& text, std::size_t first_separator) {
    std::vector<std::string> chunks;
    std::size_t chosen = kSeparators.size() - 1;
    for (std::size_t i = first_separator; i < kSeparators.size(); ++i) {
      if (kSeparators[i].empty() || text.find(kSeparators[i]) != std::string::npos) {
        chosen = i;
        break;
      }
    }
    const bool more_separators = chosen + 1 < kSeparators.size() && !kSeparators[chosen].empty();
    std::vector<std::string> good;
    for (const std::string& piece : split_keeping_separator(text, kSeparators[chosen])) {
      // The comparison is strict, so a piece of exactly chunk_size goes on to the finer
      // separators.
      if (length(piece) < options_.chunk_size) {
        good.push_back(piece);
        continue;
      }
      // Short pieces gathered so far are flushed before the long one is handled, which keeps the
      // chunks in text order.
      if (!good.empty()) {
        merge(good, chunks);
        good.clear();
      }
      if (!more_separators) {
        // Pieces here are single code points, so this is reached only with a chunk size of 0 or 1.
        chunks.push_back(piece);
      } else {
        auto deeper = split(piece, chosen + 1);
        chunks.insert(chunks.end(), deeper.begin(), deeper.end());
      }
    }
    if (!good.empty()) merge(good, chunks);
    return chunks;
  }

 private:
  // Neighbouring pieces joined up to the chunk size, each chunk starting with
  // the last pieces of the one before as long as they fit in the overlap.
  void merge(const std::vector<std::string>& pieces, std::vector<std::string>& chunks) const {
    std::vector<std::string> current;
    std::size_t total = 0;
    auto emit = [&] {
      std::string joined;
      for (const auto& p : current) joined += p;
      // Stripping happens after the lengths were summed, so a chunk may come out shorter than its
      // total; a blank one is dropped.
      joined = similarity_core::text::strip(joined);
      if (!joined.empty()) chunks.push_back(std::move(joined));
    };
    for (const std::string& piece : pieces) {
      const std::size_t len = length(piece);
      if (total + len > options_.chunk_size && !current.empty()) {
        emit();
        // With size 10, overlap 4, pieces of 4, 3 and 3 held and 5 coming, the total falls from 10
        // to 6 to 3 and stops, so the last piece opens the next chunk. Whole pieces are dropped,
        // so the overlap is often below its limit, and it shrinks further when the coming piece
        // would not fit.
        while (!current.empty() && (total > options_.chunk_overlap || (total + len > options_.chunk_size && total > 0))) {
          total -= length(current.front());
          current.erase(current.begin());
        }
      }
      current.push_back(piece);
      total += len;
    }
    emit();
  }

  SplitterOptions options_;
};

}  // namespace

std::vector<std::string> split_text(const std::string& text, const SplitterOptions& options) {
  return Splitter(options).split(text, 0);
}

}  // namespace zembrota::ask_answerer::detail
