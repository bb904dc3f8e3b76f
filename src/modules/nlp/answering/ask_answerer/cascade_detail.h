// The state of one cascade call shared by its steps: the native attempts
// (cascade.cpp), the dataset set operation (cascade_set_operation.cpp) and
// the fallbacks (cascade_fallbacks.cpp). Internal to the cascade.
#pragma once

#include <string>

#include "modules/nlp/answering/ask_answerer/cascade.h"

namespace zembrota::ask_answerer::cascade_detail {

struct Call {
  const hostkit::View& self;
  const hostkit::Record& entity;
  std::string sentence_text;
  // The user's words for it (the sentence text unless the reader reworded
  // it): what the fallback methods are asked and the cards are headed with.
  std::string user_text;
  const SvoList& SVO_sub_sentences_structures_in_a_sentence;
  SchemaTable synonyms_df;
  std::string locale;
  const CascadeOptions& options;
  const CascadeMethods& methods;
  result_views::ViewContentList& views;
  CascadeResult& result;
  DatabaseInUse database;
  std::string view_content;
  std::optional<std::string> action;
  bool answered = false;
  // The native step raised: no later method runs for the record.
  bool native_failed = false;

  void attempt(MethodAttempt a) { result.attempts.push_back(std::move(a)); }
  // The sentence record's text on its card ("" when it is the whole ask).
  std::string card_ask_text() const;
  std::int64_t maximum_chart_columns() const;
};

// Action none, not answered, or an action that asks for the other methods.
bool fallback_gate_open(const Call& c);

void try_dataset_set_operation(Call& c);
void run_fallback_methods(Call& c);

}  // namespace zembrota::ask_answerer::cascade_detail
