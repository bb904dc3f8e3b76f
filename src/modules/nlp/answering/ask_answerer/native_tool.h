// The database tool that runs an agent's data request through the module's
// own NL-to-query engine: the request is recorded as a temporary answer linked
// to a connector, the answering entry runs on it (with the inside-agent-tool
// flag set, so that no agent starts inside an agent's tool), and the engine's
// commands and result tables come back as two texts. Connectors are tried in
// order until one yields a populated sentence schema; the temporary answers of
// the attempts that did not (or that raised) are deleted.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/context.h"
#include "hostkit/models.h"
#include "hostkit/value.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

// "zembrota_inside_agentic_tool_call": true exactly while an agent's tool runs
// the answering entry; the answering pass and the cascade start no agent then.
hostkit::ContextVar<bool>& _inside_agentic_tool_call_var();

// Sets the flag for its lifetime and puts the earlier value back (nesting kept).
class InsideAgenticToolCall {
 public:
  InsideAgenticToolCall() : flag_(_inside_agentic_tool_call_var(), true) {}

 private:
  hostkit::ContextVar<bool>::Binding flag_;
};

// The display settings an answer record lacks and the answering entry reads,
// with the values a tool run uses.
struct DisplayOverlay {
  bool show_results_context = false;
  bool show_nl_sentence_composition = false;
  long long large_row_threshold = 3;
  long long maximum_chart_columns = 2;
  std::optional<long long> row_limit = std::nullopt;
  std::string nl_sentence_view_type = "primary";
  std::string nl_sentence_large_results_view_type = "list";
};

// What the answering entry gives back that the tool uses: the sentence
// schemas (one list per sentence) and the result tables the run added.
struct AnsweringRun {
  std::vector<std::vector<sro_query_builder::SRO_sentence_schema_class>> SRO_sentence_schemas_in_all_ask_sentences;
  std::vector<Frame> result_tables;
};

// The answering entry as the tool calls it: the calling record, the
// temporary answer record, its overlay, the connector (none: the host's own
// database through its models) and the command type. The orchestration
// installs its entry; until then the native road answers.
using AnsweringEntry = std::function<AnsweringRun(const hostkit::Record& self, const hostkit::Record& answer_record,
                                                  const DisplayOverlay& overlay,
                                                  const std::optional<hostkit::Record>& connector,
                                                  const std::string& command_type)>;
void set_answering_entry(AnsweringEntry entry);

struct NativeToolAnswer {
  // The executable commands of the run's sentence schemas, plain text, a
  // blank line between two.
  std::string query_command;
  std::string tool_response;
};

// `database_name` none: every connector in the search order; otherwise the
// one it designates. A `response_size_limit` switches on the 10,000-character
// switch from the tables to the commands.
NativeToolAnswer ask_to_answer_query_requests_via_pn_nl(const hostkit::Record& self, const std::string& llm_request,
                                                        const std::optional<hostkit::Value>& database_name,
                                                        const std::optional<hostkit::Value>& response_size_limit);

}  // namespace zembrota::ask_answerer
