// Combining an ask with the chat's delimit sentences and the interpretations
// of its colloquial terms.
#include <algorithm>

#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::sro_query_builder {
namespace {

// Trims both ends and keeps inner whitespace: " a  b " gives "a  b". When the text is empty or all
// whitespace, the forward search stops at the end and the reverse one at the start, so begin < end
// fails and the result is empty.
std::string trimmed(std::string_view text) {
  // Taking the character as unsigned char matters: std::isspace is undefined for negative values,
  // which the bytes of accented letters can be where char is signed.
  const auto not_space = [](unsigned char c) { return !std::isspace(c); };
  auto begin = std::find_if(text.begin(), text.end(), not_space);
  auto end = std::find_if(text.rbegin(), text.rend(), not_space).base();
  return begin < end ? std::string(begin, end) : std::string();
}

}  // namespace

// A null list, an absent command and a command of whitespace alone all count as no command.
bool _any_executable_command(const std::vector<SRO_sentence_schema_class>* SRO_sentence_schemas) {
  if (!SRO_sentence_schemas) return false;
  return std::any_of(SRO_sentence_schemas->begin(), SRO_sentence_schemas->end(), [](const auto& schema) {
    return !trimmed(schema.sentence_executable_command.value_or("")).empty();
  });
}

// Texts keep the order of their first appearance. They are compared after trimming and with case,
// so "List orders", " List orders " and "list orders" give two entries.
std::vector<std::string> _main_sentence_texts(const SvoStructures& SVO_sub_sentences_structures) {
  std::vector<std::string> texts;
  for (const SVO_sub_sentence_class& record : SVO_sub_sentences_structures) {
    std::string text = trimmed(record.nl_sentence_text);
    if (text.empty() || std::find(texts.begin(), texts.end(), text) != texts.end()) continue;
    texts.push_back(std::move(text));
  }
  return texts;
}

// The caller gives only the structures and the four element lists. Synonyms, locale, sentence text
// and command settings are read from the state, so they must be set there before the call.
std::vector<SRO_sentence_schema_class> vorodov_this_sentence_by(ConversionState& state,
                                                                const ConversionOperations& operations,
                                                                SvoStructures SVO_structures_to_append,
                                                                const FourElementLists& sentence_schema_elements) {
  return convert_SVO_sub_sentences_structures_in_a_sentence_into_SRO_sentence_schema(
      state, operations, SVO_structures_to_append, sentence_schema_elements.subjects, sentence_schema_elements.objects,
      sentence_schema_elements.relations, sentence_schema_elements.attributes, state.candidate_synonyms_df,
      state.schema_relation_sequence, state.locale, state.sentence_text, state.sentence_executable_command_type,
      state.sentence_action_to_execute, state.sentence_action_specifics, state.executable_commands_creation_level,
      state.DbConnector_entity_element,
      {.enforce_schema_relations_among_entity_types = state.enforce_schema_relations_among_entity_types});
}

}  // namespace zembrota::sro_query_builder
