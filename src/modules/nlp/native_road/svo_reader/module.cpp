// Registers the reader with the host's module loader. Loading registers the
// token attribute "dbpedia_raw_result" (default none) unless another component
// registered it first; it loads no model and reads no file.
#include "hostkit/modules.h"
#include "langpipe/doc.h"

namespace zembrota::svo_reader {
namespace {

void on_load() {
  if (!langpipe::has_token_extension("dbpedia_raw_result")) langpipe::register_token_extension("dbpedia_raw_result");
}

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.svo_reader",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.platform.result_views",
              "zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.schema_loader",
              "zembrota.modules.nlp.nlp_chat_logic.colloquial_lexicon",
              "zembrota.modules.nlp.nlp_chat_logic.similarity_core",
              "zembrota.modules.nlp.nlp_chat_logic.scope_resolver", "zembrota.modules.nlp.platform.pipeline_fetcher",
              "zembrota.modules.nlp.platform.model_cache_resolver"},
    .on_load = on_load,
});

}  // namespace
}  // namespace zembrota::svo_reader
