// The suggestion panels of the host's pages: a model's list page, one
// record's show page, an exception alert's page, a dashboard tab and the
// data of an external database connector. Each one splits its count over
// three methods by the configured weights (an LLM prompted with the page's
// data, LLM-free native-syntax sentences, a matching plan's description) and
// returns the LLM items, then the native-syntax items, then the plan item.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/http.h"
#include "hostkit/models.h"
#include "hostkit/session.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"

namespace zembrota::ask_suggester {

struct PageOptions {
  // The total count; none: [nlp] ask_suggester_count.
  std::optional<long long> count = std::nullopt;
  // The user's interface locale (none: English).
  std::optional<std::string> locale = std::nullopt;
  // Who asks: the records a prompt shows are those this user may see (none:
  // no restriction).
  const hostkit::http::User* user = nullptr;
};

Suggestions generate_model_list_suggestions(const hostkit::Model& model_cls, hostkit::Session& session,
                                            const PageOptions& options = {});
// None when there is no record of the model with that key.
Suggestions generate_model_show_suggestions(const hostkit::Model& model_cls, const hostkit::Value& pk_value,
                                            hostkit::Session& session, const PageOptions& options = {});
// None when there is no such alert.
Suggestions generate_exceptionalert_show_suggestions(const hostkit::Value& alert_eid, hostkit::Session& session,
                                                     const PageOptions& options = {});
// `model_classes`: the distinct models of the tab's cells; up to `sample_size`
// records of each ground the LLM prompt.
Suggestions generate_dashboard_tab_suggestions(const std::vector<const hostkit::Model*>& model_classes,
                                               hostkit::Session& session, const PageOptions& options = {},
                                               long long sample_size = 3);
// About one entity type of the connector's schema, drawn at random among all
// or among `table_scope` (none or empty: all).
Suggestions generate_dbconnector_show_data_suggestions(const hostkit::Record& connector,
                                                       const std::optional<std::vector<std::string>>& table_scope,
                                                       hostkit::Session& session, const PageOptions& options = {});

}  // namespace zembrota::ask_suggester
