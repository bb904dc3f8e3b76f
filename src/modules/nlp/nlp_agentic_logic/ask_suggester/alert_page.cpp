// The panel of an exception alert's page (and of the alert banner): the
// alert's own values, its definition's candidate actions and the record it
// applies to.
#include "hostkit/auth.h"
#include "hostkit/exception_alerts.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/alert_candidates.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_frame.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/page_generators.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/pickers.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {
namespace {

using suggestion_entities::_display_label;

// Two ways to name the same record in the prompt: the label introduces it, and the reference is
// the wording a suggestion should repeat.
struct AffectedRecord {
  std::string label;      // the record's text form
  std::string reference;  // "<Model label>, which has the <key> <value>"
};

// The record the alert applies to, when it exists and the user may see it.
std::optional<AffectedRecord> affected_record(const hostkit::Record& alert, hostkit::Session& session,
                                              const PageOptions& options, const std::string& locale) {
  // No link, no such model and no such record all end here as none, and the panel then simply has
  // no section on an affected record.
  auto found = _resolve_alert_affected_record(alert, session);
  if (!found) return std::nullopt;
  const hostkit::Record& record = found->first;
  const hostkit::Value& key = record.pk();
  if (options.user && key.is_int() &&
      hostkit::auth::record_access(session, *options.user, record.model(), key.as_int()) != hostkit::auth::Access::Allowed)
    return std::nullopt;
  // Both start as the text form. The reference is replaced only once its whole new text has been
  // built, so an exception on the way leaves a usable value and not half a sentence.
  AffectedRecord affected{found->second, found->second};
  try {
    const std::string pk_field = hostkit::get_pk_field_name(record.model());
    affected.reference = _display_label(record.model().class_name, true, locale) + ", which has the " +
                         _pk_field_for_prompt(pk_field) + " " + compat::py_str(record.get(pk_field));
  } catch (const std::exception&) {
    // The reference stays the record's text form.
  }
  return affected;
}

}  // namespace

// Checks the switch, loads the alert, then adds suggestions in two steps: those from the LLM when
// it has a share, and after them those that need no LLM. Both steps append to the same result, so
// their order here is the order of the panel.
Suggestions generate_exceptionalert_show_suggestions(const hostkit::Value& alert_eid, hostkit::Session& session,
                                                     const PageOptions& options) {
  const auto config = data_substrate::pn_obtain_config();
  // Tested before the database is touched, so a disabled panel costs no alert query.
  if (!panel_enabled(*config)) return {};
  const auto& alert_models = hostkit::exception_alerts::models();
  hostkit::exception_alerts::ensure_exception_alert_columns(session);
  const auto alert = session.get(alert_models.Exceptionalert, alert_eid);
  if (!alert) return {};
  // Started only once the alert is known to exist; an unknown key gives an empty panel.
  const PageRun run = start_page_run(*config, options);
  Suggestions result;
  // With no LLM share, the affected record, the candidates and the prompt are not worked out at
  // all.
  if (run.shares.llm > 0) {
    const auto affected = affected_record(*alert, session, options, run.locale);
    PlaceholderValues v;
    // The number of parts must agree with the categories offered below: three with an affected
    // record, else two. The third budget is read only in the branch for that record.
    put_budgets(v, run.shares.llm, affected ? 3 : 2);
    v["llm_share"] = std::to_string(run.shares.llm);
    v["field_values"] = record_field_values(*alert, run.locale);
    v["language"] = language_name(run.locale);
    const auto candidates = _exception_alert_candidate_sentences(session, {*alert});
    v["candidate_lines"] = candidate_lines(candidates);
    v["alert_reference"] = "Exceptionalert, which has the eid " + compat::py_str(alert_eid);
    v["category_choices"] = "\"interesting_fact\"|\"exception_alert_action\"";
    // Both names get a value on either path; the branch below overwrites them when there is a
    // record.
    v["record_block"] = "";
    v["affected_record_line"] = "";
    if (affected) {
      v["record_block"] = "\nThe record this alert applies to: " + affected->label + " -- refer to it in a suggestion as \"" +
                          affected->reference + "\", never as \"that record\" or \"the affected record\".\n";
      v["affected_record_line"] = "\n3. \"affected_record\" (" + v["budget_3"] +
                                  ") -- a natural sentence asking about the " + affected->reference + ".";
      // The category is added together with its numbered instruction, so the LLM is not offered a
      // category that the prompt does not explain.
      v["category_choices"] += "|\"affected_record\"";
    }
    add_llm_suggestions(result, run, page_prompt(run.locale, fill_placeholders(alert_page_block(), v)), !candidates.empty(),
                        "generate_exceptionalert_show_suggestions");
  }
  // Runs whatever the LLM share was. Its subject is the alert model as a whole, not this one
  // alert.
  add_llm_free_suggestions(result, run,
                           [&] { return suggestion_entities::ModelOrEntity(&alert_models.Exceptionalert); });
  return result;
}

}  // namespace zembrota::ask_suggester
