// Comparisons of an attribute with a number, read from the words of the ask
// (conditions/compared_numbers) rather than from where the parse hung them:
// "crates whose mass is heavier than 20", "cars with a torque greater
// than 150", "cars that have more than 4 cylinders", "visitors below age 30",
// "performers older than 40", "gallerys opened before 2009", "a capacity between
// 5000 and 10000", "herramientas con un precio mayor que 5".
//
// The attribute is the one the words around the comparison name: those
// between the comparison and its number ("above age 20"), those right after
// the number ("4 cylinders"), those right before the comparison ("weight is
// heavier than"); else the one a comparing adjective measures ("older" ->
// age) of the records it is said of; else, for a year placed in time ("before
// 1980", "built in 1998"), the records' year. Only numbers and years compare so: a column of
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
#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/conditions/compared_numbers.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/adjective_measures.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/condition_records.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

using accounting::AskToken;
using conditions::CompareOp;
using conditions::ComparedNumber;

// A number of years ("Year", "open_year", "año"): a year compares as a number.
bool holds_years(const ConversionRun& run, const schema_attribute_class& attribute) {
  return holds_numbers(run, attribute) && attribute_holds_moments(run, attribute);
}

// ---------------------------------------------------------------- the words around a comparison

// The spans of words that may name the compared attribute, in the order
// they are tried.
std::vector<Span> naming_spans(const ConditionReading& reading, const ComparedNumber& c) {
  std::vector<Span> out;
  // "10 years of fieldwork": the unit and what it is a period of name the
  // column, and nothing else does.
  if (!c.period_of.empty()) return {c.period_of};
  if (c.named_after) {
    if (c.number + 1 < reading.tokens.size()) out.push_back(reading.noun_run(c.number + 1, 1));
    std::erase_if(out, [](const Span& s) { return s.empty(); });
    return out;
  }
  if (!c.between.empty()) out.push_back(c.between);
  if (!c.summary.empty()) out.push_back(c.summary_of);
  const std::size_t after = c.number < c.first ? c.last + 1 : c.number + 1;
  // "25 years old": the words after the number say it is an age, no column.
  if (c.summary.empty() && c.words_after.empty() && after < reading.tokens.size())
    out.push_back(reading.noun_run(after, 1));
  out.push_back(reading.words_before(std::min(c.first, c.number)));
  std::erase_if(out, [](const Span& s) { return s.empty(); });
  return out;
}

// "years of fieldwork" of years_fieldwork beside years_teaching: every word
// of the span names the column, so that no word of what is counted is left
// to a column that names only its unit.
bool each_word_names(const ConditionReading& reading, const Span& span, const schema_attribute_class& attribute) {
  return std::all_of(span.begin(), span.end(), [&](std::size_t k) { return reading.names_attribute({k}, attribute); });
}

// The entity types of the sentence, the one named last before `at` first:
// what a comparing adjective or a year is said of ("students who are older").
std::vector<const schema_entity_type_class*> records_compared(const ConditionReading& reading, std::size_t at) {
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
  bool summary = false;  // compared with the attribute's average
  Span summary_of;       // the words naming what is averaged
  std::vector<std::string> more_values;  // "in 2014 or 2015": any of them
  std::size_t number = 0;                // the token of the (first) number
  std::optional<std::size_t> unit;       // "years" of "older than 20 years"
  std::optional<std::size_t> measure_word;  // "aged" of "aged 32"
  std::vector<std::size_t> words_after;     // "old", "or older" of "25 years old or older"
  std::vector<std::size_t> range_words;     // "in the range of" of "in the range of 10 and 20"
  std::string joint;  // "or"/"and" of a comparison said after another of the same attribute
};

std::optional<CompareOp> operator_on(const ConversionRun& run, const ComparedNumber& c,
                                     const schema_attribute_class& attribute) {
  if (c.op) return c.op;
  for (const std::string& adjective : c.adjectives) {
    CompareOp op = adjective_names_high_end(run, adjective, attribute) ? CompareOp::Greater : CompareOp::Less;
    if (c.less) op = conditions::reversed(op);
    if (c.negated) op = conditions::negated(op);
    // "25 or older": the number itself is of the records kept.
    if (c.or_equal) op = op == CompareOp::Greater ? CompareOp::GreaterOrEqual : CompareOp::LessOrEqual;
    return op;
  }
  return std::nullopt;
}

bool is_year(const std::string& value) {
  return value.size() == 4 && value.find('.') == std::string::npos && (value[0] == '1' || value[0] == '2');
}

// "trees pruned in 2022" beside a table of prunings: the verb right
// before the year names the records of another table with moments of their
// own (its stem starts a word of that table's name: "prun" of "prune"), so
// the year is theirs, not that of the one year column of the records the
// verb is said of.
bool verb_names_another_dated_table(const ConversionRun& run, const AskToken& verb, const std::string& records) {
  if (verb.pos != "VERB") return false;
  std::string stem = verb.lemma;
  if (stem.size() > 4 && stem.back() == 'e') stem.pop_back();
  if (stem.size() < 4) return false;
  const Frame& attributes = *run.state.schema_entity_attributes;
  std::set<std::string> named;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    const std::string table = detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME"));
    if (table == records || named.count(table)) continue;
    const std::vector<std::string> words = schema_loader::name_words(table);
    if (std::none_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(stem); }))
      continue;
    named.insert(table);
    for (std::size_t j = 0; j < attributes.rows(); ++j) {
      if (detail::cell_text(attributes.at(j, "ENTITY_TYPE_NAME")) != table) continue;
      const auto record = attribute_record(run, table, detail::cell_text(attributes.at(j, "ENTITY_ATTR_NAME")));
      if (record && attribute_holds_moments(run, *record)) return true;
    }
  }
  return false;
}

// The column of years a year placed in time ("in 1998", "before 1980")
// compares: the only one of the
// first records compared that has any, or among several the one the verb
// before names ("built in 1998" of build_year); none when that is not told.
std::optional<schema_attribute_class> year_placed_in(const ConditionReading& reading,
                                                     const std::vector<const schema_entity_type_class*>& compared,
                                                     const ComparedNumber& c) {
  const ConversionRun& run = reading.run;
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (const schema_entity_type_class* t : compared) {
    std::vector<schema_attribute_class> years;
    for (std::size_t i = 0; i < attributes.rows(); ++i) {
      if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != t->schema_entity_type_name) continue;
      auto record = attribute_record(run, t->schema_entity_type_name, detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")));
      if (record && holds_years(run, *record)) years.push_back(std::move(*record));
    }
    if (years.empty()) continue;
    if (years.size() == 1) {
      if (c.first > 0 && verb_names_another_dated_table(run, reading.tokens[c.first - 1], t->schema_entity_type_name))
        return std::nullopt;
      return std::move(years.front());
    }
    if (c.first == 0) return std::nullopt;
    const AskToken& verb = reading.tokens[c.first - 1];
    // "born in 1990" of BirthYear beside DeathYear: the noun the verb names
    // as its measure (config/adjectives/verb_measures_*.csv) is a word of
    // the column's name.
    const std::vector<std::string> measured =
        verb.pos == "VERB" ? nouns_measured_by_verb(verb.lower, verb.lemma, run.locale) : std::vector<std::string>{};
    std::optional<schema_attribute_class> named;
    for (schema_attribute_class& year : years) {
      const std::vector<std::string> words = schema_loader::name_words(year.schema_attribute_name);
      const auto said = [&](const std::string& w) { return std::find(words.begin(), words.end(), w) != words.end(); };
      if (!said(verb.lemma) && !said(verb.lower) && std::none_of(measured.begin(), measured.end(), said)) continue;
      if (named) return std::nullopt;
      named = std::move(year);
    }
    return named;
  }
  return std::nullopt;
}

// "more than 20 km", "menos de 45 minutos": the unit written right after the
// number names the one numeric column of the records compared whose name
// ends with it ("distancia_km", "tiempo_min"); none where no table of theirs
// has such a column, or the first that has one has two.
std::optional<schema_attribute_class> attribute_in_the_unit(const ConversionRun& run,
                                                            const std::vector<const schema_entity_type_class*>& compared,
                                                            const std::string& unit) {
  if (!run.state.schema_entity_attributes) return std::nullopt;
  const Frame& attributes = *run.state.schema_entity_attributes;
  for (const schema_entity_type_class* t : compared) {
    std::optional<schema_attribute_class> found;
    for (std::size_t i = 0; i < attributes.rows(); ++i) {
      if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != t->schema_entity_type_name) continue;
      const std::string name = detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME"));
      if (accounting::unit_a_column_is_in(name) != unit) continue;
      std::optional<schema_attribute_class> record = attribute_record(run, t->schema_entity_type_name, name);
      if (!record || !holds_numbers(run, *record) || is_key_attribute(run, *record)) continue;
      if (found) return std::nullopt;
      found = std::move(record);
    }
    if (found) return found;
  }
  return std::nullopt;
}

std::optional<Placed> place(const ConditionReading& reading, const ComparedNumber& c) {
  const ConversionRun& run = reading.run;
  Placed placed{.value = c.summary.empty() ? c.value
                                          : first_synonym_of_term(run.synonyms_df, "attribute_aggregate_modifier",
                                                                  c.summary),
                .range_bound = c.range_bound};
  for (std::size_t k = c.first; k <= c.last; ++k) placed.words.push_back(k);
  if (c.unit) placed.words.push_back(*c.unit);  // the number stays last
  for (std::size_t k : c.words_after) placed.words.push_back(k);
  placed.unit = c.unit;
  placed.words_after = c.words_after;
  if (c.opens_range)
    for (std::size_t k = c.first; k <= c.last; ++k) placed.range_words.push_back(k);
  if (c.names_the_measure) placed.measure_word = c.first;
  placed.words.push_back(c.number);
  for (std::size_t k : c.more_tokens) placed.words.push_back(k);
  // "fabricados en 1974", "opened before 2009": the verb placing the records
  // in time goes with the comparison.
  if (c.moment && c.first > 0 && reading.tokens[c.first - 1].pos == "VERB") placed.words.push_back(c.first - 1);
  placed.more_values = c.more_values;
  placed.number = c.number;
  placed.summary = !c.summary.empty();
  placed.summary_of = c.summary_of;
  std::optional<schema_attribute_class> attribute;
  const std::size_t after_number = c.number < c.first ? c.last + 1 : c.number + 1;
  // The unit said after the number outweighs the words before the comparison
  // ("los dorsales que tardaron menos de 45 minutos").
  std::optional<schema_attribute_class> in_the_unit;
  if (c.summary.empty() && !c.unit && c.number + 1 < reading.tokens.size() && !reading.tokens[c.number + 1].quoted)
    if (const auto unit = accounting::unit_of_measure_written(reading.tokens[c.number + 1].lower))
      in_the_unit = attribute_in_the_unit(run, records_compared(reading, std::min(c.first, c.number)), *unit);
  const Span before_the_comparison = reading.words_before(std::min(c.first, c.number));
  for (const Span& span : naming_spans(reading, c)) {
    // "more than 3 orders": the number counts records, no column holds it;
    // "pets whose weight is" names the records before their attribute.
    // A period counts no records, though its words may name their table
    // ("years of judging" of the judges).
    if (c.period_of.empty() && reading.names_table(reading.tokens[span.back()])) {
      if (span.front() == after_number) return std::nullopt;
      continue;
    }
    attribute = attribute_named(run, reading.text_of(span));
    // "with 8 cylinders on 1974": a year placed in time is no count of
    // cylinders; only a column of years takes it.
    const bool year_elsewhere = attribute && c.moment && is_year(c.value) && !holds_years(run, *attribute);
    if (attribute && !year_elsewhere && holds_numbers(run, *attribute) && reading.names_attribute(span, *attribute) &&
        (c.period_of.empty() || each_word_names(reading, span, *attribute))) {
      placed.name_words = span;
      break;
    }
    attribute.reset();
  }
  if (in_the_unit && (!attribute || (placed.name_words == before_the_comparison &&
                                     attribute->schema_attribute_name != in_the_unit->schema_attribute_name))) {
    attribute = std::move(in_the_unit);
    placed.name_words = {c.number + 1};
  }
  // "the member ids that are older than 60": the key the words before name
  // says which records; what the adjective measures of them is compared,
  // and never the key itself (no height of theirs kept: nothing is "taller").
  if (attribute && !c.adjectives.empty() && is_key_attribute(run, *attribute)) {
    const std::string records = attribute->schema_attribute_subject_name;
    attribute.reset();
    placed.name_words.clear();
    for (const std::string& adjective : c.adjectives)
      if (auto measured = attribute_measured_by(run, records, adjective);
          measured && holds_numbers(run, *measured) && !is_key_attribute(run, *measured)) {
        attribute = std::move(measured);
        break;
      }
    if (!attribute) return std::nullopt;
  }
  const std::vector<const schema_entity_type_class*> compared = records_compared(reading, std::min(c.first, c.number));
  for (const std::string& adjective : c.adjectives) {
    for (const schema_entity_type_class* t : compared) {
      if (attribute) break;
      attribute = attribute_measured_by(run, t->schema_entity_type_name, adjective);
      if (attribute && !holds_numbers(run, *attribute)) attribute.reset();
    }
  }
  // "the staff that earn over 50000", "¿cuántos ganan más de 30000?":
  // the verb right before the comparison names the measure compared.
  const bool said_by_the_verb = !attribute && c.first > 0 && reading.tokens[c.first - 1].pos == "VERB";
  if (said_by_the_verb)
    for (const schema_entity_type_class* t : compared) {
      const AskToken& verb = reading.tokens[c.first - 1];
      attribute = attribute_measured_by_verb(run, t->schema_entity_type_name, verb.lower, verb.lemma);
      // "agents of the night team hired after 2015": a year placed in time
      // is no hour the team starts at; only a column of years takes it.
      const bool year_elsewhere = attribute && c.moment && is_year(c.value) && !holds_years(run, *attribute);
      if (attribute && !year_elsewhere && holds_numbers(run, *attribute)) {
        placed.words.push_back(c.first - 1);
        break;
      }
      attribute.reset();
    }
  if (!attribute && c.moment && is_year(c.value)) attribute = year_placed_in(reading, compared, c);
  if (!attribute) return std::nullopt;
  // An age of 50 is no founding year 50.
  if (c.stated_age && holds_years(run, *attribute)) return std::nullopt;
  const std::optional<CompareOp> op = operator_on(run, c, *attribute);
  if (!op) return std::nullopt;
  placed.op = *op;
  placed.record = std::move(*attribute);
  return placed;
}

// `other` compared by `c` instead: its operator, value and words.
Placed compared_by(Placed other, const ComparedNumber& c) {
  other.op = *c.op;
  other.value = c.value;
  other.words.clear();
  for (std::size_t k = c.first; k <= c.last; ++k) other.words.push_back(k);
  other.words.push_back(c.number);
  other.number = c.number;
  return other;
}

Placed bound_like(const Placed& lower, const ComparedNumber& c) {
  Placed upper = compared_by(lower, c);
  upper.range_bound = true;
  return upper;
}

// "between 10 and 20 kg": what the range compares may be named after its
// upper bound alone; the lower bound then compares what the upper one does.
Placed lower_bound_like(const Placed& upper, const ComparedNumber& c) {
  Placed lower = compared_by(upper, c);
  lower.range_bound = false;
  lower.unit.reset();
  lower.words_after.clear();
  lower.range_words.clear();
  for (std::size_t k = c.first; k <= c.last; ++k) lower.range_words.push_back(k);
  return lower;
}

// "over 200 or under 190", "above 10 and below 20", "más de 5 o menos de 2":
// a comparison that names no attribute of its own, said right after
// another's number with one joining word between, compares what that one
// does; "or" makes the two alternatives. The joining word's token and its
// keyword ("or", "and"), or none when the comparison is not said so.
struct Joint {
  std::size_t token = 0;
  std::string keyword;
};

std::optional<Joint> elliptic_joint(const ConversionRun& run, const std::vector<AskToken>& tokens,
                                          const Placed& before, const ComparedNumber& c) {
  if (!c.op || !c.summary.empty() || !c.more_values.empty() || !before.more_values.empty() || before.summary ||
      before.range_bound || c.range_bound || c.first == 0)
    return std::nullopt;
  const std::size_t last_before = *std::max_element(before.words.begin(), before.words.end());
  const std::size_t joint = c.first - 1;
  if (joint != last_before + 1 || tokens[joint].quoted) return std::nullopt;
  const std::string keyword = conjunction_term(run.locale, tokens[joint].lower, run.synonyms_df);
  if (keyword != "or" && keyword != "and") return std::nullopt;
  return Joint{joint, keyword};
}

Placed elliptic_like(const Placed& before, const ComparedNumber& c, const Joint& joint) {
  Placed second = before;
  second.op = *c.op;
  second.value = c.value;
  second.words = {joint.token};
  for (std::size_t k = c.first; k <= c.last; ++k) second.words.push_back(k);
  second.words.push_back(c.number);
  second.name_words.clear();
  second.number = c.number;
  second.unit.reset();
  second.measure_word.reset();
  second.words_after.clear();
  second.joint = joint.keyword;
  return second;
}

// ---------------------------------------------------------------- the records

std::vector<std::string> condition_words(const ConversionRun& run, const Placed& placed) {
  const std::string larger = first_synonym_of_term(run.synonyms_df, "comparison_operand", "larger");
  const std::string smaller = first_synonym_of_term(run.synonyms_df, "comparison_operand", "smaller");
  const std::string equal = first_synonym_of_term(run.synonyms_df, "comparison_operand", "equal");
  std::vector<std::string> words;
  if (placed.range_bound) words.push_back(first_synonym_of_term(run.synonyms_df, "conjunction_operand", "and"));
  if (!placed.joint.empty()) words.push_back(first_synonym_of_term(run.synonyms_df, "conjunction_operand", placed.joint));
  switch (placed.op) {
    case CompareOp::Greater: words.push_back(larger); break;
    case CompareOp::GreaterOrEqual: words.insert(words.end(), {larger, equal}); break;
    case CompareOp::Less: words.push_back(smaller); break;
    case CompareOp::LessOrEqual: words.insert(words.end(), {smaller, equal}); break;
    case CompareOp::Equal: words.push_back(equal); break;
  }
  words.push_back(placed.value);
  // Values of one list are alternatives ("= 2014 OR = 2015").
  words.insert(words.end(), placed.more_values.begin(), placed.more_values.end());
  return words;
}

// The operator a group's comparison words say, as the condition builder
// reads them: none when they say none.
std::optional<CompareOp> operator_of_group(const ConversionRun& run, const std::vector<std::string>& words) {
  std::optional<CompareOp> op;
  bool equal = false;
  for (const std::string& word : words) {
    const auto found = identify_keywords(run.locale, detail::lower(word),
                                         {.match_probability_threshold = 90,
                                          .include_keyword_types = {"comparison_operand"},
                                          .synonyms_df = run.synonyms_df});
    const std::optional<int> direction = comparison_term_direction(detail::lower(found.keywords));
    if (direction == 0) equal = true;
    if (op || !direction) continue;
    if (direction == 1) op = CompareOp::Greater;
    if (direction == -1) op = CompareOp::Less;
  }
  if (!op) return equal ? std::optional<CompareOp>(CompareOp::Equal) : std::nullopt;
  if (equal) op = *op == CompareOp::Greater ? CompareOp::GreaterOrEqual : CompareOp::LessOrEqual;
  return op;
}

// The reader already made the comparison a group of the attribute's record
// ("price greater than 100"): it is left as the reader wrote it.
bool already_compared(const ConversionRun& run, const Placed& placed) {
  if (placed.summary) return false;
  for (const Element& e : *run.sentence_schema_attributes) {
    const schema_attribute_class* attribute = e.attribute();
    if (!attribute || !same_attribute(*attribute, placed.record)) continue;
    for (const std::vector<std::string>& words : words_of_groups(*attribute))
      if (std::find(words.begin(), words.end(), placed.value) != words.end() &&
          operator_of_group(run, words) == placed.op)
        return true;
  }
  return false;
}

// ---------------------------------------------------------------- two comparisons as alternatives

// The first and last tokens of a comparison with the words naming its attribute.
std::pair<std::size_t, std::size_t> extent(const Placed& p) {
  std::size_t first = p.words.front(), last = p.words.front();
  for (const Span* span : {&p.words, &p.name_words})
    for (std::size_t k : *span) {
      first = std::min(first, k);
      last = std::max(last, k);
    }
  return {first, last};
}

bool is_or_word(const ConversionRun& run, const AskToken& t) {
  return conjunction_term(run.locale, t.lower, run.synonyms_df) == "or";
}

// "with 8 seats or made before 2012", "that had 8 seats or that were made
// before 2012": one or-word between two comparisons, and besides it only
// verbs and function words (no "and", no "not", no other term). The or-word's
// token; none when the ask joins them otherwise.
std::optional<std::size_t> or_between(const ConversionRun& run, const std::vector<AskToken>& tokens,
                                      const Placed& a, const Placed& b) {
  const std::size_t from = extent(a).second + 1, to = extent(b).first;
  if (from >= to) return std::nullopt;
  std::optional<std::size_t> found;
  for (std::size_t k = from; k < to; ++k) {
    const AskToken& t = tokens[k];
    if (t.quoted || reading::either_language_value(reading::Construct::KeepsApart, t.lower)) return std::nullopt;
    if (is_or_word(run, t)) {
      if (found) return std::nullopt;
      found = k;
      continue;
    }
    if (t.pos == "VERB" || t.pos == "AUX" || is_function_word(run.locale, t.lower)) continue;
    return std::nullopt;
  }
  return found;
}

std::optional<std::size_t> position_of(const ElementList& attributes, const schema_attribute_class& record) {
  for (std::size_t i = 0; i < attributes.size(); ++i)
    if (const schema_attribute_class* a = attributes[i].attribute(); a && same_attribute(*a, record)) return i;
  return std::nullopt;
}

// No record between positions `a` and `b` holds words of a condition.
bool conditionless_between(const ElementList& attributes, std::size_t a, std::size_t b) {
  for (std::size_t i = a + 1; i < b; ++i)
    if (const schema_attribute_class* r = attributes[i].attribute(); !r || !words_of_groups(*r).empty()) return false;
  return true;
}

// The one group of words of an attribute's record, none when it has more.
std::optional<std::vector<std::string>> only_group(const schema_attribute_class& record) {
  const std::vector<std::vector<std::string>> groups = words_of_groups(record);
  if (groups.size() != 1) return std::nullopt;
  return groups.front();
}

// Two comparisons of different attributes the ask joins by "or" become one
// alternative of the other: the or-word leads the second's group, which
// the WHERE builder reads as "(first OR second)". Only when each record
// holds its comparison alone and no record between them holds a condition,
// so that nothing else falls between the parentheses; else the conditions
// stay ANDed and the "or" stays unread.
void join_alternative_comparisons(ConversionRun& run, const std::vector<AskToken>& tokens,
                                  const std::vector<Placed>& placed) {
  // "with 7 seats and a weight above 2000 or made before 2012" leaves open
  // which two go together: only a pair of comparisons is joined.
  if (placed.size() != 2) return;
  ElementList& attributes = *run.sentence_schema_attributes;
  for (std::size_t i = 1; i < placed.size(); ++i) {
    const Placed& a = placed[i - 1];
    const Placed& b = placed[i];
    if (a.range_bound || b.range_bound || same_attribute(a.record, b.record)) continue;
    const std::optional<std::size_t> or_word = or_between(run, tokens, a, b);
    if (!or_word) continue;
    const auto at_a = position_of(attributes, a.record), at_b = position_of(attributes, b.record);
    if (!at_a || !at_b || *at_b <= *at_a || !conditionless_between(attributes, *at_a, *at_b)) continue;
    schema_attribute_class* second = attributes[*at_b].attribute();
    const auto first_words = only_group(*attributes[*at_a].attribute());
    auto second_words = only_group(*second);
    if (!first_words || !second_words) continue;
    second_words->insert(second_words->begin(), tokens[*or_word].text);
    second->schema_attribute_modifiers =
        std::make_shared<ModifierList>(ModifierList{ModifierItem(new_modifier_group(*second_words))});
    run.state.words_read_as_conditions.insert(tokens[*or_word].lower);
  }
}

}  // namespace

void read_number_comparisons(ConversionRun& run) {
  if (run.schema_sub_sentence_row + 1 != run.sub_sentences.size() || !run.state.schema_entity_attributes) return;
  const std::vector<AskToken> tokens = sentence_ask_tokens(run.state);
  const std::vector<ComparedNumber> comparisons = conditions::compared_numbers(run.locale, tokens);
  if (comparisons.empty()) return;
  const ConditionReading reading{run, tokens, sentence_schema_naming(run.state)};
  std::vector<Placed> placed;
  std::set<std::size_t> read_already;  // the numbers of the comparisons the reader placed itself
  std::optional<Placed> lower_bound;
  std::vector<Placed> every;  // those placed here and those the reader placed, in the ask's order
  std::optional<Placed> upper_first;  // the upper bound, placed before the lower one
  for (std::size_t at = 0; at < comparisons.size(); ++at) {
    const ComparedNumber& c = comparisons[at];
    // The upper bound of "between 1500 and 2100" compares what the lower one does.
    std::optional<Placed> p;
    if (c.range_bound && lower_bound) p = bound_like(*lower_bound, c);
    else if (c.range_bound && upper_first) p = std::move(upper_first);
    else p = place(reading, c);
    upper_first.reset();
    if (!p && c.opens_range && at + 1 < comparisons.size() && comparisons[at + 1].range_bound)
      if ((upper_first = place(reading, comparisons[at + 1]))) p = lower_bound_like(*upper_first, c);
    const std::optional<Joint> joint = !p && !every.empty() ? elliptic_joint(run, tokens, every.back(), c) : std::nullopt;
    if (joint) {
      p = elliptic_like(every.back(), c, *joint);
      // The reader's group holding both is read again here, the first with the second.
      if (read_already.erase(every.back().number)) placed.push_back(every.back());
    }
    lower_bound = p;
    if (!p) continue;
    every.push_back(*p);
    if (!joint && already_compared(run, *p)) read_already.insert(c.number);
    else placed.push_back(std::move(*p));
  }
  if (placed.empty()) return;
  // The words of the comparisons read here leave the groups, unless a
  // comparison read otherwise ("more than 3 orders") uses them too.
  std::set<std::string> words, names, kept_words;
  for (const Placed& p : placed) {
    for (std::size_t k : p.words) words.insert(tokens[k].lower);
    for (std::size_t k : p.name_words) names.insert(tokens[k].lower);
    for (std::size_t k : p.summary_of) names.insert(tokens[k].lower);
  }
  for (const ComparedNumber& c : comparisons)
    if (read_already.count(c.number) ||
        std::none_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.number == c.number; })) {
      for (std::size_t k = c.first; k <= c.last; ++k) kept_words.insert(tokens[k].lower);
      kept_words.insert(tokens[c.number].lower);
    }
  for (const std::string& w : kept_words) words.erase(w);
  forget_condition_words(run, words, names);
  forget_unmatched_terms(run, words, names);
  for (const Placed& p : placed) {
    // The unit of an age is read with its number.
    if (p.unit) run.state.words_read_as_conditions.insert(tokens[*p.unit].lower);
    // The word that said what the number measures is read with it.
    if (p.measure_word) run.state.words_read_as_conditions.insert(tokens[*p.measure_word].lower);
    for (std::size_t k : p.words_after) run.state.words_read_as_conditions.insert(tokens[k].lower);
    for (std::size_t k : p.range_words) run.state.words_read_as_conditions.insert(tokens[k].lower);
    attach_condition(run, p.record, new_modifier_group(condition_words(run, p)));
    hostkit::pn_log(1, {"Compares", p.record.schema_attribute_subject_name + "." + p.record.schema_attribute_name,
                        "with", p.value});
  }
  join_alternative_comparisons(run, tokens, every);
}

}  // namespace zembrota::sro_query_builder::conversion_detail
