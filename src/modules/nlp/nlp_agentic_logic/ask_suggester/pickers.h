// The small pickers the LLM-free sentence builder leans on: recognised words
// from the parser's synonyms table (at random or the first one, the English
// table standing in for a pair the locale's table lacks), the plural of a
// model's display label, the primary-key word a suggestion may write, and
// the audit columns kept out of the field candidates while others exist.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/nlp/nlp_agentic_logic/suggestion_entities/entities.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_suggester {

// {"created_at", "updated_at"}.
const std::set<std::string>& _TIMESTAMPED_MODEL_FIELD_NAMES();

// The distinct terms of the rows of `keyword_type` (exact match), in
// first-seen order; none for a null table.
std::vector<std::string> _distinct_terms_for_keyword_type(const Frame* synonyms_df, const std::string& keyword_type);

// The synonyms of the rows matching (term, keyword type) exactly, in row
// order as stored; when there are none and `locale` is not "en", those of the
// English table (loaded afresh). The tables are never merged.
std::vector<std::string> _synonym_candidates(const Frame* synonyms_df, const std::string& term,
                                             const std::string& keyword_type, const std::string& locale);
// One candidate drawn uniformly by position, or none.
std::optional<std::string> _random_synonym_for_term(const Frame* synonyms_df, const std::string& term,
                                                    const std::string& keyword_type, const std::string& locale);
// The first candidate, or `fallback` unchanged.
std::string _first_synonym_for_term(const Frame* synonyms_df, const std::string& term, const std::string& keyword_type,
                                    const std::string& locale, const std::string& fallback);

// The label with its last word (after the last blank) in the plural, or the
// label unchanged when that word is empty or holds a character that is not a
// letter. Spanish ("es"): the words before the first preposition, the noun
// and its adjectives, take the plural ("Línea de pedido" -> "Líneas de
// pedido"): a word of more than one syllable ending in -s or -x whose last
// syllable carries no written accent stays as it is (Análisis, Tórax), a
// vowel takes "s", an accented vowel takes "s", a final -ón/-án/-én/-ín/-és
// loses its accent and takes "es" (Acción -> Acciones), anything else takes
// "es". Otherwise English: a consonant + "y"
// becomes "ies", -s/-x/-z/-ch/-sh take "es", anything else "s".
std::string _pluralize_model_label(const std::string& label, const std::string& locale);

// "ID" for a primary key named "id" in any case (the parser splits the
// lower-case word), else the name unchanged.
std::string _pk_field_for_prompt(const std::string& pk_field);

// The fields without the audit columns, or all of them when nothing else is left.
std::vector<suggestion_entities::_FieldRef> _prefer_non_timestamped_model_columns(
    const std::vector<suggestion_entities::_FieldRef>& columns);

}  // namespace zembrota::ask_suggester
