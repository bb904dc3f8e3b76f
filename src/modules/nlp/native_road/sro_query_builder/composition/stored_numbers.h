// Columns declared as text that store numbers ("130", "2009"): every value
// the value index read of such a column writes a number, and the schema
// marks it (schema_loader::NUMBERS_STORED_AS_TEXT_TYPE), so the column is a
// measure, compared, summarised and ordered as a number through a cast the
// dialect understands (numeric_cast_expression). A column that also holds a
// word ("null", "n/a") stays text: what such a word stands for is not the
// reader's to guess. Columns the index left out (too many distinct values)
// and the host's own models (typed columns) are never read so.
#pragma once

#include <optional>
#include <string>

#include "modules/nlp/native_road/sro_query_builder/conversion_state.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::sro_query_builder {

bool stores_numbers_as_text(const ConversionState& state, const std::string& entity_type_name,
                            const std::string& attribute_name);

// Columns declared as text whose values all write a day in another fixed
// form than ISO ("14/03/2024", "20240314"): the value index marks them
// (schema_loader::text_day_order_of_type). They stay text to every reader;
// only a period of the ask compares them, through the ISO day rebuilt from
// their parts. The order of the parts; none for any other column.
std::optional<data_substrate::TextDayOrder> days_stored_as_text(const ConversionState& state,
                                                                const std::string& entity_type_name,
                                                                const std::string& attribute_name);

// Such columns read as the days they write wherever the query orders by
// them, takes their earliest or latest, or groups them by period: their text
// orders otherwise by its first part ("30/10/2016" before "31/01/2009").
// Only the columns read so are looked up, by the schema's naming: a schema
// of thousands of tables costs no more than a small one.
void read_days_stored_as_text(const ConversionState& state, query::Query& rows);

// An order by such a column, however it was composed ("in order of
// depth" over depths kept as "45", "120"), orders by the numbers: their
// text would put "120" before "45".
void order_numbers_stored_as_text(const ConversionState& state, query::Query& rows);

}  // namespace zembrota::sro_query_builder
