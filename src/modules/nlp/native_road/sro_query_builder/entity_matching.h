// Entity-type matching: a sentence's subject or object tied to one entity type
// of the data schema through a fixed cascade of tiers (exact synonym, fuzzy
// synonym, fuzzy name or label, word by word, meaning), the first tier that
// succeeds deciding. Also the two small shared helpers: the exact synonym
// lookup and the normal form of entity type names.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// The name a resolution step starts from and leaves when nothing matched.
inline constexpr std::string_view kUnresolvedName = " ";

// Lower case with every "_" removed: PractitionerRole and practitioner_role
// both give practitionerrole.
std::string _normalize_entity_type_name_for_matching(std::string_view name);

struct SynonymLookupOptions {
  // Keyword types considered besides the empty one; "*" considers all.
  std::vector<std::string> include_keyword_types = {"entity_type"};
  SynonymsTable synonyms_df = nullptr;
};

// The `term` of the first synonyms row whose synonym equals `object_name`
// ignoring case, among the rows of the listed keyword types or of the empty
// type; attempted only when `possible_schema_object_name` is " " (otherwise,
// and when no row matches, it is returned unchanged).
std::string determine_schema_name_by_synonym(std::string_view possible_schema_object_name, std::string_view object_name,
                                             const SynonymLookupOptions& options = {});

// True when a row of the entity-type synonyms (or of the empty type) names
// an entity type by exactly `written` (ignoring case), not counting synonyms
// derived from attribute values ("Wholesale" for the customers of that segment).
bool names_entity_type(std::string_view written, const SynonymsTable& synonyms_df);
// The same, or `written` is, folded, the name or label of an entity type of
// the schema in either number: its own name is no synonym row ("jockeys" of
// a table jockeys, where "jockey" is one), yet names it as surely.
bool names_entity_type(std::string_view written, const SynonymsTable& synonyms_df, const Frame& schema_entity_types);

// True when `written` is, folded, the plural of `name` (a name or label of an
// entity type): English puts its last word in the plural ("Order Lines"),
// Spanish its first ("Líneas de pedido", "Acciones").
bool written_in_the_plural(std::string_view written, const std::string& name);

struct EntityTypeMatchOptions {
  // Allows the meaning-based last tier.
  bool use_semantic_matching = false;
  // The sentence term as written, when the caller already turned it into an
  // entity type name through a synonym and passes the name as SO_name: an
  // attribute-value synonym of the written term still injects its value.
  std::optional<std::string> attribute_value_source_term = std::nullopt;
  // Lets the meaning-based tier be skipped for a term that names an attribute.
  const Frame* schema_entity_attributes = nullptr;
};

struct EntityTypeMatch {
  // A subject record when SO_type is "Subject", otherwise an object record;
  // named " " when no tier matched.
  EntityTypeRecord record;
  // 0-100: 100 for an exact synonym, the tier's score otherwise, 0 for none.
  double match_probability = 0;
};

// The name of the entity type whose name or label the term is, in the
// singular or the plural ("clients" of a table client); none when no entity
// type is so named.
std::optional<std::string> entity_type_named_by_term(std::string_view SO_name, const Frame& schema_entity_types);

// SO_modifiers is carried into the record (the same list, or a new list with
// one more group holding an injected attribute value); it is never changed.
// Without `schema_entity_types` only the exact synonym tier runs; without a
// synonyms table the synonym tiers and the value injection are skipped.
// Throws std::out_of_range when a table lacks a column read here.
EntityTypeMatch determine_SO_entity_type_in_schema(std::string_view SO_name, const ModifierListPtr& SO_modifiers,
                                                   const Frame* schema_entity_types, std::string_view SO_type,
                                                   double match_probability_threshold,
                                                   const SynonymsTable& synonyms_df,
                                                   const EntityTypeMatchOptions& options = {});

}  // namespace zembrota::sro_query_builder
