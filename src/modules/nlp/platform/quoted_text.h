// Where a text puts words between quotation marks: a value the writer
// quoted ("the record 'Let There Be Blues'") is a value whatever its words
// look like, never a request or a clause of its own.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace zembrota::quoted_text {

// The byte ranges [from, to) of `text` inside quotation marks ('...', "...",
// ‘...’, “...”, ``...''), in the order of the text. An apostrophe inside a
// word ("don't", "shops'") opens nothing.
std::vector<std::pair<std::size_t, std::size_t>> quoted_spans(std::string_view text);

// True when the byte at `at` lies inside one of `spans`.
bool inside(const std::vector<std::pair<std::size_t, std::size_t>>& spans, std::size_t at);

}  // namespace zembrota::quoted_text
