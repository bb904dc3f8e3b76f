// Periods written in an ask ("orders placed in 2024", "employees hired since
// March", "pedidos de marzo de 2024") become a condition on a date attribute
// of an entity type of the sentence. Internal to the conversion.
#pragma once

#include <string>

#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"

namespace zembrota::sro_query_builder::conversion_detail {

// Runs for each object term before it is resolved. A modifier group of the
// term that ends with a period ("placed in 2024") is taken out and handed
// back as an object term of its own. A term that names a period (with the
// period words the sub-sentence writes right before it: "in" + "2024")
// becomes a date attribute element whose one modifier group holds the
// period's words; a term of period words alone ("antes de") names none. The
// attribute is the date attribute of an entity type of the sentence that the
// ask's other words name ("shipped" -> shipped_date), else its first one.
// True when the term was taken as a period (nothing more to resolve).
bool take_period_object_term(ConversionRun& run, const std::string& term);

// "how many orders per month", "by year", "por mes": an object term that is a
// calendar unit led by a group word (or asked to group by, `group_requested`)
// breaks the figures down by that period of the date attribute the sentence
// is about (chosen as for a period condition). The attribute's record (the
// one a period condition already took, else a new one) takes the group word
// and the unit as a modifier group and becomes a group and an order element
// of the sentence. True when the term was taken so.
bool take_period_grouping_term(ConversionRun& run, const std::string& term, bool group_requested);

// Runs after the object terms: a unit adjective among the modifier groups of
// the sentence's elements ("monthly number of orders", "ventas mensuales")
// groups by that period the same way; the word leaves its group.
void take_period_grouping_adjectives(ConversionRun& run);

// Runs after the object terms of a sub-sentence. A period the sub-sentence's
// text writes ("how many orders are in 2024?") that the reader left out of
// every term, when no date attribute of the sentence holds a period yet,
// becomes the same condition as a period term would: its words are read from
// the text, the last period of the text first.
void take_period_left_out_of_the_terms(ConversionRun& run);

}  // namespace zembrota::sro_query_builder::conversion_detail
