// The remedial actions the host has really configured for the open exception
// alerts of a page, as candidate sentences for the panel's prompt: from each
// alert to its definition, the definition's actions, their mechanisms and the
// NL sentences that define those mechanisms.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/session.h"

namespace zembrota::ask_suggester {

// The distinct non-empty sentence texts reached from the alerts, in walk
// order (first occurrence kept, texts compared exactly).
std::vector<std::string> _exception_alert_candidate_sentences(hostkit::Session& session,
                                                              const std::vector<hostkit::Record>& alerts);

// The candidates of the open alerts (status not "Solved") applying to any
// record of the model, or to the one record with that key. A failed query is
// logged and gives none.
std::vector<std::string> _exception_alert_candidates_for_model(const hostkit::Model& model_cls, hostkit::Session& session);
std::vector<std::string> _exception_alert_candidates_for_object(const hostkit::Model& model_cls,
                                                                const hostkit::Value& pk_value, hostkit::Session& session);

// The record an alert applies to (its first link), with its text form; none
// when there is no link, no such model or no such record.
std::optional<std::pair<hostkit::Record, std::string>> _resolve_alert_affected_record(const hostkit::Record& alert,
                                                                                     hostkit::Session& session);

// "- <sentence>" per candidate, or "(none exist yet -- propose one)".
std::string candidate_lines(const std::vector<std::string>& candidates);

}  // namespace zembrota::ask_suggester
