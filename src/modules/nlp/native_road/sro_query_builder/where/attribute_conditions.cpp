// The attribute-condition builder, first half: the analysis of each of an
// attribute's modifier lists into a comparison operator, a negation, the
// conjunction towards what the WHERE clause already holds, and the candidate
// values, which the second half (condition_values.cpp) writes as conditions.
#include <algorithm>
#include <cctype>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/person_names.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/sro_query_builder/where/where_detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/utilities.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::sro_query_builder {

namespace {

using where_detail::kTraceRelevance;
using where_detail::ModifierListAnalysis;
using where_detail::RunningCondition;
using Words = std::vector<std::string>;

const Words kAnd{"and"};
const Words kOr{"or"};
const Words kOrderTypes{"order", "descending", "ascending"};
const Words kSpecialValues{"today", "yesterday", "tomorrow"};

bool among(const Words& words, const std::string& word) { return std::find(words.begin(), words.end(), word) != words.end(); }

bool is_comparison_word(const std::string& word) {
  return comparison_term_direction(word).has_value() || pattern_term_kind(word).has_value();
}

bool in_operand_vocabulary(const std::string& word) {
  return is_comparison_word(word) || among(kAnd, word) || among(kOr, word) || among(kSpecialValues, word) ||
         among(kOrderTypes, word);
}

std::string strip(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\n\r\f\v");
  return std::string(text.substr(first, last - first + 1));
}

bool in_group(const std::string& type_upper, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(), [&](std::string_view name) { return ascii_upper(name) == type_upper; });
}

// Runs of word characters (letters, digits, underscore; any non-ASCII
// character counts as a letter) of the lower-cased text.
Words word_runs(const std::string& text) {
  Words words;
  std::string current;
  for (unsigned char c : ascii_lower(text)) {
    if (std::isalnum(c) || c == '_' || c >= 0x80) {
      current += static_cast<char>(c);
    } else if (!current.empty()) {
      words.push_back(std::move(current));
      current.clear();
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

struct KeywordsOfModifier {
  std::string keyword_text;
  Words non_keywords;
};

// The words joined by single spaces, an underscore read as a space.
std::string join_words(const Words& words) {
  std::string out;
  for (const std::string& word : words) {
    std::string spaced = word;
    std::replace(spaced.begin(), spaced.end(), '_', ' ');
    out += (out.empty() ? "" : " ") + spaced;
  }
  return out;
}

// A modifier of several words the attribute stores whole ("Salt and Pepper
// Cooks", "Not Yet Rated") is one value as written: its "and", "not" or "or"
// joins or negates nothing.
bool stored_whole_value(const AttributeConditionRequest& request, const std::string& modifier) {
  return request.stores_whole && word_runs(modifier).size() > 1 && request.stores_whole(modifier);
}

KeywordsOfModifier operand_keywords(const AttributeConditionRequest& request, const std::string& modifier) {
  if (stored_whole_value(request, modifier) || (request.quoted && request.quoted(modifier))) return {};
  const auto found = identify_keywords(
      request.locale, modifier,
      {.match_probability_threshold = 90,
       .include_keyword_types = {"object_modifier", "comparison_operand", "conjunction_operand", "order_type"},
       .synonyms_df = request.synonyms_df});
  return {ascii_lower(found.keywords), found.non_keywords};
}

std::string conjunction_towards_previous(const AttributeConditionRequest& request, const Words& keywords,
                                         const std::vector<Words>& previous_lists, long long applied, bool& and_flag) {
  and_flag = false;
  if (applied == 0) return request.executable_command_type == "RQL"           ? " , "
                           : where_detail::is_sql_command_type(request.executable_command_type) ? " AND "
                                                                                                : " , ";
  for (const std::string& keyword : keywords) {
    if (is_comparison_word(keyword)) break;
    if (among(kAnd, keyword)) and_flag = true;
  }
  if (!and_flag && !previous_lists.empty() && !previous_lists.back().empty() && among(kAnd, previous_lists.back().back()))
    and_flag = true;
  return and_flag ? " AND " : " OR ";
}

// Operator, negation and candidates of one list (steps of the operand walk).
void read_operands(ModifierListAnalysis& list, const std::vector<KeywordsOfModifier>& keywords, std::string& operand) {
  bool determined = false;
  const Words& texts = list.schema_attribute_modifiers_keywords_list;
  for (std::size_t i = 0; i < list.schema_attribute_modifiers_list.size(); ++i) {
    const std::string& keyword = keywords[i].keyword_text;
    list.negation_operand = has_negation_operand_keyword(texts) ? " NOT " : "";
    if (comparison_term_direction(keyword) == 1 && !determined) {
      operand = has_equals_operand_keyword(texts) ? " >= " : " > ";
      determined = true;
    } else if (comparison_term_direction(keyword) == -1 && !determined) {
      operand = has_equals_operand_keyword(texts) ? " <= " : " < ";
      determined = true;
    } else if (const auto pattern = pattern_term_kind(keyword); pattern && !determined) {
      operand = " ILIKE ";
      list.matches_a_part = true;
      list.text_part = *pattern;
      determined = true;
    } else if (comparison_term_direction(keyword) == 0 && !determined) {
      operand = " = ";
      determined = true;
    } else if (among(kAnd, keyword) || among(kOr, keyword)) {
      // Conjunctions only join conditions.
    } else if (!in_operand_vocabulary(keyword)) {
      list.schema_attribute_modifiers_possibly_being_values.push_back(list.schema_attribute_modifiers_list[i]);
      continue;
    }
    for (const std::string& word : keywords[i].non_keywords)
      list.schema_attribute_modifiers_possibly_being_values.push_back(word);
  }
}

// An aggregate word ("average", "total", "media") asks for a summary of the
// attribute, never for a value of it: "the average color" compares no color
// with "average". In a list that compares a number, the average is the
// value compared with ("below the average").
Words without_aggregate_words(const AttributeConditionRequest& request, const ModifierListAnalysis& list,
                              const Words& candidates) {
  Words kept;
  for (const std::string& candidate : candidates) {
    const auto found = identify_keywords(request.locale, ascii_lower(candidate),
                                         {.match_probability_threshold = 100,
                                          .include_keyword_types = {"attribute_aggregate_modifier"},
                                          .synonyms_df = request.synonyms_df});
    const bool compared_average = list.has_comparison_word && list.is_number && ascii_lower(found.keywords) == "avg";
    if (strip(found.keywords).empty() || !found.non_keywords.empty() || compared_average) kept.push_back(candidate);
  }
  return kept;
}

// A word asking for each value once ("different", "distintos") asks how the
// values are shown, never for a value: "the different countries" compares no
// country with "different".
Words without_distinct_words(const AttributeConditionRequest& request, const Words& candidates) {
  Words kept;
  for (const std::string& candidate : candidates) {
    const auto found = identify_keywords(request.locale, ascii_lower(candidate),
                                         {.match_probability_threshold = 100,
                                          .include_keyword_types = {"distinct_modifier"},
                                          .synonyms_df = request.synonyms_df});
    if (strip(found.keywords).empty() || !found.non_keywords.empty()) kept.push_back(candidate);
  }
  return kept;
}

// The words of a list that stand inside a vocabulary phrase of several words
// asking for a summary, a grouping, an order, a limit or distinct values
// ("number" of "number of", "how" of "how many"): no value, though alone they
// name none of these.
Words without_words_of_keyword_phrases(const AttributeConditionRequest& request, const Words& list_words,
                                       const Words& candidates) {
  const std::string text = join_words(list_words);
  const Words words = detail::letter_digit_words(text);
  std::set<std::string> phrase_words;
  for (const KeywordPhrase& phrase :
       keyword_phrases_in_text(request.locale, text,
                               {"attribute_aggregate_modifier", "group_type", "order_type", "limit_operand",
                                "distinct_modifier"},
                               request.synonyms_df))
    if (phrase.length >= 2)
      for (std::size_t k = phrase.first; k < phrase.first + phrase.length && k < words.size(); ++k)
        phrase_words.insert(words[k]);
  if (phrase_words.empty()) return candidates;
  Words kept;
  for (const std::string& candidate : candidates)
    if (!phrase_words.count(detail::lower(candidate))) kept.push_back(candidate);
  return kept;
}

// Said of a column keeping a given or a family name, a word asking for a
// name in all its parts ("the full names", "nombre completo") or words of
// the parts of a name ("forename", "family name") ask which columns are
// shown, never for a value: no one's surname is "full" or "forename".
Words without_words_naming_the_name(const AttributeConditionRequest& request, const Words& candidates) {
  if (!schema_loader::keeps_a_part_of_a_name(request.schema_entity_type_name)) return candidates;
  const auto vocabulary = reading::Vocabulary::of(request.locale);
  Words kept;
  for (const std::string& candidate : candidates) {
    const std::string lowered = ascii_lower(candidate);
    if (!vocabulary->is(reading::Construct::Whole, lowered) && !schema_loader::only_words_of_name_parts(lowered))
      kept.push_back(candidate);
  }
  return kept;
}

// A noun of the kind of value a column holds ("the city name", "the names
// of their trainers") says which value is shown, never a value: no city is
// called "name".
Words without_kind_words(const AttributeConditionRequest& request, const Words& candidates) {
  const auto vocabulary = reading::Vocabulary::of(request.locale);
  Words kept;
  for (const std::string& candidate : candidates)
    if (!vocabulary->is(reading::Construct::Kind, ascii_lower(candidate))) kept.push_back(candidate);
  return kept;
}

// A participle that introduces a record's name or place ("a guild named
// Ada", "llamado", "located") points at the value after it, on the column
// that names or places the record: it is never a value of the column it
// was left beside ("the motto named").
Words without_naming_participles(const AttributeConditionRequest& request, const Words& candidates) {
  const auto vocabulary = reading::Vocabulary::of(request.locale);
  Words kept;
  for (const std::string& candidate : candidates)
    if (vocabulary->value_of(reading::Construct::Frame, ascii_lower(candidate)) != reading::kIntroducesAName)
      kept.push_back(candidate);
  return kept;
}

// A verb of the ask's clauses ("the depots managed by Ines", "the crews
// sailing from Vigo") says how records relate, never a value of the column
// it was left beside: where the column's stored values are known and do not
// hold it ("the cancelled orders" of a status column storing "Cancelled"
// keeps its value), and no part of a text is matched ("whose motto contains
// 'sailing'").
Words without_verb_forms(const AttributeConditionRequest& request, const ModifierListAnalysis& list,
                         const Words& candidates) {
  if (!request.read_as_a_verb || !request.stores_whole || list.matches_a_part) return candidates;
  Words kept;
  for (const std::string& candidate : candidates) {
    const bool verb = request.read_as_a_verb(candidate) && !request.stores_whole(candidate);
    if (!verb) kept.push_back(candidate);
  }
  return kept;
}

// "the depot with code NRT" of a column depot_code: the words of the
// column's name the reader left before a value ("code NRT") say which
// column it is; the value is the rest, where the column stores it whole.
Words without_leading_words_of_the_column(const AttributeConditionRequest& request, const ModifierListAnalysis& list,
                                          const Words& candidates) {
  if (!list.is_text || list.matches_a_part || !request.stores_whole) return candidates;
  std::set<std::string> name_words;
  for (const std::string& w : schema_loader::read_name(request.schema_entity_type_name).singular_words)
    name_words.insert(lexicon::folded(ascii_lower(w)));
  const auto names_the_column = [&](const std::string& word) {
    return name_words.count(lexicon::folded(ascii_lower(word))) > 0;
  };
  Words kept;
  for (const std::string& candidate : candidates) {
    const Words words = detail::split_words(candidate);
    std::size_t leading = 0;
    while (leading + 1 < words.size() && names_the_column(words[leading])) ++leading;
    const std::string rest =
        detail::join(Words(words.begin() + static_cast<std::ptrdiff_t>(leading), words.end()), " ");
    const bool the_rest_is_the_value = leading > 0 && !request.stores_whole(candidate) && request.stores_whole(rest);
    kept.push_back(the_rest_is_the_value ? rest : candidate);
  }
  return kept;
}

// A word of grouping ("group", "agrupa") left beside a label ("the Priority,
// group by ...") asks to group the rows, never for a value.
Words without_grouping_words(const AttributeConditionRequest& request, const Words& candidates) {
  Words kept;
  for (const std::string& candidate : candidates) {
    const auto found = identify_keywords(request.locale, ascii_lower(candidate),
                                         {.match_probability_threshold = 100,
                                          .include_keyword_types = {"group_type"},
                                          .synonyms_df = request.synonyms_df});
    if (strip(found.keywords).empty() || !found.non_keywords.empty()) kept.push_back(candidate);
  }
  return kept;
}

// True when the vocabulary reads the text as a name of the entity type
// ("profesor", "profesores" of a table teacher).
bool names_the_entity_type(const AttributeConditionRequest& request, const std::string& text,
                           const std::string& entity_type) {
  if (entity_type.empty() || !request.synonyms_df) return false;
  const auto found = identify_keywords(request.locale, text,
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"entity_type"},
                                        .synonyms_df = request.synonyms_df});
  return found.non_keywords.empty() && ascii_lower(strip(found.keywords)) == ascii_lower(entity_type);
}

// True when the Spanish word form is a form of a Spanish name of the English
// word ("llamadas" of "call").
bool spanish_word_for(const std::string& spanish_form, const std::string& english_word) {
  const lexicon::Lexicon& lexicon = lexicon::Lexicon::instance();
  for (const std::string& lemma : lexicon.spanish_lemmas(spanish_form))
    for (const lexicon::Translation& translation : lexicon.english_of_spanish(lemma))
      if (translation.pos == "n" && ascii_lower(translation.lemma) == english_word) return true;
  return false;
}

// The attribute's own entity type named among its modifiers ("the home city
// of every teacher", "la ciudad natal de cada profesor") is whose attribute
// it is, no value of it.
Words without_self_references(const AttributeConditionRequest& request, const Words& candidates,
                              const std::optional<std::string>& subject_name) {
  const std::string form = ascii_lower(strip(subject_name.value_or("")));
  std::string without_s = form;
  while (!without_s.empty() && without_s.back() == 's') without_s.pop_back();
  Words forms{form, form + "s", without_s};
  // A name read as words names its table by its head: "runners" of tblRunner.
  const Words name_words = schema_loader::name_words(subject_name.value_or(""));
  if (name_words.size() > 1) forms.push_back(name_words.back());
  Words kept;
  for (const std::string& candidate : candidates) {
    std::string text = ascii_lower(strip(candidate));
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "'s") == 0) text.resize(text.size() - 2);
    bool names_the_subject = among(forms, text) || names_the_entity_type(request, text, strip(subject_name.value_or("")));
    if (name_words.size() > 1) {
      for (const std::string& singular : lexicon::english_singular_candidates(text))
        names_the_subject = names_the_subject || singular == name_words.back();
      // A Spanish word for the head names it too: "llamadas" of tblCall.
      if (request.locale == "es") names_the_subject = names_the_subject || spanish_word_for(text, name_words.back());
    }
    if (!names_the_subject) kept.push_back(candidate);
  }
  return kept;
}

// "the location of the laboratory of the chemist Ada Moss": a word naming
// another table the sentence reads, said right before a value a column of
// that table stores (the chemist picked by her name), says whose record leads
// to the attribute, no value of it, unless the column stores it whole.
Words without_names_of_tables_read(const AttributeConditionRequest& request, const Words& candidates) {
  if (!request.said_before_a_value_of) return candidates;
  std::vector<std::string> tables;
  add_entity_type_names(request.schema_subjects_so_far_in_sentence, tables);
  add_entity_type_names(request.schema_objects_so_far_in_sentence, tables);
  const std::string own = ascii_lower(strip(request.schema_subject_name.value_or("")));
  const auto names_the_table_of_the_next_value = [&](const std::string& text) {
    for (const std::string& table : tables) {
      const std::string form = ascii_lower(strip(table));
      if (form.empty() || form == own) continue;
      bool named = text == form || text == form + "s" || names_the_entity_type(request, text, strip(table));
      for (const std::string& singular : lexicon::english_singular_candidates(text)) named = named || singular == form;
      if (named && request.said_before_a_value_of(table, text)) return true;
    }
    return false;
  };
  Words kept;
  for (const std::string& candidate : candidates) {
    const std::string text = ascii_lower(strip(candidate));
    if (names_the_table_of_the_next_value(text) && !(request.stores_whole && request.stores_whole(candidate))) continue;
    kept.push_back(candidate);
  }
  return kept;
}

// Function words ("how", "in", "de") never stand for a value: a candidate made
// only of them is dropped. A text value also loses those at its ends ("the
// Beverages" -> "Beverages"); a date keeps its phrase whole ("this month").
// A candidate without any letter or digit is no word and is left as it is.
// Two candidates that only the trimming made one value ("the Madrid" and
// "Madrid") are compared once, as the longer alone would have been; candidates
// equal as given both stay, as every list keeps a value given twice.
Words without_function_words(const AttributeConditionRequest& request, const ModifierListAnalysis& list,
                             const Words& candidates) {
  Words kept;
  Words given;  // each kept value as the list gave it
  for (const std::string& candidate : candidates) {
    const bool has_word = std::any_of(candidate.begin(), candidate.end(),
                                      [](unsigned char c) { return std::isalnum(c) || c >= 0x80; });
    // A whole stored value keeps its words, not the blanks around them.
    const bool stored_as_written = has_word && list.is_text && request.stores_whole && request.stores_whole(candidate);
    // A part of a text of one character is a letter searched ("the letter a"), no article.
    const bool one_letter = list.matches_a_part && candidate.size() == 1;
    std::string content = !has_word || one_letter ? candidate
                          : stored_as_written ? py_text::strip(candidate)
                                              : without_outer_function_words(request.locale, candidate);
    if (content.empty()) continue;
    if (!list.is_text) content = candidate;
    bool made_equal_by_trimming = false;
    for (std::size_t i = 0; i < kept.size(); ++i)
      made_equal_by_trimming = made_equal_by_trimming || (kept[i] == content && given[i] != candidate);
    if (made_equal_by_trimming) continue;
    kept.push_back(std::move(content));
    given.push_back(candidate);
  }
  return kept;
}

// "the crates with the Aisle 7 shelf", "the Zone B depots": the reader may
// leave a stored value of several words said before its column's noun as
// separate modifiers (a name, then a number, or a letter it parses as an
// article). A run of them, in the ask's order, that the column stores whole
// is that one value, compared as written; its parts alone are no values.
Words joined_into_stored_values(const AttributeConditionRequest& request, const ModifierListAnalysis& list,
                                const Words& candidates) {
  constexpr std::size_t kLongestRun = 4;
  if (!list.is_text || list.matches_a_part || !request.stores_whole || candidates.size() < 2) return candidates;
  Words kept;
  for (std::size_t i = 0; i < candidates.size();) {
    std::size_t end = i + 1;  // one past the run joined
    std::string joined;
    for (std::size_t j = std::min(candidates.size(), i + kLongestRun); j > i + 1; --j) {
      const std::string run =
          detail::join(Words(candidates.begin() + static_cast<std::ptrdiff_t>(i),
                             candidates.begin() + static_cast<std::ptrdiff_t>(j)),
                       " ");
      if (request.stores_whole(run)) {
        end = j;
        joined = run;
        break;
      }
    }
    kept.push_back(end > i + 1 ? joined : candidates[i]);
    i = end;
  }
  return kept;
}

Words without_parts_of_longer_values(const Words& candidates) {
  std::vector<Words> words_of;
  for (const std::string& candidate : candidates) words_of.push_back(word_runs(candidate));
  Words kept;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (!is_part_of_a_longer_candidate_value(words_of[i], words_of)) kept.push_back(candidates[i]);
  return kept;
}

// "the score of Little Bear 3", the name a stored value of another
// attribute: its "3" was written as a word of that name, not as a score.
Words without_parts_of_values_of_other_attributes(const AttributeConditionRequest& request, const Words& candidates) {
  Words kept;
  for (const std::string& candidate : candidates)
    if (!is_part_of_a_longer_candidate_value(word_runs(candidate), request.values_of_other_attributes))
      kept.push_back(candidate);
  return kept;
}

Words without_possessive_pronouns(const AttributeConditionRequest& request, const Words& candidates) {
  Words kept;
  for (const std::string& candidate : candidates) {
    const auto found = identify_keywords(request.locale, candidate,
                                         {.match_probability_threshold = 100,
                                          .include_keyword_types = {"possessive_pronoun"},
                                          .synonyms_df = request.synonyms_df});
    if (where_detail::is_blank_name(found.keywords)) kept.push_back(candidate);
  }
  return kept;
}

std::string words_repr(const Words& words) {
  std::string out = "[";
  for (std::size_t i = 0; i < words.size(); ++i) out += (i ? ", " : "") + compat::py_repr_text(words[i]);
  return out + "]";
}

void log_list(const AttributeConditionRequest& request, std::size_t index, const ModifierListAnalysis& list,
              bool and_flag, const RunningCondition& running) {
  using hostkit::pn_log;
  pn_log(kTraceRelevance, "");
  pn_log(kTraceRelevance, "Obtain the where_expression_condition_operand and the schema_attribute_modifiers.");
  pn_log(kTraceRelevance, {"schema_entity_type_name_from_classification:", request.schema_entity_type_name});
  pn_log(kTraceRelevance, {"schema_attribute_modifiers:", modifier_list_repr(request.schema_attribute_modifiers)});
  pn_log(kTraceRelevance, {"schema_attribute_modifiers_list_idx:", std::to_string(index)});
  pn_log(kTraceRelevance, {"schema_attribute_modifiers_list:", words_repr(list.schema_attribute_modifiers_list)});
  pn_log(kTraceRelevance,
         {"schema_attribute_modifiers_keywords_list:", words_repr(list.schema_attribute_modifiers_keywords_list)});
  pn_log(kTraceRelevance, {"there_is_an_and_operand_for_first_comparison_operand:", and_flag ? "True" : "False"});
  pn_log(kTraceRelevance, {"there_is_an_and_operand_for_value:", running.there_is_an_and_operand_for_value ? "True" : "False"});
  pn_log(kTraceRelevance, {"schema_entity_type_name_from_classification:", request.schema_entity_type_name});
  pn_log(kTraceRelevance, {"where_expression_condition_operand:", running.where_expression_condition_operand});
  pn_log(kTraceRelevance, {"schema_attribute_modifiers_possibly_being_values:",
                           words_repr(list.schema_attribute_modifiers_possibly_being_values)});
  pn_log(kTraceRelevance, "where_clause_expression_condition:");
  if (!running.lists.empty())
    pn_log(kTraceRelevance,
           query::condition_text(query::Condition{query::Chain{.spelling = query::Spelling::AttributeLists,
                                                                .opens_where = running.opens_where,
                                                                .items = running.lists}},
                                 request.sql_dialect));
  else
    pn_log(kTraceRelevance, running.where_clause_expression_condition);
  pn_log(kTraceRelevance, "");
}

Words words_of_list(const ModifierItem& item) {
  if (item.is_group()) return modifier_words(item.group());
  return {item.word().is_text() ? item.word().as_text() : compat::py_str(item.word())};
}

// A modifier of several words that is the name or label of an attribute of
// the schema ("Opened At", "Ticket Title" of "group by the Status and the
// Opened At") mentions that attribute: no value of the one it modifies.
bool names_an_attribute(const AttributeConditionRequest& request, const std::string& modifier) {
  const Words words = word_runs(modifier);
  if (words.size() < 2 || !request.schema_entity_attributes) return false;
  const Frame& attributes = *request.schema_entity_attributes;
  const std::string written = join_words(words);
  for (const char* column : {"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"}) {
    if (!attributes.has_column(column)) continue;
    for (const Value& cell : attributes.column(column))
      if (cell.is_text() && join_words(word_runs(cell.as_text())) == written) return true;
  }
  return false;
}

bool schema_knows(const AttributeConditionRequest& request) {
  static const Frame empty;
  const Value subject = request.schema_subject_name ? Value(*request.schema_subject_name) : Value();
  const Frame& types = request.schema_entity_types ? *request.schema_entity_types : empty;
  const Frame& attributes = request.schema_entity_attributes ? *request.schema_entity_attributes : empty;
  if (types.empty() || attributes.empty()) return false;
  if (obtain_entity_type_metadata(subject, types).rows() == 0) return false;
  return obtain_entity_attribute_metadata(subject, Value(request.schema_entity_type_name), attributes).rows() > 0;
}

// A list of negation words, perhaps with the function words the reader kept
// with them ("not in", "no en" cut off "Madrid"): it negates, it names nothing.
bool only_negation_words(const AttributeConditionRequest& request, const ModifierListAnalysis& list) {
  const Words& keyword_texts = list.schema_attribute_modifiers_keywords_list;
  bool negates = false;
  for (std::size_t i = 0; i < keyword_texts.size(); ++i) {
    if (has_negation_operand_keyword(Words{keyword_texts[i]})) negates = true;
    else if (!strip(keyword_texts[i]).empty() || !is_function_word(request.locale, list.schema_attribute_modifiers_list[i]))
      return false;
  }
  return negates;
}

// Which of an attribute's modifier lists wrote conditions, and whether a
// later one joined the earlier ones by OR.
struct ListsWritten {
  int count = 0;
  bool joined_by_or = false;
  void add(const std::string& conjunction) {
    if (count++ > 0 && conjunction == " OR ") joined_by_or = true;
  }
};

}  // namespace

AttributeCondition compose_where_clause_attribute_expression_condition(const AttributeConditionRequest& request) {
  RunningCondition running;
  running.where_clause_elements_added_count = request.where_clause_elements_added_count;
  if (!request.schema_attribute_modifiers || request.schema_attribute_modifiers->empty())
    return {.where_clause_elements_added_count = request.where_clause_elements_added_count};
  if (!schema_knows(request)) {
    hostkit::pn_log(1,
                    "⚠️ Skipping where-clause for unresolved subject/attribute ('" +
                        request.schema_subject_name.value_or("None") + "', '" + request.schema_entity_type_name +
                        "') -- no matching schema metadata.",
                    "YELLOW");
    return {.where_clause_elements_added_count = request.where_clause_elements_added_count};
  }
  ModifierListAnalysis shared;
  shared.attribute_type_upper = ascii_upper(request.attribute_type);
  const std::string& type = shared.attribute_type_upper;
  shared.is_text = in_group(type, {"String", "str", "VARCHAR", "NVARCHAR", "CHAR", "NCHAR", "TEXT", "Text", "Unicode",
                                   "UnicodeText"});
  shared.is_number = in_group(type, {"Int", "int", "Integer", "SMALLINT", "INTEGER", "BIGINT", "SmallInteger",
                                     "BigInteger", "Float", "float", "FLOAT", "REAL", "DOUBLE", "DOUBLE_PRECISION",
                                     "Decimal", "decimal", "NUMERIC", "Numeric", "DECIMAL"}) ||
                     // a reflected database's own spelling ("double precision", "float8")
                     schema_loader::_is_numeric_column_type(std::string_view(request.attribute_type));
  shared.is_date = in_group(type, {"Date", "date", "DATE", "Datetime", "datetime", "DateTime", "DATETIME", "TIMESTAMP"});
  std::vector<Words> keywords_lists;
  std::size_t index = 0;
  ListsWritten written;
  bool negate_next_list = false;
  for (const ModifierItem& item : *request.schema_attribute_modifiers) {
    ModifierListAnalysis list = shared;
    list.raw_schema_attribute_modifiers_list = words_of_list(item);
    // Beside a comparison an attribute's name is what it is compared with
    // ("greater than the list price"); in a list without one it is a mention.
    const bool compares = std::any_of(
        list.raw_schema_attribute_modifiers_list.begin(), list.raw_schema_attribute_modifiers_list.end(),
        [&](const std::string& modifier) { return is_comparison_word(operand_keywords(request, modifier).keyword_text); });
    if (!compares)
      std::erase_if(list.raw_schema_attribute_modifiers_list,
                    [&](const std::string& modifier) { return names_an_attribute(request, modifier); });
    list.schema_attribute_modifiers_list = data_substrate::pn_unique_list(list.raw_schema_attribute_modifiers_list);
    std::vector<KeywordsOfModifier> keywords;
    for (const std::string& modifier : list.schema_attribute_modifiers_list) {
      keywords.push_back(operand_keywords(request, modifier));
      list.schema_attribute_modifiers_keywords_list.push_back(keywords.back().keyword_text);
      list.has_comparison_word = list.has_comparison_word || is_comparison_word(keywords.back().keyword_text);
    }
    bool and_flag = false;
    list.conjunction_operator_between_attributes =
        conjunction_towards_previous(request, list.schema_attribute_modifiers_keywords_list, keywords_lists,
                                     running.applied_modifier_list_element_count, and_flag);
    keywords_lists.push_back(list.schema_attribute_modifiers_keywords_list);
    running.where_expression_condition_operand = " = ";
    running.there_is_an_and_operand_for_value = false;
    read_operands(list, keywords, running.where_expression_condition_operand);
    // A list of negation words alone ("not" cut off "in Madrid" by the
    // reader) negates the attribute's next list instead of nothing.
    if (only_negation_words(request, list)) {
      negate_next_list = true;
    } else if (negate_next_list) {
      list.negation_operand = " NOT ";
      negate_next_list = false;
    }
    Words candidates = joined_into_stored_values(request, list, list.schema_attribute_modifiers_possibly_being_values);
    candidates = without_function_words(request, list, candidates);
    candidates = without_self_references(request, candidates, request.schema_subject_name);
    candidates = without_names_of_tables_read(request, candidates);
    candidates = without_aggregate_words(request, list, candidates);
    candidates = without_grouping_words(request, candidates);
    candidates = without_distinct_words(request, candidates);
    candidates = without_words_naming_the_name(request, candidates);
    candidates = without_kind_words(request, candidates);
    candidates = without_naming_participles(request, candidates);
    candidates = without_verb_forms(request, list, candidates);
    candidates = without_leading_words_of_the_column(request, list, candidates);
    candidates = without_words_of_keyword_phrases(request, list.raw_schema_attribute_modifiers_list, candidates);
    candidates = without_parts_of_longer_values(candidates);
    candidates = without_parts_of_values_of_other_attributes(request, candidates);
    candidates = without_possessive_pronouns(request, candidates);
    list.schema_attribute_modifiers_possibly_being_values = candidates;
    const long long values_before = running.applied_modifier_list_element_count;
    const long long count_before = running.where_clause_elements_added_count;
    if (!candidates.empty()) where_detail::compose_modifiers_list_conditions(request, list, running);
    if (running.applied_modifier_list_element_count > values_before)
      written.add(count_before == 0 ? std::string(" ") : list.conjunction_operator_between_attributes);
    if (hostkit::pn_log_enabled(kTraceRelevance)) log_list(request, index, list, and_flag, running);
    ++index;
  }
  AttributeCondition out{.where_clause_expression_condition = running.where_clause_expression_condition,
                         .where_clause_elements_added_count = running.where_clause_elements_added_count};
  if (where_detail::is_sql_command_type(request.executable_command_type) && !running.lists.empty())
    out.condition = query::Condition{query::Chain{.spelling = query::Spelling::AttributeLists,
                                                  .bracketed = written.joined_by_or,
                                                  .opens_where = running.opens_where,
                                                  .items = std::move(running.lists)}};
  return out;
}

}  // namespace zembrota::sro_query_builder
