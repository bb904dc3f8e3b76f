/*
 * Builds the HTML back of a native answer card and the same figures as plain numbers for its
 * header. Both entry points take their confidence from confidence_of and their savings from
 * saved_tokens, so given the same probability and options the card and the header agree. The HTML
 * is concatenated piece by piece, with connector and record texts escaped as they are added.
 * Actions that earn no savings get zeros in the metrics and no token section on the card.
 */
#include "modules/nlp/answering/action_executor/support_card.h"

#include <algorithm>

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/native_road/colloquial_lexicon/texts.h"
#include "modules/nlp/nlp_agentic_logic/query_ledger/query_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::action_executor {
namespace {

using compat::html_escape;
using compat::PyValue;
using hostkit::_;
using json = nlohmann::ordered_json;

// These four hold opening tags only; per_entity_table adds the matching closing tag after each
// cell's text.
constexpr const char* kHeaderCell = R"(<th style="padding:4px 8px; border:1px solid #ddd; text-align:left;">)";
constexpr const char* kHeaderCellRight = R"(<th style="padding:4px 8px; border:1px solid #ddd; text-align:right;">)";
constexpr const char* kCell = R"(<td style="padding:4px 8px; border:1px solid #ddd;">)";
constexpr const char* kCellRight = R"(<td style="padding:4px 8px; border:1px solid #ddd; text-align:right;">)";

// Returns the raw text, so the caller must escape it before it goes into HTML.
std::string connector_text(const data_substrate::DbConnector& c, const char* field) {
  const hostkit::Value& v = c.get(field);
  if (!v.is_text()) throw compat::TypeError(std::string("the connector's ") + field + " is not text");
  return v.as_text();
}

// A null connector counts as the host's own database; the null test comes first so that
// connector_text never dereferences null.
std::string database_paragraph(const data_substrate::DbConnector* c) {
  std::string out = "<p>" + _("Answered from this database: ");
  // The connector by its name only: its database name is a file path or a
  // server's database, which the card's every reader, not only the Admin who
  // registered it, would see.
  // The host's own database, also as the unsaved connector that stands for
  // it, by what it is: its alias is a name of the system's own.
  if (c && !data_substrate::_is_local_connector(c))
    out += html_escape(connector_text(*c, "database_alias"));
  else
    out += _("Application's own Database");
  return out + "</p>";
}

// A missing key or a null gives an empty cell. Strings are taken as they are and other values go
// through py_str; both are escaped.
std::string cell_text(const json& record, const char* key) {
  if (!record.is_object()) throw compat::TypeError("a per-entity probability record is not a mapping");
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return {};
  return html_escape(it->is_string() ? it->get<std::string>() : compat::py_str(*it));
}

// A whole number the cap leaves alone is written without decimals.
std::string match_text(const json& record) {
  // The value is already a percentage. A missing or null one reads "0", and a number stored as a
  // string throws. The integer 87 gives "87", 150 is capped to "100.0", and 87.25 gives "87.2"
  // because the tie goes to the even digit.
  auto it = record.find("match_probability");
  if (it == record.end() || it->is_null()) return "0";
  if (!it->is_number()) throw compat::TypeError("match_probability is not a number: " + it->dump());
  if (it->is_number_integer() && it->get<double>() <= 100.0) return std::to_string(it->get<long long>());
  return fmt::format("{:.1f}", compat::round_half_even(std::min(100.0, it->get<double>()), 1));
}

std::string per_entity_table(const PerEntityProbabilities& records) {
  std::string out = R"(<table style="margin-top:8px; border-collapse:collapse; width:100%; font-size:0.85em;">)";
  out += R"(<tr style="background-color:#f0f0f0;">)";
  for (const char* label : {"SVO Term", "Schema Entity", "Locale Label"}) out += kHeaderCell + _(label) + "</th>";
  out += kHeaderCellRight + _("Match %") + "</th></tr>";
  for (const auto& r : records) {
    out += "<tr>";
    // The keys must stay in the order of the header labels above. These cells also come before
    // match_text because cell_text rejects a record that is not a mapping.
    for (const char* key : {"svo_name", "schema_name", "schema_label"}) out += kCell + cell_text(r, key) + "</td>";
    out += kCellRight + match_text(r) + "%</td></tr>";
  }
  return out + "</table>";
}

// An absent or empty action earns nothing; testing for presence first keeps the dereference valid.
bool earns_savings(const std::optional<std::string>& action) {
  return action && !action->empty() && query_ledger::SAVINGS_ELIGIBLE_ACTIONS().count(*action);
}

// The estimate is looked up only for eligible actions; the others get {0, 0}.
std::pair<long long, long long> saved_tokens(const std::optional<std::string>& action) {
  if (!earns_savings(action)) return {0, 0};
  return query_ledger::get_estimate_for_action(*action);
}

// The consumed counts are fixed at 0; only the saved counts vary with the action.
std::string answer_references(long long saved_in, long long saved_out) {
  const PyValue mapping = PyValue::dict({
      {PyValue::str(_("Answering Method")), PyValue::str(_(confidence_ledger::METHOD_NATIVE_SVO_SRO))},
      {PyValue::str(_("Answering Method Type")), PyValue::str(_(confidence_ledger::METHOD_TYPE_DETERMINISTIC))},
      {PyValue::str(_("Input Tokens Consumed")), PyValue::integer(0)},
      {PyValue::str(_("Output Tokens Consumed")), PyValue::integer(0)},
      {PyValue::str(_("Input Tokens Saved")), PyValue::integer(saved_in)},
      {PyValue::str(_("Output Tokens Saved")), PyValue::integer(saved_out)},
  });
  return pn_reformat_content_as_html(mapping);
}

double confidence_of(double probability, const SupportCardOptions& options) {
  return confidence_ledger::compute_native_svo_sro_confidence(probability, options.per_entity_probabilities);
}

}  // namespace

// Expects a fraction, unlike match_text, and applies no cap: 0.875 gives "87.5" and 1.0 gives
// "100.0".
std::string confidence_percent_text(double confidence) {
  return fmt::format("{:.1f}", compat::round_half_even(confidence * 100.0, 1));
}

// The records pointer is borrowed and may be null; null and empty both leave out the table.
std::string _compose_database_reference_content(const data_substrate::DbConnector* DbConnector_entity,
                                                double SRO_to_SVO_match_probability, const SupportCardOptions& options) {
  const double confidence = confidence_of(SRO_to_SVO_match_probability, options);
  const std::string percent = confidence_percent_text(confidence);
  const PerEntityProbabilities* records = options.per_entity_probabilities;
  std::string out = database_paragraph(DbConnector_entity);
  out += colloquial_lexicon::render_interpretations_html();
  // With three or more records, an HTML comment repeats the record count and the percentage; it is
  // in the markup but not displayed.
  if (records && records->size() >= 3)
    out += "<!-- CONFIDENCE-V2 pe_len=" + std::to_string(records->size()) + " confidence=" + percent + "% -->";
  out += "<p>" + _("Confidence: ") + percent + "%</p>";
  // The retry number comes from the ledger's current state, not from an argument, so it is the one
  // in force when the card is composed.
  out += "<p>" + _("Retries: ") + std::to_string(confidence_ledger::get_current_answer_retries()) + "</p>";
  if (records && !records->empty()) out += per_entity_table(*records);
  if (earns_savings(options.action_to_execute)) {
    const auto [saved_in, saved_out] = saved_tokens(options.action_to_execute);
    out += answer_references(saved_in, saved_out);
  }
  out += "<hr>";
  return "<p>" + out + "</p>";
}

// Needs no HTML and no connector, so it can be called independently of the card.
BadgeMetrics compute_native_answer_badge_metrics(double SRO_to_SVO_match_probability, const SupportCardOptions& options) {
  const auto [saved_in, saved_out] = saved_tokens(options.action_to_execute);
  return {confidence_of(SRO_to_SVO_match_probability, options), saved_in, saved_out, 0, 0};
}

}  // namespace zembrota::action_executor
