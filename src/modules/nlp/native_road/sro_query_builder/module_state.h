// The query builder's shared constants and its process-wide state: the
// rounded-aggregate wrapper, the structural keyword types, the reserved SQL
// words, the time to live of the attribute-value cache, the command type of
// the host's own database and the relation-candidate context variable.
// Nothing here reads configuration, opens a connection or builds a model.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "hostkit/context.h"

namespace zembrota::sro_query_builder {

// A numeric aggregate of the "SQL" and "ORM SQL" command types is written as
// prefix + aggregate + suffix: ROUND(CAST(SUM(x) AS DECIMAL(38, 10)), 2).
inline constexpr std::string_view ROUNDED_AGGREGATE_PREFIX = "ROUND(CAST(";
inline constexpr std::string_view ROUNDED_AGGREGATE_SUFFIX = " AS DECIMAL(38, 10)), 2)";
// SQL Server casts the column inside the aggregate: ROUND(SUM(CAST(x AS
// DECIMAL(38, 10))), 2).
inline constexpr std::string_view MSSQL_ROUNDED_AGGREGATE_SUFFIX = " AS DECIMAL(38, 10))), 2)";

// The keyword types whose terms belong to the structure of a sentence rather
// than to the data schema, in this order.
const std::vector<std::string>& STRUCTURAL_KEYWORD_TYPES();

// The 91 upper-case words that are quoted when used as identifiers.
const std::unordered_set<std::string>& _SQL_RESERVED_WORDS();
// True when the identifier's upper-case form is a reserved word.
bool _is_sql_reserved_word(std::string_view identifier);
// The identifier in double quotes when it is reserved, else unchanged.
std::string _quote_sql_identifier_if_reserved(std::string_view identifier);

// How long the distinct values of an attribute read from a database are reused.
inline constexpr int _ATTRIBUTE_VALUE_SYNONYM_CACHE_TTL_SECONDS = 60;

// The command type used for the host's own database.
inline constexpr std::string_view native_data_access_dialect = "ORM SQL";

// The relation-candidate choice of the native answering attempt in progress
// (null: no attempt). Its content and protocol belong to the relation
// resolution; each execution context sees only its own.
struct RelationCandidateChoice;
using RelationCandidateChoicePtr = std::shared_ptr<RelationCandidateChoice>;
hostkit::ContextVar<RelationCandidateChoicePtr>& _relation_candidate_choice();

}  // namespace zembrota::sro_query_builder
