// Comparisons of an attribute with a number, read from the words of the ask
// (conditions/compared_numbers) rather than from where the parse hung them:
// "pets whose weight is heavier than 10", "cars with a horsepower greater
// than 150", "cars that have more than 4 cylinders", "visitors below age 30",
// "singers older than 40", "museums opened before 2009", "a capacity between
// 5000 and 10000", "herramientas con un precio mayor que 5".
//
// The attribute is the one the words around the comparison name: those
// between the comparison and its number ("above age 20"), those right after
// the number ("4 cylinders"), those right before the comparison ("weight is
// heavier than"); else the one a comparing adjective measures ("older" ->
// age) of the records it is said of; else, for a year placed in time ("before
// 1980"), the records' year. Only numbers and years compare so: a column of
// text holding numbers compares as text, which is no comparison of numbers,
// and a comparison whose words name a table counts records ("more than 3
// orders"), which is no condition on a column.
//
// Each comparison becomes one condition group on the attribute's record
// ("larger", "equal", "500" for "at least 500"), and its words leave the
// groups of the other records, where they would be read as values.
#include <algorithm>
#include <map>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/classification.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/name_reading.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/attribute_matching.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/conditions/compared_numbers.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/function_words.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

using accounting::AskToken;
using conditions::CompareOp;
using conditions::ComparedNumber;
using Span = std::vector<std::size_t>;

// ---------------------------------------------------------------- the schema

std::string attribute_type(const ConversionRun& run, const schema_attribute_class& attribute) {
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) == attribute.schema_attribute_subject_name &&
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) == attribute.schema_attribute_name)
      return detail::cell_text(attributes.at(i, "ATTRIBUTE_TYPE_NAME"));
  return "";
}

bool holds_numbers(const ConversionRun& run, const schema_attribute_class& attribute) {
  return schema_loader::_is_numeric_column_type(std::string_view(attribute_type(run, attribute)));
}

// A number of years ("Year", "open_year", "año"): a year compares as a number.
bool holds_years(const ConversionRun& run, const schema_attribute_class& attribute) {
  return holds_numbers(run, attribute) && attribute_holds_moments(run, attribute);
}

// The entity types the sentence's records are about, subjects first.
std::vector<const schema_entity_type_class*> sentence_entity_types(const ConversionRun& run) {
  std::vector<const schema_entity_type_class*> out;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list) {
      const schema_entity_type_class* t = e.entity_type();
      if (!t || detail::is_blank_name(t->schema_entity_type_name)) continue;
      if (std::none_of(out.begin(), out.end(), [&](const schema_entity_type_class* o) {
            return o->schema_entity_type_name == t->schema_entity_type_name;
          }))
        out.push_back(t);
    }
  return out;
}

bool in_sentence(const ConversionRun& run, const std::string& entity_type) {
  const auto types = sentence_entity_types(run);
  return std::any_of(types.begin(), types.end(),
                     [&](const schema_entity_type_class* t) { return t->schema_entity_type_name == entity_type; });
}

// ---------------------------------------------------------------- the words around a comparison

struct Reading {
  const ConversionRun& run;
  const std::vector<AskToken>& tokens;
  std::shared_ptr<const accounting::SchemaNaming> naming;

  bool is_function(const AskToken& t) const { return is_function_word(run.locale, t.lower); }
  bool is_noun_like(const AskToken& t) const {
    return !t.quoted && !conditions::number_of_token(t.text) && !is_function(t) &&
           (t.pos == "NOUN" || t.pos == "PROPN" || t.pos == "ADJ" || t.pos.empty()) && t.tag != "JJR" &&
           t.tag != "JJS";
  }
  bool names_table(const AskToken& t) const {
    if (!naming) return false;
    for (const std::string& form : {t.lower, t.lemma})
      for (const accounting::NamedElement& e : naming->named_by(form))
        if (e.column.empty()) return true;
    return false;
  }

  // Up to three noun-like words from `from` on (forwards or backwards).
  Span noun_run(std::size_t from, int step) const {
    Span out;
    for (long k = static_cast<long>(from); k >= 0 && k < static_cast<long>(tokens.size()) && out.size() < 3; k += step) {
      if (!is_noun_like(tokens[static_cast<std::size_t>(k)])) break;
      out.push_back(static_cast<std::size_t>(k));
    }
    if (step < 0) std::reverse(out.begin(), out.end());
    return out;
  }

  // The words before a comparison that link it to what it is said of ("is",
  // "whose", "with a", "have"): skipped to reach the attribute's name.
  bool is_link(const AskToken& t) const {
    return is_function(t) || t.pos == "AUX" || t.pos == "DET" || t.lemma == "have" || t.lemma == "be" ||
           t.lemma == "tener" || t.lemma == "ser" || t.lemma == "estar";
  }

  Span words_before(std::size_t first) const {
    std::size_t k = first;
    int skipped = 0;
    while (k > 0 && skipped < 4 && is_link(tokens[k - 1])) {
      --k;
      ++skipped;
    }
    if (k == 0) return {};
    return noun_run(k - 1, -1);
  }

  // True when a word of the span names the attribute's column: the matcher
  // may take "poker players" for a key named after its table.
  bool names_attribute(const Span& span, const schema_attribute_class& attribute) const {
    if (!naming || !run.state.schema_entity_types) return false;
    const std::string table = entity_type_table_name(*run.state.schema_entity_types, attribute.schema_attribute_subject_name);
    const std::string column = attribute_column_name(*run.state.schema_entity_attributes,
                                                     attribute.schema_attribute_subject_name, attribute.schema_attribute_name);
    for (std::size_t k : span)
      for (const std::string& form : {tokens[k].lower, tokens[k].lemma})
        for (const accounting::NamedElement& e : naming->named_by(form))
          if (detail::lower(e.table) == detail::lower(table) && detail::lower(e.column) == detail::lower(column))
            return true;
    return false;
  }

  std::string text_of(const Span& span) const {
    std::string out;
    for (std::size_t k : span) out += (out.empty() ? "" : " ") + tokens[k].text;
    return out;
  }
};

// The spans of words that may name the compared attribute, in the order
// they are tried.
std::vector<Span> naming_spans(const Reading& reading, const ComparedNumber& c) {
  std::vector<Span> out;
  if (!c.between.empty()) out.push_back(c.between);
  const std::size_t after = c.number < c.first ? c.last + 1 : c.number + 1;
  if (after < reading.tokens.size()) out.push_back(reading.noun_run(after, 1));
  out.push_back(reading.words_before(std::min(c.first, c.number)));
  std::erase_if(out, [](const Span& s) { return s.empty(); });
  return out;
}

// The attribute of a record of the sentence the words name, numeric.
std::optional<schema_attribute_class> attribute_named(const ConversionRun& run, const std::string& words) {
  AttributeMatch match = determine_attribute_in_schema(
      "", words, 0, nullptr, run.state.schema_entity_attributes.get(), run.sentence_schema_subjects.get(),
      run.sentence_schema_objects.get(), run.synonyms_df, {.locale = run.locale});
  if (match.schema_attributes.empty()) return std::nullopt;
  schema_attribute_class record = std::move(match.schema_attributes.front());
  if (!in_sentence(run, record.schema_attribute_subject_name)) return std::nullopt;
  return record;
}

// The entity types of the sentence, the one named last before `at` first:
// what a comparing adjective or a year is said of ("students who are older").
std::vector<const schema_entity_type_class*> records_compared(const Reading& reading, std::size_t at) {
  std::vector<const schema_entity_type_class*> types = sentence_entity_types(reading.run);
  auto last_mention = [&](const schema_entity_type_class* t) {
    long best = -1;
    const std::vector<std::string> name = detail::letter_digit_words(t->svo_name);
    for (std::size_t k = 0; k < at && !name.empty(); ++k)
      if (reading.tokens[k].lower == name.back() || reading.tokens[k].lemma == name.back()) best = static_cast<long>(k);
    return best;
  };
  std::stable_sort(types.begin(), types.end(), [&](const schema_entity_type_class* a, const schema_entity_type_class* b) {
    return last_mention(a) > last_mention(b);
  });
  return types;
}

struct Placed {
  schema_attribute_class record;
  CompareOp op = CompareOp::Equal;
  std::string value;
  bool range_bound = false;
  Span words;       // the comparison's own words and its number
  Span name_words;  // the words that named the attribute
};

std::optional<CompareOp> operator_on(const ConversionRun& run, const ComparedNumber& c,
                                     const schema_attribute_class& attribute) {
  if (c.op) return c.op;
  for (const std::string& adjective : c.adjectives) {
    CompareOp op = adjective_names_high_end(run, adjective, attribute) ? CompareOp::Greater : CompareOp::Less;
    if (c.less) op = conditions::reversed(op);
    if (c.negated) op = conditions::negated(op);
    return op;
  }
  return std::nullopt;
}

bool is_year(const std::string& value) {
  return value.size() == 4 && value.find('.') == std::string::npos && (value[0] == '1' || value[0] == '2');
}

std::optional<Placed> place(const Reading& reading, const ComparedNumber& c) {
  const ConversionRun& run = reading.run;
  Placed placed{.value = c.value, .range_bound = c.range_bound};
  for (std::size_t k = c.first; k <= c.last; ++k) placed.words.push_back(k);
  placed.words.push_back(c.number);
  std::optional<schema_attribute_class> attribute;
  const std::size_t after_number = c.number < c.first ? c.last + 1 : c.number + 1;
  for (const Span& span : naming_spans(reading, c)) {
    // "more than 3 orders": the number counts records, no column holds it;
    // "pets whose weight is" names the records before their attribute.
    if (reading.names_table(reading.tokens[span.back()])) {
      if (span.front() == after_number) return std::nullopt;
      continue;
    }
    attribute = attribute_named(run, reading.text_of(span));
    if (attribute && holds_numbers(run, *attribute) && reading.names_attribute(span, *attribute)) {
      placed.name_words = span;
      break;
    }
    attribute.reset();
  }
  const std::vector<const schema_entity_type_class*> compared = records_compared(reading, std::min(c.first, c.number));
  for (const std::string& adjective : c.adjectives) {
    for (const schema_entity_type_class* t : compared) {
      if (attribute) break;
      attribute = attribute_measured_by(run, t->schema_entity_type_name, adjective);
      if (attribute && !holds_numbers(run, *attribute)) attribute.reset();
    }
  }
  if (!attribute && c.moment && is_year(c.value))
    for (const schema_entity_type_class* t : compared) {
      const Frame& attributes = *run.state.schema_entity_attributes;
      for (std::size_t i = 0; i < attributes.rows() && !attribute; ++i) {
        if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != t->schema_entity_type_name) continue;
        AttributeMatch match = determine_attribute_in_schema(
            t->schema_entity_type_name, detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")), 0, nullptr,
            &attributes, run.sentence_schema_subjects.get(), run.sentence_schema_objects.get(), run.synonyms_df,
            {.find_exact_attribute_name = true, .locale = run.locale});
        if (!match.schema_attributes.empty() && holds_years(run, match.schema_attributes.front()))
          attribute = std::move(match.schema_attributes.front());
      }
      if (attribute) break;
    }
  if (!attribute) return std::nullopt;
  const std::optional<CompareOp> op = operator_on(run, c, *attribute);
  if (!op) return std::nullopt;
  placed.op = *op;
  placed.record = std::move(*attribute);
  return placed;
}

Placed bound_like(const Placed& lower, const ComparedNumber& c) {
  Placed upper = lower;
  upper.op = *c.op;
  upper.value = c.value;
  upper.range_bound = true;
  upper.words.clear();
  for (std::size_t k = c.first; k <= c.last; ++k) upper.words.push_back(k);
  upper.words.push_back(c.number);
  return upper;
}

// ---------------------------------------------------------------- the records

std::vector<std::string> condition_words(const ConversionRun& run, const Placed& placed) {
  const std::string larger = first_synonym_of_term(run.synonyms_df, "comparison_operand", "larger");
  const std::string smaller = first_synonym_of_term(run.synonyms_df, "comparison_operand", "smaller");
  const std::string equal = first_synonym_of_term(run.synonyms_df, "comparison_operand", "equal");
  std::vector<std::string> words;
  if (placed.range_bound) words.push_back(first_synonym_of_term(run.synonyms_df, "conjunction_operand", "and"));
  switch (placed.op) {
    case CompareOp::Greater: words.push_back(larger); break;
    case CompareOp::GreaterOrEqual: words.insert(words.end(), {larger, equal}); break;
    case CompareOp::Less: words.push_back(smaller); break;
    case CompareOp::LessOrEqual: words.insert(words.end(), {smaller, equal}); break;
    case CompareOp::Equal: words.push_back(equal); break;
  }
  words.push_back(placed.value);
  return words;
}

template <class Visit>
void each_modifier_list(ConversionRun& run, Visit&& visit) {
  auto visit_element = [&](Element& e) {
    if (ModifierListPtr modifiers = modifiers_of(e)) visit(*modifiers);
  };
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects,
                                     run.sentence_schema_attributes, run.state.sentence_schema_orders,
                                     run.state.sentence_schema_groups}) {
    if (!list) continue;
    for (Element& e : *list) {
      if (ElementList* items = e.items())
        for (Element& item : *items) visit_element(item);
      else
        visit_element(e);
    }
  }
}

// Takes the comparisons' words out of every modifier group. A group left
// with nothing but function words and the words that named the attribute goes.
void forget_comparison_words(ConversionRun& run, const std::set<std::string>& words, const std::set<std::string>& names) {
  each_modifier_list(run, [&](ModifierList& groups) {
    std::erase_if(groups, [&](ModifierItem& item) {
      if (!item.is_group()) return false;
      bool changed = false;
      ModifierList kept;
      for (const ModifierItem& entry : *item.group()) {
        if (entry.is_group() || !entry.word().is_text()) {
          kept.push_back(entry);
          continue;
        }
        std::string rest;
        for (const std::string& w : detail::split_words(entry.word().as_text())) {
          if (words.count(detail::lower(w))) {
            changed = true;
            continue;
          }
          rest += (rest.empty() ? "" : " ") + w;
        }
        if (!rest.empty()) kept.push_back(ModifierItem(rest));
      }
      if (!changed) return false;
      const bool only_names = std::all_of(kept.begin(), kept.end(), [&](const ModifierItem& entry) {
        if (entry.is_group() || !entry.word().is_text()) return false;
        for (const std::string& w : detail::split_words(entry.word().as_text()))
          if (!is_function_word(run.locale, detail::lower(w)) && !names.count(detail::lower(w))) return false;
        return true;
      });
      if (only_names) return true;
      *item.group() = std::move(kept);
      return false;
    });
  });
}

// The sentence's terms that matched nothing and are made of the
// comparisons' words ("lighter" taken for an object) are read now.
void forget_unmatched_terms(ConversionRun& run, const std::set<std::string>& words, const std::set<std::string>& names) {
  if (!run.state.sentence_schema_unmatched_svo_terms) return;
  std::erase_if(*run.state.sentence_schema_unmatched_svo_terms, [&](const Element& e) {
    const PyValue* term = e.value();
    if (!term || term->kind() != PyValue::Kind::Str) return false;
    const std::vector<std::string> term_words = detail::split_words(term->as_str());
    return !term_words.empty() && std::all_of(term_words.begin(), term_words.end(), [&](const std::string& w) {
      const std::string lower = detail::lower(w);
      return words.count(lower) || names.count(lower) || is_function_word(run.locale, lower);
    });
  });
}

bool same_attribute(const schema_attribute_class& a, const schema_attribute_class& b) {
  return a.schema_attribute_subject_name == b.schema_attribute_subject_name &&
         a.schema_attribute_name == b.schema_attribute_name;
}

bool holds_words(const ModifierItem& item) {
  if (!item.is_group()) return true;
  const std::vector<std::string> words = modifier_words(item.group());
  return std::any_of(words.begin(), words.end(), [](const std::string& w) { return !w.empty(); });
}

// The condition joins the attribute's record. The other records of the same
// attribute give it their groups and go: records of one attribute are
// merged into one group of words before they are written, which would make
// one list of the comparisons.
void attach(ConversionRun& run, const Placed& placed) {
  const ModifierListPtr group = new_modifier_group(condition_words(run, placed));
  ElementList& attributes = *run.sentence_schema_attributes;
  schema_attribute_class* kept = nullptr;
  for (auto it = attributes.begin(); it != attributes.end();) {
    schema_attribute_class* attribute = it->attribute();
    if (!attribute || !same_attribute(*attribute, placed.record)) {
      ++it;
      continue;
    }
    // Records may share one list of groups (the matcher gives a term's
    // groups to each record it finds for it): the condition is this one's.
    ModifierList groups;
    if (attribute->schema_attribute_modifiers)
      for (const ModifierItem& item : *attribute->schema_attribute_modifiers)
        if (holds_words(item)) groups.push_back(item);
    if (!kept) {
      kept = attribute;
      groups.emplace_back(group);
      kept->schema_attribute_modifiers = std::make_shared<ModifierList>(std::move(groups));
      ++it;
      continue;
    }
    kept->schema_attribute_modifiers->insert(kept->schema_attribute_modifiers->end() - 1, groups.begin(), groups.end());
    it = attributes.erase(it);
  }
  if (kept) return;
  schema_attribute_class record = placed.record;
  record.schema_attribute_modifiers = std::make_shared<ModifierList>(ModifierList{ModifierItem(group)});
  attributes.push_back(Element(std::move(record)));
}

// The operator a group's comparison words say, as the condition builder
// reads them: none when they say none.
std::optional<CompareOp> operator_of_group(const ConversionRun& run, const std::vector<std::string>& words) {
  static const std::set<std::string> larger = {"larger", "higher", "later", "more", "major"};
  static const std::set<std::string> smaller = {"smaller", "lower", "earlier", "less", "lesser", "minor"};
  std::optional<CompareOp> op;
  bool equal = false;
  for (const std::string& word : words) {
    const auto found = identify_keywords(run.locale, detail::lower(word),
                                         {.match_probability_threshold = 90,
                                          .include_keyword_types = {"comparison_operand"},
                                          .synonyms_df = run.synonyms_df});
    const std::string keyword = detail::lower(found.keywords);
    if (keyword == "equal" || keyword == "equals") equal = true;
    if (op) continue;
    if (larger.count(keyword)) op = CompareOp::Greater;
    if (smaller.count(keyword)) op = CompareOp::Less;
  }
  if (!op) return equal ? std::optional<CompareOp>(CompareOp::Equal) : std::nullopt;
  if (equal) op = *op == CompareOp::Greater ? CompareOp::GreaterOrEqual : CompareOp::LessOrEqual;
  return op;
}

// The reader already made the comparison a group of the attribute's record
// ("price greater than 100"): it is left as the reader wrote it.
bool already_compared(const ConversionRun& run, const Placed& placed) {
  for (const Element& e : *run.sentence_schema_attributes) {
    const schema_attribute_class* attribute = e.attribute();
    if (!attribute || !same_attribute(*attribute, placed.record) || !attribute->schema_attribute_modifiers) continue;
    for (const ModifierItem& item : *attribute->schema_attribute_modifiers) {
      if (!item.is_group()) continue;
      std::vector<std::string> words;
      for (const std::string& text : modifier_words(item.group()))
        for (std::string& w : detail::split_words(text)) words.push_back(std::move(w));
      if (std::find(words.begin(), words.end(), placed.value) != words.end() &&
          operator_of_group(run, words) == placed.op)
        return true;
    }
  }
  return false;
}

}  // namespace

void read_number_comparisons(ConversionRun& run) {
  if (run.schema_sub_sentence_row + 1 != run.sub_sentences.size() || !run.state.schema_entity_attributes) return;
  const std::vector<AskToken> tokens = sentence_ask_tokens(run.state);
  const std::vector<ComparedNumber> comparisons = conditions::compared_numbers(run.locale, tokens);
  if (comparisons.empty()) return;
  const Reading reading{run, tokens, sentence_schema_naming(run.state)};
  std::vector<Placed> placed;
  std::set<std::size_t> read_already;  // the numbers of the comparisons the reader placed itself
  std::optional<Placed> lower_bound;
  for (const ComparedNumber& c : comparisons) {
    // The upper bound of "between 1500 and 2100" compares what the lower one does.
    std::optional<Placed> p = c.range_bound && lower_bound ? bound_like(*lower_bound, c) : place(reading, c);
    lower_bound = p;
    if (!p) continue;
    if (already_compared(run, *p)) read_already.insert(c.number);
    else placed.push_back(std::move(*p));
  }
  if (placed.empty()) return;
  // The words of the comparisons read here leave the groups, unless a
  // comparison read otherwise ("more than 3 orders") uses them too.
  std::set<std::string> words, names, kept_words;
  for (const Placed& p : placed) {
    for (std::size_t k : p.words) words.insert(tokens[k].lower);
    for (std::size_t k : p.name_words) names.insert(tokens[k].lower);
  }
  for (const ComparedNumber& c : comparisons)
    if (read_already.count(c.number) ||
        std::none_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.words.back() == c.number; })) {
      for (std::size_t k = c.first; k <= c.last; ++k) kept_words.insert(tokens[k].lower);
      kept_words.insert(tokens[c.number].lower);
    }
  for (const std::string& w : kept_words) words.erase(w);
  forget_comparison_words(run, words, names);
  forget_unmatched_terms(run, words, names);
  for (const Placed& p : placed) {
    attach(run, p);
    hostkit::pn_log(1, {"Compares", p.record.schema_attribute_subject_name + "." + p.record.schema_attribute_name,
                        "with", p.value});
  }
}

}  // namespace zembrota::sro_query_builder::conversion_detail
