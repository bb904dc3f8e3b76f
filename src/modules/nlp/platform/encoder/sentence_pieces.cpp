// The sentence-piece library behind SentencePieceFunctions: the entry of the
// library loaded on first use (sentence_pieces.h).
#include "modules/nlp/platform/encoder/sentence_pieces.h"

#include <sentencepiece_processor.h>

#include <memory>

namespace {

using Processor = sentencepiece::SentencePieceProcessor;

const Processor& processor(const void* model) { return *static_cast<const Processor*>(model); }

void* load(const std::string& file, std::string& error) {
  auto model = std::make_unique<Processor>();
  const auto status = model->Load(file);
  if (!status.ok()) {
    error = status.ToString();
    return nullptr;
  }
  // From here the caller owns the model through an untyped pointer and must hand it back to
  // unload. Until this line the unique_ptr owns it, so the failure return above frees it.
  return model.release();
}

bool encode(const void* model, const std::string& text, std::vector<int>& pieces, std::string& error) {
  const auto status = processor(model).Encode(text, &pieces);
  if (!status.ok()) error = status.ToString();
  return status.ok();
}

int unknown_id(const void* model) { return processor(model).unk_id(); }
int piece_count(const void* model) { return processor(model).GetPieceSize(); }
void unload(void* model) { delete static_cast<Processor*>(model); }

// The initialisers are positional and must follow the member order of the struct; unknown_id and
// piece_count have the same signature, so swapping them would still compile.
constexpr zembrota::encoder::SentencePieceFunctions kFunctions{load, encode, unknown_id, piece_count, unload};

}  // namespace

extern "C" const zembrota::encoder::SentencePieceFunctions* zembrota_sentence_piece_functions() { return &kFunctions; }

// The entry is requested by name at run time, so this ties its real signature to the type the
// tokenizer asks for.
static_assert(std::is_same_v<decltype(zembrota_sentence_piece_functions), zembrota::encoder::SentencePieceEntry>);
