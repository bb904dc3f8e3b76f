// The hash of the hashed tables keyed by text that are looked up by a view of
// a text (with std::equal_to<>): a look-up by a word of an ask or by the name
// of a setting makes no string of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace zembrota {

// Not noexcept on purpose: the standard library's tables then keep each key's
// hash beside it and compare the hashes before the texts.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace zembrota
