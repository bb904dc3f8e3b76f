// Registers the deliverable with the host's module loader. Loading hands the
// warm-up to the data schema initialisation and leaves the attribute-term
// guard's cache empty; it reads no setting, loads no model, embeds nothing.
#include "hostkit/modules.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/native_road/semantic_fallback/warmup.h"

namespace zembrota::semantic_fallback {
namespace {

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.semantic_fallback",
    .loads = {"zembrota.modules.nlp.nlp_chat_logic.sro_query_builder", "zembrota.modules.nlp.platform.result_views",
              "zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.nlp_chat_logic.schema_loader",
              "zembrota.modules.nlp.nlp_chat_logic.similarity_core"},
    .on_load =
        [] {
          schema_loader::set_precompute_schema_embeddings(
              [](const Frame& entity_types, const Frame& entity_attributes) {
                precompute_schema_embeddings(&entity_types, &entity_attributes);
              });
        },
});

}  // namespace
}  // namespace zembrota::semantic_fallback
