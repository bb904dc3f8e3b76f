// The import action: stored answers named in a sentence are found by name,
// their queries run on their connectors, and each result is shown and
// published to the chat's dataset pool. The look-up of the stored answers is
// an RQL query, whose execution is disabled here, so an "import" with names
// ends in that error before anything is written; the steps for one found
// answer are one function of their own.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/answers/data_lake.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"

namespace zembrota::action_executor {

struct ImportOptions {
  // Stored-answer names in sentence order; none: no names.
  std::optional<std::vector<std::string>> action_specifics = std::nullopt;
  bool execute_pn_commands = true;
  // Most rows fetched for one stored query.
  long long results_row_limit = 100;
  // The chat's pool; null: nothing is published.
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  // The pass's result tables; null: a list of this call (returned).
  sro_query_builder::DataLake* DF_DataLake = nullptr;
};

struct ImportResult {
  std::string sentence_doc_as_html;
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  sro_query_builder::DataLake* DF_DataLake = nullptr;
  std::shared_ptr<sro_query_builder::DataLake> own_lake;
};

// Throws data_substrate::NotImplementedError for an "import" with names.
ImportResult execute_import_type_commands(const hostkit::View& self, const hostkit::Record& entity,
                                          const std::string& action_to_execute, const std::string& sentence_text,
                                          const std::string& sentence_doc_as_html, const ImportOptions& options = {});

// One stored answer (an NLAnswer record): its query runs read-only on its
// linked connector (an answer without one is skipped: false), its table is
// written in a details section, published and added to the lake as (no
// result set, table); the parse HTML gets the account header.
bool import_stored_answer(const hostkit::View& self, const hostkit::Record& entity, const std::string& sentence_text,
                          const hostkit::Record& stored_answer, ImportResult& result, const ImportOptions& options);

}  // namespace zembrota::action_executor
