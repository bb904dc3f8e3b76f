// Intent of a sentence: the words that state what the user asks for, and the
// split of a sentence that asks for several things in turn into one sentence
// per intent (steps in the order of the request; a step that refers back to an
// earlier one stays with it; words that frame the whole request are carried
// to every intent sentence).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "langpipe/doc.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::svo_reader {

class StoredAnswerMemo;

using SynonymsTable = std::shared_ptr<const Frame>;

const std::vector<std::string>& INTENT_STEP_DEPS();
const std::vector<std::string>& INTENT_OBJECT_DEPS();
const std::vector<std::string>& INTENT_CLAUSE_DEPS();
const std::vector<std::string>& INTENT_NOT_CONTEXT_DEPS();
inline constexpr const char* LEAD_IN_ACTION = "perform";

// How a verb's text is looked up as an "action_to_execute" keyword: the
// action terms its text names, separated by blanks ("" for none). The keyword
// vocabulary sits above the reader, so the caller hands its lookup in; with
// none, no verb names an action.
using ActionKeywordLookup = std::function<std::string(const std::string& locale, const std::string& text,
                                                      const SynonymsTable& synonyms_df)>;

// Whether the token is a verb that the synonyms table resolves to the action.
bool _resolves_to_action(const langpipe::Token& token, const std::string& action_to_execute, const std::string& locale,
                         const SynonymsTable& synonyms_df, const ActionKeywordLookup& action_keywords);
// A verb in its base form or in the imperative (in Spanish also the present
// third person singular without a subject, the written form of the "tú"
// imperative that the tagger reads as indicative).
bool _is_base_form_or_imperative_verb(const langpipe::Token& token);

// Whether a word (as written or as its lemma, any letter case) is one of the
// synonyms table's words for an answer already given ("results",
// "resultados"): it names the rows of a sentence before, not data.
bool names_an_answer_given(const SynonymsTable& synonyms_df, const std::string& word, const std::string& lemma);

using LeadInTest = std::function<bool(const langpipe::Token&)>;
// The root itself unless it is a lead-in; then the first base-form or
// imperative verb of its subtree that is no lead-in; none when there is none.
std::optional<langpipe::Token> _intent_verb_of(const langpipe::Token& root, const LeadInTest& is_action_lead_in);

struct IntentTextOptions {
  SynonymsTable synonyms_df = nullptr;
  Nlp nlp_pipeline = nullptr;  // null: the pipeline already built for the locale
  ActionKeywordLookup action_keywords = nullptr;
};
// The intent verb with what depends on it, less relative clauses, lead-ins and
// punctuation; the sentence itself when none can be determined.
std::string identify_sentence_intent_text(const std::string& sentence_text, const std::string& action_to_execute,
                                          const std::string& locale, const IntentTextOptions& options = {});

// One sentence into its intent sentences, in text order; [sentence_text] when
// there is nothing to split (or no pipeline is loaded for the locale).
std::vector<std::string> split_sentence_into_intent_sentences(const std::string& sentence_text,
                                                              const std::string& locale,
                                                              const SynonymsTable& synonyms_df = nullptr,
                                                              const Nlp& nlp_pipeline = nullptr,
                                                              const ActionKeywordLookup& action_keywords = nullptr);

// Joins an intent sentence that is only a naming phrase ("call this result
// big customers") to the intent sentence before it, whose result it names.
void keep_naming_phrases_with_their_sentence(std::vector<std::string>& parts, const std::string& locale);

// The sentences of an ask, each replaced by its intent sentences when
// [nlp] split_sentences_by_intent is on (fallback on); sentences with a stored
// answer under their own text stay whole.
std::vector<std::string> split_sentences_by_intent(const void* self, const hostkit::Record& entity,
                                                   const std::vector<std::string>& sentence_texts, const void* redis_db,
                                                   const Frame* schema_entity_attributes,
                                                   bool use_db_query_in_nlp_if_available,
                                                   const ActionKeywordLookup& action_keywords,
                                                   StoredAnswerMemo* stored_answers = nullptr);

}  // namespace zembrota::svo_reader
