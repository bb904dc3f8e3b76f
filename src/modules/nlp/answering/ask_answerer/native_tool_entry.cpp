// The answering entry as the native-engine agent tool runs it: the request,
// stored as a temporary answer record, answered through the entry with its
// commands executed and nothing rendered, no stored answer reused, the
// native road on, the named connector, and dataset and schema lists of the
// tool call alone. Installed when the library loads, in place of the bare
// native road the tool falls back to.
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/answering/ask_answerer/native_tool.h"

namespace zembrota::ask_answerer {
namespace {

AnsweringRun run_through_entry(const hostkit::Record&, const hostkit::Record& answer_record, const DisplayOverlay&,
                               const std::optional<hostkit::Record>& connector, const std::string&) {
  const AnsweringResult result = parse_and_execute_actions_for_all_sentences(
      nullptr, answer_record,
      {.render_pn_commands_results = false,
       .reuse_existing_db_query_sentences = false,
       .DbConnector_entity = connector,
       .answer_asks_via_pn = true});
  AnsweringRun run;
  if (result.SRO_sentence_schemas_in_all_ask_sentences)
    run.SRO_sentence_schemas_in_all_ask_sentences = *result.SRO_sentence_schemas_in_all_ask_sentences;
  for (const auto& record : result.record_answers)
    if (record.DF_DataLake)
      for (const auto& entry : *record.DF_DataLake) run.result_tables.push_back(entry.DF_DataFrame);
  return run;
}

const bool installed = [] {
  set_answering_entry(&run_through_entry);
  return true;
}();

}  // namespace
}  // namespace zembrota::ask_answerer
