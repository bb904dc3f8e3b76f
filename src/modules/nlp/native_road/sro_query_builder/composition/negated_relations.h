// Asks that keep the records with no related rows: "customers without any
// order", "products that were never ordered", "suppliers that do not deliver
// any product weighing more than 5", "clientes que no tienen pedidos".
//
// The ask names the records it keeps before a negation word and the related
// records they must not have after it. The composed query first joins
// both, as for the positive ask; the rows kept are then those of the outer
// tables for which no row of the negated tables exists through the same
// joins and conditions: the negated tables, the conditions on them and the
// join conditions that reach them move into a block of related rows that
// must not exist (a correlated NOT EXISTS on every dialect).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace zembrota::sro_query_builder {

// The words of an ask a negation governs: the negation word (`cue`) and the
// words after it up to the end of its clause ([first, last], token indices).
struct NegationScope {
  std::size_t cue = 0;
  std::size_t first = 0;
  std::size_t last = 0;
  // The words (lower case) that say the negation, "nunca" of "no ... nunca"
  // too, and those of the scope that only stress it ("single" of "not a
  // single"): the negation written reads them.
  std::vector<std::string> negation_words;
};

// The one negation of the ask that can negate a relation ("not" after a verb
// or an auxiliary, "never", "no", "without", "sin", "nunca", ...), with its
// scope; none when the ask holds no such negation or more than one. "no more
// than" and the like negate a comparison, not a relation, and are skipped.
std::optional<NegationScope> relation_negation_scope(const std::vector<accounting::AskToken>& tokens,
                                                     const std::string& locale);

// The entity types a sentence schema finds inside and outside the scope of
// the negation, by the words each record was found for.
struct NegatedRelation {
  NegationScope scope;
  // Entity types named inside the scope: the records the kept ones must not have.
  std::set<std::string> negated_entity_types;
  // Entity types named outside the scope, and the owners of the attributes
  // named outside it: what the answer keeps.
  std::set<std::string> kept_entity_types;
  // With no record inside the scope, the one entity type a word inside it
  // names by the schema's naming that the reading did not join
  // ("drivers who did not get fined": the fines); empty otherwise.
  std::string unjoined_negated_entity_type;
};

// The split of the schema's entity types around the ask's negation; none
// when there is no negation of a relation, when no entity type is named on
// either side (and no word of the scope names one the reading left out), or
// when one entity type is named on both sides (or owns an attribute named
// outside while named inside): the negation then is not one of related
// records.
// Where a record stands in the ask: the words it was found for, or else,
// for an entity type, the words that name its table by the schema's naming
// when that is given (a record found through a link of the schema carries
// the table's own name).
struct RecordNaming {
  std::function<bool(const accounting::AskToken& token, const std::string& entity_type)> names_entity_type;
  // The entity types whose table a word names.
  std::function<std::vector<std::string>(const accounting::AskToken& token)> entity_types_named;
  // The part every table's name starts with ("tbl"), lower case: no word an
  // ask says. "" for none.
  std::string table_prefix;
};
std::optional<NegatedRelation> negated_relation(const std::vector<accounting::AskToken>& tokens,
                                                const std::string& locale,
                                                const SRO_sentence_schema_class& schema,
                                                const RecordNaming& naming = {});

// The WHERE part that keeps the rows of the outer tables with no row of
// the negated ones: the conditions that read only outer tables, then the
// negated tables' rows that must not exist with the other conditions. None
// when the split cannot be written soundly: no condition links a negated
// table to an outer one, a condition is itself negated (the negation word
// would be read twice), or the conditions are joined by an OR.
std::optional<query::Condition> where_without_negated_rows(const std::optional<query::Condition>& where,
                                                           const std::vector<std::string>& outer_tables,
                                                           const std::vector<std::string>& negated_tables);
// The same split for related rows that must exist (`must_exist`) or must not:
// the conditions that read only outer tables, then the block of the related
// rows with the others.
std::optional<query::Condition> where_split_around_related_rows(const std::optional<query::Condition>& where,
                                                                const std::vector<std::string>& outer_tables,
                                                                const std::vector<std::string>& inner_tables,
                                                                bool must_exist);

// The WHERE part with the rows of a table the reading did not join, linked
// by `link`, that must not exist; none when a condition of the part is itself
// negated.
std::optional<query::Condition> where_with_unjoined_negated_table(const std::optional<query::Condition>& where,
                                                                  const std::string& table, const query::Link& link);

}  // namespace zembrota::sro_query_builder
