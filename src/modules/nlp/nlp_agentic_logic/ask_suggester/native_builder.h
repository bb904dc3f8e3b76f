// Native-syntax suggestions built without an LLM, word by word, from the
// entity's own labels and fields and the parser's recognised vocabulary of
// the locale, with fresh random choices for every sentence: an action word
// (a chart action also names a chart kind), the entity's plural label,
// optionally a row-limit word, a chain of related entities, field labels
// mentioned with "and the", then grouping and ordering clauses over them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/nlp_agentic_logic/suggestion_entities/entities.h"

namespace zembrota::ask_suggester {

using suggestion_entities::EntityPtr;
using suggestion_entities::ModelOrEntity;

// Action terms drawn for a sentence: "query", "chart", "summarize".
const std::vector<std::string>& _NATIVE_SUGGESTION_ACTION_TERMS();
// Row-limit terms that order descending ("first", "top", "better").
const std::vector<std::string>& _DESCENDING_LIMIT_TERMS();

// Up to `target_count` related entities by forward chaining: a random
// relation of the entity, then a random relation of the last pick, never an
// entity already chosen nor the start; stops early when a step finds none.
std::vector<EntityPtr> _select_related_models_via_forward_chaining(const ModelOrEntity& model_cls_or_entity,
                                                                   long long target_count);

// A built sentence with what it names, for the callers that check how it was
// answered: the labels as the sentence writes them and its two clauses.
struct NativeSyntaxSentence {
  std::string text;                              // the sentence, ending in "."
  std::string action_term;                       // "query", "chart" or "summarize"
  std::string model_label;                       // the entity's label, in the plural
  std::vector<std::string> related_labels;       // the related entities' labels, in the plural
  std::vector<std::string> categorical_labels;   // mentioned, then grouped by
  std::vector<std::string> numeric_labels;       // mentioned; ordered by when the rows are limited
  std::optional<std::string> limit_word;         // the row-limit word before the number; none: every row
  long long row_limit = 0;                       // the number after the limit word; 0 without one
  bool descending = false;                       // the ordering direction of the limit word
  std::string group_clause, order_clause;        // as written in the sentence; "" when it has none
};

// One sentence ending in ".", or none when the entity offers no field of
// either kind and no related entity was chosen, or is a host model on one of
// the NL system's own tables (outside the schema asks are matched against). `locale` is a resolved
// locale ("en", "es"). A cleared or non-numeric builder setting reads as its
// fallback (logged). Throws on a failure (a negative maximum, an entity that
// cannot list its fields).
std::optional<std::string> _build_one_native_syntax_sentence(const ModelOrEntity& model_cls_or_entity,
                                                             const std::string& locale);
// The same sentence with what it names (the same random draws).
std::optional<NativeSyntaxSentence> _build_one_native_syntax_sentence_parts(const ModelOrEntity& model_cls_or_entity,
                                                                           const std::string& locale);

}  // namespace zembrota::ask_suggester
