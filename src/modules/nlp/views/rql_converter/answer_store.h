// What both conversion entries do with the answer record: the gate, the one
// guarded store, and the pieces of their HTML reports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "hostkit/session.h"
#include "modules/nlp/platform/data_substrate/query_text.h"

namespace zembrota::rql_converter::detail {

// A text field of the record ("" when it holds no text).
std::string text_field(const hostkit::Record& record, const char* field);

// True while the record waits for its conversion: status "Query string not
// yet created" and dialect "RQL".
bool waits_for_conversion(const hostkit::Record& NLAnswer_entity);

struct ConvertedQuery {
  std::optional<std::string> nl_sentence;  // none: the field is left as it is
  std::string former_query;                // the RQL, kept in nl_answer_description
  std::string query;
  std::string dialect;                     // "SQL" or "ORM"
  hostkit::db::Params parameters;          // stored as a JSON object (null when empty)
};

// Writes the converted query in one transaction that only changes a record
// still waiting for its conversion; true when this call stored it (the record
// is then reloaded), false when another conversion came first (nothing
// written). Database errors reach the caller, the session rolled back.
bool store_converted_query(hostkit::Session& session, hostkit::Record& NLAnswer_entity, const ConvertedQuery& converted);

// The parameters as the JSON object stored in db_query_parameters.
std::string parameters_json(const hostkit::db::Params& parameters);

// Report text: HTML-escaped; `line_breaks` also writes each line feed as "<br>".
std::string report_text(std::string_view text, bool line_breaks = true);
// "<h2>" + the translated heading + "</h2>" + "<hr>".
std::string report_heading(std::string_view english_heading);
// Each clause present, in the fixed clause order: name, ": ", text, "<br><br>".
std::string parsed_elements_block(const data_substrate::RqlSections& parsed_rql);

}  // namespace zembrota::rql_converter::detail
