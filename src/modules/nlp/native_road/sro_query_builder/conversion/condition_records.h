// What the readers of conditions share (number_comparisons, quoted_values):
// the words around a condition in the ask, the schema's attributes they name,
// and the records a condition goes to. Internal to the conversion.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"

namespace zembrota::sro_query_builder::conversion_detail {

using Span = std::vector<std::size_t>;

// The attribute's type as the schema tables give it ("" when unknown).
std::string attribute_type(const ConversionRun& run, const schema_attribute_class& attribute);
bool holds_numbers(const ConversionRun& run, const schema_attribute_class& attribute);
bool holds_text(const ConversionRun& run, const schema_attribute_class& attribute);

// The entity types the sentence's records are about, subjects first, each once.
std::vector<const schema_entity_type_class*> sentence_entity_types(const ConversionRun& run);
bool in_sentence(const ConversionRun& run, const std::string& entity_type);

// The attribute of an entity type of the sentence the words name, as the
// attribute matcher finds it; none when it finds one of another entity type.
std::optional<schema_attribute_class> attribute_named(const ConversionRun& run, const std::string& words);

// The record of the entity type's attribute named exactly so; none when the
// schema has no such attribute.
std::optional<schema_attribute_class> attribute_record(const ConversionRun& run, const std::string& entity_type,
                                                       const std::string& attribute_name);

// The ask's words around a condition.
struct ConditionReading {
  const ConversionRun& run;
  const std::vector<accounting::AskToken>& tokens;
  std::shared_ptr<const accounting::SchemaNaming> naming;

  bool is_function(const accounting::AskToken& t) const;
  // A word that may be part of an attribute's name (a noun or an adjective,
  // no number, no quoted value, no comparative).
  bool is_noun_like(const accounting::AskToken& t) const;
  bool names_table(const accounting::AskToken& t) const;
  // Up to three noun-like words from `from` on (step 1 forwards, -1
  // backwards), in the order of the ask.
  Span noun_run(std::size_t from, int step) const;
  // The words that link a condition to what it is said of ("is", "whose",
  // "with a", "have"): skipped to reach the attribute's name.
  bool is_link(const accounting::AskToken& t) const;
  // The noun-like words before `first`, past at most four link words.
  Span words_before(std::size_t first) const;
  // True when a word of the span names the attribute's column (the matcher
  // may take "race drivers" for a key named after its table).
  bool names_attribute(const Span& span, const schema_attribute_class& attribute) const;
  std::string text_of(const Span& span) const;
};

// Takes `words` (lower case) out of every modifier group of the sentence's
// elements; a group left with nothing but function words and `names` (the
// words that named the condition's attribute) goes.
void forget_condition_words(ConversionRun& run, const std::set<std::string>& words, const std::set<std::string>& names);
// The sentence's terms that matched nothing and are made of those words.
void forget_unmatched_terms(ConversionRun& run, const std::set<std::string>& words, const std::set<std::string>& names);

// The entity types whose object records (the entity's own or an attribute's)
// hold a word in their modifier groups.
std::set<std::string> object_types_holding_words(const ConversionRun& run);
// Takes out the object records of `entity_type` (the entity, its attributes)
// and the relations that join it.
void drop_object_entity_type(ConversionRun& run, const std::string& entity_type);

bool same_attribute(const schema_attribute_class& a, const schema_attribute_class& b);
// The words of each of the record's groups, split at blanks.
std::vector<std::vector<std::string>> words_of_groups(const schema_attribute_class& attribute);

// The condition group joins the attribute's record in the sentence's
// attributes (a new record when there is none). The other records of the
// same attribute give it their groups and go: records of one attribute are
// merged into one group of words before they are written, which would make
// one list of several conditions.
void attach_condition(ConversionRun& run, const schema_attribute_class& record, const ModifierListPtr& group);

}  // namespace zembrota::sro_query_builder::conversion_detail
