// Which database names an agent may pass to the database tools (the host's
// own database included, in the connector search order), and a raw list of
// query rows as a short HTML answer.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::ask_answerer {

// The database_name of the first connector of the search order, or none.
std::optional<std::string> get_current_database_name(const hostkit::Record* calling_class);
// Every connector's database_name in the search order (repeats and empty names kept).
std::vector<std::string> get_all_database_names(const hostkit::Record* calling_class);

// "The answer to the ask is: " + the rows as a table (or the text, or "No
// results found for this database.<br>"). Every key, value and text is escaped.
std::string convert_list_results_into_HTML(const compat::PyValue& response_to_covert);

}  // namespace zembrota::ask_answerer
