/*
 * Runs the cascade for one sentence record on behalf of the answering pass. The pass's state is
 * copied or pointed to in the options and arguments, the cascade runs, and the state it returns is
 * written back into the pass before a report is added to the record answers. Records must go
 * through in sentence order, because each one starts from the database, schema and cards the last
 * one left and reads whether that one was answered. Sizes taken before the call later tell which
 * cards and datasets this record added. Free-text asks skip the cascade: they build a request from
 * the same pass state and call one installed method directly.
 */
#include "modules/nlp/answering/ask_answerer/cascade_call.h"

#include "modules/nlp/answering/ask_answerer/answering_schema.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::ask_answerer {
namespace {

// The sink is a variant, so a sink holding another alternative gives null here. Callers take null
// to mean that there is no pool to read or publish to.
dataset_pool::DatasetPool* pool_of(const dataset_pool::DatasetSink& sink) {
  if (const auto* pool = std::get_if<dataset_pool::DatasetPool*>(&sink)) return *pool;
  return nullptr;
}

// A table of the schema the cascade shares (the pass keeps the schema whole).
SchemaTable table_of(const schema_loader::SchemaPtr& schema, const Frame schema_loader::DataSchema::*table) {
  return schema_loader::shared_table(schema, table);
}

// The schema the cascade handed back, as one shared schema again (a
// "connect" switches tables; unchanged tables are the pass's own).
schema_loader::SchemaPtr schema_from(const CascadeResult& result, const schema_loader::SchemaPtr& before) {
  // The tables are compared by address, not by content. When all three still point into the schema
  // the pass handed over, that schema is returned and nothing is copied; one differing table, or
  // no earlier schema, leads to a new schema below.
  if (before && result.schema_entity_types.get() == &before->entity_types &&
      result.schema_entity_attributes.get() == &before->entity_attributes &&
      result.schema_relations.get() == &before->relations)
    return before;
  // A fresh schema is built instead of changing the earlier one, so other holders of that shared
  // pointer keep the tables they had. All three tables are copied, even those that did not change,
  // and a null table leaves its member empty.
  auto schema = std::make_shared<schema_loader::DataSchema>();
  if (result.schema_entity_types) schema->entity_types = *result.schema_entity_types;
  if (result.schema_entity_attributes) schema->entity_attributes = *result.schema_entity_attributes;
  if (result.schema_relations) schema->relations = *result.schema_relations;
  return schema;
}

// The native road heads its cards with the text it parsed; where the reader
// reworded the user's words for it ("Explain role." for "What is a role?"),
// the cards of this record are headed with the user's words instead (none
// when they are the whole ask).
void head_cards_with_the_users_words(PassState& pass, const ask_answerer::SentenceRecord& record, std::size_t from) {
  // An empty result means the reader did not reword the sentence, so the headings are right
  // already.
  if (users_words_if_reworded(record).empty()) return;
  auto& cards = pass.pn_render_views_content;
  // Starting at `from` leaves the cards of earlier records alone, even if one of them has the same
  // text. Cards headed with anything but the parsed text are also left as they are.
  for (std::size_t i = from; i < cards.size(); ++i)
    if (cards[i].sentence_ask_text == record.sentence_text)
      cards[i].sentence_ask_text = card_ask_text(pass.entity, record.user_sentence_text);
}

// The request borrows the view, entity, pool and tools from the pass by pointer, so it must not
// outlive the pass. The list of parsed sub-sentences stays null, as a free-text ask comes here as
// plain text.
FallbackRequest fallback_request(PassState& pass, const std::string& ask) {
  FallbackRequest r;
  r.self = pass.self;
  r.entity = &pass.entity;
  r.sentence_text = ask;
  r.schema_entity_types = table_of(pass.schema, &schema_loader::DataSchema::entity_types);
  r.schema_entity_attributes = table_of(pass.schema, &schema_loader::DataSchema::entity_attributes);
  r.schema_relations = table_of(pass.schema, &schema_loader::DataSchema::relations);
  r.synonyms_df = pass.synonyms_df;
  r.sentence_executable_command_type = pass.sentence_executable_command_type;
  r.ROZ_UraveDozoViza = pool_of(pass.ROZ_UraveDozoViza);
  r.agent_tools = pass.agent_tools;
  r.execute_pn_commands = pass.options.execute_pn_commands;
  r.locale = pass.locale.value_or("");
  return r;
}

}  // namespace

void answer_record_through_cascade(PassState& pass, const ask_answerer::SentenceRecord& record,
                                   std::size_t SVO_structure_sequence,
                                   std::vector<sro_query_builder::SRO_sentence_schema_class> existing) {
  // The table is kept on the pass and not just handed to the cascade, so a free-text request built
  // later from this pass carries the same synonyms.
  pass.synonyms_df = schema_loader::initialize_synonyms(pass.locale.value_or(""), nullptr, {.cache_synonyms = true});
  // The cascade gets a raw pointer to this lake through the options. The record's answer takes
  // shared ownership further down, which keeps the data alive after this function returns.
  auto lake = std::make_shared<sro_query_builder::DataLake>();
  CascadeOptions options;
  // A statement stored in an answer and run again runs under the statement
  // time-out: whatever is stored, it cannot hold a core for long.
  const bool runs_a_stored_statement = !existing.empty();
  // This move empties `existing`, which is why the flag above is worked out first.
  options.existing_SRO_sentence_schemas_in_one_sentence = std::move(existing);
  options.parse_pn_commands = pass.options.parse_pn_commands;
  options.execute_pn_commands = pass.options.execute_pn_commands;
  // The pass renders its view records only with both flags on (else drops them).
  options.collected_cards_rendered = pass.options.render_pn_commands_results && pass.options.execute_pn_commands;
  options.ROZ_UraveDozoViza = pool_of(pass.ROZ_UraveDozoViza);
  options.DF_DataLake = lake.get();
  options.agent_tools = pass.agent_tools;
  options.SVO_structure_sequence = static_cast<std::int64_t>(SVO_structure_sequence);
  // The last entry is still the previous record's, since this record's own answer is pushed at the
  // very end. For the first record the option keeps its default.
  if (!pass.record_answers.empty()) options.sentence_before_answered = pass.record_answers.back().answered;
  // The cascade appends straight to the pass's card list, so cards of earlier records stay in
  // front.
  options.pn_render_views_content = &pass.pn_render_views_content;
  options.answer_asks_via_pn = pass.options.answer_asks_via_pn;
  options.SVO_sub_sentences_structures_to_append_to_sentences = pass.delimit_context.list();
  options.native_road = pass.options.native_road;
  // This changes the call's own copy of the native road settings, not the pass's, and a time-out
  // already set there is kept.
  if (runs_a_stored_statement && !options.native_road.query_timeout_ms)
    options.native_road.query_timeout_ms = data_substrate::pn_statement_timeout_ms();
  options.methods = pass.options.methods;
  if (const std::string typed = users_words_if_reworded(record); !typed.empty()) options.user_sentence_text = typed;

  // With 2 datasets in the pool before the call and 3 after it, the loop further down reports only
  // index 2. This relies on new datasets being added at the end. Without a pool the count is 0, so
  // everything in a pool handed back counts as published.
  const std::size_t published_before = options.ROZ_UraveDozoViza ? options.ROZ_UraveDozoViza->items().size() : 0;
  const std::size_t cards_before = pass.pn_render_views_content.size();
  // Stands in when the pass has no view, as the cascade takes a reference and not a pointer. Being
  // a named object, it lets the conditional below yield a reference to either view without copying
  // one.
  static const hostkit::View no_writer;
  CascadeResult result = parse_and_execute_actions_for_a_sentence_via_pn_or_llm(
      pass.self ? *pass.self : no_writer, pass.entity, record.sentence_text, record.sentence_doc_as_html,
      record.SVO_sub_sentences_structures_in_a_sentence, pass.sentence_executable_command_type, pass.DbConnector_entity,
      table_of(pass.schema, &schema_loader::DataSchema::entity_types),
      table_of(pass.schema, &schema_loader::DataSchema::entity_attributes),
      table_of(pass.schema, &schema_loader::DataSchema::relations), pass.synonyms_df, nullptr,
      sentence_language(pass.entity).value_or(""), *pass.SRO_sentence_schemas_in_all_ask_sentences, options);

  // The cascade's state is the pass's from here on.
  if (result.ROZ_UraveDozoViza) pass.ROZ_UraveDozoViza = result.ROZ_UraveDozoViza;
  pass.sentence_executable_command_type = result.sentence_executable_command_type;
  pass.DbConnector_entity = result.DbConnector_entity;
  // The old schema goes in as the argument and is read before the assignment replaces it, so a
  // record that switched nothing keeps the same shared schema.
  pass.schema = schema_from(result, pass.schema);
  // Normally the result points at the pass's own list, which was filled in place; only a different
  // list is copied over.
  if (result.pn_render_views_content && result.pn_render_views_content != &pass.pn_render_views_content)
    pass.pn_render_views_content = *result.pn_render_views_content;
  // Must follow the lines above, because it edits the list the pass finally keeps.
  head_cards_with_the_users_words(pass, record, cards_before);

  RecordAnswer answer{.sentence_text = record.sentence_text,
                      .user_sentence_text = users_words_if_reworded(record),
                      .answered = result.answered};
  answer.answering_method = result.answering_method;
  // A method name that is not in the ledger's map leaves the answer without a method type.
  if (result.answering_method) {
    const auto& types = confidence_ledger::_METHOD_TO_TYPE();
    if (auto t = types.find(*result.answering_method); t != types.end()) answer.answering_method_type = t->second;
  }
  answer.answer_confidence = result.confidence;
  answer.attempts = std::move(result.attempts);
  answer.sentence_action_to_execute = result.sentence_action_to_execute;
  answer.DF_DataLake = lake;
  // Read from the pass after the write-back, so this is the database in use once the record has
  // run, including after a switch.
  answer.DbConnector_entity = pass.DbConnector_entity;
  answer.colloquial_context = record.colloquial_context;
  answer.sub_sentences = record.SVO_sub_sentences_structures_in_a_sentence.size();
  answer.unused_words = std::move(result.unused_words);
  answer.notes = std::move(result.notes);
  answer.continues_the_sentence_before = result.continues_the_sentence_before;
  answer.entity_type_descriptions = std::move(result.entity_type_descriptions);
  answer.query_seconds = result.query_seconds;
  answer.command_runs = std::move(result.command_runs);
  answer.plan_failure = std::move(result.plan_failure);
  if (auto* pool = pool_of(pass.ROZ_UraveDozoViza))
    for (std::size_t i = published_before; i < pool->items().size(); ++i) answer.published_datasets.push_back(pool->items()[i].name);
  // A result with several sentences brings its own groups; otherwise the single sentence's schemas
  // become the only group.
  if (!result.SRO_sentence_schemas_for_multiple_sentences.empty())
    answer.sentence_schemas = std::move(result.SRO_sentence_schemas_for_multiple_sentences);
  else
    answer.sentence_schemas = {std::move(result.SRO_sentence_schemas_for_one_sentence)};
  // The groups are copied into the pass's list before the next line moves the answer away. Later
  // records are handed this list as well.
  for (const auto& group : answer.sentence_schemas) pass.SRO_sentence_schemas_in_all_ask_sentences->push_back(group);
  pass.record_answers.push_back(std::move(answer));
}

// Gives no value when the method is empty or reports itself unavailable, so the caller can try
// another. Any other exception passes through to the caller.
std::optional<FreeTextAnswer> answer_free_text_with(FreeTextMethod method, PassState& pass, const std::string& ask) {
  // The installed set is read here, while the cascade call above passes on the methods in the
  // pass's options.
  const CascadeMethods& methods = installed_cascade_methods();
  try {
    switch (method) {
      case FreeTextMethod::TableAnalysis:
        if (!methods.table_analysis) return std::nullopt;
        {
          TableAnalysisOutcome outcome = methods.table_analysis(fallback_request(pass, ask));
          // Moving the mapping out does not touch `success`, which is read after it.
          return FreeTextAnswer{std::move(outcome.answer_dict), outcome.success};
        }
      case FreeTextMethod::Agents:
        if (!methods.agents) return std::nullopt;
        // Agents and the direct LLM have no success flag of their own, so `success` keeps its
        // default of true; a caller who needs to know more must look at the mapping.
        return FreeTextAnswer{methods.agents(fallback_request(pass, ask))};
      case FreeTextMethod::DirectLlm:
        if (!methods.direct_llm) return std::nullopt;
        return FreeTextAnswer{methods.direct_llm(fallback_request(pass, ask))};
    }
  } catch (const MethodUnavailable&) {
    // Not available here after all (no model configured): the next method answers.
  }
  return std::nullopt;
}

}  // namespace zembrota::ask_answerer
