/*
 * Decides, sentence by sentence, which parsed sentences limit the rest of the chat and gathers
 * their SVO structures into one flat list. Each sentence is parsed against its own answering
 * schema. For each record of the parse a stored answer settles the question if there is one;
 * otherwise the verbs and objects of the main sub-sentences are put through action determination.
 * The result follows the order of the sentences given and may hold the same structure more than
 * once, since nothing is deduplicated.
 */
#include "modules/nlp/answering/ask_answerer/delimit_collection.h"

#include "modules/nlp/answering/action_executor/query_actions_detail.h"
#include "modules/nlp/answering/ask_answerer/answering_schema.h"
#include "modules/nlp/answering/ask_answerer/native_step/action_determination.h"
#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/svo_reader/stored_answers.h"

namespace zembrota::ask_answerer {
namespace {

// The verb list is optional, so its presence is tested before its content; a sub-sentence without
// verbs can determine no action here.
bool is_main_sub_sentence(const svo_reader::SVO_sub_sentence_class& sub) {
  return sub.type.find("Sentence") != std::string::npos && sub.verbs && !sub.verbs->empty();
}

}  // namespace

SVO_structures collect_vorodov_SVO_structures_of_sentences(const std::vector<hostkit::Record>& NLSentence_entities,
                                                           const std::optional<hostkit::Record>& DbConnector_entity) {
  SVO_structures collected;
  std::shared_ptr<const Frame> synonyms_df;  // loaded once, at the first action to determine
  for (const auto& sentence : NLSentence_entities) {
    // Kept in a local for the whole iteration because the parse below receives a pointer into its
    // schema.
    const AnsweringSchema answering = load_answering_schema(nullptr, sentence, DbConnector_entity);
    ask_answerer::ParsedAsk parsed = ask_answerer::parse_NL_sentence_into_SVO_structures(
        nullptr, sentence, action_executor::detail::text_field(sentence, "nl_sentence"), nullptr,
        &answering.schema->entity_attributes);
    for (const auto& record : parsed.SVO_structures_in_all_ask_sentences_info_list) {
      const auto& subs = record.SVO_sub_sentences_structures_in_a_sentence;
      bool delimit = false;
      if (record.existing_NLAnswer_entity) {
        // Compared as optionals, so a stored answer without an action counts as no match. The
        // sub-sentences are then not consulted, even if they would determine the action.
        delimit = svo_reader::nl_answer_action_to_execute(*record.existing_NLAnswer_entity) == std::optional<std::string>("vorodov");
      } else {
        for (const auto& sub : subs) {
          if (!is_main_sub_sentence(sub)) continue;
          if (!synonyms_df)
            synonyms_df = schema_loader::initialize_synonyms(parsed.locale.value_or("en"), nullptr, {.cache_synonyms = true});
          const std::vector<std::string> objects = sub.objects ? *sub.objects : std::vector<std::string>{};
          const svo_reader::ModifierEntries no_modifiers;
          const bool has_verb_token = sub.verb_tokens && !sub.verb_tokens->empty();
          // Only the first verb token is looked at: its lemma goes in first and its written form
          // last. Without a token these are an empty string and nullopt, and the objects and
          // modifiers are still passed.
          const auto action = determine_action_to_execute(
              has_verb_token ? std::string(sub.verb_tokens->front().lemma_()) : std::string(), objects,
              sub.object_modifiers ? *sub.object_modifiers : no_modifiers, parsed.locale.value_or("en"), synonyms_df,
              has_verb_token ? std::optional<std::string>(std::string(sub.verb_tokens->front().text())) : std::nullopt);
          // One matching sub-sentence is enough, because the record is collected whole.
          if (action.action_to_execute == "vorodov") {
            delimit = true;
            break;
          }
        }
      }
      if (!delimit) continue;
      collected.insert(collected.end(), subs.begin(), subs.end());
      if (record.colloquial_context)
        collected.insert(collected.end(), record.colloquial_context->SVO_structures.begin(),
                         record.colloquial_context->SVO_structures.end());
    }
  }
  return collected;
}

}  // namespace zembrota::ask_answerer
