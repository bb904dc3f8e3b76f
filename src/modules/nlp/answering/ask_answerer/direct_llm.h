// Direct LLM answering: one ask answered by the chat LLM alone (no query, no
// tools), grounded in the chat's datasets, its documents and the colloquial
// terms of the ask; the model reports through the structured answer whether it
// found an answer, and a no-answer report is asked again within the retry
// budget; a plain-text call stands in when structured output fails (not when
// the provider timed out or could not be reached: that call would only wait
// again). Every call ends by the ask's deadline (provider_catalog). Markdown
// tables of the reply are published as datasets of the chat; the answer is
// stored as method "direct_llm", type "probabilistic", with its tokens.
//
// A stored answer of the same sentence for the same ask is replayed without a
// call. A failed call shows its card at confidence 0, saying that the model
// could not be reached or naming the error, with the provider and the status
// only, and is not stored. Nor is an answer for a record that is no sentence.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/models.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

// The chat's dataset pool, as direct answering uses it (the dataset registry
// supplies these three operations).
struct DatasetPoolAccess {
  // Published dataset names, in publication order.
  std::function<std::vector<std::string>()> names;
  // The prompt text listing the datasets.
  std::function<std::string(const std::string& detail, long long max_rows, long long summarize_row_threshold)> summary;
  // Publishes a table; the name it got, or none.
  std::function<std::optional<std::string>(const Frame& table, const std::string& source_method,
                                           std::optional<long long> source_sentence_eid,
                                           const data_substrate::EntityTypeMap& entity_type_map)>
      append;
};

// The chat's pool through those three operations (an empty access for none).
DatasetPoolAccess dataset_pool_access(dataset_pool::DatasetPool* pool);

// The ask with the interpretations of its colloquial terms; the colloquial
// lexicon installs it (until then the ask goes as it is).
void set_text_for_llm(std::function<std::string(const std::string&)> text_for_llm);
// The ask with those interpretations (as it stands when none is installed).
std::string text_for_llm(const std::string& ask);

struct DirectLlmOutcome {
  nlohmann::ordered_json answer_dict;  // the answer mapping (or the replayed one)
  std::string answer_text;             // the model's answer as text
  bool replayed = false;
  bool llm_failed = false;  // both the structured and the plain call failed
  std::optional<long long> stored_answer_eid;
  long long input_tokens = 0;
  long long output_tokens = 0;
  std::vector<std::string> published_dataset_names;
};

// The whole outcome; parse_and_answer_NL_asks_for_an_ask_via_llm returns its mapping.
DirectLlmOutcome answer_ask_via_llm(const void* self, const std::string& nl_asks_sentence, bool shown_by_default,
                                    bool render_pn_commands_results, const hostkit::Record* entity,
                                    const DatasetPoolAccess* ROZ_UraveDozoViza);

// The answer mapping: "answer_view_content", "steps_view_content",
// "answer_confidence", "saved_input_tokens", "saved_output_tokens",
// "consumed_input_tokens", "consumed_output_tokens".
nlohmann::ordered_json parse_and_answer_NL_asks_for_an_ask_via_llm(const void* self, const std::string& nl_asks_sentence,
                                                                   bool shown_by_default = true,
                                                                   bool render_pn_commands_results = false,
                                                                   const hostkit::Record* entity = nullptr,
                                                                   const DatasetPoolAccess* ROZ_UraveDozoViza = nullptr);

// The system message of every direct call.
extern const char* const direct_llm_system_instruction;

}  // namespace zembrota::ask_answerer
