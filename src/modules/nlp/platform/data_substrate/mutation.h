// Does a command change the database? The SQL executor asks about command text
// (by its top-level clauses); the ORM executor asks about ORM commands (by
// their kind). A verdict is (mutating, kind), kind empty when not mutating.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "modules/nlp/platform/data_substrate/orm_command.h"

namespace zembrota::data_substrate {

using MutationVerdict = std::pair<bool, std::string>;

// The first of INSERT, SET, UPDATE, DELETE, CREATE, ALTER, DROP, RENAME that
// stands as a word at the top level of the text (outside parentheses), in
// any letter case; (false, "") when none does. An UPDATE with its SET clause
// answers "SET".
MutationVerdict executable_command_is_mutable(std::string_view sql_query_command);

// Insert/update/delete statements give their kind; a record, and a list of
// records (an empty one too), give "INSERT"; everything else is not mutating.
MutationVerdict _orm_command_is_mutable(const OrmCommand& orm_query_command);

// As _orm_command_is_mutable, but a spec is built first: one that builds no
// statement gives (true, "NON_EXECUTABLE"), so read-only callers never run it.
MutationVerdict executable_orm_command_is_mutable(const OrmCommand& orm_query_command);

}  // namespace zembrota::data_substrate
