// The typed query of a statement the accounting tests write by hand in the
// few shapes they need: SELECT [DISTINCT] columns and summaries FROM tables,
// WHERE conditions (comparisons with a value, equalities of columns as joins,
// NOT, <>, LIKE, IN lists, AND, OR, brackets, the extreme of a column in a
// nested SELECT, NOT EXISTS, IN a nested query counting two distinct
// values), GROUP BY, HAVING counts compared with a number, ORDER BY, LIMIT.
// A fixture builder: a shape it does not know throws.
#pragma once

#include <memory>
#include <string_view>

#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace accountingtest {

std::shared_ptr<const zembrota::sro_query_builder::query::TypedQuery> typed_statement(std::string_view sql);

}  // namespace accountingtest
