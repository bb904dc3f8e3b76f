// File names and component names inside a model folder.
#pragma once

namespace langpipe::layout {

inline constexpr const char* kMeta = "meta.json";
inline constexpr const char* kTokenizer = "tokenizer.bin";
inline constexpr const char* kTagger = "tagger.bin";
inline constexpr const char* kLemmatizer = "lemmatizer.bin";
inline constexpr const char* kMorphology = "morphology.bin";
inline constexpr const char* kParser = "parser.bin";
inline constexpr const char* kAttribution = "ATTRIBUTION.md";

}  // namespace langpipe::layout
