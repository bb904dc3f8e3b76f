// The two runs of a mechanism's NL sentences (discovery, and for an exception
// alert) and their steps: the entity type of a sentence's schemas, the result
// of that type, the dataset of that type in the run's pool, and the records
// its id column names.
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include <fmt/format.h>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/mechanism_models.h"
#include "modules/mechanism/mechanism_store/mechanism_store.h"
#include "modules/mechanism/mechanism_store/store_detail.h"
#include "modules/nlp/answering/ask_answerer/colloquial_definition_check.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/entity_lookup.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/orm_command.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::mechanism_store {
namespace {

const std::string kSeparator(76, '_');
constexpr std::size_t kViewContentCharacters = 5000;

// ---- the answering entry ----------------------------------------------------------

std::mutex g_entry_mutex;
AnsweringEntry& installed_entry() {
  static AnsweringEntry entry;
  return entry;
}

ask_answerer::AnsweringResult answer(const hostkit::Record& sentence, ask_answerer::AnsweringEntryOptions options) {
  AnsweringEntry entry;
  {
    std::lock_guard lock(g_entry_mutex);
    entry = installed_entry();
  }
  if (entry) return entry(nullptr, sentence, std::move(options));
  return ask_answerer::parse_and_execute_actions_for_all_sentences(nullptr, sentence, std::move(options));
}

// ---- serialising the runs of one mechanism and storing a sentence ------------------

// Held by a run from before it first reads the mechanism's results until its
// end, so that a parallel run of the same mechanism sees the results the
// first one created instead of creating them again.
class MechanismRunLock {
 public:
  MechanismRunLock(hostkit::Session& session, long long mechanism_id) : lock_(mutex_of(session, mechanism_id)) {}

 private:
  static std::mutex& mutex_of(hostkit::Session& session, long long mechanism_id) {
    static std::mutex registry_mutex;
    static std::map<std::string, std::unique_ptr<std::mutex>> mutexes;
    std::lock_guard guard(registry_mutex);
    auto& slot = mutexes[session.engine().url().render() + "#" + std::to_string(mechanism_id)];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
  }
  std::lock_guard<std::mutex> lock_;
};

// Runs a sentence's writes in a savepoint and commits them. A failure undoes
// them alone (the savepoint rolls back as it goes) and reaches the caller.
//
// Each sentence commits its own writes, after its answer came: the answering
// entry records answers through sessions of its own, and on SQLite a write
// transaction of the run left open across sentences would keep every later
// sentence from recording its answer (the file's lock held) until the run
// ended. On servers with row locks the mechanism's row is locked until the
// commit, so that runs in other processes take turns as well.
template <typename Work>
void store_sentence(hostkit::Session& session, long long mechanism_id, Work&& work) {
  hostkit::Savepoint savepoint(session);
  const std::string dialect = session.dialect();
  if (dialect == "postgresql" || dialect == "mysql" || dialect == "mariadb")
    session.execute("SELECT eid FROM " + hostkit::db::quote_identifier("pn_mechanism", dialect) +
                        " WHERE eid = :eid FOR UPDATE",
                    {{"eid", hostkit::Value(mechanism_id)}});
  work();
  savepoint.release();
  session.commit();
}

// ---- texts of the log and the run records -------------------------------------------

std::string value_text_or_none(const hostkit::Value& v) { return v.is_null() ? "None" : v.to_text(); }

std::string sentence_label(const hostkit::Record& sentence) {
  for (const char* field : {"nl_sentence_name", "nl_sentence"}) {
    const hostkit::Value& v = sentence.get(field);
    if (!v.is_null() && !v.to_text().empty()) return v.to_text();
  }
  return data_substrate::record_text(sentence);
}

// The first `count` characters (code points) of a UTF-8 text.
std::string first_characters(const std::string& text, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t seen = 0; at < text.size() && seen < count; ++at)
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) ++seen;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return text.substr(0, at);
}

Json failure_record(const std::string& label, const std::string& error) {
  return Json{{"nl_sentence", label}, {"executed", false}, {"error", error}};
}

void log_banner(const std::string& title, long long mechanism_id, const hostkit::Record& mechanism,
                const std::vector<std::string>& extra_lines = {}) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kSeparator);
  hostkit::pn_log(1, fmt::format("{} \u2014 eid={} \u2014 {}", title, mechanism_id, value_text_or_none(mechanism.get("mechanism_name"))));
  for (const auto& line : extra_lines) hostkit::pn_log(1, line);
  hostkit::pn_log(1, kSeparator);
}

void log_closing(const std::string& title, std::size_t records) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kSeparator);
  hostkit::pn_log(1, fmt::format("{} completed. {} NL Sentence(s) processed.", title, records));
  hostkit::pn_log(1, kSeparator);
  hostkit::pn_log(1, "");
}

// "Target entities: [12, 'Customer eid=...']": each target's eid, else its text.
std::string target_line(const std::vector<hostkit::Record>& targets) {
  std::string ids;
  for (const auto& target : targets) {
    const bool has_eid = target.model().column("eid") && !target.get("eid").is_null();
    ids += (ids.empty() ? "" : ", ") + (has_eid ? compat::py_repr(target.get("eid"))
                                               : compat::py_repr(hostkit::Value(data_substrate::record_text(target))));
  }
  return "Target entities: [" + ids + "]";
}

// The sentences of the mechanism; logs how many.
std::vector<hostkit::Record> sentences_to_run(hostkit::Session& session, const hostkit::Record& mechanism) {
  auto sentences = related_records(session, mechanism, "mechanism_is_defined_using_mechanism_to_nlsentence");
  if (sentences.empty())
    hostkit::pn_log(1, "No NL Sentences linked to this Mechanism.");
  else
    hostkit::pn_log(1, fmt::format("Found {} NL Sentence(s) to execute.", sentences.size()));
  return sentences;
}

std::string command_type_text(const std::string& command_type) { return command_type.empty() ? "None" : command_type; }

// The id a cell holds as Python's int() reads it: integers, other numbers cut
// toward zero, texts of an integer; none for anything else. An infinite
// number is an error, as int() of one is.
std::optional<long long> id_of(const hostkit::Value& v) {
  if (v.is_bool()) return v.as_bool() ? 1 : 0;
  if (v.is_int()) return v.as_int();
  if (v.is_real()) {
    const double d = v.as_real();
    if (std::isnan(d)) return std::nullopt;
    if (std::isinf(d)) throw std::overflow_error("cannot convert float infinity to integer");
    return static_cast<long long>(d);
  }
  if (v.is_text()) {
    try {
      return compat::py_int(v.as_text());
    } catch (const compat::ValueError&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

// The dataset's table that holds ids, and its first column whose name encodes
// an entity type of `model`; the column is empty when there is none.
std::pair<const Frame*, std::string> id_column(const dataset_pool::NamedDataset& dataset, const hostkit::Model& model) {
  const Frame* table = dataset.raw_df ? dataset.raw_df.get() : dataset.df.get();
  if (!table) return {nullptr, ""};
  for (const auto& name : table->column_names()) {
    const auto token = data_substrate::_parse_entity_type_from_column(hostkit::Value(name));
    if (!token || token->empty()) continue;
    if (data_substrate::pn_obtain_model_by_name(*token) == &model) return {table, name};
  }
  return {table, ""};
}

// The sentence loop both runs share: each sentence is labelled and logged,
// then `answer_and_store` answers it, stores what it found and appends its
// record; a failure is logged and recorded for the sentence, and the run goes
// on. Then the last commit and the closing lines.
template <typename AnswerAndStore>
Json run_sentences(hostkit::Session& session, const std::vector<hostkit::Record>& sentences, const std::string& title,
                   AnswerAndStore&& answer_and_store) {
  Json results_info = Json::array();
  for (const auto& sentence : sentences) {
    const std::string label = sentence_label(sentence);
    hostkit::pn_log(1, "  Executing NL Sentence: " + label);
    try {
      answer_and_store(sentence, label, results_info);
    } catch (const std::exception& e) {
      hostkit::pn_log(3, std::string("    Error executing NL Sentence: ") + e.what());
      results_info.push_back(failure_record(label, e.what()));
    }
  }
  session.commit();
  log_closing(title, results_info.size());
  return results_info;
}

}  // namespace

void set_answering_entry(AnsweringEntry entry) {
  std::lock_guard lock(g_entry_mutex);
  installed_entry() = std::move(entry);
}

// ---- the steps ---------------------------------------------------------------------

std::optional<std::string> _extract_entity_type_from_schema(
    const std::vector<sro_query_builder::SRO_sentence_schema_class>& schema) {
  return ask_answerer::_first_schema_entity_type_name(schema);
}

hostkit::Record _get_or_create_mechanism_result(hostkit::Session& session, const hostkit::Record& mechanism,
                                                const std::string& entity_type_name) {
  for (auto& result : related_records(session, mechanism, "results_in")) {
    const hostkit::Value& name = result.get("result_entity_name");
    if (name.is_text() && name.as_text() == entity_type_name) {
      hostkit::pn_log(3, fmt::format("    MechanismResult already exists for '{}' \u2014 reusing.", entity_type_name));
      return result;
    }
  }
  const auto& models = hostkit::mechanism_models();
  hostkit::Record result(models.MechanismResult);
  result.set("result_entity_name", entity_type_name);
  result.set("result_entity_name_picker", entity_type_name);
  session.insert(result);
  hostkit::Record link(models.results_in);
  link.set("eid_from", mechanism.get("eid"));
  link.set("eid_to", result.get("eid"));
  session.insert(link);
  hostkit::pn_log(1, fmt::format("    Created new MechanismResult for '{}' (eid={}).", entity_type_name,
                                 value_text_or_none(result.get("eid"))));
  return result;
}

const dataset_pool::NamedDataset* _find_dataset_for_entity_type(const dataset_pool::DatasetPool* llm_smart_data_lake,
                                                                const std::string& entity_type_name) {
  if (!llm_smart_data_lake) return nullptr;
  const hostkit::Model* model = entity_model_named(entity_type_name);
  if (!model) return nullptr;  // nothing could be linked
  const std::string wanted = py_text::lower(entity_type_name);
  for (const auto& dataset : llm_smart_data_lake->items()) {
    bool names_type = false;
    for (const auto& [column, type] : dataset.entity_type_map)
      names_type = names_type || py_text::lower(type) == wanted;
    // A dataset that names the type without an id column of it (the alert's
    // own seeded records) has nothing to link: the search goes on.
    if (names_type && !id_column(dataset, *model).second.empty()) return &dataset;
  }
  return nullptr;
}

std::vector<hostkit::Record> _dataset_rows_to_entities(hostkit::Session& session,
                                                       const dataset_pool::NamedDataset& dataset,
                                                       const std::string& entity_type_name) {
  const hostkit::Model* model = entity_model_named(entity_type_name);
  if (!model) return {};
  const auto [table, column] = id_column(dataset, *model);
  if (column.empty()) return {};
  std::vector<hostkit::Record> records;
  std::set<long long> seen;
  for (const hostkit::Value& cell : table->column(column)) {
    const auto id = id_of(cell);
    if (!id || !seen.insert(*id).second) continue;
    if (auto record = session.get(*model, hostkit::Value(*id))) records.push_back(std::move(*record));
  }
  return records;
}

// ---- the runs -----------------------------------------------------------------------

Json execute_mechanism_nl_sentences(hostkit::Session& session, long long mechanism_id) {
  hostkit::pn_log(1, fmt::format("Execute Mechanism NL Sentences for Mechanism {}:", mechanism_id));
  const auto mechanism = session.get(hostkit::mechanism_models().Mechanism, hostkit::Value(mechanism_id));
  if (!mechanism) {
    hostkit::pn_log(3, fmt::format("Mechanism with eid={} not found.", mechanism_id));
    return Json::array();
  }
  log_banner("Execute Mechanism", mechanism_id, *mechanism);
  const auto sentences = sentences_to_run(session, *mechanism);
  if (sentences.empty()) return Json::array();
  const MechanismRunLock run_lock(session, mechanism_id);
  return run_sentences(session, sentences, "Execute Mechanism", [&](const hostkit::Record& sentence,
                                                                    const std::string& label, Json& results_info) {
    const auto result = answer(sentence, {.execute_pn_commands = false, .render_pn_commands_results = true});
    const auto& groups = result.SRO_sentence_schemas_in_all_ask_sentences;
    const std::size_t count = groups ? groups->size() : 0;
    store_sentence(session, mechanism_id, [&] {
      for (std::size_t k = 0; k < count; ++k) {
        const auto name = _extract_entity_type_from_schema((*groups)[k]);
        if (name && !name->empty()) _get_or_create_mechanism_result(session, *mechanism, *name);
      }
    });
    results_info.push_back({{"nl_sentence", label}, {"executed", true}, {"schemas_count", count}});
    hostkit::pn_log(1, "    Executed successfully. Command type: " +
                           command_type_text(result.sentence_executable_command_type));
  });
}

Json execute_mechanism_for_exception_alert(hostkit::Session& session, long long mechanism_id,
                                           const std::optional<std::vector<hostkit::Record>>& target_entities) {
  const auto mechanism = session.get(hostkit::mechanism_models().Mechanism, hostkit::Value(mechanism_id));
  if (!mechanism) {
    hostkit::pn_log(3, fmt::format("execute_mechanism_for_exception_alert: Mechanism eid={} not found.", mechanism_id));
    return Json::array();
  }
  const bool has_targets = target_entities && !target_entities->empty();
  log_banner("Execute Mechanism for Exception Alert", mechanism_id, *mechanism,
             has_targets ? std::vector<std::string>{target_line(*target_entities)} : std::vector<std::string>{});
  const auto sentences = sentences_to_run(session, *mechanism);
  if (sentences.empty()) return Json::array();
  const MechanismRunLock run_lock(session, mechanism_id);

  // One pool for the run; each sentence's answering publishes into it and may
  // hand back another one, which the next sentence then gets.
  dataset_pool::DatasetPool run_pool;
  dataset_pool::DatasetSink pool = &run_pool;
  std::vector<std::shared_ptr<dataset_pool::FrameList>> kept_frame_lists;
  const std::vector<hostkit::Record> targets = target_entities.value_or(std::vector<hostkit::Record>{});
  return run_sentences(session, sentences, "Execute Mechanism for Exception Alert", [&](const hostkit::Record& sentence,
                                                                                      const std::string& label,
                                                                                      Json& results_info) {
    auto result = answer(sentence, {.ROZ_UraveDozoViza = pool, .target_entities = targets});
    pool = result.ROZ_UraveDozoViza;
    if (result.own_frames) kept_frame_lists.push_back(result.own_frames);
    const auto& groups = result.SRO_sentence_schemas_in_all_ask_sentences;
    const std::size_t count = groups ? groups->size() : 0;
    const std::string& command_type = result.sentence_executable_command_type;
    // Recorded as soon as the answer came: a failure while linking adds a
    // failure record after it.
    results_info.push_back(
        {{"nl_sentence", label},
         {"executed", true},
         {"view_content", result.view_content.empty()
                              ? Json()
                              : Json(first_characters(result.view_content, kViewContentCharacters))},
         {"sentence_executable_command_type", command_type.empty() ? Json() : Json(command_type)},
         {"schemas_count", count}});
    const auto* current_pool = std::get_if<dataset_pool::DatasetPool*>(&pool);
    store_sentence(session, mechanism_id, [&] {
      for (std::size_t k = 0; k < count; ++k) {
        const auto name = _extract_entity_type_from_schema((*groups)[k]);
        if (!name || name->empty()) continue;
        const hostkit::Record mechanism_result = _get_or_create_mechanism_result(session, *mechanism, *name);
        const auto* dataset = _find_dataset_for_entity_type(current_pool ? *current_pool : nullptr, *name);
        if (!dataset) continue;
        add_mechanism_result_entity_instances(session, mechanism_result,
                                              _dataset_rows_to_entities(session, *dataset, *name));
      }
    });
    hostkit::pn_log(1, fmt::format("    Executed successfully. Schemas: {}, Command type: {}", count,
                                   command_type_text(command_type)));
  });
}

}  // namespace zembrota::mechanism_store
