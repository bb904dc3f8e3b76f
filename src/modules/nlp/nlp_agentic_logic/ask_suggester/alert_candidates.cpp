/*
 * Turns open exception alerts into candidate sentences for a prompt, and finds the record an alert
 * concerns. The model and object lookups differ only in their condition on the link row: both
 * query the open alerts, then hand them to the same walk from definition to sentence. A failed
 * alert query is logged and gives an empty list, while an error in the walk reaches the caller.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/alert_candidates.h"

#include <set>

#include "hostkit/db.h"
#include "hostkit/exception_alerts.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::ask_suggester {
namespace {

namespace alerts = hostkit::exception_alerts;

// The open alerts linked to records as `where` (on the link row `l`) says,
// each once, by key.
std::vector<hostkit::Record> open_alerts(hostkit::Session& session, const std::string& where, const hostkit::db::Params& params) {
  // `where` goes into the SQL as it stands, so it must be fixed text with its values in `params`,
  // and `params` must not use the name "solved", which is added here. DISTINCT is needed because
  // one alert can match through several links, for example two records of the same model.
  const auto& m = alerts::models();
  const std::string dialect = session.dialect();
  const std::string sql = "SELECT DISTINCT a.eid FROM " + hostkit::db::quote_identifier(m.Exceptionalert.table_name, dialect) +
                          " a JOIN " + hostkit::db::quote_identifier(m.alert_applies_to_object.table_name, dialect) +
                          " l ON a.eid = l.eid_from WHERE " + where + " AND a.status <> :solved ORDER BY a.eid";
  hostkit::db::Params all = params;
  all.push_back({"solved", hostkit::Value(alerts::kSolved)});
  std::vector<hostkit::Record> found;
  // The query yields keys only; an alert that can no longer be loaded by its key is left out.
  for (const auto& row : session.execute(sql, all).rows)
    if (auto alert = session.get(m.Exceptionalert, row.at(0))) found.push_back(std::move(*alert));
  return found;
}

}  // namespace

std::vector<std::string> _exception_alert_candidate_sentences(hostkit::Session& session,
                                                              const std::vector<hostkit::Record>& alerts_given) {
  std::vector<std::string> candidates;
  std::set<std::string> seen;
  for (const auto& alert : alerts_given) {
    const auto definition = alerts::exception_def(session, alert);
    // An alert without a definition has no actions to walk, so it adds nothing and the others
    // still count.
    if (!definition) continue;
    for (const auto& action : alerts::applicable_actions(session, *definition))
      for (const auto& mechanism : alerts::action_implements_mechanism(session, action))
        for (const auto& sentence : alerts::mechanism_is_defined_using_mechanism_to_nlsentence(session, mechanism)) {
          const hostkit::Value& text = sentence.get("nl_sentence");
          // The insert comes last, so only non-empty texts enter `seen`, and it reports false for
          // a repeat. Sentences "A", "B", "A" give "A", "B", even when they come from different
          // alerts.
          if (!text.is_text() || text.as_text().empty() || !seen.insert(text.as_text()).second) continue;
          candidates.push_back(text.as_text());
        }
  }
  return candidates;
}

// Keys are numbered per table, so a link names the model of its record and
// the model's alerts are those whose links name it.
std::vector<std::string> _exception_alert_candidates_for_model(const hostkit::Model& model_cls, hostkit::Session& session) {
  // Stands outside the try: an error here reaches the caller instead of becoming an empty list.
  alerts::ensure_exception_alert_columns(session);
  std::vector<hostkit::Record> found;
  try {
    found = open_alerts(session, "l.eid_to_model = :model", {{"model", hostkit::Value(model_cls.class_name)}});
  } catch (const std::exception& e) {
    // In some databases a failed statement blocks the rest of its transaction, so the session is
    // rolled back before the caller goes on using it. Uncommitted work of the caller in that
    // session is lost too.
    session.rollback();
    hostkit::pn_log(1, "ask_suggester: could not query alerts for model " + model_cls.class_name + ": " + e.what());
    return {};
  }
  return _exception_alert_candidate_sentences(session, found);
}

// Only the links of this model's record with that key: another table's
// record with the same key has alerts of its own.
std::vector<std::string> _exception_alert_candidates_for_object(const hostkit::Model& model_cls,
                                                                const hostkit::Value& pk_value, hostkit::Session& session) {
  alerts::ensure_exception_alert_columns(session);
  std::vector<hostkit::Record> found;
  try {
    found = open_alerts(session, "l.eid_to = :key AND l.eid_to_model = :model",
                        {{"key", pk_value}, {"model", hostkit::Value(model_cls.class_name)}});
  } catch (const std::exception& e) {
    // Same recovery as for a whole model: without the rollback, the page's later queries could
    // fail on this session.
    session.rollback();
    hostkit::pn_log(1, "ask_suggester: could not query alerts for " + model_cls.class_name + "#" + compat::py_str(pk_value) +
                           ": " + e.what());
    return {};
  }
  return _exception_alert_candidate_sentences(session, found);
}

std::optional<std::pair<hostkit::Record, std::string>> _resolve_alert_affected_record(const hostkit::Record& alert,
                                                                                     hostkit::Session& session) {
  const auto& m = alerts::models();
  const auto links = session.execute("SELECT eid_to, eid_to_model FROM " +
                                         hostkit::db::quote_identifier(m.alert_applies_to_object.table_name, session.dialect()) +
                                         " WHERE eid_from = :alert ORDER BY eid",
                                     {{"alert", alert.get("eid")}});
  if (links.rows.empty()) return std::nullopt;
  // Only the link with the lowest eid is tried. If it leads nowhere the result is none, even when
  // a later link would resolve.
  const hostkit::Value& key = links.rows.front().at(0);
  const hostkit::Value& model_name = links.rows.front().at(1);
  if (key.is_null() || !model_name.is_text()) return std::nullopt;
  const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(model_name.as_text());
  if (!model || !model->has_table()) return std::nullopt;
  auto record = session.get(*model, key);
  if (!record) return std::nullopt;
  // Must come before the return, which moves the record away.
  std::string label = hostkit::build_model_str_label(*record);
  return std::make_pair(std::move(*record), std::move(label));
}

std::string candidate_lines(const std::vector<std::string>& candidates) {
  std::string lines;
  // The line break goes before every line but the first, so the text has no trailing break: "a",
  // "b" give "- a", then "- b".
  for (const auto& c : candidates) lines += (lines.empty() ? "" : "\n") + ("- " + c);
  return lines.empty() ? "(none exist yet -- propose one)" : lines;
}

}  // namespace zembrota::ask_suggester
