// Sentence-piece tokenizer of the encoder, with the id layout of the XLM-R
// family of multilingual models: <s> 0, <pad> 1, </s> 2, <unk> 3, and every
// piece of the sentence-piece vocabulary at its own id plus one (the
// vocabulary's own unknown piece maps to <unk>). A text becomes
// <s> pieces... </s>, cut to the model's maximum sequence length.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zembrota::encoder {

class TokenizerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SentencePieceTokenizer {
 public:
  static constexpr std::int32_t kBos = 0, kPad = 1, kEos = 2, kUnk = 3;

  // Loads a sentence-piece model file. Throws TokenizerError when the file
  // cannot be loaded, or when this build has no sentence-piece support.
  explicit SentencePieceTokenizer(const std::filesystem::path& model_file);
  ~SentencePieceTokenizer();
  SentencePieceTokenizer(const SentencePieceTokenizer&) = delete;
  SentencePieceTokenizer& operator=(const SentencePieceTokenizer&) = delete;

  // Model ids of one text, special tokens included, at most `max_length` ids
  // (at least the two special ones). Thread-safe.
  std::vector<std::int32_t> encode(const std::string& text, std::size_t max_length) const;
  // Number of ids the layout uses: the vocabulary plus one.
  std::size_t id_count() const;

  // Whether this build can load sentence-piece models at all.
  static bool supported();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zembrota::encoder
