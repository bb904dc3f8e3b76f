#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/both_values.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {
namespace {

using ColumnRef = query::Column;
using Words = std::vector<std::string>;

// The words between "both" and the first "and" after it, and the words
// after that "and"; none when the ask writes no such pair or "both" twice.
struct BothHalves {
  Words first;
  Words second;
};
std::optional<BothHalves> halves_after_both(const Words& words) {
  const auto both = std::find(words.begin(), words.end(), "both");
  if (both == words.end() || std::find(both + 1, words.end(), "both") != words.end()) return std::nullopt;
  const auto joint = std::find(both + 1, words.end(), "and");
  if (joint == words.end() || joint == both + 1 || joint + 1 == words.end()) return std::nullopt;
  return BothHalves{Words(both + 1, joint), Words(joint + 1, words.end())};
}

// True when the value's words stand together in `half`, starting within
// its first `latest_start + 1` words.
bool half_writes(const Words& half, const std::string& value, std::size_t latest_start) {
  const Words value_words = detail::letter_digit_words(value);
  if (value_words.empty() || value_words.size() > half.size()) return false;
  for (std::size_t at = 0; at + value_words.size() <= half.size() && at <= latest_start; ++at)
    if (std::equal(value_words.begin(), value_words.end(), half.begin() + static_cast<std::ptrdiff_t>(at)))
      return true;
  return false;
}

bool same_name(const std::string& a, const std::string& b) { return detail::lower(a) == detail::lower(b); }
bool same_column(const ColumnRef& a, const ColumnRef& b) {
  return same_name(a.table, b.table) && same_name(a.column, b.column);
}

// What the WHERE clause compares a column with outside joins: its values,
// whether every comparison is an equality (or a whole-text match) and
// whether the values are texts.
struct ComparedValues {
  ColumnRef column;
  Words values;
  bool only_equalities = true;
  bool texts = false;
};
std::vector<ComparedValues> compared_values(const query::QueryFacts& facts) {
  std::vector<ComparedValues> out;
  for (const query::Comparison& c : facts.comparisons) {
    if (c.query_depth != 0 || c.other_column || c.clause != query::Clause::Where) continue;
    auto found = std::find_if(out.begin(), out.end(), [&](const ComparedValues& v) { return same_column(v.column, c.column); });
    if (found == out.end()) found = out.insert(out.end(), ComparedValues{c.column, {}, true, false});
    const bool equality = c.op == "=" || c.op == "like" || c.op == "in";
    if (!equality || c.negated || c.pattern || c.with_query) found->only_equalities = false;
    found->values.insert(found->values.end(), c.texts.begin(), c.texts.end());
    found->values.insert(found->values.end(), c.numbers.begin(), c.numbers.end());
    if (!c.texts.empty()) found->texts = true;
  }
  return out;
}

std::set<std::string> distinct_lowered(const Words& values) {
  std::set<std::string> out;
  for (const std::string& v : values) out.insert(detail::lower(v));
  return out;
}

// The one column compared with exactly two values, one written in each half;
// none when no column is, or several are.
std::optional<ComparedValues> column_of_both(const std::vector<ComparedValues>& columns, const BothHalves& halves) {
  // The second value opens its half: "and 'KRK'", "and the workshop 'Weaving'".
  constexpr std::size_t kSecondValueLatestStart = 3;
  std::optional<ComparedValues> found;
  for (const ComparedValues& column : columns) {
    const std::set<std::string> values = distinct_lowered(column.values);
    if (!column.only_equalities || values.size() != 2) continue;
    const std::string& a = *values.begin();
    const std::string& b = *values.rbegin();
    const auto written = [&](const std::string& first, const std::string& second) {
      return half_writes(halves.first, first, halves.first.size()) &&
             half_writes(halves.second, second, kSecondValueLatestStart);
    };
    if (!written(a, b) && !written(b, a)) continue;
    if (found) return std::nullopt;
    found = column;
  }
  return found;
}

bool compares(const std::vector<ComparedValues>& columns, const ColumnRef& column) {
  return std::any_of(columns.begin(), columns.end(), [&](const ComparedValues& v) { return same_column(v.column, column); });
}

const schema_entity_type_class* first_entity_type(const ElementList& entries) {
  for (const Element& entry : entries)
    for (const Element& element : entry_items(entry))
      if (const auto* type = element.entity_type(); type && !detail::is_blank_name(type->schema_entity_type_name))
        return type;
  return nullptr;
}

// The records the ask lists: its first subject, or its first object when
// it has no subject ("find the operators that ...").
struct ListedTypes {
  const ElementList& subjects;
  const ElementList& objects;
};
const schema_entity_type_class* first_subject(const ListedTypes& listed) {
  const schema_entity_type_class* subject = first_entity_type(listed.subjects);
  return subject ? subject : first_entity_type(listed.objects);
}

// The expression the listed records are told apart by, its table, and
// whether it is a column the ask lists (not the records' key).
struct ListedRecords {
  query::Column column;
  bool by_attribute = false;
};

bool listed_in_from(const std::vector<std::string>& from, const std::string& table) {
  return std::find(from.begin(), from.end(), table) != from.end();
}

// The key of the first subject's records, when they are of another table
// than the compared column's and have a key of one column.
std::optional<ListedRecords> subject_key(const ConversionState& state, const ListedTypes& subjects,
                                         const ColumnRef& compared, const std::vector<std::string>& from) {
  const schema_entity_type_class* subject = first_subject(subjects);
  if (!subject) return std::nullopt;
  const std::string table = entity_type_table_name(*state.schema_entity_types, subject->schema_entity_type_name);
  if (same_name(table, compared.table) || !listed_in_from(from, table)) return std::nullopt;
  const auto key = record_key_column(state, table, subject->schema_entity_type_name);
  if (!key) return std::nullopt;
  return ListedRecords{{table, *key}, false};
}

// The first attribute the ask lists without comparing it, of another
// table than the compared column's: its table and column.
std::optional<ColumnRef> listed_attribute(const ConversionState& state, const ElementList& attributes,
                                          const std::vector<ComparedValues>& columns, const ColumnRef& compared) {
  for (const Element& entry : attributes)
    for (const Element& element : entry_items(entry)) {
      const auto* attribute = element.attribute();
      if (!attribute || detail::is_blank_name(attribute->schema_attribute_name)) continue;
      const std::string& owner = attribute->schema_attribute_subject_name;
      const ColumnRef column{entity_type_table_name(*state.schema_entity_types, owner),
                             attribute_column_name(*state.schema_entity_attributes, owner,
                                                   attribute->schema_attribute_name)};
      // Another column of the compared values' own rows tells none apart.
      if (compares(columns, column) || same_name(column.table, compared.table)) continue;
      return column;
    }
  return std::nullopt;
}

// What the records the ask lists are told apart by: the column of an
// attribute it lists ("the towns in which ..."), or the key of its
// first subject's records when the attribute is theirs or none is listed.
std::optional<ListedRecords> listed_records(const ConversionState& state, const ListedTypes& subjects,
                                            const ElementList& attributes, const std::vector<ComparedValues>& columns,
                                            const ColumnRef& compared, const std::vector<std::string>& from) {
  const std::optional<ListedRecords> key = subject_key(state, subjects, compared, from);
  const std::optional<ColumnRef> attribute = listed_attribute(state, attributes, columns, compared);
  if (!attribute || (key && same_name(key->column.table, attribute->table))) return key;
  if (!listed_in_from(from, attribute->table)) return std::nullopt;
  return ListedRecords{*attribute, true};
}

}  // namespace

std::optional<BothValuesKept> with_both_values_kept(const ConversionState& state,
                                                   std::string_view executable_command_type,
                                                   const ElementList& subjects, const ElementList& objects,
                                                   const ElementList& attributes, const std::vector<std::string>& from,
                                                   const std::optional<query::Condition>& where) {
  if (!detail::is_sql_command_type(executable_command_type) || !where || from.empty() ||
      !state.schema_entity_types || !state.schema_entity_attributes)
    return std::nullopt;
  const auto halves = halves_after_both(detail::letter_digit_words(state.sentence_text));
  if (!halves) return std::nullopt;
  const query::QueryFacts facts = query::facts_of(*where);
  if (!facts.disjunction) return std::nullopt;
  const std::vector<ComparedValues> columns = compared_values(facts);
  const auto compared = column_of_both(columns, *halves);
  if (!compared) return std::nullopt;
  std::optional<ListedRecords> listed;
  try {
    listed = listed_records(state, {subjects, objects}, attributes, columns, compared->column, from);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  } catch (const compat::TypeError&) {
    return std::nullopt;
  }
  if (!listed) return std::nullopt;
  hostkit::pn_log(1, {"Both values of", compared->column.table + "." + compared->column.column, "kept per",
                      listed->column.table + "." + listed->column.column});
  query::BothValues both{.key = query::Expression::column_of(listed->column.table, listed->column.column),
                         .from = from,
                         .where = std::make_shared<query::Condition>(*where),
                         .compared = compared->column,
                         .texts = compared->texts};
  return BothValuesKept{query::chain_of(query::Spelling::AfterWhere, {*where, query::Condition{std::move(both)}}),
                        listed->column.table, listed->by_attribute};
}

}  // namespace zembrota::sro_query_builder
