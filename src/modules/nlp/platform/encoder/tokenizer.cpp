// The sentence-piece library is linked only when the build defines
// ZEMBROTA_HAVE_SENTENCEPIECE; without it every load fails with a clear
// message, which the model resolver reports as an unavailable model.
#include "modules/nlp/platform/encoder/tokenizer.h"

#if defined(ZEMBROTA_HAVE_SENTENCEPIECE)
#include <sentencepiece_processor.h>
#endif

namespace zembrota::encoder {

#if defined(ZEMBROTA_HAVE_SENTENCEPIECE)

struct SentencePieceTokenizer::Impl {
  sentencepiece::SentencePieceProcessor processor;
};

SentencePieceTokenizer::SentencePieceTokenizer(const std::filesystem::path& model_file)
    : impl_(std::make_unique<Impl>()) {
  auto status = impl_->processor.Load(model_file.string());
  if (!status.ok())
    throw TokenizerError("cannot load the sentence-piece model " + model_file.string() + ": " + status.ToString());
}

std::vector<std::int32_t> SentencePieceTokenizer::encode(const std::string& text, std::size_t max_length) const {
  std::vector<int> pieces;
  auto status = impl_->processor.Encode(text, &pieces);
  if (!status.ok()) throw TokenizerError("sentence-piece encoding failed: " + status.ToString());
  const int unk = impl_->processor.unk_id();
  const std::size_t room = max_length > 2 ? max_length - 2 : 0;
  std::vector<std::int32_t> ids;
  ids.reserve(std::min(pieces.size(), room) + 2);
  ids.push_back(kBos);
  for (std::size_t i = 0; i < pieces.size() && i < room; ++i)
    ids.push_back(pieces[i] == unk ? kUnk : static_cast<std::int32_t>(pieces[i]) + 1);
  ids.push_back(kEos);
  return ids;
}

std::size_t SentencePieceTokenizer::id_count() const {
  return static_cast<std::size_t>(impl_->processor.GetPieceSize()) + 1;
}

bool SentencePieceTokenizer::supported() { return true; }

#else

struct SentencePieceTokenizer::Impl {};

SentencePieceTokenizer::SentencePieceTokenizer(const std::filesystem::path& model_file) {
  throw TokenizerError("this build has no sentence-piece support; cannot load " + model_file.string());
}

std::vector<std::int32_t> SentencePieceTokenizer::encode(const std::string&, std::size_t) const { return {}; }
std::size_t SentencePieceTokenizer::id_count() const { return 0; }
bool SentencePieceTokenizer::supported() { return false; }

#endif

SentencePieceTokenizer::~SentencePieceTokenizer() = default;

}  // namespace zembrota::encoder
