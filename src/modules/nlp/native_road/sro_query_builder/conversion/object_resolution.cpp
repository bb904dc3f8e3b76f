// Object terms of a sub-sentence: pronouns hand their modifier words to their
// antecedent, a term of several words is tried by string matching before the
// semantic tier, chart-type words are consumed in a "chart" action, and an
// unresolved phrase becomes one modifier group of the object resolved before it.
#include <algorithm>

#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/date_terms.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/reader_services.h"
#include "modules/nlp/native_road/sro_query_builder/synonyms_index.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

const langpipe::Token* object_token_at(const SVO_sub_sentence_class& record, std::size_t seq) {
  if (!record.object_tokens || record.object_tokens->size() <= seq) return nullptr;
  return &(*record.object_tokens)[seq];
}

bool is_listed_subject(const SVO_sub_sentence_class& record, const std::string& term) {
  if (!record.subjects) return false;
  for (const std::string& subject : *record.subjects)
    if (subject == term) return true;
  return false;
}

// A pronoun of a later sub-sentence stands for the element resolved last in
// the previous one: its extracted modifier groups go to that element.
bool hand_pronoun_modifiers_to_antecedent(ConversionRun& run, const std::string& term) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (run.schema_sub_sentence_row == 0 || !run.antecedent_schema_element) return false;
  const langpipe::Token* token = object_token_at(record, run.object_element_seq);
  if (!token || token->pos_() != "PRON") return false;
  if (!is_listed_subject(record, term)) return false;
  ModifierListPtr antecedent_modifier_groups = modifiers_of(*run.antecedent_schema_element);
  if (antecedent_modifier_groups && record.object_modifiers &&
      record.object_modifiers->size() > run.object_element_seq) {
    for (const std::vector<std::string>& group : (*record.object_modifiers)[run.object_element_seq])
      if (!group.empty()) antecedent_modifier_groups->emplace_back(new_modifier_group(group));
  }
  return true;
}

bool is_chart_type_phrase(const ConversionRun& run, const std::string& phrase) {
  auto keywords = identify_keywords(run.locale, ascii_lower(phrase),
                                    {.match_probability_threshold = 100,
                                     .include_keyword_types = {"chart_type"},
                                     .synonyms_df = run.synonyms_df});
  return !no_keyword(keywords.keywords) && keywords.non_keywords.empty();
}

bool holds_operator_vocabulary(const ConversionRun& run, const std::string& phrase) {
  auto keywords = identify_keywords(
      run.locale, phrase,
      {.match_probability_threshold = 90,
       .include_keyword_types = {"object_modifier", "comparison_operand", "conjunction_operand", "order_type"},
       .synonyms_df = run.synonyms_df});
  return !no_keyword(keywords.keywords);
}

bool leads(const std::vector<std::string>& words, const std::optional<std::vector<std::string>>& recorded) {
  if (!recorded || words.size() > recorded->size()) return false;
  return std::equal(words.begin(), words.end(), recorded->begin());
}

// An unresolved phrase in the last pass, after an earlier resolved object of
// this sub-sentence: the term is consumed, and its longest unresolved phrase
// becomes one modifier group of that object.
void use_phrase_as_object_modifiers(ConversionRun& run, const std::vector<std::string>& words,
                                    std::optional<std::vector<std::string>>& recorded) {
  Element term(run.object_element_name);
  auto& consumed = *run.state.sentence_schema_modifier_consumed_svo_terms;
  if (!contains_equal(consumed, term)) consumed.push_back(term);
  if (leads(words, recorded)) return;
  recorded = words;
  ModifierListPtr group = new_modifier_group(words);
  if (words.size() >= 2) {
    const std::string phrase = join_words(words, words.size());
    // A phrase without operator words is one value ("new york"); with them its
    // words stay separate for the WHERE clause ("greater", "than", "five").
    if (!holds_operator_vocabulary(run, phrase)) group = new_modifier_group({phrase});
  }
  const Element& last = *run.last_schema_object_added;
  if (is_entity_type_element(last)) {
    for (const Element& element : *run.sentence_schema_objects)
      if (element == last) {
        modifiers_of(element)->emplace_back(group);
        break;
      }
  } else if (last.attribute()) {
    for (const Element& element : *run.sentence_schema_attributes)
      if (element == last) modifiers_of(element)->emplace_back(group);
  }
}

// One pass over the term's leading phrases; true when a phrase resolved.
bool run_object_pass(ConversionRun& run, const std::string& term, bool semantic_pass) {
  std::vector<std::string> words = split_words(term);
  const std::size_t all_words = words.size();
  run.schema_object_added.reset();
  std::optional<std::vector<std::string>> recorded;
  while (!words.empty()) {
    const std::string phrase = join_words(words, words.size());
    if (run.sentence_action_to_execute == "chart" && is_chart_type_phrase(run, phrase)) {
      run.object_term_resolved = true;
      words.pop_back();
      continue;
    }
    const bool entity_type_named_before = run.term_named_entity_type;
    run.schema_object_added =
        resolve_phrase(run, run.schema_subject_name, phrase, "Object", run.object_element_seq, semantic_pass);
    // A phrase that names an entity type comes back as nothing, the entity
    // type appended: the phrase is resolved, and its words are not read
    // again one fewer at a time ("Order Lines" is no "Order").
    // A table the sentence held already, named again whole ("every kennel
    // visit" of kennel_visits after its columns were asked for), is named all
    // the same: a first word of its name read alone would name another table.
    const bool named_an_entity_type =
        (!entity_type_named_before && run.term_named_entity_type) || (words.size() >= 2 && run.phrase_named_entity_type);
    if (run.schema_object_added || named_an_entity_type) {
      auto& objects = *run.SVO_sub_sentence->objects;
      const std::vector<std::string> term_words = split_words(term);
      objects[run.object_element_seq] = join_words(term_words, words.size());
      if (words.size() < all_words)
        objects.push_back(join_words(std::vector<std::string>(term_words.begin() + words.size(), term_words.end()),
                                     all_words - words.size()));
      if (run.schema_object_added) run.last_schema_object_added = run.schema_object_added;
      run.object_term_resolved = true;
      return true;
    }
    if (semantic_pass && run.options.consider_SO_not_found_as_modifiers && run.last_schema_object_added) {
      use_phrase_as_object_modifiers(run, words, recorded);
      run.object_term_resolved = true;
    }
    words.pop_back();
  }
  return false;
}

bool holds_comparison_vocabulary(const ConversionRun& run, const std::string& phrase) {
  auto keywords = identify_keywords(run.locale, phrase,
                                    {.match_probability_threshold = 90,
                                     .include_keyword_types = {"comparison_operand"},
                                     .synonyms_df = run.synonyms_df});
  return !no_keyword(keywords.keywords);
}

// Takes the modifier groups of the sub-sentence's objects that `hand_back`
// accepts out of the modifiers and appends each, as one phrase, to the
// object terms.
template <class Accept>
void hand_back_object_modifier_groups(ConversionRun& run, Accept&& hand_back) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.objects || !record.object_modifiers) return;
  const std::size_t terms = std::min(record.objects->size(), record.object_modifiers->size());
  bool moved = false;
  for (std::size_t seq = 0; seq < terms; ++seq) {
    auto& groups = (*record.object_modifiers)[seq];
    for (auto group = groups.begin(); group != groups.end();) {
      const std::string phrase = join_words(*group, group->size());
      if (hand_back(*group, phrase, *record.objects, (*record.objects)[seq])) {
        record.objects->push_back(phrase);
        group = groups.erase(group);
        moved = true;
      } else {
        ++group;
      }
    }
  }
  // The resolver reads the modifier groups through the view: it must no
  // longer offer the groups taken out.
  if (moved) run.SVO_sub_sentence_view = sro_query_builder::to_svo_sub_sentence_ref(record);
}

bool is_negation_word(const ConversionRun& run, const std::string& word) {
  const std::string keyword = ascii_lower(identify_keywords(run.locale, word,
                                                      {.match_probability_threshold = 90,
                                                       .include_keyword_types = {"comparison_operand"},
                                                       .synonyms_df = run.synonyms_df})
                                        .keywords);
  return is_negation_term(keyword);
}

// A group led by comparison words that compare a value: "larger than 100",
// "no mayor que 100".
bool is_comparison_of_a_value(const ConversionRun& run, const std::vector<std::string>& group) {
  if (group.size() < 2 || !holds_operator_vocabulary(run, group.front())) return false;
  if (!holds_comparison_vocabulary(run, join_words(group, group.size()))) return false;
  return std::any_of(group.begin(), group.end(), [&](const std::string& word) { return !holds_operator_vocabulary(run, word); });
}

// Words that name what is compared and nothing else, perhaps followed by the
// negation of the comparison: "unit price", "unit price not", "precio unitario".
bool names_what_is_compared(const ConversionRun& run, const std::vector<std::string>& group) {
  if (group.empty() || holds_operator_vocabulary(run, group.front())) return false;
  for (std::size_t i = 1; i < group.size(); ++i)
    if (holds_operator_vocabulary(run, group[i]) && !(i + 1 == group.size() && is_negation_word(run, group[i])))
      return false;
  return true;
}

// True when the words are exactly an attribute's name of the schema ("credit
// limit"): nothing else of the sentence can be what a comparison beside them
// compares.
bool is_an_attribute_name(const ConversionRun& run, const std::vector<std::string>& group) {
  if (!run.state.schema_entity_attributes || group.empty()) return false;
  const std::vector<std::string> words = split_words(join_words(group, group.size()));
  if (!words_are_an_attribute_name(*run.state.schema_entity_attributes, words)) return false;
  return std::none_of(words.begin(), words.end(), [&](const std::string& w) { return holds_operator_vocabulary(run, w); });
}

// The reader may cut a negated comparison off the words it compares when the
// parse hangs the value elsewhere: "unit price not | larger than 100",
// "precio unitario | no mayor que 100", or leave the comparison before the
// name: "over 10000 | credit limit" (of "customers with credit limit over
// 10000"). Such a pair of groups is one condition again, so that the negation
// and the comparison reach the same attribute.
bool rejoin_cut_comparisons(ConversionRun& run) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.object_modifiers) return false;
  bool rejoined = false;
  for (auto& groups : *record.object_modifiers) {
    for (std::size_t i = 0; i + 1 < groups.size();) {
      if (names_what_is_compared(run, groups[i]) && is_comparison_of_a_value(run, groups[i + 1])) {
        groups[i].insert(groups[i].end(), groups[i + 1].begin(), groups[i + 1].end());
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i + 1));
        rejoined = true;
      } else if (is_comparison_of_a_value(run, groups[i]) && is_an_attribute_name(run, groups[i + 1])) {
        groups[i + 1].insert(groups[i + 1].end(), groups[i].begin(), groups[i].end());
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(i));
        rejoined = true;
      } else {
        ++i;
      }
    }
  }
  return rejoined;
}

// Takes the object term at `seq` out of the sub-sentence: its text, its
// modifier groups and its token, and out of the count of objects written.
void drop_object_term(ConversionRun& run, std::size_t seq) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  record.objects->erase(record.objects->begin() + static_cast<std::ptrdiff_t>(seq));
  record.object_modifiers->erase(record.object_modifiers->begin() + static_cast<std::ptrdiff_t>(seq));
  if (record.object_tokens && seq < record.object_tokens->size())
    record.object_tokens->erase(record.object_tokens->begin() + static_cast<std::ptrdiff_t>(seq));
  if (run.original_sub_sentence_object_count > seq) --run.original_sub_sentence_object_count;
}

// The reader leaves a condition that follows an object ("products with price
// greater than 100") as one modifier group of that object. Such a group names
// an attribute and compares it, so it is taken out of the modifiers and
// handed back as an object term of its own: its leading word then resolves to
// the attribute and the comparison words become that attribute's modifiers.
// A group that starts with an operator word, or holds none, stays as it is.
// "a credit limit over 10000": the reader may make the number an object term
// of its own, with the comparison word as its modifier, right after the term
// that names the attribute. The number and its comparison words are one
// modifier group of that attribute's term again.
bool join_compared_numbers_to_their_attribute(ConversionRun& run) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.objects || !record.object_modifiers) return false;
  auto& objects = *record.objects;
  auto& modifiers = *record.object_modifiers;
  bool joined = false;
  for (std::size_t seq = 1; seq < objects.size() && seq < modifiers.size();) {
    const auto& groups = modifiers[seq];
    std::vector<std::string> comparison;
    for (const auto& group : groups) comparison.insert(comparison.end(), group.begin(), group.end());
    const bool compares =
        !comparison.empty() &&
        std::all_of(comparison.begin(), comparison.end(),
                    [&](const std::string& w) { return holds_operator_vocabulary(run, w); }) &&
        holds_comparison_vocabulary(run, join_words(comparison, comparison.size()));
    if (!compares || !detail::is_numeric_word(objects[seq]) || !is_an_attribute_name(run, {objects[seq - 1]})) {
      ++seq;
      continue;
    }
    comparison.push_back(objects[seq]);
    modifiers[seq - 1].push_back(std::move(comparison));
    drop_object_term(run, seq);
    joined = true;
  }
  return joined;
}

// "loans with returned 0": a column named like a verb ("returned", "paid")
// is read as the sub-sentence's verb, and the number it is compared with as
// the verb's object. When the verb as written is exactly an attribute's name
// and an object term is a number, the two are one term again, which resolves
// to the attribute with the number as its value.
bool join_numbers_to_an_attribute_read_as_verb(ConversionRun& run) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.objects || !record.verbs || record.verbs->empty()) return false;
  const std::string& verb = record.verbs->front();
  if (verb.empty() || !is_an_attribute_name(run, {verb})) return false;
  for (std::string& term : *record.objects)
    if (detail::is_numeric_word(term)) {
      term = verb + " " + term;
      return true;
    }
  return false;
}

// "show the bottom 10 cities": the tagger may read the limit word as a noun,
// an object term of its own, and leave the number as a modifier of the next
// term. A lone limit word with no modifiers of its own, right before a term
// whose first modifier group starts with a number, leads that group again.
bool join_limit_words_read_as_objects(ConversionRun& run) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.objects || !record.object_modifiers) return false;
  auto& objects = *record.objects;
  auto& modifiers = *record.object_modifiers;
  bool joined = false;
  for (std::size_t seq = 0; seq + 1 < objects.size() && seq + 1 < modifiers.size();) {
    const auto& next = modifiers[seq + 1];
    const bool limit_before_a_number =
        modifiers[seq].empty() && split_words(objects[seq]).size() == 1 &&
        exact_keyword(run, objects[seq], "limit_operand") && !is_an_attribute_name(run, {objects[seq]}) &&
        !next.empty() && !next.front().empty() && detail::is_numeric_word(next.front().front());
    if (!limit_before_a_number) {
      ++seq;
      continue;
    }
    modifiers[seq + 1].front().insert(modifiers[seq + 1].front().begin(), objects[seq]);
    drop_object_term(run, seq);
    joined = true;
  }
  return joined;
}

// The English genitive ("of"), in any letter case: the readings of "number
// of" below are of English asks.
bool is_english_bare_genitive(const std::string& word) {
  const std::string* genitive = reading::construct_file_value("en", reading::Construct::Of, ascii_lower(word));
  return genitive && genitive->empty();
}

// Where "number of" stands in a modifier group after a word of its own
// ("largest number of"), at its end or before the "of" of the owners that
// follow the term ("average number of of" of "... of cabins on every one
// of the ferries").
std::optional<std::size_t> number_of_after_a_word(const std::vector<std::string>& group) {
  std::size_t tail = 0;
  while (tail + 1 < group.size() && tail < 2 && is_english_bare_genitive(group[group.size() - 1 - tail])) ++tail;
  for (std::size_t t = 1; t <= tail; ++t) {
    if (group.size() < t + 2) continue;
    const std::string word = ascii_lower(group[group.size() - t - 1]);
    if (reading::construct_file_value("en", reading::Construct::GradedCountNoun, word)) return group.size() - t - 1;
  }
  return std::nullopt;
}

struct CountColumn {
  std::string entity_type_name, attribute_name;
};

// The one numeric column named by the noun of the verb a word says
// ("enrolled": enrollment, "attendees": attendance): a verb's stem with an
// ending of the vocabulary's "nominal_ending" rows. None when no column, or
// several, are so named.
std::optional<CountColumn> count_column_named_by_its_verb(const ConversionRun& run, const std::string& word) {
  const Frame& attributes = *run.state.schema_entity_attributes;
  if (!attributes.has_column("ENTITY_ATTR_NAME") || !attributes.has_column("ATTRIBUTE_TYPE_NAME")) return std::nullopt;
  const std::string w = ascii_lower(word);
  std::vector<std::string> stems;
  for (const std::string_view language : {"en", "es"})
    for (const std::string& inflection : reading::construct_file_phrases(language, reading::Construct::VerbInflection))
      if (w.size() > inflection.size() + 3 && w.ends_with(inflection)) {
        const std::string stem = w.substr(0, w.size() - inflection.size());
        stems.push_back(stem);
        // "admitted": admit
        if (stem.size() > 4 && stem.back() == stem[stem.size() - 2]) stems.push_back(stem.substr(0, stem.size() - 1));
      }
  if (stems.empty()) return std::nullopt;
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  std::optional<CountColumn> found;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    const std::string attribute = detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME"));
    const std::string name = lexicon::folded(attribute);
    const std::string type = detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME"));
    if (!schema_loader::_is_numeric_column_type(std::string_view(type))) continue;
    const bool named = std::any_of(stems.begin(), stems.end(), [&](const std::string& stem) {
      return name.size() > stem.size() && name.starts_with(stem) &&
             vocabulary->is(reading::Construct::NominalEnding, name.substr(stem.size()));
    });
    if (!named) continue;
    const CountColumn column{detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")), attribute};
    if (found && (found->entity_type_name != column.entity_type_name || found->attribute_name != attribute))
      return std::nullopt;
    found = column;
  }
  return found;
}

// "the largest number of trucks" over a column Number_trucks: the
// reader leaves "number of" with the superlative and takes "trucks" for
// the term. When "number" and the term name an attribute, the term is that
// name again and the superlative alone stays its group.
bool join_number_of_to_its_counted_term(ConversionRun& run) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.objects || !record.object_modifiers || !run.state.schema_entity_attributes) return false;
  auto& objects = *record.objects;
  auto& modifiers = *record.object_modifiers;
  bool joined = false;
  for (std::size_t seq = 0; seq < objects.size() && seq < modifiers.size(); ++seq) {
    std::vector<std::string>* counted = nullptr;
    std::optional<std::size_t> number;
    for (auto& group : modifiers[seq])
      if (!counted && (number = number_of_after_a_word(group))) counted = &group;
    if (!counted) continue;
    std::vector<std::string>& group = *counted;
    const std::vector<std::string> term = split_words(objects[seq]);
    if (term.size() != 1) continue;
    std::vector<std::string> forms = {term.front()};
    for (std::string& singular : lexicon::english_singular_candidates(term.front())) forms.push_back(std::move(singular));
    // The name may keep its "of" ("NumberOfCrates"), write "no of" for the
    // number ("no_of_crates") or, before the owners' "of", say the count
    // after the noun ("crate_count"): the term is then the name's words.
    const bool owners_follow = *number + 2 < group.size();
    // The words a count column's name writes beside the counted noun are
    // those of either language's rows, a schema being named in either.
    const std::string counting_word = ascii_lower(group[*number]);
    const Frame& attributes = *run.state.schema_entity_attributes;
    using reading::Construct;
    const auto name_of_the_count = [&](const std::string& form) -> std::optional<std::string> {
      for (const reading::VocabularyRow* lead : reading::either_language_rows(Construct::CountNameLead)) {
        std::vector<std::string> words = lead->words;
        words.push_back(form);
        if (words_are_an_attribute_name(attributes, words)) return counting_word + " " + form;
      }
      if (!owners_follow) return std::nullopt;
      for (const reading::VocabularyRow* tail : reading::either_language_rows(Construct::CountNameTail)) {
        std::vector<std::string> words = {form};
        words.insert(words.end(), tail->words.begin(), tail->words.end());
        if (words_are_an_attribute_name(attributes, words)) return form + " " + detail::join(tail->words, " ");
      }
      return std::nullopt;
    };
    bool named = false;
    for (const std::string& form : forms) {
      const std::optional<std::string> name = name_of_the_count(form);
      if (!name) continue;
      objects[seq] = *name;
      group.erase(group.begin() + static_cast<long>(*number), group.begin() + static_cast<long>(*number) + 2);
      joined = named = true;
      break;
    }
    if (named || names_entity_type(term.front(), run.synonyms_df)) continue;
    // "the number of pupils enrolled in each school" over a column
    // enrollment: the counted noun names no table, the verb after it names
    // the column that keeps how many.
    for (auto& other : modifiers[seq]) {
      if (&other == counted || other.empty()) continue;
      const std::optional<CountColumn> column = count_column_named_by_its_verb(run, other.front());
      if (!column) continue;
      run.state.stored_counts.push_back({column->entity_type_name, column->attribute_name,
                                         {ascii_lower(term.front()), ascii_lower(other.front())}});
      objects[seq] = lexicon::folded(column->attribute_name);
      group.erase(group.begin() + static_cast<long>(*number), group.begin() + static_cast<long>(*number) + 2);
      other.erase(other.begin());
      joined = true;
      break;
    }
  }
  return joined;
}

// One of the term's singulars that follows `word` in a name or label of the
// schema ("deck" then "bunk" in Deck_Bunks), or none.
std::optional<std::string> singular_named_after(const ConversionRun& run, const std::string& word,
                                                const std::string& term) {
  for (const std::string& form : lexicon::folded_singular_forms(term))
    if (words_run_in_an_attribute_name(*run.state.schema_entity_attributes, {word, form})) return form;
  return std::nullopt;
}

// "the riders' first names", "each member's last name": a limit word
// written right before a term may be the first word of a column's name
// (rider_first_name, "Last Name"), no limit of the rows. The reader leaves it
// as the lead of a modifier group of the term, alone or before the words
// written after the term ("first riders" of "first names of every rider");
// when the word and the term, one of its singulars, follow each other in a
// name or label of the schema, the word is the term's again.
bool join_limit_words_of_attribute_names(ConversionRun& run) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.objects || !record.object_modifiers || !run.state.schema_entity_attributes) return false;
  auto& objects = *record.objects;
  auto& modifiers = *record.object_modifiers;
  bool joined = false;
  for (std::size_t seq = 0; seq < objects.size() && seq < modifiers.size(); ++seq) {
    const std::vector<std::string> term = split_words(objects[seq]);
    const langpipe::Token* token = object_token_at(record, seq);
    if (term.size() != 1 || !token) continue;
    const std::optional<langpipe::Token> before = token->nbor(-1);
    if (!before || !exact_keyword(run, std::string(before->text()), "limit_operand")) continue;
    const std::string word = before->lower_();
    auto& groups = modifiers[seq];
    for (auto group = groups.begin(); group != groups.end(); ++group) {
      if (group->empty() || ascii_lower(group->front()) != word) continue;
      const std::optional<std::string> form = singular_named_after(run, word, term.front());
      if (!form) break;
      objects[seq] = word + " " + *form;
      group->erase(group->begin());
      joined = true;
      break;
    }
  }
  return joined;
}

// A term counted by its modifiers ("number of"): a column that keeps the
// count is named by all the words of the term.
bool is_counted_term(const std::vector<std::vector<std::string>>& groups) {
  for (const auto& group : groups)
    for (std::size_t k = 0; k + 1 < group.size(); ++k)
      if (is_counting_word(group[k]) && is_english_bare_genitive(group[k + 1])) return true;
  return false;
}

// Takes the word written right before a one-word object term back into the
// term, out of the term's modifier groups, where `belongs` says the word is
// the term's (English writes such a word before its noun).
template <typename Belongs>
bool join_the_word_before_the_term(ConversionRun& run, const Belongs& belongs) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (run.locale != "en" || !record.objects || !record.object_modifiers) return false;
  auto& objects = *record.objects;
  auto& modifiers = *record.object_modifiers;
  bool joined = false;
  for (std::size_t seq = 0; seq < objects.size() && seq < modifiers.size(); ++seq) {
    const std::vector<std::string> term = split_words(objects[seq]);
    const langpipe::Token* token = object_token_at(record, seq);
    if (term.size() != 1 || !token) continue;
    const std::optional<langpipe::Token> before = token->nbor(-1);
    if (!before || !belongs(modifiers[seq], *token, *before, term.front())) continue;
    const std::string word = before->lower_();
    for (auto& group : modifiers[seq]) {
      const auto at = std::find_if(group.begin(), group.end(), [&](const std::string& w) { return ascii_lower(w) == word; });
      if (at == group.end()) continue;
      objects[seq] = word + " " + term.front();
      group.erase(at);
      joined = true;
      break;
    }
  }
  return joined;
}

// "the average number of deck bunks" over a column Deck_Bunks: the reader
// may hang the word right before a counted term on another group ("deck
// barges of") and leave the term alone ("bunks"), which then names any
// column of bunks. When the word and the term, one of its singulars, follow
// each other in a name or label of the schema, the word is the term's
// again.
bool join_words_before_the_term_of_attribute_names(ConversionRun& run) {
  if (!run.state.schema_entity_attributes) return false;
  return join_the_word_before_the_term(
      run, [&](const auto& groups, const langpipe::Token&, const langpipe::Token& before, const std::string& term) {
        if (!is_counted_term(groups) || (before.pos_() != "ADJ" && before.pos_() != "NOUN")) return false;
        const std::string word = before.lower_();
        return !is_function_word(run.locale, word) && !detail::is_numeric_word(word) &&
               singular_named_after(run, word, term).has_value();
      });
}

// "the postal code" over a column zip_code whose lexicon gives "postal
// code": the tagger reads the adjective as a word that qualifies the term,
// and the term alone ("code") names the column without it. Where the
// adjective and the term are a phrase the lexicon gives an attribute, the
// adjective is the term's again. The column's own names are left out: the
// binding matches them whole already, where an adjective of the ask
// ("total", "different") may be asking something of its own.
bool join_adjectives_of_attribute_phrases(ConversionRun& run) {
  if (!run.synonyms_df) return false;
  const auto index = detail::synonyms_index(run.synonyms_df);
  const Frame& table = *run.synonyms_df;
  const auto lexicon_phrase_of_a_column = [&](std::size_t row) {
    return index->keyword_types[row] == "attribute" && table.has_column("interpretation") &&
           detail::cell_text(table.at(row, "interpretation")) == schema_loader::kLexiconInterpretation;
  };
  return join_the_word_before_the_term(
      run, [&](const auto&, const langpipe::Token& token, const langpipe::Token& before, const std::string& term) {
        if (before.pos_() != "ADJ" || before.dep_() != "amod" || before.head() != token) return false;
        std::vector<std::string> forms = {ascii_lower(term)};
        for (std::string& singular : lexicon::english_singular_candidates(forms.front()))
          forms.push_back(std::move(singular));
        return std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
          const auto* rows = index->rows_with_synonym(before.lower_() + " " + form);
          return rows && std::any_of(rows->begin(), rows->end(), lexicon_phrase_of_a_column);
        });
      });
}

// "the full names", "el nombre completo": a word asking for a name in all
// its parts says which columns show the name, never a value to compare; it
// is taken out of the modifier groups of a term that is the vocabulary's
// noun of the word ("name", "nombre"). The accounting reads it where the
// statement shows the parts.
bool drop_words_asking_for_whole_names(const ConversionRun& run, const std::vector<std::string>& terms,
                                       svo_reader::ModifierEntries& modifiers) {
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  bool dropped = false;
  for (std::size_t seq = 0; seq < terms.size() && seq < modifiers.size(); ++seq) {
    std::vector<std::string> forms = lexicon::folded_singular_forms(ascii_lower(terms[seq]));
    forms.push_back(ascii_lower(terms[seq]));
    const auto asks_for_the_whole_term = [&](const std::string& word) {
      const std::optional<std::string> noun = vocabulary->value_of(reading::Construct::Whole, ascii_lower(word));
      return noun && std::find(forms.begin(), forms.end(), *noun) != forms.end();
    };
    for (auto& group : modifiers[seq]) {
      const auto kept_end = std::remove_if(group.begin(), group.end(), asks_for_the_whole_term);
      dropped = dropped || kept_end != group.end();
      group.erase(kept_end, group.end());
    }
  }
  return dropped;
}

bool drop_words_asking_for_whole_names(const ConversionRun& run) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  bool dropped = false;
  if (record.objects && record.object_modifiers)
    dropped = drop_words_asking_for_whole_names(run, *record.objects, *record.object_modifiers);
  if (record.subjects && record.subject_modifiers)
    dropped = drop_words_asking_for_whole_names(run, *record.subjects, *record.subject_modifiers) || dropped;
  return dropped;
}

void split_comparisons_from_object_modifiers(ConversionRun& run) {
  const bool whole_names = drop_words_asking_for_whole_names(run);
  // Every join runs, in this order, whatever the ones before it did.
  const bool counted = run.locale == "en" && join_number_of_to_its_counted_term(run);
  const bool limits = join_limit_words_read_as_objects(run);
  const bool named = join_limit_words_of_attribute_names(run);
  const bool compared = join_compared_numbers_to_their_attribute(run);
  const bool numbers = join_numbers_to_an_attribute_read_as_verb(run);
  const bool before = join_words_before_the_term_of_attribute_names(run);
  const bool adjectives = join_adjectives_of_attribute_phrases(run);
  const bool joined = whole_names || counted || limits || named || compared || numbers || before || adjectives;
  if (rejoin_cut_comparisons(run) || joined)
    run.SVO_sub_sentence_view = sro_query_builder::to_svo_sub_sentence_ref(*run.SVO_sub_sentence);
  hand_back_object_modifier_groups(run, [&](const std::vector<std::string>& group, const std::string& phrase,
                                            const std::vector<std::string>&, const std::string&) {
    return group.size() >= 2 && !holds_operator_vocabulary(run, group.front()) &&
           holds_comparison_vocabulary(run, phrase);
  });
}

// "the phone numbers of tenants" over a column tenant_phone: the group's
// words (in the singular) and the term's first words are a column's name,
// so the group says which column the term is, not another table to join.
bool group_and_term_name_a_column(const ConversionRun& run, const std::vector<std::string>& group,
                                  const std::string& term) {
  if (group.empty() || !run.state.schema_entity_attributes) return false;
  const std::vector<std::string> term_words = detail::split_words(term);
  std::vector<std::string> words(group.begin(), group.end() - 1);
  for (const std::string& group_form : lexicon::folded_singular_forms(group.back())) {
    words.resize(group.size() - 1);
    words.push_back(group_form);
    for (const std::string& term_word : term_words) {
      for (const std::string& term_form : lexicon::folded_singular_forms(term_word)) {
        words.push_back(term_form);
        if (words_are_an_attribute_name(*run.state.schema_entity_attributes, words)) return true;
        words.pop_back();
      }
      words.push_back(lexicon::folded(term_word));
    }
  }
  return false;
}

// A prepositional phrase that hangs on the object rather than on the verb
// ("show the customers with orders") reaches the object as one of its
// modifier groups. A group that is exactly a name of an entity type (an
// entity-type synonym such as "orders", or the table's own name, in either
// number alike) asks for that entity as much as an object of the verb would,
// so it is handed back as an object term of its own; the relations then join
// it. Unless with the term it names a column: then it says which column.
// Groups that only contain such a name ("customer Acme") stay: they are
// values to search for.
// The group's last word is a plural ("jockeys", "talleres").
bool said_in_the_plural(const std::vector<std::string>& group) {
  if (group.empty()) return false;
  const std::string folded = lexicon::folded(group.back());
  const std::vector<std::string> singulars = lexicon::folded_singular_forms(group.back());
  return std::any_of(singulars.begin(), singulars.end(), [&](const std::string& form) { return form != folded; });
}

void split_entity_names_from_object_modifiers(ConversionRun& run) {
  const Frame no_entity_types;
  const Frame& entity_types = run.state.schema_entity_types ? *run.state.schema_entity_types : no_entity_types;
  hand_back_object_modifier_groups(run, [&](const std::vector<std::string>& group, const std::string& phrase,
                                            const std::vector<std::string>& objects, const std::string& term) {
    // In Spanish a table's own name counts in the plural only: "los tipos
    // de taller" says a kind of workshop, the term's own words, where "los
    // nombres de los talleres" names the workshops.
    const bool own_name_counts = !reading::is_spanish_locale(run.locale) || said_in_the_plural(group);
    const bool named = names_entity_type(phrase, run.synonyms_df) ||
                       (own_name_counts && names_entity_type(phrase, run.synonyms_df, entity_types));
    return named && !group_and_term_name_a_column(run, group, term) &&
           std::find(objects.begin(), objects.end(), phrase) == objects.end();
  });
}

// The preposition that leads what to order or group by ("ordered by salary",
// "grouped by city", "ordenados por salario").
bool is_by_word(const ConversionRun& run, const std::string& word) {
  return reading::construct_file_value(run.locale, reading::Construct::By, ascii_lower(word)) != nullptr;
}

// "by" alone, or with the possessive that opens its term ("by their age",
// "por su edad"): the term is what to order or group by.
bool is_by_alone(const ConversionRun& run, const std::vector<std::string>& words) {
  if (words.empty() || !is_by_word(run, words.front()) || words.size() > 2) return false;
  return words.size() == 1 || is_word_of_class(run.locale, WordClass::Possessive, ascii_lower(words[1]));
}

bool is_whole_number(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// What a term handed back from an object's modifiers asks of its element.
enum class TermRequest { Order, Group };

struct HandedBackTerm {
  std::string term;
  TermRequest request;
  // Words the element takes as a modifier group of its own: the limit word
  // of "the highest credit limit", which the ORDER BY reads as its direction.
  std::vector<std::string> modifier_words;
};

// Where a request starts in a modifier group's words and where the words it
// asks for begin; `what == words.size()` when the group holds no request.
struct RequestSpan {
  std::size_t at = 0;
  std::size_t what = 0;
  TermRequest request = TermRequest::Order;
  std::vector<std::string> modifier_words;
};

// The longest group-type phrase ("per", "for each", "broken down by") that
// starts at `at`; 0 when none does.
std::size_t group_phrase_length(const ConversionRun& run, const std::vector<std::string>& words, std::size_t at) {
  for (std::size_t length = std::min<std::size_t>(3, words.size() - at); length > 0; --length) {
    const std::vector<std::string> phrase(words.begin() + static_cast<std::ptrdiff_t>(at),
                                          words.begin() + static_cast<std::ptrdiff_t>(at + length));
    auto keywords = identify_keywords(run.locale, ascii_lower(join_words(phrase, length)),
                                      {.match_probability_threshold = 100,
                                       .include_keyword_types = {"group_type"},
                                       .synonyms_df = run.synonyms_df});
    // The whole phrase must be the group word: "per job" is not.
    if (!no_keyword(keywords.keywords) && keywords.non_keywords.empty()) return length;
  }
  return 0;
}

// True when the words from `at` on are "number of" alone: what it counts
// is named after the group.
bool is_a_number_of(const std::vector<std::string>& words, std::size_t at) {
  return words.size() == at + 2 &&
         reading::construct_file_value("en", reading::Construct::GradedCountNoun, ascii_lower(words[at])) &&
         is_english_bare_genitive(words[at + 1]);
}

// `passive_verb`: the participle whose doer a "by" of these words leads
// ("the cars carried by the vessels"), empty when none does.
std::optional<RequestSpan> request_in_words(const ConversionRun& run, const std::vector<std::string>& words,
                                            bool sentence_aggregates, const std::string& passive_verb = {}) {
  for (std::size_t at = 0; at + 1 < words.size(); ++at) {
    // The order word must be followed by "by": "order" alone is as often the
    // noun of an attribute name ("order status").
    if (exact_keyword(run, words[at], "order_type") && is_by_word(run, words[at + 1]))
      return RequestSpan{.at = at, .what = at + 2, .request = TermRequest::Order};
    if (const std::size_t length = group_phrase_length(run, words, at)) {
      std::size_t what = at + length;
      if (what < words.size() && is_by_word(run, words[what]) && !is_by_word(run, words[what - 1])) ++what;
      return RequestSpan{.at = at, .what = what, .request = TermRequest::Group};
    }
    // "the total amount of the orders by customer": with an aggregate in the
    // sentence, what follows "by" is what the aggregate is broken down by.
    // A "by" that leads the doer of a participle ("the total of the cars
    // carried by the vessels based in Palma") names who did it, not a
    // breakdown.
    if (sentence_aggregates && at > 0 && is_by_word(run, words[at]) &&
        (passive_verb.empty() || ascii_lower(words[at - 1]) != passive_verb))
      return RequestSpan{.at = at, .what = at + 1, .request = TermRequest::Group};
    // "the highest credit limit": a limit word before an attribute asks to
    // order by it, in the direction the limit word gives; before a measuring
    // adjective alone ("most expensive") it is a superlative, read as one later.
    // "the most common city of the couriers" counts how often each city is
    // held, "most number of" counts records: neither orders by what follows.
    if (at == 0 && exact_keyword(run, words[at], "limit_operand") && !is_whole_number(words[at + 1]) &&
        !(words.size() == 2 && names_a_superlative(run, words)) && !opens_with_how_often(run, words) &&
        !is_a_number_of(words, 1) &&
        !(run.state.schema_entity_attributes &&
          words_begin_an_attribute_name(*run.state.schema_entity_attributes, words, at)))
      return RequestSpan{.at = at + 1, .what = at + 1, .request = TermRequest::Order, .modifier_words = {words[at]}};
    // "la ciudad con más clientes": Spanish says "the most" with the word of
    // degree alone before the plural noun it counts, as the limit word above
    // does. Only the high end: the fewest would leave out the records that
    // have none. A noun of a column's name ("más olivos" of num_olivos) is
    // a measure ordered by, and a limit phrase ("más vendidos") is read as
    // one, both later.
    if (at == 0 && words.size() == 2 && !is_whole_number(words[1]) && !is_function_word(run.locale, words[1]) &&
        !names_a_superlative(run, words) && !opens_with_how_often(run, words) &&
        !exact_keyword(run, words[0] + " " + words[1], "limit_operand") &&
        !(run.state.schema_entity_attributes &&
          words_run_in_an_attribute_name(*run.state.schema_entity_attributes, {words[1]}))) {
      const auto degree = reading::degree_of(run.locale, ascii_lower(words[0]));
      if (degree && degree->end == reading::End::High)
        return RequestSpan{.at = 1, .what = 1, .request = TermRequest::Order, .modifier_words = {words[0]}};
    }
  }
  return std::nullopt;
}

// True when some word the sub-sentence was written with names an aggregate
// ("count", "total", "average"): then "by" breaks the aggregate down.
bool sub_sentence_aggregates(const ConversionRun& run) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  auto any_word = [&](const std::vector<std::string>& words) {
    for (const std::string& word : words)
      if (exact_keyword(run, word, "attribute_aggregate_modifier")) return true;
    return false;
  };
  if (record.verbs && any_word(*record.verbs)) return true;
  if (record.objects && any_word(*record.objects)) return true;
  if (record.subjects && any_word(*record.subjects)) return true;
  // "cuántos productos hay por categoría": the counting word determines the
  // subject noun; the reader may keep it out of the subject's modifiers.
  if (record.subject_tokens)
    for (const langpipe::Token& token : *record.subject_tokens)
      for (const langpipe::Token& word : counting_word_candidates(token))
        if (any_word({std::string(word.text())})) return true;
  for (const auto& entries : {record.object_modifiers, record.subject_modifiers}) {
    if (!entries) continue;
    for (const auto& groups : *entries)
      for (const auto& group : groups)
        if (any_word(group) || (group.size() > 1 && any_word({join_words(group, group.size())}))) return true;
  }
  return false;
}

// "a pie chart of the customers by segment", "summarise the orders by
// status": a chart or a summary draws its records broken down by what
// follows "by", as a total would be; it lists nothing in an order.
bool draws_or_summarises(const ConversionRun& run) {
  return run.sentence_action_to_execute == "chart" || run.sentence_action_to_execute == "summarize";
}

// The limit word that leads a modifier group of an object ("top" of "the top
// 5 products"); none when no group is led by one.
std::optional<std::string> leading_limit_word(const ConversionRun& run) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.object_modifiers) return std::nullopt;
  for (const auto& groups : *record.object_modifiers)
    for (const auto& group : groups)
      if (!group.empty() && exact_keyword(run, group.front(), "limit_operand")) return group.front();
  return std::nullopt;
}

// "the matches won by the visitors": "by" leads the doer of a verb in the
// passive, no order, unless that verb orders or groups ("sorted by age").
bool orders_or_groups(const ConversionRun& run, const langpipe::Token& verb) {
  for (const std::string& word : {std::string(verb.text()), std::string(verb.lemma_())})
    if (exact_keyword(run, word, "order_type") || exact_keyword(run, word, "group_type")) return true;
  return false;
}

bool leads_the_doer_of_a_passive(const ConversionRun& run, std::size_t seq) {
  const langpipe::Token* term = object_token_at(*run.SVO_sub_sentence, seq);
  if (!term) return false;
  const langpipe::Token by = term->head();
  if (by == *term || by.dep_() != "agent" || !is_by_word(run, std::string(by.text()))) return false;
  const langpipe::Token verb = by.head();
  if (verb == by) return false;
  return !orders_or_groups(run, verb);
}

// A doer named after "by" as records of their own: in the plural ("by
// trucks") or led by a determiner ("by the trucks based in Leeds"), unless
// that determiner asks for groups ("by each truck"). A noun alone in the
// singular ("by truck") names what to break a total down by.
bool names_doers(const ConversionRun& run, const langpipe::Token& by) {
  for (const langpipe::Token& noun : by.children()) {
    if (noun.dep_() != "pobj") continue;
    bool determined = false;
    for (const langpipe::Token& word : noun.children()) {
      if (word.dep_() != "det" && word.dep_() != "poss") continue;
      if (reading::construct_file_value(run.locale, reading::Construct::Group, ascii_lower(std::string(word.text()))))
        return false;
      determined = true;
    }
    return determined || noun.tag_() == "NNS" || noun.tag_() == "NNPS";
  }
  return false;
}

// "the total number of goals by players from Nigeria": with no participle,
// a "by" whose records are named in the plural and then narrowed at once
// ("from", "in", "who") names whose total it is, not what to break it down
// by: records narrowed to some are not the groups of a breakdown. Named
// alone ("the total sales by customers") they still group.
bool leads_narrowed_doers(const ConversionRun& run, std::size_t seq) {
  const langpipe::Token* term = object_token_at(*run.SVO_sub_sentence, seq);
  if (!term) return false;
  const langpipe::Token by = term->head();
  if (by == *term || !is_by_word(run, std::string(by.text())) || !names_doers(run, by)) return false;
  // In the singular, "by the number of products" names what to order by.
  if (term->tag_() != "NNS" && term->tag_() != "NNPS") return false;
  const std::optional<langpipe::Token> next = term->nbor(1);
  if (next && !next->is_punct()) {
    if (next->pos_() == "ADP") return !is_by_word(run, std::string(next->text()));
    return is_word_of_class(run.locale, WordClass::Relative, ascii_lower(std::string(next->text())));
  }
  // The term ends its sub-sentence: the reader may have cut the relative
  // clause that narrows it into the next one ("... by the rafts | that are
  // based in Sabie").
  const std::size_t row = run.schema_sub_sentence_row + 1;
  if (row >= run.sub_sentences.size()) return false;
  const auto& subjects = run.sub_sentences[row].subjects;
  return subjects && !subjects->empty() &&
         is_word_of_class(run.locale, WordClass::Relative, ascii_lower(subjects->front()));
}

// The participle written with an object term whose "by" leads its doer
// ("cars carried by the vessels"), in lower case; empty when the term has
// none, or when that verb itself orders or groups ("sorted by").
std::string passive_verb_of_term(const ConversionRun& run, std::size_t seq) {
  const langpipe::Token* term = object_token_at(*run.SVO_sub_sentence, seq);
  if (!term) return {};
  for (const langpipe::Token& verb : term->children()) {
    if (verb.tag_() != "VBN" || orders_or_groups(run, verb)) continue;
    for (const langpipe::Token& by : verb.children())
      if (by.dep_() == "agent" && is_by_word(run, std::string(by.text())) && names_doers(run, by))
        return ascii_lower(std::string(verb.text()));
  }
  return {};
}

// An object term written after "by" alone ("the top 5 products by unit
// price"): with a limit word in the sentence it orders in that word's
// direction; with an aggregate it breaks the aggregate down; otherwise it
// orders the list.
HandedBackTerm by_term_request(const ConversionRun& run, const std::string& term, bool aggregates) {
  if (const std::optional<std::string> limit_word = leading_limit_word(run))
    return {term, TermRequest::Order, {*limit_word}};
  return {term, aggregates ? TermRequest::Group : TermRequest::Order, {}};
}

// "the tenant with the highest monthly rent", "which tenant pays the
// highest monthly rent?": the limit word written with the attribute also
// limits the records it belongs to (the object before it, else the
// sub-sentence's subject) to the top one, or to a number written alone with
// them, unless they carry a limit word. Records named in the plural with no
// number ("the customers with the highest credit limit") are only ordered,
// unless a question word asks which of them reach the top ("which customers
// have the highest credit limit?").
// True when the records of a term are named in the plural and counted by no
// number among their groups: a superlative about them orders them only.
bool only_ordered(const std::vector<std::vector<std::string>>& groups, const svo_reader::SharedList<langpipe::Token>& tokens,
                  std::size_t seq) {
  for (const auto& group : groups)
    if (std::any_of(group.begin(), group.end(), [](const std::string& w) { return detail::is_numeric_word(w); }))
      return false;
  return tokens && tokens->size() > seq && ranks_several_records((*tokens)[seq]);
}

void limit_records_by_their_attribute(ConversionRun& run, std::size_t attribute_seq, const std::string& limit_word) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  const bool object = attribute_seq > 0;
  const auto& entries = object ? record.object_modifiers : record.subject_modifiers;
  const std::size_t seq = object ? attribute_seq - 1 : 0;
  if (!entries || entries->size() <= seq) return;
  auto& records_groups = (*entries)[seq];
  for (const auto& group : records_groups)
    if (std::find(group.begin(), group.end(), limit_word) != group.end()) return;
  if (only_ordered(records_groups, object ? record.object_tokens : record.subject_tokens, seq)) return;
  if (object) {
    records_groups.push_back({limit_word});
    return;
  }
  // The subject is resolved by now: its element takes the limit word.
  for (const Element& e : *run.sentence_schema_subjects)
    if (const auto* subject = e.entity_type(); subject && subject->schema_entity_type_modifiers) {
      subject->schema_entity_type_modifiers->emplace_back(new_modifier_group({limit_word}));
      return;
    }
}

// True when the sub-sentence names the records its first object describes as
// its subject ("which customers ... have the highest credit limit?").
bool subject_owns_the_objects(const SVO_sub_sentence_class& record) {
  return record.subjects && !record.subjects->empty() && record.subject_modifiers &&
         !record.subject_modifiers->empty();
}

// The terms a request asks for: the words of the group from `what` on. When
// they begin a whole item of the group and the group lists several names
// joined by a conjunction that stands as an item of its own ("agrupadas por",
// "Nombre de la categoría", "y", "Descripción de la categoría"), each name is
// a term of the request; otherwise the words are one term.
bool only_function_words(const ConversionRun& run, const std::vector<std::string>& words, std::size_t from) {
  return std::all_of(words.begin() + static_cast<std::ptrdiff_t>(from), words.end(),
                     [&](const std::string& w) { return is_function_word(run.locale, w); });
}

std::vector<std::string> requested_terms(const ConversionRun& run, const std::vector<std::string>& items,
                                         const std::vector<std::string>& words, std::size_t what) {
  const std::vector<std::string> rest(words.begin() + static_cast<std::ptrdiff_t>(what), words.end());
  const std::vector<std::string> whole{join_words(rest, rest.size())};
  std::size_t at = 0, first_item = items.size();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (at == what) {
      first_item = i;
      break;
    }
    at += split_words(items[i]).size();
  }
  if (first_item == items.size()) return whole;
  std::vector<std::string> terms;
  std::vector<std::string> current;
  for (std::size_t i = first_item; i < items.size(); ++i) {
    if (exact_keyword(run, items[i], "conjunction_operand")) {
      if (current.empty()) return whole;
      terms.push_back(join_words(current, current.size()));
      current.clear();
      continue;
    }
    current.push_back(items[i]);
  }
  if (current.empty()) return whole;
  terms.push_back(join_words(current, current.size()));
  return terms;
}

// The direction word written right after a term of an order request
// ("ordenados por el Límite de crédito descendente"), or "": Spanish puts it
// after the label, where the parser hangs it on the request's verb, away from
// the term it qualifies.
std::string direction_written_after(const ConversionRun& run, const std::string& term) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.object_tokens || record.object_tokens->empty()) return "";
  const langpipe::DocData* doc = record.object_tokens->front().doc_data();
  if (!doc) return "";
  const std::vector<std::string> words = split_words(ascii_lower(term));
  const auto size = static_cast<int32_t>(doc->tokens.size());
  auto text_at = [&](int32_t k) { return ascii_lower(std::string(langpipe::Token(const_cast<langpipe::DocData*>(doc), k).text())); };
  for (int32_t at = 0; at + static_cast<int32_t>(words.size()) < size; ++at) {
    bool written = true;
    for (std::size_t k = 0; k < words.size() && written; ++k) written = text_at(at + static_cast<int32_t>(k)) == words[k];
    if (!written) continue;
    std::string phrase;
    for (int32_t next = at + static_cast<int32_t>(words.size()); next < size && next < at + static_cast<int32_t>(words.size()) + 4; ++next) {
      phrase += (phrase.empty() ? "" : " ") + text_at(next);
      const auto found = identify_keywords(run.locale, phrase,
                                           {.match_probability_threshold = 100,
                                            .include_keyword_types = {"order_type"},
                                            .synonyms_df = run.synonyms_df});
      if ((found.keywords == "descending" || found.keywords == "ascending") && found.non_keywords.empty()) return phrase;
    }
  }
  return "";
}

// The direction words that open a term of an order request ("descending" of
// "the descending Salary": English writes the direction before the label, and
// the reader leaves it in the term), and the term without them; no words when
// the term opens with none, or is nothing but them.
std::pair<std::string, std::string> direction_written_before(const ConversionRun& run, const std::string& term) {
  const std::vector<std::string> words = split_words(term);
  std::string phrase;
  for (std::size_t n = 1; n < words.size() && n <= 3; ++n) {
    phrase += (phrase.empty() ? "" : " ") + words[n - 1];
    const auto found = identify_keywords(run.locale, ascii_lower(phrase),
                                         {.match_probability_threshold = 100,
                                          .include_keyword_types = {"order_type"},
                                          .synonyms_df = run.synonyms_df});
    if ((found.keywords == "descending" || found.keywords == "ascending") && found.non_keywords.empty())
      return {phrase, join_words(std::vector<std::string>(words.begin() + static_cast<std::ptrdiff_t>(n), words.end()),
                                 words.size() - n)};
  }
  return {"", term};
}

bool is_direction_word(const ConversionRun& run, const std::string& text) {
  const auto found = identify_keywords(run.locale, ascii_lower(text),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"order_type"},
                                        .synonyms_df = run.synonyms_df});
  return (found.keywords == "descending" || found.keywords == "ascending") && found.non_keywords.empty();
}

bool only_direction_words(const ConversionRun& run, const std::vector<std::string>& items) {
  return !items.empty() &&
         std::all_of(items.begin(), items.end(), [&](const std::string& item) { return is_direction_word(run, item); });
}

// The names a group continues an order request's list with: in "ordenados por
// la Duración descendente y el Precio descendente" the parser may
// leave the first name's direction, the conjunction and the next name a group
// of their own ([descendente, y, Precio]), one such group after the
// other, the last direction alone ([descendente]). Nothing when the group
// holds other words than directions, conjunctions and the names between them.
std::vector<std::string> names_continuing_an_order(const ConversionRun& run, const std::vector<std::string>& items) {
  std::size_t i = 0;
  while (i < items.size() && is_direction_word(run, items[i])) ++i;
  std::vector<std::string> names;
  while (i < items.size()) {
    if (!exact_keyword(run, items[i], "conjunction_operand") || i + 1 >= items.size()) return {};
    if (is_direction_word(run, items[i + 1]) || exact_keyword(run, items[i + 1], "conjunction_operand")) return {};
    names.push_back(items[i + 1]);
    i += 2;
    while (i < items.size() && is_direction_word(run, items[i])) ++i;
  }
  return names;
}

// "order by the descending Salary", "ordered by the ascending Quantity": a
// term that opens with a direction asks to order by what the rest of it
// names, that way. The direction leaves the term (the rest alone is matched,
// never a near name of the whole) and goes with the order request as its
// modifier; a term of another request keeps its words.
void hand_back_directions_opening_terms(const ConversionRun& run, std::vector<HandedBackTerm>& handed_back) {
  auto& objects = *run.SVO_sub_sentence->objects;
  for (std::string& term : objects) {
    const auto [direction, rest] = direction_written_before(run, term);
    if (direction.empty()) continue;
    const auto request = std::find_if(handed_back.begin(), handed_back.end(),
                                      [&](const HandedBackTerm& t) { return t.term == term; });
    if (request != handed_back.end() && request->request != TermRequest::Order) continue;
    if (request != handed_back.end()) {
      request->term = rest;
      request->modifier_words.push_back(direction);
    } else {
      handed_back.push_back({rest, TermRequest::Order, {direction}});
    }
    term = rest;
  }
}

// The words of a phrase taken out of the object modifier groups they were
// left in (the first group that holds them all, in a row).
void take_out_of_object_modifiers(SVO_sub_sentence_class& record, const std::string& phrase) {
  const std::vector<std::string> words = split_words(phrase);
  if (!record.object_modifiers || words.empty()) return;
  for (auto& groups : *record.object_modifiers)
    for (auto g = groups.begin(); g != groups.end(); ++g) {
      std::vector<std::string> lowered;
      for (const auto& w : *g) lowered.push_back(ascii_lower(w));
      const auto found = std::search(lowered.begin(), lowered.end(), words.begin(), words.end());
      if (found == lowered.end()) continue;
      const auto first = g->begin() + (found - lowered.begin());
      g->erase(first, first + static_cast<std::ptrdiff_t>(words.size()));
      if (g->empty()) groups.erase(g);
      return;
    }
}

// The first object term after `seq` that is no pronoun ("them" of "sort
// them by weight" stands for the records listed before).
std::optional<std::string> later_term_to_order_by(const ConversionRun& run, const SVO_sub_sentence_class& record,
                                                  std::size_t seq) {
  for (std::size_t k = seq + 1; k < record.objects->size(); ++k) {
    if (is_word_of_class(run.locale, WordClass::RecordPointer, ascii_lower((*record.objects)[k]))) continue;
    return (*record.objects)[k];
  }
  return std::nullopt;
}

// "list the employees ordered by salary", "the average salary of the
// employees per job title", "the 10 customers with the highest credit limit":
// the reader leaves the order or group request as one modifier group of the
// object (or leaves "by" alone as the modifier of the term it leads). The words that name what to order or group by are handed back as
// an object term of their own; the words before the request stay a modifier
// group of the object (they may name whose attribute it is). The terms handed
// back are returned, so that their elements become order or group elements
// once resolved.
std::vector<HandedBackTerm> split_requests_from_object_modifiers(ConversionRun& run) {
  std::vector<HandedBackTerm> handed_back;
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.objects || !record.object_modifiers) return handed_back;
  const bool aggregates = sub_sentence_aggregates(run) || draws_or_summarises(run);
  const std::size_t terms = std::min(record.objects->size(), record.object_modifiers->size());
  for (std::size_t seq = 0; seq < terms; ++seq) {
    auto& groups = (*record.object_modifiers)[seq];
    for (std::size_t g = 0; g < groups.size(); ++g) {
      const std::vector<std::string> words = split_words(join_words(groups[g], groups[g].size()));
      if (is_by_alone(run, words) && leads_narrowed_doers(run, seq)) {
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
        --g;
        continue;
      }
      if (is_by_alone(run, words) && !leads_the_doer_of_a_passive(run, seq)) {
        handed_back.push_back(by_term_request(run, (*record.objects)[seq], aggregates));
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
        --g;
        continue;
      }
      if ((seq > 0 || subject_owns_the_objects(record)) && words.size() == 1 &&
          exact_keyword(run, words.front(), "limit_operand")) {
        limit_records_by_their_attribute(run, seq, words.front());
        handed_back.push_back({(*record.objects)[seq], TermRequest::Order, {}});
        continue;
      }
      const std::optional<RequestSpan> span = request_in_words(run, words, aggregates, passive_verb_of_term(run, seq));
      // "for each warehouse, how many parcels are there": the parser may hang
      // the place word on the group phrase; the group asks for its own term.
      if (span && span->request == TermRequest::Group && span->what < words.size() &&
          std::all_of(words.begin() + static_cast<std::ptrdiff_t>(span->what), words.end(),
                      [](const std::string& w) { return is_place_pointer(w); })) {
        groups[g].assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(span->what));
        continue;
      }
      // "ordered by" left as a group of its own: the next group names what
      // to order by ("ordered by" + "last name").
      if (span && span->what >= words.size() && span->request == TermRequest::Order && g + 1 < groups.size() &&
          span->at == 0) {
        const std::string term = join_words(groups[g + 1], groups[g + 1].size());
        record.objects->push_back(term);
        handed_back.push_back({term, TermRequest::Order, {}});
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g), groups.begin() + static_cast<std::ptrdiff_t>(g + 2));
        --g;
        continue;
      }
      // "list the part names and sort them by weight": the request closes
      // the term's groups and what it orders by is a later object term.
      if (span && span->what >= words.size() && span->request == TermRequest::Order && span->at == 0 &&
          g + 1 == groups.size()) {
        if (const std::optional<std::string> later = later_term_to_order_by(run, record, seq)) {
          handed_back.push_back({*later, TermRequest::Order, {}});
          groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
          --g;
          continue;
        }
      }
      // "for each venue, how many fixtures are held there": a pro-form after
      // the request ("there") names no term to group by; the request stays
      // with the term it is written with.
      if (span && span->what < words.size() && only_function_words(run, words, span->what)) {
        groups[g].assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(span->what));
        continue;
      }
      if (!span || span->what >= words.size()) continue;
      std::vector<std::string> requested = requested_terms(run, groups[g], words, span->what);
      while (span->request == TermRequest::Order && g + 1 < groups.size()) {
        const auto more = names_continuing_an_order(run, groups[g + 1]);
        if (more.empty() && !only_direction_words(run, groups[g + 1])) break;
        requested.insert(requested.end(), more.begin(), more.end());
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g + 1));
      }
      for (const std::string& term : requested) {
        record.objects->push_back(term);
        std::vector<std::string> modifier_words = span->modifier_words;
        if (span->request == TermRequest::Order)
          if (const std::string direction = direction_written_after(run, term); !direction.empty()) {
            modifier_words.push_back(direction);
            take_out_of_object_modifiers(record, direction);
          }
        handed_back.push_back({term, span->request, modifier_words});
      }
      std::vector<std::string> before(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(span->at));
      // "the customers with the highest credit limit": a limit word left
      // alone with records named in the plural orders them only.
      if (!span->modifier_words.empty() && before == span->modifier_words &&
          only_ordered(groups, record.object_tokens, seq))
        before.clear();
      if (before.empty()) {
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
        --g;
      } else {
        groups[g] = std::move(before);
      }
    }
  }
  hand_back_directions_opening_terms(run, handed_back);
  if (!handed_back.empty()) run.SVO_sub_sentence_view = sro_query_builder::to_svo_sub_sentence_ref(record);
  return handed_back;
}

// "count the orders": the verb itself is the aggregate word. It qualifies the
// element of the sub-sentence's first object term, as the same word in front
// of it would ("number of orders"); later objects ("... per customer") are
// left to the grouping rules. An entity-type term comes back from the
// resolver as nothing, so its element is the object it appended.
void hand_aggregate_verb_to_first_object(ConversionRun& run, std::size_t objects_before) {
  if (run.object_element_seq != 0) return;
  if (!exact_keyword(run, run.verb_name, "attribute_aggregate_modifier")) return;
  // "sum up": a verb with its particle that is an action word names no aggregate.
  if (split_words(run.verb_name).size() > 1 && exact_keyword(run, run.verb_name, "action_to_execute")) return;
  std::optional<Element> target = run.schema_object_added;
  if (!target && run.sentence_schema_objects->size() > objects_before) target = run.sentence_schema_objects->back();
  if (!target || (!target->attribute() && !is_entity_type_element(*target))) return;
  ModifierListPtr modifiers = modifiers_of(*target);
  if (!modifiers) return;
  const std::vector<std::string> words = split_words(ascii_lower(run.verb_name));
  for (const ModifierItem& item : *modifiers)
    if (item.is_group() && modifier_words(item.group()) == words) return;
  modifiers->emplace_back(new_modifier_group(words));
}

// Sizes of the sentence's element lists before an object term is resolved.
struct ListSizes {
  std::size_t objects = 0;
  std::size_t attributes = 0;
};

ListSizes list_sizes(const ConversionRun& run) {
  return {run.sentence_schema_objects->size(),
          run.sentence_schema_attributes ? run.sentence_schema_attributes->size() : 0};
}

// The element an object term resolved to: an attribute it appended (the
// resolver then hands back the attribute's entity type), else what the
// resolver handed back, else the entity type it appended (an entity-type term
// comes back as nothing).
std::optional<Element> element_of_current_term(const ConversionRun& run, const ListSizes& before) {
  std::optional<Element> target;
  if (run.sentence_schema_attributes && run.sentence_schema_attributes->size() > before.attributes)
    target = run.sentence_schema_attributes->back();
  if (!target) target = run.schema_object_added;
  if (!target && run.sentence_schema_objects->size() > before.objects) target = run.sentence_schema_objects->back();
  if (!target || (!target->attribute() && !is_entity_type_element(*target))) return std::nullopt;
  return target;
}

bool modifiers_ask_for_a_group(const ConversionRun& run, std::size_t seq) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.object_modifiers || seq >= record.object_modifiers->size()) return false;
  for (const auto& group : (*record.object_modifiers)[seq])
    if (exact_keyword(run, join_words(group, group.size()), "group_type")) return true;
  return false;
}

// "the teams and their number of players": the reading groups a summary by
// the records its possessive points back to, as "each" would.
bool a_possessive_groups_by(const ConversionRun& run, std::size_t seq) {
  const auto& tokens = run.SVO_sub_sentence->object_tokens;
  if (!tokens || seq >= tokens->size()) return false;
  const auto at = static_cast<std::size_t>((*tokens)[seq].i());
  const auto kept_reading = sentence_reading(run.state);
  const reading::AskReading& read = *kept_reading;
  for (const reading::Demand* d : read.of_kind(reading::Construct::Group))
    if (d->words.first < read.words.size() && read.words[d->words.first].possessive &&
        std::any_of(d->of.begin(), d->of.end(), [&](const reading::Span& s) { return s.holds(at); }))
      return true;
  return false;
}

// "count the customers per city": a group-type word written with an object
// term ("per", "for each", "grouped by") groups the result by that term's
// element, as a group verb would. Only terms the sentence listed count, not
// those appended while the sub-sentence was handled.
void group_by_object_with_group_modifier(ConversionRun& run, const ListSizes& before, const std::string& term,
                                         std::size_t terms_before) {
  auto& groups = *run.state.sentence_schema_groups;
  if (run.group_waits_for_term == run.object_element_seq) {
    std::optional<Element> target = element_of_current_term(run, before);
    if (!target) target = run.group_of_the_first_words;
    run.group_waits_for_term.reset();
    run.group_of_the_first_words.reset();
    if (target && !contains_equal(groups, *target)) groups.push_back(*target);
    return;
  }
  if (run.object_element_seq >= run.original_sub_sentence_object_count) return;
  if (!modifiers_ask_for_a_group(run, run.object_element_seq) && !a_possessive_groups_by(run, run.object_element_seq))
    return;
  const std::optional<Element> target = element_of_current_term(run, before);
  if (!target) return;
  // "for each plant family": the term's first words named the plants and
  // its last ones were left for a term of their own; the last word of a
  // compound says what each group is (a family), the first ones only whose
  // it is.
  const std::vector<std::string>& terms = *run.SVO_sub_sentence->objects;
  if (terms.size() == terms_before + 1 && !run.group_waits_for_term &&
      terms[run.object_element_seq] + " " + terms.back() == term) {
    run.group_waits_for_term = terms_before;
    run.group_of_the_first_words = target;
    return;
  }
  if (!contains_equal(groups, *target)) groups.push_back(*target);
}

// A group left waiting for a term that was never read as one.
void group_by_the_first_words_left(ConversionRun& run) {
  if (!run.group_waits_for_term) return;
  auto& groups = *run.state.sentence_schema_groups;
  if (run.group_of_the_first_words && !contains_equal(groups, *run.group_of_the_first_words))
    groups.push_back(*run.group_of_the_first_words);
  run.group_waits_for_term.reset();
  run.group_of_the_first_words.reset();
}

bool asks_to_group_by(const std::vector<HandedBackTerm>& handed_back, const std::string& term) {
  return std::any_of(handed_back.begin(), handed_back.end(),
                     [&](const HandedBackTerm& t) { return t.term == term && t.request == TermRequest::Group; });
}

// A term of an order or group request (handed back from a modifier group, or
// led by "by") orders or groups the result by its element, which takes the
// request's modifier words as well.
void apply_handed_back_request(ConversionRun& run, const std::vector<HandedBackTerm>& handed_back,
                               const ListSizes& before) {
  const auto found = std::find_if(handed_back.begin(), handed_back.end(),
                                  [&](const HandedBackTerm& t) { return t.term == run.object_element_name; });
  if (found == handed_back.end()) return;
  const std::optional<Element> target = element_of_current_term(run, before);
  if (!target) return;
  if (!found->modifier_words.empty())
    if (ModifierListPtr modifiers = modifiers_of(*target)) modifiers->emplace_back(new_modifier_group(found->modifier_words));
  auto& list = found->request == TermRequest::Order ? *run.state.sentence_schema_orders : *run.state.sentence_schema_groups;
  if (!contains_equal(list, *target)) list.push_back(*target);
}

// "listed in descending order by badge code", "the cities, without
// repeats": the parse may list the word of ordering, or of each row once,
// among the objects; the reading reads it as the ask's order of the rows or
// its distinct rows, and it names no table ("order" of an orders table).
bool is_the_word_of_the_asked_order(const ConversionRun& run, std::size_t seq) {
  const auto& tokens = run.SVO_sub_sentence->object_tokens;
  if (!tokens || seq >= tokens->size() || split_words(run.object_element_name).size() != 1) return false;
  const auto at = static_cast<std::size_t>((*tokens)[seq].i());
  const auto kept_reading = sentence_reading(run.state);
  const reading::AskReading& read = *kept_reading;
  if (at >= read.words.size() || !read.construct_word[at] || read.words[at].lower != ascii_lower(run.object_element_name))
    return false;
  for (const reading::Construct construct : {reading::Construct::Order, reading::Construct::Distinct}) {
    const std::vector<const reading::Demand*> demands = read.of_kind(construct);
    if (std::any_of(demands.begin(), demands.end(), [&](const reading::Demand* d) { return d->words.holds(at); }))
      return true;
  }
  return false;
}

}  // namespace

void resolve_object_terms(ConversionRun& run) {
  run.last_schema_object_added.reset();
  auto& objects_ref = run.SVO_sub_sentence->objects;
  if (!objects_ref) return;
  split_comparisons_from_object_modifiers(run);
  split_entity_names_from_object_modifiers(run);
  const std::vector<HandedBackTerm> handed_back = split_requests_from_object_modifiers(run);
  run.terms_ordered_by.clear();
  run.group_waits_for_term.reset();
  run.group_of_the_first_words.reset();
  for (const HandedBackTerm& t : handed_back)
    if (t.request == TermRequest::Order) run.terms_ordered_by.push_back(t.term);
  for (std::size_t seq = 0; seq < objects_ref->size(); ++seq) {
    run.object_element_seq = seq;
    run.object_element_name = (*objects_ref)[seq];
    const std::string term = run.object_element_name;
    if (run.schema_subject_added && run.schema_subject_added->subject())
      run.schema_subject_name = run.schema_subject_added->subject()->schema_entity_type_name;
    if (hand_pronoun_modifiers_to_antecedent(run, term)) continue;
    if (is_the_word_of_the_asked_order(run, seq)) continue;

    if (run.sentence_action_to_execute == "perform" && run.schema_sub_sentence_row == 0) {
      ModifierListPtr group = new_modifier_group(split_words(term));
      for (const Element& element : *run.sentence_schema_objects)
        if (ModifierListPtr modifiers = modifiers_of(element)) modifiers->emplace_back(group);
      run.schema_object_added.reset();
      record_order_group_and_aggregate_requests(run, false);
      continue;
    }

    if (take_period_object_term(run, term)) continue;
    if (take_period_grouping_term(run, term, asks_to_group_by(handed_back, term))) continue;
    run.object_term_resolved = false;
    run.term_named_entity_type = false;
    const std::size_t objects_before = run.sentence_schema_objects->size();
    const std::size_t terms_before = objects_ref->size();
    const ListSizes before = list_sizes(run);
    const bool several_words = split_words(term).size() >= 2;
    // A Spanish compound name first ("tipos de pago"); then string matching,
    // the semantic tier only when it found nothing.
    if (auto found = resolve_compound_name(run, "Object", seq, term)) {
      run.object_element_name = (*objects_ref)[seq];
      run.schema_object_added = run.last_schema_object_added = found;
      run.object_term_resolved = true;
    } else {
      for (bool semantic_pass : several_words ? std::vector<bool>{false, true} : std::vector<bool>{true})
        if (run_object_pass(run, term, semantic_pass)) break;
    }
    hand_aggregate_verb_to_first_object(run, objects_before);
    group_by_object_with_group_modifier(run, before, term, terms_before);
    apply_handed_back_request(run, handed_back, before);
    record_order_group_and_aggregate_requests(run, true);
  }
  group_by_the_first_words_left(run);
}

}  // namespace zembrota::sro_query_builder::conversion_detail
