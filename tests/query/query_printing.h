// How the query tests' failures show the parts of a typed query: as the
// SQLite text of the condition they make.
#pragma once

#include <ostream>

#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder::query {

inline void PrintTo(const Condition& condition, std::ostream* os) {
  *os << condition_text(condition, SqlDialect::Sqlite);
}
inline void PrintTo(const Filter& filter, std::ostream* os) { PrintTo(Condition{filter}, os); }
inline void PrintTo(const DateRange& range, std::ostream* os) { PrintTo(Condition{range}, os); }
inline void PrintTo(const CountCompared& count, std::ostream* os) { PrintTo(Condition{count}, os); }

}  // namespace zembrota::sro_query_builder::query
