// One RQL to SQL conversion: the locale, the data schema frames and the host
// dialect, with the nested operations that turn an RQL statement into SQL
// (direct syntax) or into an English ask. One object per conversion; it keeps
// the values that the SQL binds (":rql_1", ...; an RQL marker %(name)s keeps
// its name and gets no value) and nothing beyond the call.
//
// The SQL names tables and columns of the host's models (looked up by the
// entity type and attribute names of the schema), quoted by the dialect, and
// the RQL variables as table aliases. Every value is bound; what the RQL
// writes as a value must be a quoted text, a plain decimal, a parameter
// marker or a date word (TODAY, NOW, today() - n), else the conversion fails.
// Nothing is dropped silently: a variable, entity type, attribute or relation
// the schema or the models do not know, optional variables (X?), HAVING,
// DELETE and nesting deeper than 16 levels are RqlErrors naming the fault.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/db.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/platform/data_substrate/query_text.h"
#include "modules/nlp/views/rql_converter/rql_text.h"
#include "modules/nlp/views/rql_converter/schema_index.h"
#include "modules/nlp/views/rql_converter/variable_map.h"

namespace zembrota::rql_converter {

// Sub-queries nest at most this deep.
inline constexpr int kMaximumRecursionLevel = 16;

// One atom of a WHERE section read as subject, relation or attribute, object.
struct WhereTriplet {
  std::string Subject;                     // first word
  std::string Relation_or_Attribute;       // second word, lower-cased
  std::string Object;                      // third word
  std::string Object_Attribute_Modifiers;  // third and later words

  bool operator==(const WhereTriplet&) const = default;
};

// The names of a triplet through the variable map (see determine_SVO_names).
struct SvoNames {
  std::string svo_object_attribute_modifiers;
  std::string svo_subject_name;
  std::string svo_object_name;
  std::string svo_relation_or_attribute;
  std::string svo_subject_type;
  std::string svo_object_type;

  bool operator==(const SvoNames&) const = default;
};

// A sub-clause of a query: a BEING sub-query, a union operand or an
// existence test.
struct SubClause {
  std::string CLAUSE_TYPE;  // "FROM", "", "UNION", "AND EXISTS", "AND NOT EXISTS", ...
  std::string ORIGINAL_CLAUSE;
  std::string ORIGINAL_CLAUSE_CONTENT;
  std::string COMPLETE_CLAUSE_FOR_CONTENT;
  std::string SQL_STRING;

  bool operator==(const SubClause&) const = default;
};

class RqlConversion {
 public:
  // `schema` is read, never copied: it outlives the conversion. `dialect` is
  // the host database's ("sqlite", "postgresql", "mysql"); empty: the host
  // engine's.
  RqlConversion(const schema_loader::DataSchema& schema, std::string locale, std::string dialect = {});

  const std::string& locale() const { return locale_; }
  const std::string& dialect() const { return dialect_; }

  // ---- WHERE triplets and names ------------------------------------------

  // The triplets of one WHERE section (a leading "WHERE" removed), its atoms
  // cut at commas outside parentheses; atoms holding EXISTS or UNION are left
  // to the sub-clauses.
  static std::vector<WhereTriplet> extract_where_SRO_triplets_from_rql(
      const std::optional<std::string>& rql_where_statement);

  // Names of the triplet's subject and object in the map; removes a trailing
  // "?" from its Subject and Object in place.
  static SvoNames determine_SVO_names(WhereTriplet& rql_where_svo_triplet, const VariableMap& rql_variables_map_df);

  // The text with every attribute variable of the map written as its
  // qualified column (subject variable, ".", column). Throws RqlError when an
  // attribute variable's entity type has no model or no such column.
  std::string replace_variables_with_db_names(std::string_view svo_object_attribute_modifiers,
                                              const VariableMap& rql_variables_map_df) const;

  // ---- the variable map ----------------------------------------------------

  // The map of one scope: `rql_variables_map_df` (the start map) followed by
  // the rows the triplets add; the start map itself when the WHERE section is
  // empty.
  VariableMap map_rql_variables(const std::vector<WhereTriplet>& rql_where_triplets,
                                const data_substrate::RqlSections& parsed_rql,
                                const VariableMap& rql_variables_map_df) const;

  // ---- sub-clauses -----------------------------------------------------------

  // The top-level sub-clauses of a query: BEING sub-queries ("FROM"), the
  // opening parenthesised operand (""), UNION operands ("UNION") and
  // existence tests ("AND EXISTS", "AND NOT EXISTS", ...), in that order.
  std::vector<SubClause> identify_rql_sub_clauses(std::string_view rql_string,
                                                  std::string_view rql_string_without_sub_query_clauses,
                                                  int recursion_level) const;

  // ---- conversions -------------------------------------------------------------

  // (English rendering, always empty; SQL). Throws RqlError.
  std::pair<std::string, std::string> convert_rql_into_sql_via_direct_syntax(std::string_view rql_string,
                                                                             const VariableMap* outer_scope = nullptr,
                                                                             int recursion_level = 0,
                                                                             bool include_returning_sql_clause = true);

  // (English ask, empty SQL). The ask keeps the values as written.
  std::pair<std::string, std::string> convert_rql_into_nl_sentence_or_sql_via_nlp(std::string_view rql_string);

  // The values the SQL written so far binds, in the order they were met.
  const hostkit::db::Params& parameters() const { return parameters_; }

 private:
  struct Level;
  struct SubQueries;

  std::pair<std::string, std::string> convert_level(const std::string& rql_string, const VariableMap* outer_scope,
                                                    int recursion_level, bool include_returning_sql_clause);
  SubQueries extract_sql_subqueries_from_rql_clauses(std::vector<SubClause>& records, const VariableMap& map,
                                                     int recursion_level);

  // The pieces of one statement, in the order they are written.
  void write_select(Level& level) const;
  void write_update(Level& level);
  void write_insert(Level& level);
  void write_from_and_where(Level& level);
  void write_grouping_and_ordering(Level& level) const;

  // The model of a variable bound to an entity type; throws RqlError.
  const hostkit::Model& entity_model_of(std::string_view variable, const VariableMap& map) const;
  // The qualified column of an entity variable's key or of an attribute
  // variable, quoted; throws RqlError for any other word.
  std::string variable_column_sql(std::string_view variable, const VariableMap& map) const;
  // The column of an attribute of the model; throws RqlError naming it.
  const hostkit::ColumnDef& attribute_column(const hostkit::Model& model, std::string_view attribute,
                                             std::string_view variable) const;
  // A value as SQL: a marker bound to the value, or (when allowed) the
  // qualified column of an attribute variable. Throws RqlError otherwise.
  std::string value_sql(std::string_view word, const VariableMap& map, bool variables_allowed);
  // A date word as the SQL of its day, or no value for any other word.
  std::optional<std::string> date_sql(std::string_view word) const;
  std::string bind(hostkit::Value value);
  std::string condition_sql(const std::string& column_sql, const std::vector<std::string>& words,
                            const VariableMap& map, std::string_view atom);
  std::string q(std::string_view identifier) const;
  std::string shown(std::string_view masked_text) const;

  const schema_loader::DataSchema& schema_;
  detail::SchemaIndex index_;
  std::string locale_;
  std::string dialect_;
  MaskedRql masked_;
  hostkit::db::Params parameters_;
  std::vector<std::string> marker_names_;
  int next_parameter_ = 0;
  int derived_tables_ = 0;
};

}  // namespace zembrota::rql_converter
