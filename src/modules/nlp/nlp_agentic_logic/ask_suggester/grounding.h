// Real table names that ground the chat panel's prompt, so that the model has
// nothing to invent: the tables this chat's answers have queried (read from
// their stored query texts, nothing run again), and the tables of every
// registered external database connector (through the short-lived schema
// cache; a connector that cannot be read is left out).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/session.h"

namespace zembrota::data_substrate {
class Config;
}

namespace zembrota::ask_suggester {

// The tables a query text reads: the name after each FROM or JOIN keyword,
// the last part of a qualified name ("public.orders" -> "orders"), a quoted
// name without its quotes; a FROM inside EXTRACT(...), SUBSTRING(...),
// TRIM(...) or OVERLAY(...) names no table. In order of appearance.
std::vector<std::string> referenced_tables_in(std::string_view query_text);

// The distinct tables of the stored query texts of the chat's answers, sorted
// by character code.
std::vector<std::string> _extract_referenced_tables(hostkit::Session& session, const hostkit::Record& nl_chat);

// [nlp] ask_suggester_max_dbconnectors_considered: none (no limit) when blank,
// "None" or not an integer; 10 when absent; a negative value counts as 0.
std::optional<long long> _resolve_max_dbconnectors_considered(const data_substrate::Config& config);

// "- <alias>: <table>, <table>, ..." per connector (at most 15 tables each) in
// priority order, at most `max_connectors` connectors (none: all); "" when no
// connector gives a line.
inline constexpr std::size_t max_tables_per_connector = 15;
std::string _connector_grounding_context(std::optional<long long> max_connectors);

}  // namespace zembrota::ask_suggester
