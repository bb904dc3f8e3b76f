// The attribute-condition builder, second half: what each candidate value of
// one modifier list stands for (another attribute, a text filter, a number, a
// date, a period, a day counted from today) and the condition made of it:
// RQL text, or under "SQL" and "ORM SQL" a typed filter or date range of the
// query (its values typed, written by the rendering of each dialect).
#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>

#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/sro_query_builder/where/date_conditions.h"
#include "modules/nlp/native_road/sro_query_builder/where/where_detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/data_substrate/utilities.h"

namespace zembrota::sro_query_builder::where_detail {

namespace {

using Words = std::vector<std::string>;
namespace ds = data_substrate;

// A date value: one day (a calendar date, or a day counted from the
// database's current date), or a half-open span of days with either end open.
struct DateValue {
  std::optional<std::string> day;        // ISO date of a single day
  std::optional<int> days_from_today;    // a single day relative to today
  std::optional<std::string> begin, end;  // a span: [begin, end)
  // The span's own words say which side is meant ("since March", "before
  // 2023"): the list's comparison word (since -> later) adds nothing.
  bool self_contained = false;
};

// What a candidate stands for.
struct CandidateValue {
  enum class Kind { none, text, number, date, attribute, summary } kind = Kind::none;
  // Text filter, normalised number, the other attribute's variable, or the
  // summary function ("AVG" of "below the average weight": the attribute's
  // average over all its records).
  std::string text;
  DateValue date;
  std::vector<schema_attribute_class> attributes;  // the attributes the candidate names
};

std::string iso_day(hostkit::DateTime t) { return hostkit::format_datetime(t).substr(0, 10); }

hostkit::DateTime midnight(hostkit::DateTime t) { return std::chrono::floor<std::chrono::days>(t); }

std::vector<std::string> date_languages(const std::string& locale) {
  const auto& known = ds::known_date_languages();
  if (std::find(known.begin(), known.end(), locale) != known.end()) return {locale};
  return {};
}

// The date value a text names, or none.
std::optional<DateValue> date_value_of(const std::string& text, const AttributeConditionRequest& request) {
  const hostkit::DateTime now = request.now.value_or(ds::current_local_time());
  auto range = ds::read_period(text, {.languages = date_languages(request.locale), .now = now});
  if (!range) return std::nullopt;
  if (range->grain > ds::DateGrain::day && range->begin) {
    // A time of day on a date attribute stands for its day.
    range->begin = midnight(*range->begin);
    range->end = *range->begin + std::chrono::days{1};
  }
  const bool one_day = range->begin && range->end && *range->end - *range->begin == std::chrono::days{1} &&
                       midnight(*range->begin) == *range->begin;
  DateValue value;
  if (one_day && range->relative) {
    // Counted from today: the query keeps meaning "yesterday" when it runs again.
    value.days_from_today =
        static_cast<int>(std::chrono::floor<std::chrono::days>(*range->begin - midnight(now)).count());
  } else if (one_day) {
    value.day = iso_day(*range->begin);
  } else {
    if (range->begin) value.begin = iso_day(*range->begin);
    if (range->end) value.end = iso_day(*range->end);
  }
  return value;
}

std::optional<int> special_day_offset(const AttributeConditionRequest& request, const std::string& candidate) {
  const auto found = identify_keywords(request.locale, candidate,
                                       {.match_probability_threshold = 90,
                                        .include_keyword_types = {"special_date_operand"},
                                        .synonyms_df = request.synonyms_df});
  const std::string keyword = ascii_lower(found.keywords);
  if (keyword == "today") return 0;
  if (keyword == "yesterday") return -1;
  if (keyword == "tomorrow") return 1;
  return std::nullopt;
}

// The words of a text, lower-cased, split at blanks and underscores.
std::vector<std::string> name_words(const std::string& text) {
  std::vector<std::string> words;
  std::string current;
  for (unsigned char c : text) {
    if (c == ' ' || c == '_' || c == '\t') {
      if (!current.empty()) words.push_back(std::move(current));
      current.clear();
    } else {
      current += static_cast<char>(std::tolower(c));
    }
  }
  if (!current.empty()) words.push_back(std::move(current));
  return words;
}

// True when every word of the candidate is a word of the attribute's name or
// label, a final plural "s" aside ("cost" names unit_cost, "prices" unit_price).
bool names_attribute_with_its_words(const std::string& candidate, const schema_attribute_class& attribute) {
  std::vector<std::string> known = name_words(attribute.schema_attribute_name);
  for (std::string& w : name_words(attribute.schema_attribute_label)) known.push_back(std::move(w));
  const std::vector<std::string> words = name_words(candidate);
  if (words.empty()) return false;
  return std::all_of(words.begin(), words.end(), [&](const std::string& word) {
    const std::string one = word.size() > 1 && word.back() == 's' ? word.substr(0, word.size() - 1) : word;
    return std::find(known.begin(), known.end(), word) != known.end() ||
           std::find(known.begin(), known.end(), one) != known.end();
  });
}

// ---- conditions

// The bounds of a span of days compared: from a day (inclusive), before a
// day (exclusive).
struct DayBounds {
  std::optional<std::string> from, before;
  bool empty() const { return !from && !before; }
};

query::Comparator comparator_of(const std::string& op) {
  if (op == " > ") return query::Comparator::Greater;
  if (op == " >= ") return query::Comparator::GreaterOrEqual;
  if (op == " < ") return query::Comparator::Less;
  if (op == " <= ") return query::Comparator::LessOrEqual;
  if (op == " ILIKE ") return query::Comparator::Like;
  return query::Comparator::Equal;
}

query::Joint joint_of(const std::string& conjunction) {
  return conjunction == " OR " ? query::Joint::Or : query::Joint::And;
}

struct Writer {
  const AttributeConditionRequest& request;
  const ModifierListAnalysis& list;
  RunningCondition& running;
  // A like-word chose the operator: text values get "%" on both sides (on
  // one for a start or an end).
  bool wildcards = false;
  long long mod_values_added = 0;

  bool rql() const { return request.executable_command_type == "RQL"; }
  // The wildcards around a text matched as a part.
  std::string before_value() const { return list.text_part == reading::PatternKind::StartsWith ? "" : "%"; }
  std::string after_value() const { return list.text_part == reading::PatternKind::EndsWith ? "" : "%"; }
  const std::string& op() const { return running.where_expression_condition_operand; }

  // The separators before an RQL condition of this list; under SQL the list
  // of values it opens, and the joint of the value.
  std::string open_condition(const std::string& conjunction_for_value) {
    std::string text;
    if (mod_values_added == 0) {
      running.where_clause_elements_added_count += 1;
      const bool first = running.where_clause_elements_added_count == 1;
      const std::string conj = first ? " " : list.conjunction_operator_between_attributes;
      const bool bracketed = list.schema_attribute_modifiers_possibly_being_values.size() > 1;
      if (rql()) {
        text += conj;
      } else {
        if (running.lists.empty()) running.opens_where = first;
        running.lists.push_back(
            {joint_of(list.conjunction_operator_between_attributes),
             query::Condition{query::Chain{.spelling = query::Spelling::Values, .bracketed = bracketed}}});
      }
    }
    text += mod_values_added == 0 ? " " : conjunction_for_value;
    mod_values_added += 1;
    return text;
  }

  // The bounds of a span value under the operator; none when the value is
  // no span. Empty bounds: the operator asks for a side of the span that it
  // leaves open ("later than since March"), and the value yields no
  // condition.
  std::optional<DayBounds> span_bounds(const CandidateValue& value) const {
    if (value.kind != CandidateValue::Kind::date || value.date.day || value.date.days_from_today) return std::nullopt;
    const auto& begin = value.date.begin;
    const auto& end = value.date.end;
    const std::string& o = value.date.self_contained ? std::string(" = ") : op();
    if (o == " > ") return DayBounds{.from = end};
    if (o == " >= ") return DayBounds{.from = begin};
    if (o == " < ") return DayBounds{.before = begin};
    if (o == " <= ") return DayBounds{.before = end};
    if (begin && end) return DayBounds{.from = begin, .before = end};
    return begin ? DayBounds{.from = begin} : DayBounds{.before = end};
  }

  bool asks_for_open_side(const CandidateValue& value) const {
    const std::optional<DayBounds> bounds = span_bounds(value);
    return bounds && bounds->empty();
  }

  // ---- RQL

  std::string rql_date(const std::string& iso) const { return rql_string(iso, '"'); }

  std::string rql_value(const CandidateValue& value) const {
    switch (value.kind) {
      case CandidateValue::Kind::text: {
        return " " + rql_string(wildcards ? before_value() + value.text + after_value() : value.text, '\'') + " ";
      }
      case CandidateValue::Kind::number:
      case CandidateValue::Kind::attribute: return value.text;
      case CandidateValue::Kind::summary: return {};
      case CandidateValue::Kind::date: {
        if (value.date.day) return rql_date(*value.date.day);
        const int n = *value.date.days_from_today;
        return n == 0 ? "TODAY" : n < 0 ? "TODAY - " + std::to_string(-n) : "TODAY + " + std::to_string(n);
      }
      case CandidateValue::Kind::none: break;
    }
    return {};
  }

  void write_rql(const CandidateValue& value, const std::string& conjunction_for_value) {
    std::string text = open_condition(conjunction_for_value) + list.negation_operand + "( ";
    const std::string subject = request.schema_subject_var_name + " " + request.schema_entity_type_name;
    if (const std::optional<DayBounds> bounds = span_bounds(value)) {
      if (bounds->from) text += subject + " >= " + rql_date(*bounds->from);
      if (bounds->from && bounds->before) text += " , ";
      if (bounds->before) text += subject + " < " + rql_date(*bounds->before);
    } else {
      text += subject + op() + rql_value(value);
    }
    text += " ) \n";
    running.where_clause_elements_added_count += 1;
    running.applied_modifier_list_element_count += 1;
    for (const auto& other : value.attributes) {
      text += ", ( " + other.schema_attribute_subject_var_name + " " + other.schema_attribute_name + " " +
              other.schema_attribute_var_name + " ) ";
    }
    running.where_clause_expression_condition += text;
  }

  // ---- SQL

  // The compared column, of the table of the attribute's entity type.
  query::Expression column() const {
    const std::string subject = request.schema_subject_name.value_or("");
    query::Expression column = query::Expression::column_of(
        table_name(*request.schema_entity_types, subject),
        column_name(*request.schema_entity_attributes, subject, request.schema_entity_type_name));
    if (request.days_stored_as_text) return query::Expression::day_of_text(*request.days_stored_as_text, std::move(column));
    return request.numbers_stored_as_text ? query::Expression::number_of_text(std::move(column)) : column;
  }

  query::Column other_attribute_column(const CandidateValue& value) const {
    const schema_attribute_class& other = value.attributes.front();
    const Frame types = obtain_entity_type_metadata(Value(other.schema_attribute_subject_name), *request.schema_entity_types);
    const Frame columns = obtain_entity_attribute_metadata(Value(other.schema_attribute_subject_name),
                                                           Value(other.schema_attribute_name),
                                                           *request.schema_entity_attributes);
    if (types.rows() == 0 || columns.rows() == 0) return {"", value.text};
    return {first_cell_text(types, "ENTITY_TYPE_DB_NAME"), first_cell_text(columns, "ENTITY_ATTR_DB_NAME")};
  }

  query::Operand operand_of(const CandidateValue& value) const {
    switch (value.kind) {
      case CandidateValue::Kind::text: return {.kind = query::Operand::Kind::Text, .value = value.text};
      case CandidateValue::Kind::number: return {.kind = query::Operand::Kind::Number, .value = value.text};
      case CandidateValue::Kind::attribute:
        return {.kind = query::Operand::Kind::Column, .column = other_attribute_column(value)};
      case CandidateValue::Kind::summary:
        // The attribute's summary over all the records of its table.
        return {.kind = query::Operand::Kind::SummaryOfAll,
                .value = value.text,
                .table = table_name(*request.schema_entity_types, request.schema_subject_name.value_or(""))};
      default: return {};
    }
  }

  query::TextMatch text_match() const {
    if (!wildcards) return query::TextMatch::WholeValue;
    switch (list.text_part) {
      case reading::PatternKind::StartsWith: return query::TextMatch::StartsWith;
      case reading::PatternKind::EndsWith: return query::TextMatch::EndsWith;
      case reading::PatternKind::Contains: break;
    }
    return query::TextMatch::Contains;
  }

  query::Condition sql_condition(const CandidateValue& value) const {
    const bool negated = !list.negation_operand.empty();
    if (value.kind == CandidateValue::Kind::date) {
      // The column itself against day bounds, so that its index can serve.
      if (const std::optional<DayBounds> bounds = span_bounds(value)) {
        const auto day = [](const std::optional<std::string>& iso) {
          return iso ? std::optional(query::Day{.iso = iso}) : std::nullopt;
        };
        return {query::DateRange{column(), day(bounds->from), day(bounds->before), negated}};
      }
      // A date has no pattern form: a like-word compares it for equality.
      query::DateRange range = single_day_range(op(), value.date.day, value.date.days_from_today.value_or(0));
      range.subject = column();
      range.negated = negated;
      return {std::move(range)};
    }
    query::Filter filter{.subject = column(), .op = comparator_of(op()), .operand = operand_of(value), .negated = negated};
    if (filter.op == query::Comparator::Like && value.kind == CandidateValue::Kind::text) filter.match = text_match();
    return {std::move(filter)};
  }

  void write_sql(const CandidateValue& value, const std::string& conjunction_for_value) {
    open_condition(conjunction_for_value);
    auto& values = std::get<query::Chain>(running.lists.back().condition.node);
    query::Condition condition = sql_condition(value);
    query::Joint joint = joint_of(conjunction_for_value);
    // "in 2023 and 2024", "in March and in May": one date lies in one span,
    // so spans apart from each other said with "and" are alternatives.
    if (joint == query::Joint::And && list.negation_operand.empty() && !values.items.empty() &&
        spans_apart(values.items.back().condition, condition))
      joint = query::Joint::Or;
    values.items.push_back({joint, std::move(condition)});
    running.applied_modifier_list_element_count += 1;
  }

  // Two closed spans of days of one column that share no day.
  static bool spans_apart(const query::Condition& a, const query::Condition& b) {
    const auto* x = std::get_if<query::DateRange>(&a.node);
    const auto* y = std::get_if<query::DateRange>(&b.node);
    const auto iso = [](const std::optional<query::Day>& d) { return d && d->iso ? d->iso : std::nullopt; };
    if (!x || !y || x->negated || y->negated || !(x->subject == y->subject)) return false;
    const auto x_from = iso(x->from), x_before = iso(x->before), y_from = iso(y->from), y_before = iso(y->before);
    if (!x_from || !x_before || !y_from || !y_before) return false;
    return *x_before <= *y_from || *y_before <= *x_from;
  }
};

// The candidate spells out the whole name or label of an attribute of any
// type ("Discontinued"; not "Shipped" of "Shipped Date").
bool names_an_attribute_of_any_type(const AttributeConditionRequest& request, const std::string& candidate) {
  return request.schema_entity_attributes &&
         words_are_an_attribute_name(*request.schema_entity_attributes, detail::split_words(candidate));
}

// The candidate is one word of an attribute's name written out among the
// list's words ("Due" of "... the Due Date and ..."): with its neighbours it
// names the attribute, it is no value.
bool is_a_word_of_a_named_attribute(const AttributeConditionRequest& request, const ModifierListAnalysis& list,
                                    const std::string& candidate) {
  if (!request.schema_entity_attributes) return false;
  const auto& raw = list.raw_schema_attribute_modifiers_list;
  constexpr std::size_t kLongestName = 5;
  for (std::size_t at = 0; at < raw.size(); ++at) {
    if (raw[at] != candidate) continue;
    for (std::size_t from = at >= kLongestName ? at - kLongestName + 1 : 0; from <= at; ++from)
      for (std::size_t to = at + 1; to <= raw.size() && to - from <= kLongestName; ++to) {
        if (to - from < 2) continue;
        const std::vector<std::string> words(raw.begin() + static_cast<std::ptrdiff_t>(from),
                                             raw.begin() + static_cast<std::ptrdiff_t>(to));
        if (words_are_an_attribute_name(*request.schema_entity_attributes, words)) return true;
      }
  }
  return false;
}

// The summary function a candidate of a list that compares names ("average"
// -> AVG), on a number attribute; none otherwise.
std::optional<std::string> compared_summary(const AttributeConditionRequest& request, const ModifierListAnalysis& list,
                                            const std::string& candidate) {
  if (!list.has_comparison_word || !list.is_number) return std::nullopt;
  const auto found = identify_keywords(request.locale, ascii_lower(candidate),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"attribute_aggregate_modifier"},
                                        .synonyms_df = request.synonyms_df});
  if (!found.non_keywords.empty() || ascii_lower(found.keywords) != "avg") return std::nullopt;
  return std::string("AVG");
}

}  // namespace

void compose_modifiers_list_conditions(const AttributeConditionRequest& request, const ModifierListAnalysis& list,
                                       RunningCondition& running) {
  const bool wildcards = list.is_text && running.where_expression_condition_operand == " ILIKE ";
  // An equality on a text attribute is a case-insensitive match of the whole text.
  if (list.is_text && running.where_expression_condition_operand == " = ")
    running.where_expression_condition_operand = " ILIKE ";
  const bool rql = request.executable_command_type == "RQL";
  const bool sql = is_sql_command_type(request.executable_command_type);
  Writer writer{request, list, running};
  writer.wildcards = wildcards;
  bool one_value = false;
  const Words& candidates = list.schema_attribute_modifiers_possibly_being_values;
  for (std::size_t position = 0; position < candidates.size(); ++position) {
    if (one_value) continue;
    const std::string& candidate = candidates[position];
    // Conjunction of the candidate: AND when an and-word stands right before it.
    std::string conjunction_for_value = " OR ";
    running.there_is_an_and_operand_for_value = false;
    const auto& unique = list.schema_attribute_modifiers_list;
    // A candidate trimmed of its outer function words stands where its whole modifier stood.
    auto found = std::find(unique.begin(), unique.end(), candidate);
    if (found == unique.end())
      found = std::find_if(unique.begin(), unique.end(), [&](const std::string& modifier) {
        return without_outer_function_words(request.locale, modifier) == candidate;
      });
    if (found == unique.end()) {
      hostkit::pn_log(1, "An error occurred in compose_where_clause_attribute_expression_condition while trying to find "
                         "value_position in schema_object_modifiers_value. Ignoring it.");
    } else if (const auto value_position = static_cast<std::size_t>(found - unique.begin());
               value_position >= 1 && list.schema_attribute_modifiers_keywords_list[value_position - 1] == "and") {
      conjunction_for_value = " AND ";
      running.there_is_an_and_operand_for_value = true;
    }
    // "no son ni rojos ni azules", "not red or blue": the negation covers
    // every value of the list, so a record is kept only when it holds none
    // of them (each NOT of one column's values OR-ed would keep them all).
    if (!list.negation_operand.empty()) conjunction_for_value = " AND ";
    CandidateValue value;
    // "below the average": the attribute compared with its own average.
    if (const auto function = compared_summary(request, list, candidate)) {
      value.kind = CandidateValue::Kind::summary;
      value.text = *function;
      if (sql) writer.write_sql(value, conjunction_for_value);
      continue;
    }
    // Another attribute of the same type named by the candidate.
    const AttributeMatch match = determine_attribute_in_schema(
        "", candidate, 1, nullptr, request.schema_entity_attributes, request.schema_subjects_so_far_in_sentence,
        request.schema_objects_so_far_in_sentence, request.synonyms_df,
        {.find_exact_attribute_name = false, .locale = request.locale, .attribute_types = {request.attribute_type}});
    for (const auto& attribute : match.schema_attributes) {
      // A stored value that only resembles an attribute's name ("Retail" and
      // email) stays a value: a reference names the attribute with its words.
      if (!names_attribute_with_its_words(candidate, attribute)) continue;
      // The attribute's own name left among its words ("precio" of "precio
      // unitario mayor que 100") names what is compared, not a value.
      if (attribute.schema_attribute_name == request.schema_entity_type_name &&
          attribute.schema_attribute_subject_name == request.schema_subject_name.value_or(""))
        continue;
      value.kind = CandidateValue::Kind::attribute;
      value.text = attribute.schema_attribute_var_name;
      value.attributes.push_back(attribute);
    }
    // An attribute named with no comparison word in the list ("the City Name
    // and the Supplier Name", "and the Discontinued"), this one or another of
    // any type, is one more thing asked for, not an operand to compare with: it
    // makes no condition.
    if (!list.has_comparison_word &&
        (value.kind == CandidateValue::Kind::attribute || names_an_attribute_of_any_type(request, candidate) ||
         is_a_word_of_a_named_attribute(request, list, candidate)))
      continue;
    if (value.kind == CandidateValue::Kind::none) {
      if (list.is_text) {
        value.kind = CandidateValue::Kind::text;
        value.text = candidate;
      } else if (list.is_number) {
        // Only numbers are values, read as the ask's language writes them
        // ("12,5" in Spanish) and written normalised.
        const std::optional<std::string> written = detail::number_of_token(candidate, request.locale);
        if (number_literal(written.value_or(candidate), value.text)) value.kind = CandidateValue::Kind::number;
      } else if (list.is_date) {
        const Words date_words = values_in_raw_modifier_order(list.raw_schema_attribute_modifiers_list, candidates);
        std::string date_text;
        for (const auto& word : date_words) date_text += (date_text.empty() ? "" : " ") + word;
        std::string whole_text;
        for (const auto& word : list.raw_schema_attribute_modifiers_list)
          whole_text += (whole_text.empty() ? "" : " ") + word;
        if (auto period = date_value_of(whole_text, request); period && !period->day && !period->days_from_today) {
          // The list's words name a period of their own ("since March",
          // "between January and March", "el mes pasado").
          value.kind = CandidateValue::Kind::date;
          value.date = *period;
          value.date.self_contained = true;
          one_value = true;
        } else if (auto date = date_value_of(date_text, request)) {
          value.kind = CandidateValue::Kind::date;
          value.date = *date;
          one_value = true;
        } else if (auto alone = date_value_of(candidate, request)) {
          value.kind = CandidateValue::Kind::date;
          value.date = *alone;
        } else if (auto offset = special_day_offset(request, candidate)) {
          value.kind = CandidateValue::Kind::date;
          value.date.days_from_today = *offset;
        }
      }
    }
    if (value.kind != CandidateValue::Kind::none && !writer.asks_for_open_side(value)) {
      if (rql) writer.write_rql(value, conjunction_for_value);
      if (sql) writer.write_sql(value, conjunction_for_value);
    }
  }
}

}  // namespace zembrota::sro_query_builder::where_detail
