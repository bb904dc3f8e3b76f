// The construct words the reader needs before any query is built: the
// one-word phrases of a construct of the construct vocabulary, of English
// and Spanish together, since the reader parses an ask of either language
// with the same rules. They are the rows the query builder's vocabulary
// reads (config/vocabulary/constructs_<lang>.csv, the host's copy winning
// over the packaged one); the reader takes only the words it tells parse
// trees by.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "modules/nlp/native_road/vocabulary/constructs.h"

namespace zembrota::svo_reader {

using ConstructWords = std::set<std::string, std::less<>>;
using Construct = sro_query_builder::reading::Construct;

// The one-word phrases (lower case) of the construct in either language;
// with `value`, only those whose row carries that detail ("" for none).
// Read once per process.
const ConstructWords& construct_words(Construct construct, std::optional<std::string_view> value = std::nullopt);

// The same of one language's file alone ("en", "es"; "" for both).
const ConstructWords& construct_words_of(std::string_view language, Construct construct,
                                         std::optional<std::string_view> value = std::nullopt);

// Whether the lower-case word is one of them.
bool is_construct_word(std::string_view lowered_word, Construct construct,
                       std::optional<std::string_view> value = std::nullopt);

}  // namespace zembrota::svo_reader
