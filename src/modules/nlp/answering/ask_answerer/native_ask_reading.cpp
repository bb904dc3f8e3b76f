// Reading a record of the entry's answer as the sentences of `zembrota ask`:
// its commands with the rows they returned, and, when it got no answer, where
// the native road stopped, all from what the entry recorded.
#include "modules/nlp/answering/ask_answerer/native_ask.h"

#include <algorithm>
#include <exception>

#include "hostkit/i18n.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/apply_option_actions.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"

namespace zembrota::ask_answerer {
namespace {

namespace sqb = sro_query_builder;
namespace cl = confidence_ledger;
using sqb::NativeAskStage;
using sqb::NativeSentenceAnswer;

std::string connector_alias(const std::optional<hostkit::Record>& connector) {
  if (!connector || data_substrate::_is_local_connector(connector)) return std::string(data_substrate::kLocalConnectorAlias);
  return schema_loader::connector_alias(*connector);
}

bool has_command(const sqb::SRO_sentence_schema_class& schema) {
  return schema.sentence_executable_command &&
         schema.sentence_executable_command->find_first_not_of(" \t\r\n") != std::string::npos;
}

// The record's sentence schemas that hold a command, each command once.
std::vector<const sqb::SRO_sentence_schema_class*> schemas_with_commands(const RecordAnswer& r) {
  std::vector<const sqb::SRO_sentence_schema_class*> out;
  for (const auto& group : r.sentence_schemas)
    for (const auto& schema : group)
      if (has_command(schema) &&
          std::none_of(out.begin(), out.end(), [&](const auto* seen) {
            return *seen->sentence_executable_command == *schema.sentence_executable_command;
          }))
        out.push_back(&schema);
  return out;
}

bool any_populated(const RecordAnswer& r) {
  for (const auto& group : r.sentence_schemas)
    if (sqb::identify_a_populated_SRO_sentence_schema(group)) return true;
  return false;
}

void fill_rows(NativeSentenceAnswer& s, Frame table, const SentenceReading& how, bool on_host_database) {
  if (how.entity_titles && on_host_database) data_substrate::replace_df_values_with_rset_entity_names(&table);
  s.columns = table.column_names();
  s.row_count = static_cast<long long>(table.rows());
  std::size_t kept = table.rows();
  if (how.results_row_limit && *how.results_row_limit > 0)
    kept = std::min(kept, static_cast<std::size_t>(*how.results_row_limit));
  s.rows.clear();
  s.rows.reserve(kept);
  for (std::size_t r = 0; r < kept; ++r) {
    std::vector<hostkit::Value> row;
    row.reserve(table.cols());
    for (std::size_t c = 0; c < table.cols(); ++c) row.push_back(table.column_at(c)[r]);
    s.rows.push_back(std::move(row));
  }
}

std::string interpretation_text(const colloquial_lexicon::ColloquialTermMatch& match) {
  std::string line = hostkit::_("Interpreted '{term}' as \"{interpretation}\"");
  auto put = [&line](const std::string& key, const std::string& value) {
    if (auto at = line.find(key); at != std::string::npos) line.replace(at, key.size(), value);
  };
  put("{term}", match.matched_text);
  put("{interpretation}", similarity_core::text::strip(match.interpretation));
  return line;
}

const MethodAttempt* native_attempt(const RecordAnswer& r) {
  const MethodAttempt* last = nullptr;
  for (const auto& a : r.attempts)
    if (a.method == cl::METHOD_NATIVE_SVO_SRO) last = &a;
  return last;
}

// One command of the record as the reader shows it: its schema, the rows it
// returned (null when it did not run) and why it failed, when it did.
struct CommandReading {
  const sqb::SRO_sentence_schema_class* schema = nullptr;
  const Frame* rows = nullptr;
  std::optional<std::string> failure;
};

bool seen_command(const std::vector<CommandReading>& out, const sqb::SRO_sentence_schema_class& schema) {
  return std::any_of(out.begin(), out.end(), [&](const CommandReading& seen) {
    return *seen.schema->sentence_executable_command == *schema.sentence_executable_command;
  });
}

// The record's commands, each command once, each with its own rows: as they
// ran when the native road ran them (a failed command has no rows, and the
// next one's are not taken for its own); else the commands of its schemas
// with the lake's tables in order.
std::vector<CommandReading> commands_of(const RecordAnswer& r) {
  std::vector<CommandReading> out;
  const sqb::DataLake* lake = r.DF_DataLake.get();
  if (!r.command_runs.empty()) {
    for (const auto& run : r.command_runs) {
      if (!has_command(run.schema) || seen_command(out, run.schema)) continue;
      const bool ran = run.lake_index && lake && *run.lake_index < lake->size();
      out.push_back({&run.schema, ran ? &(*lake)[*run.lake_index].DF_DataFrame : nullptr, run.failure});
    }
    return out;
  }
  const auto schemas = schemas_with_commands(r);
  for (std::size_t i = 0; i < schemas.size(); ++i)
    out.push_back({schemas[i], lake && i < lake->size() ? &(*lake)[i].DF_DataFrame : nullptr, std::nullopt});
  return out;
}

// Whether the sentence's action answers with the rows of its composed query
// (a query, or an include, learn, delimit or applied option that reads them).
// Any other action (play, a goal sought ...) answers in its own way: its
// composed query never runs, and that is no failure of the database.
bool answers_with_its_query(const std::optional<std::string>& action) {
  if (!action || action->empty()) return true;
  const std::string_view name = *action;
  return name == "query" || name == "include" || name == "learn" || name == "vorodov" ||
         sqb::is_apply_option_action(name);
}

// Where the native road stopped for a record no method answered, and why.
void mark_unanswered(NativeSentenceAnswer& s, const RecordAnswer& r, bool executed, bool ran) {
  auto stop = [&s](NativeAskStage stage, std::string why, bool broken = false) {
    s.failed_stage = stage;
    s.error = std::move(why);
    s.broken = broken;
  };
  const MethodAttempt* native = native_attempt(r);
  if (native && native->why == kPastDeadlineText) return stop(NativeAskStage::Convert, kPastDeadlineText, true);
  if (r.sub_sentences == 0) return stop(NativeAskStage::Parse, "the sentence holds no subject, verb or object to match");
  if (native && native->outcome == AttemptOutcome::Failed) return stop(NativeAskStage::Convert, native->why, true);
  // A "perform" sentence is answered by a plan, not by a schema's query: the
  // plan's own failure is what the reader needs to hear, also when the
  // sentence went on to the agents and they did not answer it either.
  const bool perform = r.sentence_action_to_execute == std::optional<std::string>("perform");
  if (native && !native->why.empty() && (perform || r.plan_failure)) return stop(NativeAskStage::Execute, native->why);
  if (r.plan_failure) return stop(NativeAskStage::Execute, *r.plan_failure);
  if (s.sql.empty() && !any_populated(r))
    return stop(NativeAskStage::Convert, "no database schema matches the terms of the sentence");
  if (s.sql.empty()) return stop(NativeAskStage::Compose, "no executable command could be composed");
  if (!executed) return;  // composed and, as asked, not run
  if (!ran && !answers_with_its_query(r.sentence_action_to_execute) && native && !native->why.empty())
    return stop(NativeAskStage::Execute, native->why);
  if (!ran) return stop(NativeAskStage::Execute, "the command failed on the database (see the log)", true);
  // The command ran and its rows stand (an empty answer may be the point);
  // the reader learns why the entry did not count it as answered.
  const std::string why = native && !native->why.empty() ? native->why : "the native road did not answer";
  s.notes.push_back(hostkit::_("This answer was not counted as answered: ") + why);
}

NativeSentenceAnswer common_part(const RecordAnswer& r) {
  NativeSentenceAnswer s;
  s.text = r.sentence_text;
  // The method whose answer stands; the native road for a sentence none answered.
  s.answering_method = r.answering_method.value_or(cl::METHOD_NATIVE_SVO_SRO);
  s.unused_words = r.unused_words;
  s.notes = r.notes;
  if (r.colloquial_context) {
    for (const auto& match : r.colloquial_context->matches) s.interpretations.push_back(interpretation_text(match));
    s.unapplied_delimits = r.colloquial_context->unapplied_vorodov_texts;
  }
  return s;
}

void take_command(NativeSentenceAnswer& s, const RecordAnswer& r, const sqb::SRO_sentence_schema_class& schema) {
  s.sql = *schema.sentence_executable_command;
  s.typed_query = schema.sentence_typed_query;
  s.connector_record = r.DbConnector_entity;
  s.connector = connector_alias(r.DbConnector_entity);
  s.dialect = schema.sentence_executable_command_type.value_or("SQL");
  s.match_probability = schema.SRO_to_SVO_match_probability.value();
  const std::string action = schema.sentence_action_to_execute.value_or("");
  s.action_to_execute = similarity_core::text::strip(action).empty() ? "query" : action;
  s.nl_answer_labels = schema.sentence_executable_command_any_clause_labels;
  if (schema.nl_sentence_text && schema.nl_sentence_text->find_first_not_of(" \t\r\n") != std::string::npos)
    s.text = *schema.nl_sentence_text;
  try {
    s.sentence_schema_json = schema.to_json_str();
  } catch (const std::exception&) {
    s.sentence_schema_json.clear();  // a schema without a JSON form is shown without it
  }
}

// A set operation answered the record: its label, the datasets it combined
// and the combined rows, published into the pool.
bool read_set_operation(NativeSentenceAnswer& s, const RecordAnswer& r, const dataset_pool::DatasetPool* pool,
                        const SentenceReading& how) {
  for (const auto& a : r.attempts)
    if (a.method == cl::METHOD_DATASET_SET_OPERATION && a.answered && !a.operation.empty()) {
      s.dataset_operation = a.operation;
      s.consumed_datasets = a.datasets_used;
      s.published_datasets = r.published_datasets;
      s.match_probability = 100.0;
      if (pool && !r.published_datasets.empty())
        if (const auto* combined = pool->get(r.published_datasets.back()); combined && combined->df)
          fill_rows(s, *combined->df, how, false);
      return true;
    }
  return false;
}

}  // namespace

std::vector<NativeSentenceAnswer> sentences_of_record(const RecordAnswer& r, const dataset_pool::DatasetPool* pool,
                                                      const SentenceReading& how) {
  NativeSentenceAnswer base = common_part(r);
  if (read_set_operation(base, r, pool, how)) {
    base.claimed = true;
    return {std::move(base)};
  }
  // A "perform" sentence is answered by a plan or a tool chain: the query its
  // schemas composed never ran and is not its answer.
  const bool answered_by_tools = r.sentence_action_to_execute == std::optional<std::string>("perform");
  const std::vector<CommandReading> commands = answered_by_tools ? std::vector<CommandReading>{} : commands_of(r);
  const bool on_host = !r.DbConnector_entity || data_substrate::_is_local_connector(r.DbConnector_entity);
  std::vector<NativeSentenceAnswer> out;
  for (std::size_t i = 0; i < std::max<std::size_t>(commands.size(), 1); ++i) {
    NativeSentenceAnswer s = base;
    const CommandReading* command = i < commands.size() ? &commands[i] : nullptr;
    if (command) take_command(s, r, *command->schema);
    const bool ran = command && command->rows;
    if (ran) fill_rows(s, *command->rows, how, on_host);
    if (i == 0) {
      s.entity_type_descriptions = r.entity_type_descriptions;
      s.query_seconds = r.query_seconds;
      s.published_datasets = r.published_datasets;
    } else {
      s.notes.clear();
    }
    if (command && command->failure) {
      // A failed statement is an error of the answer, whatever else answered.
      s.failed_stage = NativeAskStage::Execute;
      s.error = "the command could not be run: " + *command->failure;
      s.broken = true;
    } else if (!r.answered) {
      mark_unanswered(s, r, how.executed, ran);
    } else {
      s.claimed = true;
    }
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace zembrota::ask_answerer
