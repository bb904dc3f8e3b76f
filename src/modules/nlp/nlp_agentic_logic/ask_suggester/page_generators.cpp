// The model list, record show and dashboard tab panels.
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_generators.h"

#include "hostkit/auth.h"
#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/alert_candidates.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_frame.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/pickers.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/tools.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {
namespace {

using suggestion_entities::_display_label;
using suggestion_entities::ModelOrEntity;

// Cuts each sampled record's label, so one long text cannot crowd out the other lines of the
// dashboard prompt.
constexpr std::size_t kSampleTextCharacters = 200;

// The rows of `model` that `user` may see, as an SQL condition on its table
// (none: every row).
std::optional<std::string> visible_rows(const hostkit::Model& model, const hostkit::http::User* user,
                                        hostkit::db::Params& params) {
  // Without a user, params stays as the caller passed it and the query runs unrestricted.
  if (!user) return std::nullopt;
  // The condition and its bound values belong together: whoever uses the returned text must run
  // the query with the same params.
  return hostkit::auth::owned_rows_condition(model, *user, params);
}


// Up to `limit` records of the model the user may see, in no set order.
std::vector<hostkit::Record> sample_records(hostkit::Session& session, const hostkit::Model& model, long long limit,
                                            const hostkit::http::User* user) {
  std::vector<hostkit::Record> records;
  // Returning here keeps a negative number out of the LIMIT clause, which SQLite would read as no
  // limit at all.
  if (limit <= 0) return records;
  const std::string dialect = session.dialect();
  std::string columns;
  // The columns are named in model order instead of using "*", because the rows are copied into
  // the record by position below.
  for (const auto& c : model.columns) columns += (columns.empty() ? "" : ", ") + hostkit::db::quote_identifier(c.name, dialect);
  hostkit::db::Params params;
  const auto condition = visible_rows(model, user, params);
  // The visibility condition is part of the query, so LIMIT counts only rows the user may see.
  // Filtering afterwards could leave fewer records than asked for although more visible ones
  // exist.
  const auto rows = session
                        .execute("SELECT " + columns + " FROM " + hostkit::db::quote_identifier(model.table_name, dialect) +
                                     (condition ? " WHERE " + *condition : std::string()) + " LIMIT " + std::to_string(limit),
                                 params)
                        .rows;
  for (const auto& row : rows) {
    hostkit::Record record(model);
    // Position i of the row is position i of the model's columns; the double bound stops at the
    // shorter of the two.
    for (std::size_t i = 0; i < row.size() && i < record.values().size(); ++i) record.values()[i] = row[i];
    records.push_back(std::move(record));
  }
  return records;
}

// The record with that key, when the user may see it.
std::optional<hostkit::Record> visible_record(hostkit::Session& session, const hostkit::Model& model,
                                              const hostkit::Value& pk_value, const hostkit::http::User* user) {
  // The key is bound as a parameter, never written into the SQL text. The visibility condition
  // adds its own values to this same set, where the name "pk" is already taken.
  hostkit::db::Params params = {{"pk", pk_value}};
  std::string where = hostkit::db::quote_identifier(hostkit::get_pk_field_name(model), session.dialect()) + " = :pk";
  // The brackets keep the key test in force when the condition contains an OR: "id = :pk AND a OR
  // b" would also accept other records for which b holds.
  if (const auto condition = visible_rows(model, user, params)) where += " AND (" + *condition + ")";
  auto records = session.select(model, where, params);
  // An absent record and one the user may not see give the same empty result, so the caller cannot
  // tell them apart.
  if (records.empty()) return std::nullopt;
  return std::move(records.front());
}

// What the model list and show pages' prompts share: the budgets of their
// three categories, the model's label, the language, the tools and the
// candidate actions of the alerts.
PlaceholderValues model_page_values(const PageRun& run, const hostkit::Model& model_cls,
                                    const std::vector<std::string>& candidates) {
  PlaceholderValues v;
  // Three categories give budget_1 to budget_3, the numbers that both the list block and the show
  // block ask for. A category added to either block needs this count changed too.
  put_budgets(v, run.shares.llm, 3);
  v["model_label"] = _display_label(model_cls.class_name, true, run.locale);
  v["language"] = language_name(run.locale);
  v["tool_lines"] = tool_lines(_load_actionable_tools(run.role));
  v["candidate_lines"] = candidate_lines(candidates);
  return v;
}

}  // namespace

Suggestions generate_model_list_suggestions(const hostkit::Model& model_cls, hostkit::Session& session,
                                            const PageOptions& options) {
  const auto config = data_substrate::pn_obtain_config();
  // A switched-off panel returns before the LLM is probed or the database is queried.
  if (!panel_enabled(*config)) return {};
  const PageRun run = start_page_run(*config, options);
  Suggestions result;
  // Candidates and prompt are built only when the LLM has a share; otherwise the alert lookup
  // would be wasted work.
  if (run.shares.llm > 0) {
    const auto candidates = _exception_alert_candidates_for_model(model_cls, session);
    PlaceholderValues v = model_page_values(run, model_cls, candidates);
    v["field_labels"] = model_field_labels(model_cls, run.locale);
    add_llm_suggestions(result, run, page_prompt(run.locale, fill_placeholders(model_list_page_block(), v)),
                        !candidates.empty(), "generate_model_list_suggestions");
  }
  // The lambda refers to model_cls by address, which is fine because it is called before this
  // function returns and is not kept.
  add_llm_free_suggestions(result, run, [&] { return ModelOrEntity(&model_cls); });
  return result;
}

Suggestions generate_model_show_suggestions(const hostkit::Model& model_cls, const hostkit::Value& pk_value,
                                            hostkit::Session& session, const PageOptions& options) {
  const auto config = data_substrate::pn_obtain_config();
  if (!panel_enabled(*config)) return {};
  // The lookup comes before the run starts, so a record that is not found or not visible costs no
  // LLM probe. It also ends the LLM-free methods, which would otherwise still produce sentences
  // about the model.
  const auto record = visible_record(session, model_cls, pk_value, options.user);
  if (!record) return {};
  const PageRun run = start_page_run(*config, options);
  Suggestions result;
  if (run.shares.llm > 0) {
    const auto candidates = _exception_alert_candidates_for_object(model_cls, pk_value, session);
    PlaceholderValues v = model_page_values(run, model_cls, candidates);
    v["field_values"] = record_field_values(*record, run.locale);
    // Reads "model_label", so model_page_values must have filled it first; otherwise operator[]
    // would insert an empty label. For a label L, a key field F and the key 42 the text is "L,
    // which has the F 42".
    v["record_reference"] = v["model_label"] + ", which has the " + _pk_field_for_prompt(hostkit::get_pk_field_name(model_cls)) +
                            " " + compat::py_str(pk_value);
    add_llm_suggestions(result, run, page_prompt(run.locale, fill_placeholders(model_show_page_block(), v)),
                        !candidates.empty(), "generate_model_show_suggestions");
  }
  // These two methods work from the model alone, so their items are about the model in general and
  // not about the record shown.
  add_llm_free_suggestions(result, run, [&] { return ModelOrEntity(&model_cls); });
  return result;
}

Suggestions generate_dashboard_tab_suggestions(const std::vector<const hostkit::Model*>& model_classes,
                                               hostkit::Session& session, const PageOptions& options, long long sample_size) {
  // Besides having nothing to suggest, an empty list would leave the random pick at the end
  // without a valid index.
  if (model_classes.empty()) return {};
  const auto config = data_substrate::pn_obtain_config();
  if (!panel_enabled(*config)) return {};
  const PageRun run = start_page_run(*config, options);
  Suggestions result;
  if (run.shares.llm > 0) {
    PlaceholderValues v;
    put_budgets(v, run.shares.llm, 3);
    std::string labels;
    for (const auto* model : model_classes)
      labels += (labels.empty() ? "" : ", ") + _display_label(model->class_name, true, run.locale);
    v["model_labels"] = labels;
    v["language"] = language_name(run.locale);
    v["tool_lines"] = tool_lines(_load_actionable_tools(run.role));
    std::string samples;
    for (const auto* model : model_classes) {
      std::vector<hostkit::Record> records;
      // The try block covers one model at a time, so a table that cannot be read loses only its
      // own samples and the loop goes on with the next.
      try {
        records = sample_records(session, *model, sample_size, options.user);
      } catch (const std::exception& e) {
        // After a failed statement PostgreSQL refuses further ones in the same transaction, so
        // without the rollback the remaining models would fail as well. Sample lines already
        // written are plain text and stay.
        session.rollback();
        hostkit::pn_log(1, "ask_suggester.generate_dashboard_tab_suggestions: could not sample " + model->class_name + ": " +
                               e.what());
        continue;
      }
      const std::string label = _display_label(model->class_name, true, run.locale);
      // Each record becomes one line, "- (label) text". The label in brackets tells the LLM which
      // model a sample belongs to, since the lines of all models run together in one list.
      for (const auto& record : records)
        samples += (samples.empty() ? "" : "\n") +
                   ("- (" + label + ") " + first_characters(hostkit::build_model_str_label(record), kSampleTextCharacters));
    }
    // Says outright that there are no samples, instead of leaving a blank under the heading that
    // asks for a listed record.
    v["sample_lines"] = samples.empty() ? "(no sample records available)" : samples;
    // No alert candidates are gathered for a dashboard, and its block has no
    // "exception_alert_action" category; the flag is therefore a constant here and not the result
    // of a lookup.
    add_llm_suggestions(result, run, page_prompt(run.locale, fill_placeholders(dashboard_page_block(), v)), true,
                        "generate_dashboard_tab_suggestions");
  }
  // The draw happens inside the callback, so it is made at most once per call, and both LLM-free
  // methods then speak about the same model.
  add_llm_free_suggestions(result, run, [&] { return ModelOrEntity(model_classes[random_index(model_classes.size())]); });
  return result;
}

}  // namespace zembrota::ask_suggester
