// Attributes of stored values: when a subject or object term names a value (a
// city, a category) rather than an entity type or attribute, find the entity
// type and attribute that hold it, either by classifying the term's text
// ("nlp classification") or by searching it among the stored values of the
// host's own database (the value search). Candidates are limited to the entity
// types and attribute names of the two classification files; neither method
// changes anything.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/sro_query_builder/svo_input.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// " " for a name that was not determined.
struct EntityTypeAndAttribute {
  std::string schema_entity_type_name = " ";
  std::string schema_attribute_name = " ";
  friend bool operator==(const EntityTypeAndAttribute&, const EntityTypeAndAttribute&) = default;
};

struct ClassificationOrValueSearchOptions {
  // False gives the blank result at once.
  bool determine_attributes_from_classification = true;
  // The calling entity; none gives the blank result.
  const hostkit::Record* entity = nullptr;
  SynonymsTable synonyms_df = nullptr;
  // The sentence's connector; none for the host's own database.
  const data_substrate::DbConnector* DbConnector_entity = nullptr;
};

// The English nouns, adjectives and names the dictionary gives for a Spanish
// text or one of its lemmas ("rojos" -> "red"; "España" -> "Spain"), each once.
std::vector<std::string> english_translations(const std::string& spanish);

// True when the schema stores the attribute (the row of the attribute table,
// or the one of that entity type and name) as text, what a text is compared
// with; a number's words are read as its function or its comparison.
bool stores_text(const Frame& attributes, std::size_t row);
bool stores_text(const Frame& attributes, const std::string& entity_type, const std::string& attribute);

// The Spanish nouns, adjectives and names the dictionary gives for an English
// word or its singular ("dogs" -> "perro"), each once.
std::vector<std::string> spanish_translations(const std::string& english);

// The words of the other language for a text of the ask: the English ones
// of a Spanish text, the Spanish ones of an English word (none for an
// English phrase of several words).
std::vector<std::string> other_language_words(std::string_view locale, const std::string& text);

// The texts under which an ask's words may be stored: as written, with the
// last word in the singular, and the words of the other language (Spanish:
// the English names of the words, "Japón" -> "Japan", "perros" -> "dog";
// English: the Spanish ones of a word, "dogs" -> "perro").
std::vector<std::string> stored_forms(std::string_view locale, const std::string& text);

// Takes the term's token (role "Subject" or "Object", position
// `object_element_seq`), drops pronouns, adpositions, tokens whose part of
// speech is not a subject's and tokens made only of object-modifier or
// chart-type keywords, and hands the rest to the classification (method
// "nlp classification") or to the value search (any other method).
EntityTypeAndAttribute determine_attribute_in_schema_from_classification_or_attribute_value_search(
    std::size_t object_element_seq, const SvoSubSentenceRef* SVO_sub_sentence, std::string_view locale,
    const Frame* schema_entity_attributes, std::string_view classification_or_value_search_method,
    const ElementList& schema_subjects, const ElementList& schema_objects,
    std::string_view identify_attribute_as_subject_or_object, double match_probability_threshold,
    const ClassificationOrValueSearchOptions& options = {});

// The class of each token (first word the entity type, second the attribute)
// when its score times 100 exceeds the threshold; the last such token decides.
// The classification pipeline is built once per locale and process.
EntityTypeAndAttribute determine_attribute_in_schema_from_classification(
    const std::vector<SvoToken>& SVO_object_tokens, const std::vector<SvoToken>& SVO_subject_tokens,
    const hostkit::Record* entity, const std::string& locale, double match_probability_threshold,
    const Frame* schema_entity_attributes);

// The tokens' whole-entity text searched (case-insensitively, as a part of the
// stored value) in each candidate attribute of the host's own database; the
// found value closest to the text wins, those of the sentence's entity types
// weighted by the factor. Only attributes of the given schema whose entity
// type and name the classification files list are searched, never an internal
// table or a secret-like column; the text's "%" and "_" match themselves.
// Another connector's database is not searched.
EntityTypeAndAttribute determine_attribute_in_schema_from_attribute_value_search(
    const hostkit::Record* entity, std::string_view locale, const std::vector<SvoToken>& SVO_object_tokens,
    const std::vector<SvoToken>& SVO_subject_tokens, double match_probability_threshold,
    const Frame* schema_entity_attributes, const ElementList& schema_subjects, const ElementList& schema_objects,
    const data_substrate::DbConnector* DbConnector_entity,
    double attribute_found_in_schema_entities_so_far_probability_factor = 1.5);

// What the value search found for one text: the entity type and attribute
// whose stored value matched best (blank names when none did), that stored
// value as text, and its match probability times the weight of its scope.
struct StoredValueMatch {
  EntityTypeAndAttribute names;
  std::string found_value;
  double weighted_match_probability = 0;
  // The found value is the whole stored value the text names (letter case,
  // accents, a plural or the other language aside): compare with it as stored.
  bool whole = false;
  // The other columns of another name that store the same whole value, of
  // records the sentence prefers no less ("dog" a species and a breed).
  std::vector<EntityTypeAndAttribute> other_columns;
  // The columns of the found one's name in other tables that store it too,
  // of records the sentence prefers no less: the key a code refers to holds
  // the same thing, a town of another, unrelated table does not (the value
  // search step tells which by the schema's relations).
  std::vector<EntityTypeAndAttribute> namesake_columns;
};

// The value search of one text (trimmed of its outer function words; a text
// without a letter searches nothing): the attributes of the sentence's entity
// types first, weighted by the factor, then those of every classified entity
// type. Each candidate attribute is asked once, for its first stored value
// that contains the text (a value equal to it, letter case aside, first).
// Another connector's database is searched in its value index (whole values
// only), built when its schema was read.
StoredValueMatch search_stored_value(std::string_view locale, std::string_view text,
                                     const Frame* schema_entity_attributes,
                                     const std::vector<std::string>& sentence_entity_types,
                                     const data_substrate::DbConnector* DbConnector_entity, double factor = 1.5);

// The text attributes of the given entity types that the value search may
// read on the host's own database (those the classification files list).
std::vector<EntityTypeAndAttribute> host_text_columns_of(const Frame* schema_entity_attributes,
                                                         const std::vector<std::string>& entity_types);

// The whole stored value a text names among such attributes, as written or
// in a form it may be stored under (stored_forms): each attribute is asked
// once per form, under the ask's budget, and only a value equal to the form
// (letter case and accents aside) counts. The first form some attribute
// stores wins; another attribute storing it too is told (other_columns).
StoredValueMatch search_whole_value_of_records(std::string_view locale, std::string_view text,
                                               const std::vector<EntityTypeAndAttribute>& candidates);

// Whether a record of the table holds the value in one of the two columns
// but not in the other, on a connector's database, each column compared with
// the forms its value index holds of the value: then the columns name
// different records by it ("Blue" the name of one dye, the colour of others),
// unlike a name and its spelling in another script. None when the database
// was not asked (columns or forms not found, the ask's budget spent, a
// failure).
std::optional<bool> columns_hold_the_value_apart(const data_substrate::DbConnector& connector, const Frame& attributes,
                                                 const std::string& entity_type_name, const std::string& first,
                                                 const std::string& second, const std::string& value);

// The pattern of the value search: the text with "!", "%" and "_" escaped by
// "!", between two "%".
std::string _value_search_like_pattern(std::string_view attribute_value);

// The condition of the value search on `column` (quoted, qualified) in the
// dialect: its value as text contains the pattern (parameter
// "attribute_value_pattern"), letter case aside.
std::string _value_search_filter(const std::string& column, const std::string& dialect);

namespace testing {
// Classification pipelines built so far (one per locale).
std::size_t classification_pipeline_count();
void clear_classification_pipelines();
}  // namespace testing

}  // namespace zembrota::sro_query_builder
