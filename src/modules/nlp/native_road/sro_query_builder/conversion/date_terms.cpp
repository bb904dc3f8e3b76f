// Periods written in an ask become a condition on a date attribute: the
// period's words go to the WHERE clause as one modifier group of the
// attribute, where the date reader reads them again as a range of days.
#include "modules/nlp/native_road/sro_query_builder/conversion/date_terms.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/period_grouping.h"
#include "modules/nlp/native_road/sro_query_builder/reader_services.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

namespace ds = data_substrate;
using Words = std::vector<std::string>;

// How many words before a term may introduce its period ("a partir de").
constexpr std::size_t kWordsBeforeTerm = 4;

// A text column that writes days in another fixed form is a date to a period.
bool is_date_type(std::string type) {
  if (schema_loader::text_day_order_of_type(type)) return true;
  type = ascii_upper(type.substr(0, type.find('(')));
  return type == "DATE" || type == "DATETIME" || type == "TIMESTAMP";
}

std::optional<ds::TrailingPeriod> trailing_period(const ConversionRun& run, const Words& words) {
  return ds::read_trailing_period(words, {.languages = ds::date_languages_for(run.locale)});
}

bool schema_has_date_attributes(const ConversionRun& run) {
  const Frame* attributes = run.state.schema_entity_attributes.get();
  if (!attributes || !attributes->has_column("ATTRIBUTE_TYPE_NAME")) return false;
  for (const Value& type : attributes->column("ATTRIBUTE_TYPE_NAME"))
    if (is_date_type(detail::cell_text(type))) return true;
  return false;
}

Words word_list(std::string_view text) { return detail::letter_digit_words(text); }

bool among(const Words& words, const std::string& word) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Two words name the same thing when they are equal or share their first
// four letters ("hired" / "hire", "contratados" / "contratación").
bool same_stem(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  return common >= 4;
}

// A Spanish verb's form with its stressed vowel written back as in the
// infinitive: "renuevan" is "renovan" (as "renovación" opens), "mueven" is
// "moven" ("movimiento"). The last diphthong before the ending is undone (a
// "u" after "q" or "g" is only written); none when there is none.
std::optional<std::string> without_the_stem_diphthong(const std::string& word) {
  const std::size_t ue = word.rfind("ue"), ie = word.rfind("ie");
  const std::size_t at = ue == std::string::npos ? ie : ie == std::string::npos ? ue : std::max(ue, ie);
  if (at == std::string::npos || at == 0 || at + 3 >= word.size()) return std::nullopt;
  if (at == ue && (word[at - 1] == 'q' || word[at - 1] == 'g')) return std::nullopt;
  return word.substr(0, at) + (at == ue ? "o" : "e") + word.substr(at + 2);
}

// The sub-sentence's Spanish verbs with their stressed vowel written back: a
// form whose stem changes ("renuevan" of "renovar") shares too few first
// letters with the noun of its act ("renovación"); written so, it does.
void add_verbs_without_their_diphthong(const ConversionRun& run, Words& hints) {
  const auto& verbs = run.SVO_sub_sentence->verb_tokens;
  if (!verbs || run.locale.substr(0, 2) != "es") return;
  for (const langpipe::Token& verb : *verbs) {
    if (!verb.valid()) continue;
    for (const std::string& word : word_list(verb.text()))
      if (std::optional<std::string> stem = without_the_stem_diphthong(word); stem && !among(hints, *stem))
        hints.push_back(*stem);
  }
}

// The lemmas of the sub-sentence's verbs: a short verb's past ("ended")
// shares too few first letters with the word of its own act ("end" of
// EndDate) for the stems to meet; its lemma is that word.
void add_verb_lemmas(const ConversionRun& run, Words& hints) {
  const auto& verbs = run.SVO_sub_sentence->verb_tokens;
  if (!verbs) return;
  for (const langpipe::Token& verb : *verbs) {
    if (!verb.valid()) continue;
    const std::string lemma = ascii_lower(verb.lemma_());
    if (!lemma.empty() && !among(hints, lemma)) hints.push_back(lemma);
  }
}

// The words of the sub-sentence that may say which date is meant ("placed",
// "shipped", "due"): neither the sub-sentence's subject or object terms nor
// the period itself.
Words hint_words(const ConversionRun& run, const std::string& term, const Words& period_words) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  Words taken = period_words;
  for (const auto& list : {record.subjects, record.objects}) {
    if (!list) continue;
    for (const std::string& other : *list) {
      if (other == term) continue;
      for (const std::string& word : word_list(other)) taken.push_back(word);
    }
  }
  for (auto& w : taken) w = ascii_lower(w);
  Words hints;
  for (const std::string& word : word_list(record.nl_sub_sentence_text))
    if (!among(taken, word)) hints.push_back(word);
  for (const std::string& word : word_list(term))
    if (!among(taken, word)) hints.push_back(word);
  add_verbs_without_their_diphthong(run, hints);
  add_verb_lemmas(run, hints);
  return hints;
}

// What a date attribute is called: its name, its label and its synonyms.
Words attribute_vocabulary(const ConversionRun& run, const std::string& attribute_name, const std::string& label) {
  std::string name = attribute_name;
  std::replace(name.begin(), name.end(), '_', ' ');
  Words vocabulary = word_list(name);
  for (const std::string& word : word_list(label)) vocabulary.push_back(word);
  const Frame* synonyms = run.synonyms_df.get();
  if (!synonyms || !synonyms->has_column("term") || !synonyms->has_column("synonym")) return vocabulary;
  for (std::size_t r = 0; r < synonyms->rows(); ++r) {
    if (detail::cell_text(synonyms->at(r, "term")) != attribute_name) continue;
    for (const std::string& word : word_list(detail::cell_text(synonyms->at(r, "synonym")))) vocabulary.push_back(word);
  }
  return vocabulary;
}

// How many hints name the attribute. Words shorter than four letters count
// only as words of the attribute's own name ("due"), so that the articles of
// a synonym ("date of the order") name nothing.
std::size_t hint_score(const Words& hints, const Words& vocabulary, const Words& name_words) {
  std::size_t score = 0;
  for (const std::string& hint : hints) {
    if (hint.size() < 4 && !among(name_words, hint)) continue;
    for (const std::string& word : vocabulary)
      if ((word.size() >= 4 || among(name_words, word)) && same_stem(hint, word)) {
        ++score;
        break;
      }
  }
  return score;
}

// True when a verb of the sub-sentence has a direct object: "customers
// placed orders in 2024", "how many orders did customers place in 2024?".
bool acts_on_a_direct_object(const ConversionRun& run) {
  const auto& objects = run.SVO_sub_sentence->object_tokens;
  if (!objects) return false;
  return std::any_of(objects->begin(), objects->end(), [](const langpipe::Token& t) {
    return t.valid() && (t.dep_() == "dobj" || t.dep_() == "obj");
  });
}

// The date attribute the period is about, among the date attributes of the
// sentence's entity types: the one the hints name most, else the first. A
// period of an action dates what the action acts on: when the verb has a
// direct object, the objects' dates come before the subjects' (the orders
// the customers placed in 2024 are dated by the orders, not by when the
// customers signed up); otherwise the subject's, as in a passive ("orders
// placed by customers in 2024") or a verb without object.
std::optional<schema_attribute_class> date_attribute_for(const ConversionRun& run, const Words& hints) {
  const Frame* attributes = run.state.schema_entity_attributes.get();
  if (!attributes || !attributes->has_column("ATTRIBUTE_TYPE_NAME")) return std::nullopt;
  std::optional<schema_attribute_class> best;
  std::size_t best_score = 0;
  std::vector<std::pair<std::string, std::string>> tied;  // the best's owner's dates named as much, with labels
  const bool objects_first = acts_on_a_direct_object(run);
  // The owner column is found when a row is first read (a table without it
  // fails there, as a row's own look-up would).
  const std::vector<Value>& types = attributes->column("ATTRIBUTE_TYPE_NAME");
  const std::vector<Value>* owners = nullptr;
  for (const ElementListRef& list : {objects_first ? run.sentence_schema_objects : run.sentence_schema_subjects,
                                     objects_first ? run.sentence_schema_subjects : run.sentence_schema_objects}) {
    if (!list) continue;
    for (const Element& element : *list) {
      const schema_entity_type_class* owner = element.entity_type();
      if (!owner || owner->schema_entity_type_name.empty() || owner->schema_entity_type_name == " ") continue;
      for (std::size_t r = 0; r < attributes->rows(); ++r) {
        if (!owners) owners = &attributes->column("ENTITY_TYPE_NAME");
        if (!detail::cell_text_is((*owners)[r], owner->schema_entity_type_name)) continue;
        if (!is_date_type(detail::cell_text(types[r]))) continue;
        const std::string name = detail::cell_text(attributes->at(r, "ENTITY_ATTR_NAME"));
        const std::string label = attributes->has_column("ENTITY_ATTR_NAME_LOCALE")
                                      ? detail::cell_text(attributes->at(r, "ENTITY_ATTR_NAME_LOCALE"))
                                      : name;
        const std::size_t score = hint_score(hints, attribute_vocabulary(run, name, label), schema_loader::name_words(name));
        if (best && score == best_score && best->schema_attribute_subject_name == owner->schema_entity_type_name &&
            std::none_of(tied.begin(), tied.end(), [&](const auto& t) { return t.first == name; }))
          tied.emplace_back(name, label);
        if (best && score <= best_score) continue;
        best_score = score;
        tied = {{name, label}};
        best = schema_attribute_class{.schema_attribute_name = name,
                                      .schema_attribute_var_name =
                                          owner->schema_entity_type_var_name + "_" + detail::upper(name),
                                      .schema_attribute_label = label,
                                      .schema_attribute_subject_name = owner->schema_entity_type_name,
                                      .schema_attribute_subject_var_name = owner->schema_entity_type_var_name,
                                      .match_probability = MatchProbability(100.0)};
      }
    }
  }
  if (best && tied.size() > 1) {
    // Two dates of the record named alike ("dated" of a start and an end
    // date): the record's own date ("order_date" of an order beside its
    // ship_date) is meant, else the ask does not say which.
    // A word of the owner's name may be written as its act ("date_loaned"
    // of loans), which begins with it; "shipped_on" of shipments does not.
    Words owner_words = schema_loader::read_name(best->schema_attribute_subject_name).singular_words;
    for (std::string& own : owner_words) own = ascii_lower(own);
    const auto owners_or_dating = [&](const std::string& column) {
      for (const std::string& word : schema_loader::read_name(column).singular_words) {
        const std::string w = ascii_lower(word);
        if (reading::is_word_in_either_language(reading::Construct::DateMark, w)) continue;
        if (std::none_of(owner_words.begin(), owner_words.end(),
                         [&](const std::string& own) { return w.starts_with(own); }))
          return false;
      }
      return true;
    };
    std::vector<std::pair<std::string, std::string>> own;
    for (const auto& date : tied)
      if (owners_or_dating(date.first)) own.push_back(date);
    if (own.size() != 1) return std::nullopt;
    best->schema_attribute_name = own.front().first;
    best->schema_attribute_var_name = best->schema_attribute_subject_var_name + "_" + detail::upper(own.front().first);
    best->schema_attribute_label = own.front().second;
  }
  return best;
}

// A modifier group of the term that ends with a period ("placed in 2024")
// is handed back as an object term of its own.
void hand_back_period_groups(ConversionRun& run) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.objects || !record.object_modifiers || run.object_element_seq >= record.object_modifiers->size()) return;
  auto& groups = (*record.object_modifiers)[run.object_element_seq];
  bool moved = false;
  for (auto group = groups.begin(); group != groups.end();) {
    if (!group->empty() && trailing_period(run, *group)) {
      record.objects->push_back(join_words(*group, group->size()));
      group = groups.erase(group);
      moved = true;
    } else {
      ++group;
    }
  }
  if (moved) run.SVO_sub_sentence_view = sro_query_builder::to_svo_sub_sentence_ref(record);
}

// Blank-separated words, lower case, without the punctuation around them.
Words bare_words(std::string_view text) {
  Words out;
  for (std::string word : split_words(ascii_lower(text))) {
    const auto first = word.find_first_not_of(".,;:?!\"'()[]");
    const auto last = word.find_last_not_of(".,;:?!\"'()[]");
    if (first == std::string::npos) continue;
    word = word.substr(first, last - first + 1);
    // Opening marks of Spanish questions and exclamations (two bytes each).
    while (word.rfind("\xc2\xbf", 0) == 0 || word.rfind("\xc2\xa1", 0) == 0) word.erase(0, 2);
    if (!word.empty()) out.push_back(word);
  }
  return out;
}

bool is_plain_number(const std::string& word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The words the sub-sentence writes right before the term ("placed in" before
// "2024"): the period word may have gone to another modifier group or term.
// Where the term's words stand in the sub-sentence's text (the last place),
// or none.
std::optional<std::size_t> term_position(const Words& text, const Words& term_words) {
  if (term_words.empty() || text.size() < term_words.size()) return std::nullopt;
  for (std::size_t start = text.size() - term_words.size() + 1; start-- > 0;)
    if (std::equal(term_words.begin(), term_words.end(), text.begin() + static_cast<std::ptrdiff_t>(start))) return start;
  return std::nullopt;
}

Words words_before_term(const ConversionRun& run, const Words& term_words) {
  const Words text = bare_words(run.SVO_sub_sentence->nl_sub_sentence_text);
  const auto start = term_position(text, term_words);
  if (!start) return {};
  const std::size_t from = *start >= kWordsBeforeTerm ? *start - kWordsBeforeTerm : 0;
  return Words(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(*start));
}

// The words the sub-sentence writes right after the term ("2024" after
// "January"), at most `count`.
Words words_after_term(const ConversionRun& run, const Words& term_words, std::size_t count) {
  const Words text = bare_words(run.SVO_sub_sentence->nl_sub_sentence_text);
  const auto start = term_position(text, term_words);
  if (!start) return {};
  const std::size_t from = *start + term_words.size();
  return Words(text.begin() + static_cast<std::ptrdiff_t>(from),
               text.begin() + static_cast<std::ptrdiff_t>(std::min(text.size(), from + count)));
}

// "between 1000 and 2000 trees", "de 10 a 20 socios": a bare number of a
// range of two, joined by a function word and right before the noun they
// count, is a bound of that quantity, however much it looks like a year.
bool bounds_a_counted_range(const ConversionRun& run, const std::vector<accounting::AskToken>& tokens, std::size_t k) {
  const auto number = [&](std::size_t at) { return at < tokens.size() && is_plain_number(tokens[at].lower); };
  const auto joining = [&](std::size_t at) { return at < tokens.size() && is_function_word(run.locale, tokens[at].lower); };
  const auto noun = [&](std::size_t at) { return at < tokens.size() && tokens[at].pos == "NOUN"; };
  if (!number(k)) return false;
  if (joining(k + 1) && number(k + 2) && noun(k + 3)) return true;
  return k >= 2 && joining(k - 1) && number(k - 2) && noun(k + 1);
}

bool counts_a_noun(const ConversionRun& run, const Words& period_words) {
  if (std::none_of(period_words.begin(), period_words.end(), is_plain_number)) return false;
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(run.state);
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if (among(period_words, tokens[k].lower) && bounds_a_counted_range(run, tokens, k)) return true;
  return false;
}

// The period a term names, with the period words the sub-sentence writes
// right before it ("in" + "2024"). A term the sentence listed must be the
// period all through; a term handed back from a modifier group may lead with
// other words ("placed in 2024").
std::optional<std::pair<Words, ds::DateRange>> period_of_term(const ConversionRun& run, const std::string& term) {
  const Words term_words = bare_words(term);
  // "de" or "antes de" left over as a term of their own name no date.
  if (term_words.empty() || ds::only_period_words(term)) return std::nullopt;
  const Words before = words_before_term(run, term_words);
  Words words = before;
  words.insert(words.end(), term_words.begin(), term_words.end());
  auto found = trailing_period(run, words);
  if (!found) return std::nullopt;
  // "in January 2024": the reader may leave the year after the term to a
  // group of its own; the period is the longest one the following words
  // still continue.
  const Words after = words_after_term(run, term_words, 2);
  for (std::size_t n = after.size(); n > 0; --n) {
    Words longer = words;
    longer.insert(longer.end(), after.begin(), after.begin() + static_cast<std::ptrdiff_t>(n));
    const auto extended = trailing_period(run, longer);
    if (extended && extended->first_word <= found->first_word) {
      words = std::move(longer);
      found = extended;
      break;
    }
  }
  // "in July" over records of several years: the month of this year alone
  // or that month of every year; no range of days says the second.
  if (found->range.year_assumed) return std::nullopt;
  const bool handed_back = run.object_element_seq >= run.original_sub_sentence_object_count;
  if (found->first_word > before.size() && !handed_back) return std::nullopt;
  Words period_words(words.begin() + static_cast<std::ptrdiff_t>(found->first_word), words.end());
  // A number with no word that makes it a period ("in", "since", "de") is a
  // quantity: "a total amount greater than 1000" compares amounts, not years.
  if (period_words.size() == 1 && is_plain_number(period_words.front())) return std::nullopt;
  if (counts_a_noun(run, period_words)) return std::nullopt;
  return std::make_pair(std::move(period_words), found->range);
}

// True when a date attribute of the sentence already holds a period.
bool a_period_is_taken(const ConversionRun& run, const std::vector<std::string>& languages) {
  if (!run.sentence_schema_attributes) return false;
  for (const Element& element : *run.sentence_schema_attributes) {
    const schema_attribute_class* attribute = element.attribute();
    if (!attribute || !attribute->schema_attribute_modifiers) continue;
    for (const ModifierItem& item : *attribute->schema_attribute_modifiers)
      if (item.is_group() &&
          ds::read_period(join_words(modifier_words(item.group()), modifier_words(item.group()).size()),
                          {.languages = languages}))
        return true;
  }
  return false;
}

// The last period of the words that is more than a bare number, with where it
// starts: the longest trailing period of each run of words, from the end.
std::optional<std::pair<std::size_t, std::size_t>> last_period_in(const ConversionRun& run, const Words& words) {
  for (std::size_t end = words.size(); end > 0; --end) {
    const Words run_of_words(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(end));
    const auto found = trailing_period(run, run_of_words);
    // (a month without its year: see period_of_term)
    if (!found || found->range.year_assumed) continue;
    const Words period(words.begin() + static_cast<std::ptrdiff_t>(found->first_word),
                       words.begin() + static_cast<std::ptrdiff_t>(end));
    // "the 10" of "the 10 customers" reads as a day of the month; a period
    // the reader left out must name more than a small number.
    const bool names_more = std::any_of(period.begin(), period.end(), [&](const std::string& word) {
      return is_plain_number(word) ? word.size() >= 4 : !is_function_word(run.locale, word);
    });
    if (!names_more || counts_a_noun(run, period)) continue;
    // A short form alone ("sat", "sun", "wed") is a common word far more often
    // than a day: "members who sat in the boat". The reader left it out of
    // the terms, so nothing else of the text made it a date.
    if (period.size() == 1 && period.front().size() <= 3 &&
        std::all_of(period.front().begin(), period.front().end(), [](unsigned char c) { return std::isalpha(c); }))
      continue;
    return std::make_pair(found->first_word, end);
  }
  return std::nullopt;
}

}  // namespace

// True when a word is one the sentence's attributes already use: a number in
// a comparison ("smaller than 1000") is no year.
bool used_by_an_element(const ConversionRun& run, const std::string& word) {
  for (const ElementListRef& list : {run.sentence_schema_attributes}) {
    if (!list) continue;
    for (const Element& element : *list) {
      const ModifierListPtr modifiers = modifiers_of(element);
      if (!modifiers) continue;
      for (const ModifierItem& item : *modifiers)
        if (item.is_group())
          for (const std::string& text : modifier_words(item.group()))
            for (const std::string& w : bare_words(text))
              if (w == word) return true;
    }
  }
  return false;
}

void take_period_left_out_of_the_terms(ConversionRun& run) {
  if (!run.SVO_sub_sentence || !schema_has_date_attributes(run)) return;
  const auto languages = ds::date_languages_for(run.locale);
  if (a_period_is_taken(run, languages)) return;
  const Words words = bare_words(run.SVO_sub_sentence->nl_sub_sentence_text);
  const auto found = last_period_in(run, words);
  if (!found) return;
  const Words period_words(words.begin() + static_cast<std::ptrdiff_t>(found->first),
                           words.begin() + static_cast<std::ptrdiff_t>(found->second));
  for (const std::string& word : period_words)
    if (!is_function_word(run.locale, word) && used_by_an_element(run, word)) return;
  const std::string term = join_words(period_words, period_words.size());
  std::optional<schema_attribute_class> attribute = date_attribute_for(run, hint_words(run, term, period_words));
  if (!attribute) return;
  attribute->schema_attribute_modifiers->emplace_back(new_modifier_group(period_words));
  attribute->svo_name = term;
  hostkit::pn_log(1, {"Period", term, "of the text taken as a condition on",
                      attribute->schema_attribute_subject_name + "." + attribute->schema_attribute_name});
  // The reader may have left the period as a group of an entity type ("last
  // 3 months" of "orders in the last 3 months"): it is the condition now.
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects}) {
    if (!list) continue;
    for (const Element& element : *list)
      if (const ModifierListPtr groups = modifiers_of(element); groups && element.entity_type())
        std::erase_if(*groups, [&](const ModifierItem& item) {
          if (!item.is_group()) return false;
          const Words words = bare_words(join_words(modifier_words(item.group()), modifier_words(item.group()).size()));
          return !words.empty() && std::all_of(words.begin(), words.end(), [&](const std::string& w) { return among(period_words, w); });
        });
  }
  if (!run.sentence_schema_attributes) run.sentence_schema_attributes = new_element_list();
  run.sentence_schema_attributes->push_back(Element(*attribute));
}

namespace {

// The sentence's record of the attribute (the last one; with `grouped`, only
// one that groups by a period), or none.
std::optional<Element> record_of(const ConversionRun& run, const schema_attribute_class& attribute, bool grouped) {
  std::optional<Element> found;
  if (!run.sentence_schema_attributes) return found;
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* taken = e.attribute();
        taken && taken->schema_attribute_subject_name == attribute.schema_attribute_subject_name &&
        taken->schema_attribute_name == attribute.schema_attribute_name && taken->schema_attribute_modifiers &&
        (!grouped || grouping_period_of(run.state, *taken)))
      found = e;
  return found;
}

// The grouping group ("per month") joins the record of the date attribute the
// sentence is about, which becomes a group and an order element.
bool group_by_period(ConversionRun& run, const std::vector<std::string>& grouping, const std::string& term) {
  std::optional<schema_attribute_class> attribute = date_attribute_for(run, hint_words(run, term, grouping));
  if (!attribute) return false;
  if (!run.sentence_schema_attributes) run.sentence_schema_attributes = new_element_list();
  std::optional<Element> element = record_of(run, *attribute, false);
  if (!element) {
    attribute->svo_name = term;
    element = Element(*attribute);
    run.sentence_schema_attributes->push_back(*element);
  }
  modifiers_of(*element)->emplace_back(new_modifier_group(grouping));
  hostkit::pn_log(1, {"Grouped by", join_words(grouping, grouping.size()), "of",
                      attribute->schema_attribute_subject_name + "." + attribute->schema_attribute_name});
  for (auto* list : {run.state.sentence_schema_groups.get(), run.state.sentence_schema_orders.get()})
    if (list && !contains_equal(*list, *element)) list->push_back(*element);
  return true;
}

}  // namespace

bool take_period_grouping_term(ConversionRun& run, const std::string& term, bool group_requested) {
  if (!run.SVO_sub_sentence || !schema_has_date_attributes(run)) return false;
  const auto unit = ds::read_period_unit(term);
  if (!unit || unit->adjective) return false;
  std::vector<std::string> grouping;
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (record.object_modifiers && run.object_element_seq < record.object_modifiers->size())
    for (const auto& group : (*record.object_modifiers)[run.object_element_seq]) {
      std::vector<std::string> words = group;
      words.push_back(term);
      if (period_grouping_of_group(run.locale, run.synonyms_df, words)) grouping = std::move(words);
    }
  // The reader may hang the group word elsewhere, or make it the verb ("per"):
  // the text writes it right before the unit.
  if (const Words before = words_before_term(run, bare_words(term)); grouping.empty() && !before.empty())
    if (period_grouping_of_group(run.locale, run.synonyms_df, {before.back(), term})) grouping = {before.back(), term};
  // Else the language's own word of a group ("by", "por") before the unit.
  if (grouping.empty() && group_requested)
    grouping = {reading::first_word_valued(run.locale == "es" ? "es" : "en", reading::Construct::By, ""), term};
  if (grouping.empty() || !group_by_period(run, grouping, term)) return false;
  run.object_term_resolved = true;
  return true;
}

namespace {

// "the lowest annual salary", "el salario mensual medio": beside a word
// that asks for one figure of the measure (its lowest, highest or average
// value), the unit adjective says what the measure is counted per; it
// breaks nothing down, or the one figure asked for would be one per period.
bool asks_one_figure_of_the_measure(const ConversionRun& run, const Element& element) {
  const schema_attribute_class* attribute = element.attribute();
  if (!attribute || !attribute->schema_attribute_modifiers) return false;
  const std::string function = first_summary_function(run.state, element, &attribute->schema_attribute_modifiers, "SQL").function_name;
  if (function == "MIN" || function == "MAX" || function == "AVG") return true;
  for (const ModifierItem& item : *attribute->schema_attribute_modifiers) {
    if (!item.is_group()) continue;
    const std::vector<std::string> words = modifier_words(item.group());
    if (names_a_superlative(run, words)) return true;
    for (const std::string& word : words)
      if (exact_keyword(run, word, "limit_operand")) return true;
  }
  return false;
}

}  // namespace

void take_period_grouping_adjectives(ConversionRun& run) {
  // A "perform" sentence's words describe what to do, they query nothing.
  if (!run.SVO_sub_sentence || !run.create_executable_commands || !schema_has_date_attributes(run)) return;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects, run.sentence_schema_attributes}) {
    if (!list) continue;
    for (const Element& element : ElementList(*list)) {
      const ModifierListPtr modifiers = modifiers_of(element);
      if (!modifiers) continue;
      for (ModifierItem& item : *modifiers) {
        if (!item.is_group()) continue;
        std::vector<std::string> words = modifier_words(item.group());
        for (auto word = words.begin(); word != words.end(); ++word) {
          const auto unit = ds::read_period_unit(*word);
          if (!unit || !unit->adjective) continue;
          const std::string adjective = *word;
          words.erase(word);
          item = new_modifier_group(words);
          if (asks_one_figure_of_the_measure(run, element)) {
            run.state.words_read_as_superlatives.insert(ascii_lower(adjective));
            return;
          }
          group_by_period(run, {adjective}, adjective);
          return;
        }
      }
    }
  }
}

bool take_period_object_term(ConversionRun& run, const std::string& term) {
  if (!run.SVO_sub_sentence || !schema_has_date_attributes(run)) return false;
  const auto period = period_of_term(run, term);
  if (!period) {
    hand_back_period_groups(run);
    return false;
  }
  const Words period_words = period->first;
  std::optional<schema_attribute_class> attribute = date_attribute_for(run, hint_words(run, term, period_words));
  if (!attribute) return false;
  hostkit::pn_log(1, {"Period", join_words(period_words, period_words.size()), "taken as a condition on",
                      attribute->schema_attribute_subject_name + "." + attribute->schema_attribute_name});
  if (!run.sentence_schema_attributes) run.sentence_schema_attributes = new_element_list();
  // The record that groups by a period of the same attribute takes the
  // condition as a group of its own ("per week in March 2024").
  if (const auto grouped = record_of(run, *attribute, true)) {
    modifiers_of(*grouped)->emplace_back(new_modifier_group(period_words));
  } else {
    attribute->schema_attribute_modifiers->emplace_back(new_modifier_group(period_words));
    attribute->svo_name = term;
    run.sentence_schema_attributes->push_back(Element(*attribute));
  }
  run.object_term_resolved = true;
  return true;
}

}  // namespace zembrota::sro_query_builder::conversion_detail
