// Registers the query builder with the host's module loader. Loading hands
// the term matcher's text scores to the similarity scorers (which cannot link
// them in themselves: this module loads theirs) and the reader's
// classification services to the term matcher, and builds nothing else.
#include "hostkit/modules.h"
#include "modules/nlp/base/similarity_core/term_matcher_binding.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/reader_services.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"

namespace zembrota::sro_query_builder {
namespace {

void hand_text_scores_to_similarity_core() {
  similarity_core::bind_term_matcher({
      .best_text_match =
          [](const std::string& text, const std::vector<std::string>& texts, double threshold) {
            const BestTextMatch m = best_text_match(text, texts, threshold);
            return similarity_core::BestTextMatch{m.match_found, m.best_match_text.value_or(std::string()),
                                                  m.match_probability};
          },
      .pn_words_within_other_words_percentage =
          [](const std::string& words_to_find, const std::string& in_these_words, double threshold) {
            return pn_words_within_other_words_percentage(words_to_find, in_these_words, threshold);
          },
      .normalize_entity_type_name_for_matching =
          [](const std::string& name) { return _normalize_entity_type_name_for_matching(name); },
  });
}

void on_load() {
  bind_reader_classification_services();
  hand_text_scores_to_similarity_core();
}

const bool registered = hostkit::register_module({
    .name = "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder",
    .loads = {"zembrota.modules.nlp.platform.data_substrate", "zembrota.modules.nlp.platform.result_views",
              "zembrota.modules.nlp.nlp_chat_logic.scope_resolver", "zembrota.modules.nlp.nlp_chat_logic.schema_loader",
              "zembrota.modules.nlp.nlp_chat_logic.similarity_core",
              "zembrota.modules.nlp.nlp_chat_logic.semantic_fallback", "zembrota.modules.nlp.nlp_chat_logic.svo_reader",
              "zembrota.modules.nlp.nlp_chat_logic.colloquial_lexicon",
              "zembrota.modules.nlp.nlp_chat_logic.query_refiner"},
    .on_load = &on_load,
});

}  // namespace
}  // namespace zembrota::sro_query_builder
