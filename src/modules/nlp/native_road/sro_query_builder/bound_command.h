// A stored command as it runs: every value written in it as a literal
// (texts, LIKE patterns, dates, the numbers compared with) travels as a bound
// parameter, apart from the SQL text. The text stays readable for people (it
// is what answers show and store); this is the form sent to the database, so
// no quoting rule of any driver (backslashes on MySQL, the old string syntax
// of PostgreSQL, ODBC drivers of every kind) can turn a value into SQL. A
// command the composer has just written runs bound from its typed query
// (query::bound_statement), in the same form. A stored command is its text
// alone: the tables it reads are read from it too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hostkit/db.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"

namespace zembrota::sro_query_builder {

// The command with ":pn_vN" markers in place of the values, and their
// values in order: the form a typed query is bound in.
using BoundCommand = query::BoundStatement;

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

// The tables a stored command reads (after FROM and JOIN, in every nested
// query; a derived table's name is none), each once, in order. Text it
// cannot read adds nothing.
std::vector<std::string> tables_of_stored_command(std::string_view command);

// The values stored beside a command for its named parameters (a JSON object
// of name -> text, number, boolean or null); none for an empty text. Throws
// std::invalid_argument for text that is no such object.
hostkit::db::Params stored_command_parameters(std::string_view parameters_json);

}  // namespace zembrota::sro_query_builder
