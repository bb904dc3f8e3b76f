// The sentence-piece library is reached through a library of our own, loaded
// the first time a tokenizer is made (hostkit/plugins.h): a process that
// encodes no text (a command-line ask, most server processes until the first
// semantic search) does not load and relocate it. Internal to the encoder.
#pragma once
#include <string>
#include <vector>

namespace zembrota::encoder {

// What the tokenizer uses of a loaded model; `model` is the library's.
struct SentencePieceFunctions {
  // A model loaded from `file`, or nullptr with `error` set.
  void* (*load)(const std::string& file, std::string& error);
  // The model's pieces of `text`; false with `error` set on failure.
  bool (*encode)(const void* model, const std::string& text, std::vector<int>& pieces, std::string& error);
  int (*unknown_id)(const void* model);
  int (*piece_count)(const void* model);
  void (*unload)(void* model);
};

inline constexpr const char* kSentencePieceLibrary = "libzembrota_sentencepiece.so";
inline constexpr const char* kSentencePieceEntry = "zembrota_sentence_piece_functions";
using SentencePieceEntry = const SentencePieceFunctions*();

}  // namespace zembrota::encoder
