// The answer of an ask: stage names and whether it was answered.
#include "modules/nlp/native_road/sro_query_builder/ask/ask.h"

namespace zembrota::sro_query_builder {

std::string native_ask_stage_name(NativeAskStage stage) {
  switch (stage) {
    case NativeAskStage::None: return "";
    case NativeAskStage::Parse: return "parse";
    case NativeAskStage::Convert: return "convert";
    case NativeAskStage::Compose: return "compose";
    case NativeAskStage::Execute: return "execute";
  }
  return "";
}

bool NativeAskAnswer::answered() const {
  if (error || sentences.empty()) return false;
  for (const auto& s : sentences)
    if (!s.answered()) return false;
  return true;
}

}  // namespace zembrota::sro_query_builder
