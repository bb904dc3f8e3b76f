// Checking colloquial term definitions before a synonyms file is saved: each
// new or changed definition is parsed and converted the way answering will use
// it, against the database answering would use ([nlp] default_database_name,
// then the other candidates), and previewed with its row count and first rows.
//
// A definition is rejected when its interpretation is not a delimit sentence,
// is about another entity type than its term, or filters nothing (its query
// has no WHERE clause), so that a mistyped definition can never silently
// select every row.
#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/models.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

struct ColloquialCheckResult {
  std::string term;
  std::string synonym;
  std::string interpretation;
  bool valid = false;
  std::vector<std::string> errors;
  std::string sql;       // the query commands, one per line
  std::string database;  // the database the query was built for
  std::optional<long long> row_count;
  std::vector<std::string> sample_columns;
  std::vector<std::vector<std::optional<std::string>>> sample_rows;  // at most COLLOQUIAL_PREVIEW_SAMPLE_ROWS
  // The row's position in the file (all rows counted); set by the file check.
  std::optional<std::size_t> row_index;

  // The mapping the console receives: the keys above in this order
  // (row_index only when set).
  nlohmann::ordered_json to_json() const;
};

// Checks one definition (see above). Rejections come back as a result that
// is not valid, with its messages; a failing service (the language pipeline,
// the configuration, the parse) throws instead.
ColloquialCheckResult validate_colloquial_term_definition(const std::string& term, const std::string& synonym,
                                                          const std::string& interpretation, const std::string& locale,
                                                          const sro_query_builder::SynonymsTable& synonyms_df);

// The entity type name the schemas are about: the first non-empty name among
// each schema's subjects, then its objects; none when there is none.
std::optional<std::string> _first_schema_entity_type_name(
    const std::vector<sro_query_builder::SRO_sentence_schema_class>& SRO_sentence_schemas);

struct PreviewRows {
  std::optional<long long> row_count;
  std::vector<std::string> columns;
  std::vector<std::vector<std::optional<std::string>>> rows;
};
// The row count of one command (run as a derived table) and its first rows,
// read-only; a statement that fails leaves its part empty.
PreviewRows _preview_rows(const std::string& sql, const std::optional<data_substrate::DbConnector>& DbConnector_entity);

// Checks every colloquial term row of a synonyms file about to be saved
// (`rows`, also the table the interpretations are parsed with), in file
// order; rows at `unchanged_row_indexes` are already saved as they are and
// skip the check. Rows without an interpretation, and terms defined more
// than once (lower case, blanks collapsed; by any other row, before or after,
// an unchanged row included), are rejected. A check that fails with an error
// is reported for that row, and the other rows are still checked. One result
// per checked row.
std::vector<ColloquialCheckResult> validate_colloquial_term_definitions(
    const sro_query_builder::SynonymsTable& rows, const std::string& locale,
    const std::set<std::size_t>& unchanged_row_indexes = {});

// The positions of the rows of `rows` that equal a row of `saved` in all four
// cells, whitespace collapsed on both sides (py_text::collapse_whitespace),
// so that a row sent again with other spacing counts as unchanged.
std::set<std::size_t> unchanged_synonyms_rows(const Frame& rows, const Frame* saved);

// The check a synonyms table gets before it replaces the synonyms file of
// `locale` in effect (the host's copy, else the packaged template): rows that
// file already holds skip the check (a file that cannot be read holds none),
// every other colloquial term row is checked (see
// validate_colloquial_term_definitions). The settings console and
// `zembrota synonyms save` both save through it.
std::vector<ColloquialCheckResult> check_synonyms_save(const sro_query_builder::SynonymsTable& rows,
                                                       const std::string& locale);

}  // namespace zembrota::ask_answerer
