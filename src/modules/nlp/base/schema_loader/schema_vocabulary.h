// The words by which asks name the elements of a reflected schema, in the
// two languages, where no host catalogue names them: the names as read
// (name_reading.h) in the singular and the plural, the WordNet synonyms of the
// usual senses of an entity type's name (and of a multi-word attribute name:
// "last name" -> "surname"), and their Spanish names from the Apertium
// dictionary ("invoice" -> "factura", "unit price" -> "precio unitario",
// "last name" -> "apellido").
//
// They reach the matcher twice: as the locale labels of the reflected tables
// (the first form of each name), and as synonym rows of the keyword types
// "entity_type" and "attribute" after the vocabulary of the locale.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::schema_loader {

class ValueIndex;

// English forms of a name as read: singular phrase, plural phrase, then the
// phrase as written when it differs.
std::vector<std::string> english_forms(const ReadName& name);
// Spanish names of a name as read ("precio unitario", "precio de unidad"),
// singular forms first, each followed by its plural; none when a word of the
// name has no Spanish name.
std::vector<std::string> spanish_forms(const ReadName& name, bool with_synonyms);
// WordNet synonyms of the singular phrase (or of its last word, with the
// words before it kept), then the thesaurus's words of the same meaning
// (near_synonyms.h): "customer" -> "client"; "company" -> "enterprise".
std::vector<std::string> english_synonyms(const ReadName& name);
// The synonyms of the trailing phrase of a name of several words that
// english_synonyms took them from, without the words before it: "phone"
// and "telephone" of rider_phone. None when the whole name has synonyms
// of its own, or no trailing phrase has any.
struct HeadSynonyms {
  std::string head;
  std::vector<std::string> synonyms;
};
std::optional<HeadSynonyms> english_synonyms_of_its_head(const ReadName& name);
// The words made of a one-word name by a few letters more, that the
// lexicon knows ("acrobat" -> acrobatic, acrobatics; "pianist" ->
// pianistic); not its plurals. Names of five letters or
// more alone: a shorter one makes other words ("car" -> cargo).
std::vector<std::string> english_words_made_of(const ReadName& name);
// The noun a name's head is the quality of, read from its form: an "-ity"
// noun made of an adjective that pertains to a noun it is made of
// ("nationality": national, of a nation -> "nation"; "birth nationality"
// -> "birth nation"). A person's nation is their nationality.
std::vector<std::string> english_nouns_a_quality_is_of(const ReadName& name);
// The name with a word for a record's kind in it read with each other such
// word (config/vocabulary/kind_words_en.csv) in its place: "room type" ->
// "room kind", "room sort", "room category".
std::vector<std::string> english_other_kind_words(const ReadName& name);

// Whether the word (lower case) is one of the file's words for a record's
// kind ("type", "category").
bool is_kind_word(std::string_view word);
// Whether the column's name ends in such a word ("pass_type", "Category"):
// its values are the kinds its records are of.
bool names_kinds(std::string_view column_name);
// Whether a column is named by one word as its table is, and no kind
// ("Lighthouse" of Lighthouse, "depot" of depot): kept as text, it is what
// each record is called; kept as a number or a moment, a value many records
// may share.
bool called_as_its_table(std::string_view column_name, std::string_view table_name);
// The name with its leading words, before its head, read as each other
// word of their meaning in the thesaurus (near_synonyms.h), and so with
// other words for a record's kind too: "allergy type" -> "hypersensitivity
// type", "hypersensitivity category".
std::vector<std::string> english_other_leading_words(const ReadName& name);
// The name with two of its words written as the one noun the lexicon knows
// them as ("body builder" -> "bodybuilder", "class room number" -> "classroom
// number"); words of three letters or more alone ("res id" is no "resid").
std::vector<std::string> english_closed_compounds(const ReadName& name);
// WordNet's broader terms of the singular phrase (or of its last word, with
// the words before it kept), nearest first: "pilot" -> "aviator", "flier".
// An ask that names records by their broader kind ("the aviators") means
// the records of the one table of that kind.
std::vector<lexicon::BroaderTerm> english_broader_terms(const ReadName& name);

// The label of a reflected name in a locale when no host catalogue has one:
// English "Billing Country", Spanish "País de facturación" (each word in the
// sense it is first read in: "fecha" of a date, not "cita"; the name's words
// as the English label shows them when a word has no Spanish name); the name
// itself for other locales, and for one word read as it is written.
std::string reflected_label(const ReadName& name, std::string_view name_as_is, const std::optional<std::string>& locale);

// The interpretation of the synonym rows the lexicon gave: the English
// synonyms and broader terms of a name. A word of the lexicon
// names its element as written (in the singular or the plural), never by a
// spelling near it: "lines", a broader term of one table, is no "liners".
inline constexpr std::string_view kLexiconInterpretation = "lexicon";

// The synonym rows (term, synonym, keyword_type, interpretation) of a reflected
// schema for the locale, leaving out a synonym that the base vocabulary
// already has (a keyword such as "total" or "last"; not its rows for the
// host's elements this schema lacks) or that names another element. Tables
// of the host's models (no key-flag columns) give no rows. A word of the
// lexicon that names two elements, or that is one of the stored values
// (may be null), gives no row.
Frame schema_vocabulary(const DataSchema& schema, std::string_view locale, const Frame& base_synonyms,
                        const ValueIndex* stored_values = nullptr);

// The base synonyms with the schema's vocabulary after them, made once per
// schema object, base table, stored values (may be null) and locale; the
// base itself for the host's models.
std::shared_ptr<const Frame> synonyms_with_schema_vocabulary(const std::shared_ptr<const Frame>& base,
                                                             const SchemaPtr& schema, const std::string& locale,
                                                             const std::shared_ptr<const ValueIndex>& stored_values = nullptr);

}  // namespace zembrota::schema_loader
