/*
 * Runs an ask through the cascade and reads back what it left behind. The ask is first parsed into
 * sentence records, which then go through the cascade in order, each starting from the dialect,
 * connector and schema tables the previous one returned. Views, pool, lake, delimit list and
 * collected schemas are fixture members, so they carry over between calls within a test unless the
 * test clears them.
 */
#include "ask_answerer/cascade_fixture.h"

#include "hostkit/modules.h"
#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"

namespace answertest {

namespace aa = zembrota::ask_answerer;

void CascadeHost::SetUp() {
  // GoogleTest calls only the most derived SetUp, so the base fixture's setup runs only through
  // this call.
  LlmHost::SetUp();
  hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.svo_reader");
  hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.sro_query_builder");
  hostkit::load_module("zembrota.modules.nlp.nlp_chat_logic.ask_answerer");
}

std::vector<aa::CascadeResult> CascadeHost::answer(const hostkit::Record& sentence, const std::string& ask,
                                                   aa::CascadeOptions options) {
  namespace sl = zembrota::schema_loader;
  auto parsed = zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(
      nullptr, sentence, ask, nullptr, nullptr, {.use_db_query_in_nlp_if_available = false});
  const auto schema = sl::schema_loader_data_model_in_memory_db(nullptr, &sentence, nullptr);
  const auto synonyms = sl::initialize_synonyms("en", nullptr);
  // These four pointers replace whatever the caller put in the options; the other options pass
  // through, except the sequence number set per record.
  options.pn_render_views_content = &views_;
  options.ROZ_UraveDozoViza = &pool_;
  options.DF_DataLake = &lake_;
  options.SVO_sub_sentences_structures_to_append_to_sentences = &delimit_;
  std::vector<aa::CascadeResult> out;
  std::string command_type(zembrota::sro_query_builder::native_data_access_dialect);
  std::optional<zembrota::data_substrate::DbConnector> connector;
  aa::SchemaTable types(schema, &schema->entity_types), attributes(schema, &schema->entity_attributes),
      relations(schema, &schema->relations);
  long long sequence = 0;
  for (auto& record : parsed.SVO_structures_in_all_ask_sentences_info_list) {
    options.SVO_structure_sequence = sequence++;
    // A named local lives until the iteration ends, so it spans the cascade call; a temporary
    // would be gone before it.
    zembrota::colloquial_lexicon::use_sentence_context colloquial(record.colloquial_context);
    auto r = aa::parse_and_execute_actions_for_a_sentence_via_pn_or_llm(
        hostkit::View{}, sentence, record.sentence_text, "", record.SVO_sub_sentences_structures_in_a_sentence,
        command_type, connector, types, attributes, relations, synonyms, nullptr, "en", all_schemas_, options);
    command_type = r.sentence_executable_command_type;
    connector = r.DbConnector_entity;
    types = r.schema_entity_types;
    attributes = r.schema_entity_attributes;
    relations = r.schema_relations;
    // Three lists add three entries; with none, the single-sentence list is added, even if empty.
    if (!r.SRO_sentence_schemas_for_multiple_sentences.empty())
      for (const auto& list : r.SRO_sentence_schemas_for_multiple_sentences) all_schemas_.push_back(list);
    else
      all_schemas_.push_back(r.SRO_sentence_schemas_for_one_sentence);
    // The move comes last because the lines above still read r.
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<std::vector<hostkit::Value>> CascadeHost::stored_answers(const hostkit::Record& sentence) const {
  return rows("SELECT a.pn_answering_method, a.pn_answer_confidence FROM pn_nlanswer a JOIN is_interpreted_as i ON i.eid_to = a.eid"
              " WHERE i.eid_from = " + sentence.get("eid").to_text() + " ORDER BY a.eid");
}

std::string CascadeHost::outcome_of(const aa::CascadeResult& r, const std::string& method) {
  // The first match wins: for a method retried after an undone attempt, this is the first
  // attempt's outcome.
  for (const auto& a : r.attempts)
    if (a.method == method) return aa::attempt_outcome_name(a.outcome);
  return "";
}

}  // namespace answertest
