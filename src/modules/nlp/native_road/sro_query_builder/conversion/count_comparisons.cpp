// Counts of related records compared with a number: "the carriers that have
// at least 10 flights", "the brewers with more than 3 beers", "los clientes
// con más de 2 pedidos", "the home towns two nurses or more share".
// The records the ask lists are grouped, the related records are counted per
// group, and only the groups whose count compares as written are kept.
//
// The comparison is read from the words written before the counted noun (and
// "or more" after its number); the counted records keep a group of the
// count's aggregate word and a group of the comparison's vocabulary terms
// with the number ("larger", "equal", "10"), which the composer writes as a
// condition on the groups.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

// A count compared: the vocabulary terms of the comparison and the number.
struct CountComparison {
  std::vector<std::string> terms;  // "larger", "equal"
  std::string number;              // digits
  std::vector<std::string> words;  // the words of the ask it was read from, lower case
};

// A number written in digits or, up to twenty, in words: a numeral of the
// locale's construct file, or a word a count is compared with that no
// numeral row holds ("más de un pedido").
std::optional<std::string> number_of(const std::string& word, const std::string& locale) {
  if (!word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); }))
    return word;
  if (const std::string* numeral = reading::construct_file_value(locale, reading::Construct::Numeral, word)) {
    const long long number = std::atoll(numeral->c_str());
    if (number >= 1 && number <= 20) return std::to_string(number);
  }
  if (const std::string* counted = reading::construct_file_value(locale, reading::Construct::CountedNumeral, word))
    return *counted;
  return std::nullopt;
}

struct Phrase {
  std::vector<std::string> words;
  std::vector<std::string> terms;
};

// The vocabulary terms a count's comparison is written with for the
// composer; none for an operator a count is not compared by here.
std::optional<std::vector<std::string>> terms_of(reading::CompareOp op) {
  switch (op) {
    case reading::CompareOp::Gt: return std::vector<std::string>{"larger"};
    case reading::CompareOp::Ge: return std::vector<std::string>{"larger", "equal"};
    case reading::CompareOp::Lt: return std::vector<std::string>{"smaller"};
    case reading::CompareOp::Le: return std::vector<std::string>{"smaller", "equal"};
    case reading::CompareOp::Eq: return std::vector<std::string>{"equal"};
    case reading::CompareOp::Ne:
    case reading::CompareOp::Between: return std::nullopt;
  }
  return std::nullopt;
}

// A comparative that measures something of its own ("older", "longer"):
// one with a phrase of its own before "than" that is no grading adjective.
bool measures_of_its_own(const reading::Vocabulary& vocabulary, const std::string& word) {
  if (vocabulary.is(reading::Construct::Extent, word)) return false;
  for (const reading::VocabularyRow& row : vocabulary.rows())
    if (row.construct == reading::Construct::Comparison && row.words.size() == 2 && row.words.front() == word &&
        vocabulary.is(reading::Construct::Than, row.words.back()))
      return true;
  return false;
}

// Whether a comparison phrase can compare a count: it places no value in
// time ("after", "antes de") and measures nothing of its own ("older than").
bool compares_a_count(const reading::Vocabulary& vocabulary, const std::vector<std::string>& words) {
  return std::none_of(words.begin(), words.end(), [&](const std::string& w) {
    return vocabulary.is(reading::Construct::Moment, w) || measures_of_its_own(vocabulary, w);
  });
}

// The comparison phrases of a language's vocabulary that compare a count:
// those written before its number and those written right after it ("two or
// more"), each longest first.
struct CountPhrases {
  std::vector<Phrase> before, after;
};

CountPhrases count_phrases_of(const reading::Vocabulary& vocabulary) {
  CountPhrases out;
  for (const reading::VocabularyRow& row : vocabulary.rows()) {
    const bool after = row.construct == reading::Construct::ComparisonAfter;
    if (!after && row.construct != reading::Construct::Comparison) continue;
    const auto op = reading::compare_value(row);
    const auto terms = op ? terms_of(*op) : std::nullopt;
    if (!terms || !compares_a_count(vocabulary, row.words)) continue;
    (after ? out.after : out.before).push_back({row.words, *terms});
  }
  for (std::vector<Phrase>* phrases : {&out.before, &out.after})
    std::stable_sort(phrases->begin(), phrases->end(),
                     [](const Phrase& a, const Phrase& b) { return a.words.size() > b.words.size(); });
  return out;
}

const CountPhrases& count_phrases(const std::string& locale) {
  return reading::built_from_vocabulary<count_phrases_of>(locale);
}

// "two or more", "dos o más": the comparison written right after the number.
std::optional<Phrase> phrase_after(const std::vector<std::string>& words, std::size_t number_at,
                                   const std::string& locale) {
  for (const Phrase& phrase : count_phrases(locale).after)
    if (number_at + phrase.words.size() < words.size() &&
        std::equal(phrase.words.begin(), phrase.words.end(),
                   words.begin() + static_cast<std::ptrdiff_t>(number_at + 1)))
      return phrase;
  return std::nullopt;
}

bool ends_with(const std::vector<std::string>& words, std::size_t end, const std::vector<std::string>& phrase) {
  if (phrase.size() > end) return false;
  return std::equal(phrase.begin(), phrase.end(), words.begin() + static_cast<std::ptrdiff_t>(end - phrase.size()));
}

bool qualifies_a_noun(const langpipe::Token& t) { return t.pos_() == "ADJ" || t.pos_() == "NOUN" || t.pos_() == "PROPN"; }

// The count comparison written before the token of the counted noun: a
// number, then perhaps "or more" and words that qualify the noun ("at least
// 3 car manufacturers", "two or more people"), and the comparison around the
// number.
std::optional<CountComparison> count_comparison_before(const langpipe::Token& noun, const std::string& locale) {
  // The tokens before the noun, nearest last (a few words say it).
  std::vector<langpipe::Token> before;
  for (int offset = 8; offset > 0; --offset)
    if (auto t = noun.nbor(-offset)) before.push_back(*t);
  const std::size_t noun_at = before.size();
  std::vector<std::string> words;
  for (const langpipe::Token& t : before) words.push_back(ascii_lower(t.text()));
  for (std::size_t number_at = noun_at; number_at-- > 0 && number_at + 6 > noun_at;) {
    const auto number = number_of(words[number_at], locale);
    if (!number) continue;
    std::size_t qualifying_from = number_at + 1;
    const auto after = phrase_after(words, number_at, locale);
    if (after) qualifying_from += after->words.size();
    for (std::size_t k = qualifying_from; k < noun_at; ++k)
      if (!qualifies_a_noun(before[k])) return std::nullopt;
    std::optional<Phrase> phrase = after;
    if (!phrase)
      for (const Phrase& before : count_phrases(locale).before)
        if (ends_with(words, number_at, before.words)) {
          phrase = before;
          break;
        }
    if (!phrase) return std::nullopt;
    std::vector<std::string> read = phrase->words;
    read.push_back(words[number_at]);
    return CountComparison{phrase->terms, *number, read};
  }
  return std::nullopt;
}

bool is_plural_noun(const langpipe::Token& t) {
  const auto number = t.morph().get("Number");
  return (t.pos_() == "NOUN" || t.pos_() == "PROPN") && std::find(number.begin(), number.end(), "Plur") != number.end();
}

// The token of the sub-sentence's terms that writes the term's last word,
// or its lemma (a term found through a link table is named by its lemma:
// "workshop" of "booked at least two workshops").
std::optional<langpipe::Token> token_of(const SVO_sub_sentence_class& record, const std::string& svo_name) {
  const std::vector<std::string> words = split_words(ascii_lower(svo_name));
  if (words.empty()) return std::nullopt;
  for (const bool by_lemma : {false, true})
    for (const auto* tokens : {&record.subject_tokens, &record.object_tokens})
      if (*tokens)
        for (const langpipe::Token& token : **tokens)
          if (ascii_lower(by_lemma ? token.lemma_() : token.text()) == words.back()) return token;
  return std::nullopt;
}

// The records or the attribute the ask lists beside the counted records: the
// first other entity type of the sentence, else an attribute of the counted
// records ("the home towns two nurses or more share").
std::optional<Element> grouped_records(const ConversionRun& run, const std::string& counted) {
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); r && r->schema_entity_type_name != " " && r->schema_entity_type_name != counted)
        return e;
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* a = e.attribute(); a && a->schema_attribute_subject_name == counted) return e;
  return std::nullopt;
}

// The counted records' groups without the words the comparison was read from.
void drop_comparison_words(ModifierList& groups, const CountComparison& comparison) {
  for (ModifierItem& item : groups) {
    if (!item.is_group()) continue;
    std::vector<std::string> words = modifier_words(item.group());
    std::erase_if(words, [&](const std::string& w) {
      return std::find(comparison.words.begin(), comparison.words.end(), ascii_lower(w)) != comparison.words.end();
    });
    item = new_modifier_group(words);
  }
  std::erase_if(groups, [](const ModifierItem& item) { return item.is_group() && modifier_words(item.group()).empty(); });
}

// A comparison of the count of the records the noun names: the noun is
// plural unless its number is one ("more than one pet").
std::optional<CountComparison> counted_by(const langpipe::Token& noun, const std::string& locale) {
  const auto comparison = count_comparison_before(noun, locale);
  if (!comparison || (!is_plural_noun(noun) && comparison->number != "1")) return std::nullopt;
  return comparison;
}

// "for each pier with at least 3 berths, how many berths are free": the
// counted noun written again, with the comparison before it there.
std::optional<CountComparison> counted_where_written_again(const langpipe::Token& noun, const std::string& locale) {
  for (const langpipe::Token& other : noun.sent().tokens())
    if (!(other == noun) && ascii_lower(other.text()) == ascii_lower(noun.text()))
      if (auto comparison = counted_by(other, locale)) return comparison;
  return std::nullopt;
}

// The comparison's words and the counted noun out of every term's groups.
void drop_comparison_words_everywhere(ConversionRun& run, const CountComparison& comparison, const std::string& noun) {
  CountComparison read = comparison;
  read.words.push_back(ascii_lower(noun));
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects,
                                     run.sentence_schema_attributes})
    for (Element& e : *list) {
      if (auto* r = e.entity_type(); r && r->schema_entity_type_modifiers)
        drop_comparison_words(*r->schema_entity_type_modifiers, read);
      if (auto* a = e.attribute(); a && a->schema_attribute_modifiers) drop_comparison_words(*a->schema_attribute_modifiers, read);
    }
}

// The counted records keep the count and its condition; the listed ones are
// grouped.
void count_and_compare(ConversionRun& run, schema_entity_type_class& counted, const Element& grouped,
                       const CountComparison& comparison) {
  const std::string count = first_synonym_of_term(run.synonyms_df, "attribute_aggregate_modifier", "count");
  counted.schema_entity_type_modifiers->emplace_back(new_modifier_group({count}));
  std::vector<std::string> condition = comparison.terms;
  condition.push_back(comparison.number);
  counted.schema_entity_type_modifiers->emplace_back(new_modifier_group(condition));
  if (!contains_equal(*run.state.sentence_schema_groups, grouped)) run.state.sentence_schema_groups->push_back(grouped);
  // The comparison's vocabulary terms are the conversion's own words.
  run.state.words_read_as_superlatives.insert(comparison.words.begin(), comparison.words.end());
  run.state.words_read_as_superlatives.insert(comparison.terms.begin(), comparison.terms.end());
  run.state.words_read_as_superlatives.insert(count);
  detail::log_lines(1, {"", detail::line({"Counts", counted.schema_entity_type_name, "per", grouped.str(), "compared:",
                                          detail::join(condition, " ")}),
                        ""});
}

// The first token of the sentence that writes `word` (a noun, when
// `noun`); none when no token does.
std::optional<langpipe::Token> token_writing(const SVO_sub_sentence_class& record, const std::string& word, bool noun) {
  for (const auto* tokens : {&record.subject_tokens, &record.object_tokens, &record.verb_tokens})
    if (*tokens && !(*tokens)->empty())
      for (const langpipe::Token& token : (*tokens)->front().sent().tokens())
        if (ascii_lower(token.text()) == ascii_lower(word) &&
            (!noun || token.pos_() == "NOUN" || token.pos_() == "PROPN"))
          return token;
  return std::nullopt;
}

// What the term resolver may change of a run, kept to undo a resolution
// that is not used.
struct ResolvedLists {
  ElementList subjects, objects, relations, attributes, objects_to_start_with;
  long long relation_sequence = 0;
  bool term_named_entity_type = false;
};

ResolvedLists resolved_lists_of(const ConversionRun& run) {
  auto copy = [](const ElementListRef& list) { return list ? *list : ElementList{}; };
  return {copy(run.sentence_schema_subjects), copy(run.sentence_schema_objects),
          copy(run.sentence_schema_relations),  copy(run.sentence_schema_attributes),
          copy(run.sentence_schema_objects_to_start_with), run.schema_relation_sequence,
          run.term_named_entity_type};
}

void restore_resolved_lists(ConversionRun& run, const ResolvedLists& kept) {
  auto restore = [](ElementListRef& list, const ElementList& items) {
    if (!list) list = new_element_list();
    *list = items;
  };
  restore(run.sentence_schema_subjects, kept.subjects);
  restore(run.sentence_schema_objects, kept.objects);
  restore(run.sentence_schema_relations, kept.relations);
  restore(run.sentence_schema_attributes, kept.attributes);
  // The list the resolver starts from may be the sentence's object list
  // itself, or a list of its own.
  if (run.sentence_schema_objects_to_start_with != run.sentence_schema_objects)
    restore(run.sentence_schema_objects_to_start_with, kept.objects_to_start_with);
  run.schema_relation_sequence = kept.relation_sequence;
  run.term_named_entity_type = kept.term_named_entity_type;
}

// "the venues with more than one gig": the counted noun left among the
// listed records' groups resolves as an object of the sentence, related to
// them; its element, with the words it was read from out of the group.
// The nouns the groups hold, and those written right after the words of a
// group ("con más de 1 venta": the reader may keep "más de 1" alone).
std::vector<std::string> nouns_of_the_groups(const ConversionRun& run, const ModifierList& groups) {
  std::vector<std::string> nouns;
  for (const ModifierItem& item : groups)
    if (item.is_group())
      for (const std::string& word : modifier_words(item.group())) {
        nouns.push_back(word);
        if (const auto written = token_writing(*run.SVO_sub_sentence, word, false))
          if (const auto next = written->nbor(1)) nouns.emplace_back(next->text());
      }
  return nouns;
}

// The counted noun `word` of the groups resolved as an object of the
// sentence from `table`; when `kept` takes the entity type it resolved to,
// the count and its condition go to it, grouped per `listed`, and the words
// leave the groups. Otherwise the run is left as it was. `listed` is
// copied first: the resolver rebinds the lists.
bool count_the_noun(ConversionRun& run, const std::string& table, const std::string& word,
                    const CountComparison& comparison, ModifierList& groups, const Element& listed,
                    const std::function<bool(const std::string&)>& kept) {
  const Element grouped = listed;
  const ResolvedLists before = resolved_lists_of(run);
  resolve_phrase(run, table, word, "Object", run.object_element_seq, false);
  auto* counted = run.sentence_schema_objects->size() > before.objects.size()
                      ? run.sentence_schema_objects->back().entity_type()
                      : nullptr;
  if (!counted || !kept(counted->schema_entity_type_name)) {
    restore_resolved_lists(run, before);
    return false;
  }
  // The resolver hands the new object the groups of the term it came from:
  // the counted records have none of their own.
  counted->schema_entity_type_modifiers = new_modifier_list();
  CountComparison read = comparison;
  read.words.push_back(ascii_lower(word));
  drop_comparison_words(groups, read);
  count_and_compare(run, *counted, grouped, comparison);
  return true;
}

bool count_a_noun_of_the_groups(ConversionRun& run, Element& listed) {
  auto* records = listed.entity_type();
  if (!records || records->schema_entity_type_name == " " || !records->schema_entity_type_modifiers) return false;
  ModifierList& groups = *records->schema_entity_type_modifiers;
  const std::string name = records->schema_entity_type_name;
  for (const std::string& word : nouns_of_the_groups(run, groups)) {
    const auto noun = token_writing(*run.SVO_sub_sentence, word, true);
    if (!noun) continue;
    const auto comparison = counted_by(*noun, run.locale);
    if (!comparison) continue;
    return count_the_noun(run, name, word, *comparison, groups, listed,
                          [&](const std::string& counted) { return counted != name && counted != " "; });
  }
  return false;
}

// The last word of a table's name of several words, in its singulars: the
// noun its records are called by ("cards" of member_cards); none for a
// name of one word.
std::vector<std::string> head_noun_forms(const std::string& table) {
  const std::vector<std::string> words = schema_loader::name_words(table);
  if (words.size() < 2) return {};
  std::vector<std::string> forms = lexicon::folded_singular_forms(words.back());
  forms.push_back(lexicon::folded(words.back()));
  return forms;
}

// Whether the word, or one of its singulars, names the table: its name, the
// last noun of its name, or a synonym the vocabulary gives it.
bool names_the_table(const ConversionRun& run, const std::string& word, const std::string& table) {
  std::vector<std::string> forms = lexicon::folded_singular_forms(word);
  forms.push_back(lexicon::folded(word));
  const std::vector<std::string> head = head_noun_forms(table);
  return std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
    if (form == lexicon::folded(table)) return true;
    if (std::find(head.begin(), head.end(), form) != head.end()) return true;
    const std::string named = determine_schema_name_by_synonym(
        " ", form, {.include_keyword_types = {"entity_type"}, .synonyms_df = run.synonyms_df});
    return lexicon::folded(named) == lexicon::folded(table);
  });
}

// "the owners who are the lead agent of at least 3 deals" on deals.lead_agent
// referring to owners: the column refers to records the ask names itself, so
// the ask lists those records, not the column's values.
bool refers_to_records_the_ask_names(const ConversionRun& run, const schema_attribute_class& column) {
  const auto naming = sentence_schema_naming(run.state);
  if (!naming || !run.state.schema_relations) return false;
  const std::string table = naming->table_of(column.schema_attribute_subject_name);
  const std::string name = naming->column_of(column.schema_attribute_subject_name, column.schema_attribute_name);
  for (const TableLink& link : table_links(*run.state.schema_relations, *naming)) {
    if (!detail::lower_equals(link.from.table, detail::lower(table)) ||
        !detail::lower_equals(link.from.column, detail::lower(name)))
      continue;
    for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
      for (const Element& e : *list)
        if (const auto* r = e.entity_type(); r && r->schema_entity_type_name != " " && !detail::is_blank_name(r->svo_name) &&
                                             detail::lower_equals(naming->table_of(r->schema_entity_type_name),
                                                                  detail::lower(link.to.table)))
          return true;
  }
  return false;
}

// "the home ports with at least two sailors": the counted noun names the
// table of the column listed, whose values are the groups; each value is
// kept where its records' count compares as written. The words may hang on
// the column or on its table brought in for it.
bool count_the_records_of_a_listed_column(ConversionRun& run, Element& listed) {
  auto* attribute = listed.attribute();
  if (!attribute || refers_to_records_the_ask_names(run, *attribute)) return false;
  const std::string owner = attribute->schema_attribute_subject_name;
  std::vector<ModifierList*> holders;
  if (attribute->schema_attribute_modifiers) holders.push_back(attribute->schema_attribute_modifiers.get());
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (Element& e : *list)
      if (auto* r = e.entity_type(); r && r->schema_entity_type_name == owner && detail::is_blank_name(r->svo_name) &&
                                     r->schema_entity_type_modifiers)
        holders.push_back(r->schema_entity_type_modifiers.get());
  for (ModifierList* groups : holders)
    for (const std::string& word : nouns_of_the_groups(run, *groups)) {
      const auto noun = token_writing(*run.SVO_sub_sentence, word, true);
      if (!noun) continue;
      // A noun of the table's records, not of a column ("more than 2
      // credits", "over 800 words" compare a column's numbers).
      if (!names_the_table(run, word, owner)) continue;
      // The counted noun read as the column itself ("cranes" as crane_id)
      // groups nothing: each record would be a group of its own.
      if (lexicon::folded(word) == lexicon::folded(attribute->svo_name)) continue;
      const auto comparison = counted_by(*noun, run.locale);
      if (!comparison) continue;
      return count_the_noun(run, owner, word, *comparison, *groups, listed,
                            [&](const std::string& counted) { return counted == owner; });
    }
  return false;
}

// "the flags with at least 2 vessels" on a table dock_vessels: the counted
// noun read as a column of the listed column's own table (its key,
// vessel_no, compared with 2) names the table's records; the column is no
// column of the ask, and the records are counted per value of the listed
// one. The run is left as it was when they are not.
bool count_the_records_read_as_a_column(ConversionRun& run, const Element& listed) {
  const auto* attribute = listed.attribute();
  if (!attribute) return false;
  const std::string owner = attribute->schema_attribute_subject_name;
  ElementList& columns = *run.sentence_schema_attributes;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const auto* read_as = columns[i].attribute();
    if (!read_as || read_as->schema_attribute_subject_name != owner || !read_as->schema_attribute_modifiers ||
        read_as->schema_attribute_name == attribute->schema_attribute_name)
      continue;
    const std::vector<std::string> words = split_words(ascii_lower(read_as->svo_name));
    if (words.size() != 1 || !names_the_table(run, words.front(), owner)) continue;
    const auto noun = token_writing(*run.SVO_sub_sentence, words.front(), true);
    if (!noun) continue;
    const auto comparison = counted_by(*noun, run.locale);
    if (!comparison) continue;
    const ResolvedLists before = resolved_lists_of(run);
    ModifierList groups = *read_as->schema_attribute_modifiers;
    // The noun may have been read so in more than one clause of the ask.
    const std::string column = read_as->schema_attribute_name, svo_name = read_as->svo_name;
    std::erase_if(columns, [&](const Element& e) {
      const auto* a = e.attribute();
      return a && a->schema_attribute_subject_name == owner && a->schema_attribute_name == column &&
             a->svo_name == svo_name;
    });
    if (count_the_noun(run, owner, words.front(), *comparison, groups, listed,
                       [&](const std::string& counted) { return counted == owner; }))
      return true;
    restore_resolved_lists(run, before);
    return false;
  }
  return false;
}

// Whether the ask names the records themselves: their own term, or a noun
// of the sentence outside the column's words that names their table ("of
// weavers" read into the groups of "the given names").
bool records_named_apart_from_the_column(const ConversionRun& run, const schema_entity_type_class& records,
                                         const schema_attribute_class& column) {
  if (!detail::is_blank_name(records.svo_name)) return true;
  const std::vector<std::string> column_words = split_words(ascii_lower(column.svo_name));
  for (const auto* tokens : {&run.SVO_sub_sentence->subject_tokens, &run.SVO_sub_sentence->object_tokens,
                             &run.SVO_sub_sentence->verb_tokens})
    if (*tokens && !(*tokens)->empty()) {
      for (const langpipe::Token& token : (*tokens)->front().sent().tokens()) {
        if (token.pos_() != "NOUN" && token.pos_() != "PROPN") continue;
        const std::string word = ascii_lower(token.text());
        if (std::find(column_words.begin(), column_words.end(), word) != column_words.end()) continue;
        if (names_the_table(run, word, records.schema_entity_type_name)) return true;
      }
      return false;
    }
  return false;
}

// "the family names of weavers with at least 3 rugs": the comparison hangs
// on the column the ask lists, the noun it counts names other records, and
// the column's table is listed too ("of weavers"). Those records are the
// groups and the noun's records are counted per each of them.
bool count_a_noun_said_of_a_listed_column(ConversionRun& run, const Element& listed) {
  auto* attribute = listed.attribute();
  if (!attribute || !attribute->schema_attribute_modifiers) return false;
  const std::string owner = attribute->schema_attribute_subject_name;
  std::optional<Element> records;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); !records && r && r->schema_entity_type_name == owner) records = e;
  // A table brought in only for its column names no records of the ask: "the
  // glaze colour chosen by over 3 potters" groups the column's values.
  if (!records || !records_named_apart_from_the_column(run, *records->entity_type(), *attribute)) return false;
  ModifierList& groups = *attribute->schema_attribute_modifiers;
  for (const std::string& word : nouns_of_the_groups(run, groups)) {
    if (names_the_table(run, word, owner)) continue;
    const auto noun = token_writing(*run.SVO_sub_sentence, word, true);
    if (!noun) continue;
    const auto comparison = counted_by(*noun, run.locale);
    if (!comparison) continue;
    return count_the_noun(run, owner, word, *comparison, groups, *records,
                          [&](const std::string& counted) { return counted != owner && counted != " "; });
  }
  return false;
}

}  // namespace

void apply_count_comparisons(ConversionRun& run) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  // Every count the ask compares ("at least 2 branches and more than 3 trucks"),
  // each per the records grouped for the first.
  std::optional<Element> grouped;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (Element& e : *list) {
      auto* counted = e.entity_type();
      if (!counted || counted->schema_entity_type_name == " " || !counted->schema_entity_type_modifiers) continue;
      if (grouped && grouped->entity_type() &&
          grouped->entity_type()->schema_entity_type_name == counted->schema_entity_type_name)
        continue;
      const auto token = token_of(record, counted->svo_name);
      if (!token) continue;
      auto comparison = counted_by(*token, run.locale);
      const bool written_again = !comparison;
      if (written_again) comparison = counted_where_written_again(*token, run.locale);
      if (!comparison) continue;
      if (!grouped) grouped = grouped_records(run, counted->schema_entity_type_name);
      if (!grouped) continue;
      // The column grouped may hold the very word groups of the counted
      // records ("which inspection dates have at least 2 inspections": one
      // list for the table and its column): the count and its condition are
      // the records' own, and the column keeps no comparison of its values
      // with the count's number ("dates from the 2nd on").
      if (auto* column = grouped->attribute();
          column && column->schema_attribute_modifiers == counted->schema_entity_type_modifiers) {
        counted->schema_entity_type_modifiers = std::make_shared<ModifierList>(*counted->schema_entity_type_modifiers);
        drop_comparison_words(*column->schema_attribute_modifiers, *comparison);
      }
      drop_comparison_words(*counted->schema_entity_type_modifiers, *comparison);
      // The words written with the noun's other place are in the groups of
      // the term they were read with.
      if (written_again) drop_comparison_words_everywhere(run, *comparison, std::string(token->text()));
      count_and_compare(run, *counted, *grouped, *comparison);
    }
  if (grouped) return;
  // Only the records the sentence listed before this step: a noun tried and
  // not counted leaves nothing behind, and what it resolved to is no record
  // of the sentence to try in turn.
  ElementList listed_records = *run.sentence_schema_subjects;
  listed_records.insert(listed_records.end(), run.sentence_schema_objects->begin(),
                        run.sentence_schema_objects->end());
  for (Element& listed : listed_records)
    if (count_a_noun_of_the_groups(run, listed)) return;
  ElementList listed_columns = *run.sentence_schema_attributes;
  for (Element& listed : listed_columns)
    if (count_the_records_of_a_listed_column(run, listed)) return;
  for (const Element& listed : listed_columns)
    if (count_the_records_read_as_a_column(run, listed)) return;
  for (Element& listed : listed_columns)
    if (count_a_noun_said_of_a_listed_column(run, listed)) return;
}

}  // namespace zembrota::sro_query_builder::conversion_detail
