// The query driver's call for one sentence of the ask.
#include <stdexcept>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/detail.h"

namespace zembrota::sro_query_builder::ask_detail {

ConvertedSentence convert_sentence(const hostkit::Record& /*sentence*/, const ReadSentence& /*read*/,
                                   const NativeAskOptions& /*options*/) {
  ConvertedSentence out;
  out.error = "the query driver is not built yet";
  return out;
}

}  // namespace zembrota::sro_query_builder::ask_detail
