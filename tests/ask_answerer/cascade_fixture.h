// The cascade on the demo company's SQLite host database: an ask is parsed
// into sentence records as the answering pass parses it, and each record goes
// through the cascade with the pass's shared values (views, pool, lake,
// delimit list, earlier schemas).
#pragma once

#include <string>
#include <vector>

#include "ask_answerer/llm_host_fixture.h"
#include "modules/nlp/answering/ask_answerer/cascade.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"

namespace answertest {

class CascadeHost : public LlmHost {
 protected:
  void SetUp() override;

  // Every sentence record of `ask` through the cascade, as `sentence` (a
  // stored sentence unless given otherwise); the results in order.
  std::vector<zembrota::ask_answerer::CascadeResult> answer(const hostkit::Record& sentence, const std::string& ask,
                                                            zembrota::ask_answerer::CascadeOptions options = {});
  // The answers stored for the sentence: (method, confidence) per row.
  std::vector<std::vector<hostkit::Value>> stored_answers(const hostkit::Record& sentence) const;
  // The outcome of `method` in a result's trail ("" when absent).
  static std::string outcome_of(const zembrota::ask_answerer::CascadeResult& r, const std::string& method);

  zembrota::result_views::ViewContentList views_;
  zembrota::dataset_pool::DatasetPool pool_;
  zembrota::sro_query_builder::DataLake lake_;
  zembrota::ask_answerer::SvoList delimit_;
  std::vector<zembrota::ask_answerer::SchemaList> all_schemas_;
};

}  // namespace answertest
