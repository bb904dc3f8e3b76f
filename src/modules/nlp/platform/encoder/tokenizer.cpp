// The sentence-piece library is used only when the build defines
// ZEMBROTA_HAVE_SENTENCEPIECE, through the library loaded on first use
// (sentence_pieces.h); without it every load fails with a clear message,
// which the model resolver reports as an unavailable model.
#include "modules/nlp/platform/encoder/tokenizer.h"

#if defined(ZEMBROTA_HAVE_SENTENCEPIECE)
#include "modules/nlp/platform/encoder/sentence_pieces.h"
#include "modules/nlp/platform/module_libraries.h"
#endif

namespace zembrota::encoder {

#if defined(ZEMBROTA_HAVE_SENTENCEPIECE)

namespace {

// The function-local static resolves the table on the first call, with concurrent first calls
// waiting for it. If resolving throws, the static stays uninitialised and the next call tries
// again.
const SentencePieceFunctions& sentence_pieces() {
  static const SentencePieceFunctions* const functions =
      platform::module_library_function<SentencePieceEntry>(kSentencePieceLibrary, kSentencePieceEntry)();
  return *functions;
}

}  // namespace

struct SentencePieceTokenizer::Impl {
  const SentencePieceFunctions& library = sentence_pieces();
  // Stays null until a load succeeds, so when the tokenizer's constructor throws, destroying Impl
  // skips unload.
  void* model = nullptr;
  ~Impl() {
    if (model) library.unload(model);
  }
};

SentencePieceTokenizer::SentencePieceTokenizer(const std::filesystem::path& model_file)
    : impl_(std::make_unique<Impl>()) {
  std::string error;
  impl_->model = impl_->library.load(model_file.string(), error);
  if (!impl_->model) throw TokenizerError("cannot load the sentence-piece model " + model_file.string() + ": " + error);
}

std::vector<std::int32_t> SentencePieceTokenizer::encode(const std::string& text, std::size_t max_length) const {
  std::vector<int> pieces;
  std::string error;
  if (!impl_->library.encode(impl_->model, text, pieces, error))
    throw TokenizerError("sentence-piece encoding failed: " + error);
  const int unk = impl_->library.unknown_id(impl_->model);
  // Two places are kept for <s> and </s>: a limit of 128 leaves 126 pieces. Limits of 0 to 2 leave
  // none, and the test keeps the unsigned subtraction from wrapping.
  const std::size_t room = max_length > 2 ? max_length - 2 : 0;
  std::vector<std::int32_t> ids;
  ids.reserve(std::min(pieces.size(), room) + 2);
  ids.push_back(kBos);
  // Piece 5 becomes id 6. The unknown piece is mapped apart from the shift: if its number were 0,
  // adding one would give 1, the id of <pad>.
  for (std::size_t i = 0; i < pieces.size() && i < room; ++i)
    ids.push_back(pieces[i] == unk ? kUnk : static_cast<std::int32_t>(pieces[i]) + 1);
  ids.push_back(kEos);
  return ids;
}

std::size_t SentencePieceTokenizer::id_count() const {
  // The last piece number is the count minus one and moves up by one, so ids run from 0 to the
  // count inclusive.
  return static_cast<std::size_t>(impl_->library.piece_count(impl_->model)) + 1;
}

bool SentencePieceTokenizer::supported() { return true; }

#else

struct SentencePieceTokenizer::Impl {};

SentencePieceTokenizer::SentencePieceTokenizer(const std::filesystem::path& model_file) {
  throw TokenizerError("this build has no sentence-piece support; cannot load " + model_file.string());
}

// Not reached through a constructed object, since the constructor above throws on every call; it
// exists so that both builds link.
std::vector<std::int32_t> SentencePieceTokenizer::encode(const std::string&, std::size_t) const { return {}; }
std::size_t SentencePieceTokenizer::id_count() const { return 0; }
bool SentencePieceTokenizer::supported() { return false; }

#endif

// Defined after either Impl, because unique_ptr needs the complete type to delete it.
SentencePieceTokenizer::~SentencePieceTokenizer() = default;

}  // namespace zembrota::encoder
