// A composed command as it runs: every value the composer wrote as a literal
// (texts, LIKE patterns, dates, the numbers compared with) travels as a bound
// parameter, apart from the SQL text. The composed text stays readable for
// people (it is what answers show and store); this is the form sent to the
// database, so no quoting rule of any driver (backslashes on MySQL, the old
// string syntax of PostgreSQL, ODBC drivers of every kind) can turn a value
// into SQL.
#pragma once

#include <string>
#include <string_view>

#include "hostkit/db.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/sql_dialect.h"

namespace zembrota::sro_query_builder {

struct BoundCommand {
  std::string sql;               // the command with ":pn_vN" markers in place of the values
  hostkit::db::Params params;    // their values, in order
};

// Reads `composed` with the literal rules the composer used for `dialect`
// (text_literal, like_literal, date_literal, number_literal) and lifts its
// values out:
// - a text literal becomes a text value (a typed date literal, DATE '...',
//   a date value);
// - a number becomes a number value where it is compared with (after a
//   comparison operator, BETWEEN ... AND, or inside an IN list);
// - the composer's own constants stay in the text: the escape character of a
//   LIKE pattern (after ESCAPE) and interval amounts (after INTERVAL).
// Quoted identifiers are left as they are. Throws std::invalid_argument when
// the text ends inside a quote: such a command is not run.
BoundCommand bind_composed_values(std::string_view composed, SqlDialect dialect);

// The values stored beside a command for its named parameters (a JSON object
// of name -> text, number, boolean or null); none for an empty text. Throws
// std::invalid_argument for text that is no such object.
hostkit::db::Params stored_command_parameters(std::string_view parameters_json);

}  // namespace zembrota::sro_query_builder
