// Recursive character splitting of document text into overlapping chunks:
// split at the first separator of "\n\n", "\n", " " and "" that occurs,
// keep pieces shorter than the chunk size, split longer ones again with the
// next separators, and merge neighbours up to the chunk size with the given
// overlap. Lengths are counted in code points. Internal to ask_answerer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zembrota::ask_answerer::detail {

struct SplitterOptions {
  std::size_t chunk_size = 1000;
  std::size_t chunk_overlap = 100;
};

std::vector<std::string> split_text(const std::string& text, const SplitterOptions& options = {});

}  // namespace zembrota::ask_answerer::detail
