// Result tables and column names: names from a command's select list, display
// names of columns, row counts of any row holder, and a frame built from a
// result set.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::data_substrate {

// The column names of the first select list of a command text, lower-cased:
// the text between the first "select" and the next "from", split at ",";
// an item with " as " keeps what follows its last " as "; blanks become "_".
// Empty for a text without "select"; throws std::out_of_range when "select"
// has no "from" after it.
std::vector<std::string> pn_extract_column_names_from_SQL(std::string_view sql_statement);

// Display names: each of `strings_to_replace` becomes a blank, then (when
// asked) the first letter is upper-cased and the rest lower-cased.
std::vector<std::string> pn_pretty_df_column_names(const std::vector<std::string>& rset_df_columns,
                                                   const std::vector<std::string>& strings_to_replace = {"_", "-"},
                                                   bool capitalize_column_names = true);

// Rows of any row holder; never below 0.
long long pn_rowcount(const PN_Rset& element);
long long pn_rowcount(const Frame& element);
long long pn_rowcount(const RsetRows& element);
long long pn_rowcount(const std::vector<hostkit::db::Row>& element);
long long pn_rowcount(std::string_view element);  // its characters
long long pn_rowcount(const hostkit::Value& element);  // text: characters; anything else 0

// The nine attribute type names; any other type name in a description names
// an entity type.
const std::set<std::string>& attribute_type_names();

struct CreateDfOptions {
  // Column names to put on the rows (used when they fit the width).
  std::optional<std::vector<std::string>> rql_column_names = std::nullopt;
  // Name columns after the entity types of the result set's description.
  bool get_rql_column_names_from_rset = false;
  bool pretty_df_column_names = false;
};

// A frame of the rows of a result set (never its own frame) or of plain rows,
// with column names from the caller, from the command's variable segments, or
// positional. Failures of the given-names path are logged and fall back.
Frame pn_create_df_from_rset(const std::variant<PN_Rset, RsetRows>& rset, std::string_view rql_command,
                             const CreateDfOptions& options = {});

}  // namespace zembrota::data_substrate
