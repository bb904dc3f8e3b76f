// Table analysis ("pandasai", probabilistic): an ask answered from the result
// tables the chat's earlier answers published. The table-analysis model is
// shown the tables (names, columns, types and row counts; never a cell
// value) and writes one SQLite SELECT, which runs read-only on an in-memory
// copy of them (table_lake.h). One number or one text cell is the answer as
// such; anything else is a table, which is published back into the chat's
// pool for the next asks. A failed attempt (no SQL, a refused, failing or
// timed-out statement) is shown to the model with its error on the next one,
// up to [nlp] pandasai_max_retries attempts.
//
// A success is stored as an answer of the sentence (method "pandasai", with
// its confidence, tokens and dataset names, and a savings stamp) and replayed
// from there without a model call while [nlp]
// use_db_query_in_nlp_if_available_for_pandas_ai is on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/answering/ask_answerer/cascade_methods.h"
#include "modules/nlp/answering/ask_answerer/chat_model_adapter.h"
#include "modules/nlp/answering/ask_answerer/table_lake.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

// What one analysis produced: nothing, a number, a text or a table.
using AnalysisValue = std::variant<std::monostate, std::int64_t, double, std::string, Frame>;

// The statement of a model's reply: the content of its first ``` block when
// it has one, else the text from the first SELECT or WITH on; none when the
// reply holds neither.
std::optional<std::string> statement_of_reply(const std::string& reply);

// The lake with its language model: chat() is one attempt. A failed attempt's
// statement and error go into the next attempt's prompt.
class SmartDatalake {
 public:
  SmartDatalake(const dataset_pool::DatasetSink& tables, LangChainAdapter llm, LakeLimits limits = {});

  bool empty() const { return lake_.empty(); }
  // The prompt of the next attempt for `ask`.
  std::string prompt(const std::string& ask) const;
  // One model call and the statement it wrote: a 1x1 result with a number
  // or a text is that value, any other result the table (a 1x1 null: none).
  // Throws for a reply without SQL, a refused or failing statement, and for
  // a failed model call.
  AnalysisValue chat(const std::string& ask);
  const std::optional<std::string>& last_statement() const { return last_statement_; }

 private:
  TableLake lake_;
  LangChainAdapter llm_;
  LakeLimits limits_;
  std::optional<std::string> last_statement_;
  std::string last_failure_;  // the note for the next prompt ("" after a success)
};

struct TableAnalysisOptions {
  // Also composes the answer's card and hands it to the answerer's writer.
  bool show_answers = false;
  bool shown_by_default = true;
  // False: "answer_view_content" is the result as JSON (a table as records).
  bool reformat_answers_as_HTML = true;
  LakeLimits limits = {};
  // The table-analysis model to use (the benchmark's stand-in); none: the
  // configured one (obtain_pandasai_llm).
  std::optional<provider_catalog::LlmClientPtr> llm = std::nullopt;
};

// The answer mapping ("answer_view_content", "steps_view_content", and
// after an attempt "answer_confidence", the saved and consumed tokens) with
// the success flag. `entity` none: nothing is looked up or stored.
TableAnalysisOutcome parse_and_answer_NL_asks_via_pandasai(const hostkit::View* self, const hostkit::Record* entity,
                                                           const dataset_pool::DatasetSink& ROZ_UraveDozoViza,
                                                           const std::string& nl_asks_sentence,
                                                           const TableAnalysisOptions& options = {});

}  // namespace zembrota::ask_answerer
