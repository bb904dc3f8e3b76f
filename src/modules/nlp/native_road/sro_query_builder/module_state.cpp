/*
 * Keeps the shared word tables and the context variable as function-local statics: each is built
 * on the first call, safely under concurrent first calls, and its reference stays valid until the
 * process shuts down. The quoting function relies on the reserved-word test, which upper-cases its
 * argument because the set holds upper-case spellings.
 */
#include "modules/nlp/native_road/sro_query_builder/module_state.h"

#include "modules/nlp/platform/ascii_case.h"

namespace zembrota::sro_query_builder {

const std::vector<std::string>& STRUCTURAL_KEYWORD_TYPES() {
  static const std::vector<std::string> types = {
      "action_to_execute",  "object_modifier", "attribute_aggregate_modifier", "comparison_operand",
      "conjunction_operand", "special_date_operand", "limit_operand", "chart_type",
      "order_type",          "group_type",      "possessive_pronoun", "distinct_modifier"};
  return types;
}

const std::unordered_set<std::string>& _SQL_RESERVED_WORDS() {
  static const std::unordered_set<std::string> words = {
      "ADD",       "ALL",       "ALTER",      "AND",       "AS",         "ASC",       "BEGIN",     "BETWEEN",
      "BY",        "CASE",      "CAST",       "CHECK",     "COLLATE",    "COLUMN",    "COMMIT",    "CONSTRAINT",
      "CREATE",    "CROSS",     "CURRENT",    "DATABASE",  "DATE",       "DEFAULT",   "DELETE",    "DESC",
      "DISTINCT",  "DROP",      "ELSE",       "END",       "EXCEPT",     "EXISTS",    "FOR",       "FOREIGN",
      "FROM",      "FULL",      "GRANT",      "GROUP",     "HAVING",     "IN",        "INDEX",     "INNER",
      "INSERT",    "INTERSECT", "INTERVAL",   "INTO",      "IS",         "JOIN",      "KEY",       "LEFT",
      "LIKE",      "LIMIT",     "NATURAL",    "NOT",       "NULL",       "OFFSET",    "ON",        "OR",
      "ORDER",     "OUTER",     "OVER",       "PARTITION", "PRIMARY",    "RECURSIVE", "REFERENCES", "RELEASE",
      "REVOKE",    "RIGHT",     "ROLLBACK",   "ROW",       "ROWS",       "SAVEPOINT", "SCHEMA",    "SELECT",
      "SET",       "TABLE",     "THEN",       "TIME",      "TIMESTAMP",  "TO",        "TRANSACTION", "TRIGGER",
      "UNION",     "UNIQUE",    "UPDATE",     "USER",      "USING",      "VALUES",    "VIEW",      "WHEN",
      "WHERE",     "WINDOW",    "WITH"};
  return words;
}

// The match is on the whole identifier: "order" and "Order" are both found as ORDER, while
// "orders" is not.
bool _is_sql_reserved_word(std::string_view identifier) {
  return _SQL_RESERVED_WORDS().count(ascii_upper(identifier)) > 0;
}

// The identifier keeps its own case inside the quotes: Order becomes "Order", and orders comes
// back as it is. No escaping is needed, because a text that reaches the quoting is a reserved word
// in some case and so holds no double quote.
std::string _quote_sql_identifier_if_reserved(std::string_view identifier) {
  if (!_is_sql_reserved_word(identifier)) return std::string(identifier);
  return "\"" + std::string(identifier) + "\"";
}

// Code that sets the choice and code that reads it must both come through here, so that they work
// on the same variable object.
hostkit::ContextVar<RelationCandidateChoicePtr>& _relation_candidate_choice() {
  static hostkit::ContextVar<RelationCandidateChoicePtr> var("nlp_relation_candidate_choice");
  return var;
}

}  // namespace zembrota::sro_query_builder
