#include "modules/nlp/native_road/sro_query_builder/composition/both_values.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/person_names.h"
#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder {
namespace {

using ColumnRef = query::Column;
using Words = std::vector<std::string>;

// Where the ask writes a value: its first and last word; none when its
// words do not stand together in the ask. A stored "laptop" is written
// "laptops" when the ask counts the records that hold it ("brands that make
// laptops and tablets"), so the last word may stand in the plural.
struct WrittenAt {
  std::size_t first = 0, last = 0;
};
bool ends_as_written(const std::string& written, const std::string& stored) {
  return written == stored || written_in_the_plural(written, stored);
}
std::optional<WrittenAt> written_at(const Words& words, const std::string& value) {
  const Words value_words = detail::letter_digit_words(value);
  if (value_words.empty() || value_words.size() > words.size()) return std::nullopt;
  const std::size_t n = value_words.size();
  for (std::size_t at = 0; at + n <= words.size(); ++at)
    if (std::equal(value_words.begin(), value_words.end() - 1, words.begin() + static_cast<std::ptrdiff_t>(at)) &&
        ends_as_written(words[at + n - 1], value_words.back()))
      return WrittenAt{at, at + n - 1};
  return std::nullopt;
}

// How the ask joins two values it writes in turn: as values held together
// ("both 'A' and 'B'", "tanto A como B", "a trip in 2019 and a trip in
// 2020", "'A' and 'B'"), the first said with a word of "both"; or not
// (alternatives, values of unrelated phrases).
enum class Joining { None, Joint, Both };

// The widest gap between two values the ask joins: "and", "and the
// workshop", "and some in".
constexpr std::size_t kWidestJoin = 4;
// How far before the first value its "both" stands: "both stops 'A'",
// "both the workshop 'A'".
constexpr std::size_t kBothReach = 4;

// The words between two values, the definite article aside: "a seed from
// Italy and a seed from the USA" joins them as "and a seed from" does.
std::size_t words_between(const Words& words, const reading::Vocabulary& vocabulary, const WrittenAt& a,
                          const WrittenAt& b) {
  std::size_t n = 0;
  for (std::size_t k = a.last + 1; k < b.first; ++k)
    if (!vocabulary.is(reading::Construct::Definite, words[k])) ++n;
  return n;
}

Joining joining_of(const Words& words, const reading::Vocabulary& vocabulary, const WrittenAt& a, const WrittenAt& b) {
  if (b.first <= a.last + 1 || words_between(words, vocabulary, a, b) > kWidestJoin) return Joining::None;
  bool joint = false;
  for (std::size_t k = a.last + 1; k < b.first; ++k) {
    if (vocabulary.is(reading::Construct::Either, words[k])) return Joining::None;
    joint = joint || vocabulary.is(reading::Construct::Joint, words[k]);
  }
  // One "both" in the ask, standing before the first value.
  const auto is_both = [&](const std::string& word) { return vocabulary.is(reading::Construct::Both, word); };
  const bool one_both = std::count_if(words.begin(), words.end(), is_both) == 1;
  const std::size_t reach_from = a.first > kBothReach ? a.first - kBothReach : 0;
  const bool both_before = one_both && std::any_of(words.begin() + static_cast<std::ptrdiff_t>(reach_from),
                                                   words.begin() + static_cast<std::ptrdiff_t>(a.first), is_both);
  if (both_before) return Joining::Both;
  return joint ? Joining::Joint : Joining::None;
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

// The one column compared with exactly two values that the ask joins as
// held together, and how it joins them; none when no column is, or
// several are.
struct ColumnOfBoth {
  ComparedValues compared;
  Joining joining = Joining::None;
  // "clay and sandy soil": the second value stands right before a word of
  // the column's own name, in its singular: the two are said of one value.
  bool said_of_one_value = false;
};

// Whether `word` (as the ask writes it) is one of the words of the column's
// name, as the name writes it (no plural of it).
bool word_of_the_name(const std::string& word, const ColumnRef& column) {
  const Words words = schema_loader::name_words(column.column);
  return std::any_of(words.begin(), words.end(),
                     [&](const std::string& w) { return detail::lower(w) == detail::lower(word); });
}
std::optional<ColumnOfBoth> column_of_both(const std::vector<ComparedValues>& columns, const Words& words,
                                           const reading::Vocabulary& vocabulary) {
  std::optional<ColumnOfBoth> found;
  for (const ComparedValues& column : columns) {
    const std::set<std::string> values = distinct_lowered(column.values);
    if (!column.only_equalities || values.size() != 2) continue;
    auto a = written_at(words, *values.begin());
    auto b = written_at(words, *values.rbegin());
    if (!a || !b) continue;
    if (b->first < a->first) std::swap(a, b);
    const Joining joining = joining_of(words, vocabulary, *a, *b);
    if (joining == Joining::None) continue;
    if (found) return std::nullopt;
    found = ColumnOfBoth{column, joining};
    found->said_of_one_value = b->last + 1 < words.size() && word_of_the_name(words[b->last + 1], column.column);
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

// The expression the listed records are told apart by, whether it is a
// column the ask lists (not the records' key), and whether one listed
// record may stand for several rows of the compared column: the rows of
// another table that refer to it by its key, or the rows of the compared
// column's own table that share a value of the listed column ("the
// publishers with ..."). A record that refers to one row of another table
// ("the flights from ...") holds one value of it.
struct ListedRecords {
  query::Column column;
  bool by_attribute = false;
  bool several_rows_each = false;
  bool of_the_compared_rows = false;  // a column of the compared column's own table
  // A column the compared rows are shown by whose own name does not say it
  // names them ("town" of plots that have no name): whether a value of it
  // is one row or several is not known.
  bool may_name_each_row = false;
  // Whether the records or the values shown hold both is not told (no
  // query is written).
  bool undecided = false;
};

bool listed_in_from(const std::vector<std::string>& from, const std::string& table) {
  return std::find(from.begin(), from.end(), table) != from.end();
}

// Whether a join of the query's own level links the key of a table's
// records to a column of another table.
bool joined_by_key(const query::QueryFacts& facts, const ColumnRef& key) {
  return std::any_of(facts.comparisons.begin(), facts.comparisons.end(), [&](const query::Comparison& c) {
    return c.query_depth == 0 && c.other_column &&
           (same_column(c.column, key) || same_column(*c.other_column, key));
  });
}

// Whether a join of the query's own level equates the two columns.
bool joined_to(const query::QueryFacts& facts, const ColumnRef& a, const ColumnRef& b) {
  return std::any_of(facts.comparisons.begin(), facts.comparisons.end(), [&](const query::Comparison& c) {
    return c.query_depth == 0 && c.other_column && c.op == "=" &&
           ((same_column(c.column, a) && same_column(*c.other_column, b)) ||
            (same_column(c.column, b) && same_column(*c.other_column, a)));
  });
}

// The key of the first subject's records, when they are of another table
// than the compared column's and have a key of one column.
std::optional<ListedRecords> subject_key(const ConversionState& state, const ListedTypes& subjects,
                                         const ColumnRef& compared, const std::vector<std::string>& from,
                                         const query::QueryFacts& facts) {
  const schema_entity_type_class* subject = first_subject(subjects);
  if (!subject) return std::nullopt;
  const std::string table = entity_type_table_name(*state.schema_entity_types, subject->schema_entity_type_name);
  if (same_name(table, compared.table) || !listed_in_from(from, table)) return std::nullopt;
  const auto key = record_key_column(state, table, subject->schema_entity_type_name);
  if (!key) return std::nullopt;
  const ColumnRef column{table, *key};
  return ListedRecords{column, false, joined_by_key(facts, column)};
}

// Whether the column's own name says it names or titles its records
// ("ModelName", "supplier_nm", "petition_title").
bool named_as_a_title(const std::string& column) {
  if (schema_loader::names_its_records(column)) return true;
  const Words words = schema_loader::name_words(column);
  if (words.empty()) return false;
  // The English noun of a title, as the loader reads English names.
  const std::string* noun =
      reading::construct_file_value("en", reading::Construct::NameNoun, detail::lower(words.back()));
  return noun && *noun == reading::kNamesATitle;
}

// Whether a column tells the rows of its table apart as their key does:
// their name or title ("the titles of the records with ...").
bool names_each_row(const ConversionState& state, const std::string& entity_type, const std::string& column) {
  if (schema_loader::names_its_records(column)) return true;
  const std::vector<std::string> titles =
      main_attribute_names(*state.schema_entity_types, "ENTITY_TYPE_NAME", entity_type);
  return std::any_of(titles.begin(), titles.end(), [&](const std::string& title) { return same_name(title, column); });
}

// The same, of a column named by its table: its name says it names the
// records, or it is one of the table's titles.
bool names_rows_of_table(const ConversionState& state, const ColumnRef& column) {
  if (schema_loader::names_its_records(column.column)) return true;
  const std::vector<std::string> titles =
      main_attribute_names(*state.schema_entity_types, "ENTITY_TYPE_DB_NAME", column.table);
  return std::any_of(titles.begin(), titles.end(), [&](const std::string& title) { return same_name(title, column.column); });
}

// The first attribute the ask lists without comparing it: a column of
// another table than the compared column's, or of the same table when it is
// not the key of its records (the key tells every row apart). A column that
// names or titles the rows lists the rows themselves, unless the ask says
// "both": "the towns with both clay plots and sandy plots", where the town
// shown for a plot names no plot of its own, asks for the towns holding the
// two.
std::optional<ListedRecords> listed_attribute(const ConversionState& state, const ElementList& attributes,
                                              const std::vector<ComparedValues>& columns, const ColumnRef& compared,
                                              const query::QueryFacts& facts, bool both_said) {
  for (const Element& entry : attributes)
    for (const Element& element : entry_items(entry)) {
      const auto* attribute = element.attribute();
      if (!attribute || detail::is_blank_name(attribute->schema_attribute_name)) continue;
      const std::string& owner = attribute->schema_attribute_subject_name;
      const ColumnRef column{entity_type_table_name(*state.schema_entity_types, owner),
                             attribute_column_name(*state.schema_entity_attributes, owner,
                                                   attribute->schema_attribute_name)};
      if (compares(columns, column)) continue;
      const auto key = record_key_column(state, column.table, owner);
      if (same_name(column.table, compared.table)) {
        if (!key || same_name(*key, column.column)) continue;
        if (!both_said && names_each_row(state, owner, column.column)) {
          if (named_as_a_title(column.column)) continue;
          return ListedRecords{column, true, true, true, true};
        }
        return ListedRecords{column, true, true, true};
      }
      return ListedRecords{column, true, key && joined_by_key(facts, {column.table, *key})};
    }
  return std::nullopt;
}

// What the records the ask lists are told apart by: the column of an
// attribute it lists ("the towns in which ..."), or the key of its
// first subject's records when the attribute is theirs or none is listed.
std::optional<ListedRecords> listed_records(const ConversionState& state, const ListedTypes& subjects,
                                            const ElementList& attributes, const std::vector<ComparedValues>& columns,
                                            const ColumnRef& compared, const std::vector<std::string>& from,
                                            const query::QueryFacts& facts, bool both_said) {
  const std::optional<ListedRecords> key = subject_key(state, subjects, compared, from, facts);
  const std::optional<ListedRecords> attribute =
      listed_attribute(state, attributes, columns, compared, facts, both_said);
  // "which countries have both short films and documentaries": no other
  // table's rows refer to a film, so a film holds one value of the compared
  // column and never both; the records listed are the values of the column
  // the ask lists (the countries), each shared by several films. A column
  // whose name says it names or titles each film lists the films
  // themselves; one the rows are only shown by ("venue" of screenings) is
  // shared by several of them.
  if (both_said && key && attribute && !key->several_rows_each &&
      same_name(key->column.table, attribute->column.table) && !same_name(key->column.column, attribute->column.column) &&
      !named_as_a_title(attribute->column.column))
    return ListedRecords{attribute->column, true, true};
  // "the given names of riders who rode at both tracks": the riders are told
  // apart by their key and the part of a name shown by its value. Two riders
  // sharing a given name may each ride at one track, so the name holds both
  // values where no rider does; which of the two the ask lists is not told.
  if (key && attribute && key->several_rows_each && same_name(key->column.table, attribute->column.table) &&
      schema_loader::keeps_a_part_of_a_name(attribute->column.column)) {
    ListedRecords undecided = *key;
    undecided.undecided = true;
    return undecided;
  }
  if (!attribute || (key && same_name(key->column.table, attribute->column.table))) return key;
  // "which coaches trained teams in both ...": the teams' reference to their
  // coach is joined to the coaches' key; the coaches are the records listed,
  // by what names them, not by the number another table keeps of them.
  if (key && joined_to(facts, attribute->column, key->column)) return key;
  if (!listed_in_from(from, attribute->column.table)) return std::nullopt;
  return attribute;
}

// The words of the sentence and of each sentence it continues ("..., give
// me their numbers" keeps the values of the sentence before it), each apart.
std::vector<Words> words_of_sentences(const ConversionState& state) {
  std::vector<Words> out{detail::letter_digit_words(state.sentence_text)};
  for (const std::string& text : state.seed_texts) out.push_back(detail::letter_digit_words(text));
  return out;
}

std::optional<ColumnOfBoth> column_of_both_in_sentences(const ConversionState& state,
                                                        const std::vector<ComparedValues>& columns) {
  const auto vocabulary = reading::Vocabulary::of(state.locale);
  for (const Words& words : words_of_sentences(state))
    if (auto found = column_of_both(columns, words, *vocabulary)) return found;
  return std::nullopt;
}

bool written_in_a_sentence(const std::vector<Words>& sentences, const std::string& value) {
  return std::any_of(sentences.begin(), sentences.end(),
                     [&](const Words& words) { return written_at(words, value).has_value(); });
}

// The one column compared with exactly two values as alternatives, neither
// of them written in the ask's words: the values were found for other words
// (a synonym, the other language's word for a stored value), so the words
// do not show how the ask joins them.
std::optional<ComparedValues> column_of_two_unplaced_values(const ConversionState& state,
                                                            const std::vector<ComparedValues>& columns) {
  const std::vector<Words> sentences = words_of_sentences(state);
  std::optional<ComparedValues> found;
  for (const ComparedValues& column : columns) {
    const std::set<std::string> values = distinct_lowered(column.values);
    if (!column.only_equalities || values.size() != 2) continue;
    if (std::any_of(values.begin(), values.end(),
                    [&](const std::string& value) { return written_in_a_sentence(sentences, value); }))
      continue;
    if (found) return std::nullopt;
    found = column;
  }
  return found;
}

// Whether the ask joins items with "and" and offers no alternative ("or"):
// its two values are then asked for together.
bool joins_without_alternatives(const ConversionState& state) {
  const auto vocabulary = reading::Vocabulary::of(state.locale);
  bool joint = false;
  for (const Words& words : words_of_sentences(state))
    for (const std::string& word : words) {
      if (vocabulary->is(reading::Construct::Either, word)) return false;
      joint = joint || vocabulary->is(reading::Construct::Joint, word) ||
              vocabulary->is(reading::Construct::Both, word);
    }
  return joint;
}

// The widest gap between two values set against each other: "North region
// but not in the South region", "2 but on floor".
constexpr std::size_t kWidestContrast = 6;
// How far before the first value a negation reaching it stands: "not on
// floor 2", "not in the South region".
constexpr std::size_t kNegationReach = 4;

// Whether the words write the two values as set against each other: a
// negation between them that none before the first reaches past ("North
// but not South", "North, not South", "North and not South"), or one just
// before the first that a contrast word between them ends ("not 2 but 3").
// "not A or B", "neither A nor B" and "not A but not B" negate both.
bool set_against_each_other(const Words& words, const reading::Vocabulary& vocabulary, std::string_view locale,
                            WrittenAt a, WrittenAt b) {
  if (b.first < a.first) std::swap(a, b);
  if (b.first <= a.last + 1 || b.first - a.last - 1 > kWidestContrast) return false;
  const auto negation = [&](std::size_t k) { return vocabulary.is(reading::Construct::Negation, words[k]); };
  bool negated_before = false;
  for (std::size_t k = a.first > kNegationReach ? a.first - kNegationReach : 0; k < a.first; ++k)
    negated_before = negated_before || negation(k);
  bool contrast = false, negated_between = false, negated_after_contrast = false;
  for (std::size_t k = a.last + 1; k < b.first; ++k) {
    if (is_word_of_class(locale, WordClass::Contrast, words[k])) contrast = true;
    if (!negation(k)) continue;
    negated_between = true;
    if (contrast) negated_after_contrast = true;
  }
  if (!negated_before) return negated_between;
  return contrast && !negated_after_contrast;
}

}  // namespace

bool values_set_against_each_other(const ConversionState& state, std::string_view executable_command_type,
                                   const ElementList& subjects, const ElementList& objects,
                                   const ElementList& attributes, const std::vector<std::string>& from,
                                   const std::optional<query::Condition>& where) {
  if (!detail::is_sql_command_type(executable_command_type) || !where || from.empty() ||
      !state.schema_entity_types || !state.schema_entity_attributes)
    return false;
  const query::QueryFacts facts = query::facts_of(*where);
  struct Values {
    ColumnRef column;
    Words values;
    std::size_t negated = 0, asserted = 0;
  };
  std::vector<Values> columns;
  for (const query::Comparison& c : facts.comparisons) {
    if (c.query_depth != 0 || c.other_column || c.clause != query::Clause::Where || c.pattern || c.with_query)
      continue;
    if (c.op != "=" && c.op != "like" && c.op != "in") continue;
    auto found = std::find_if(columns.begin(), columns.end(), [&](const Values& v) { return same_column(v.column, c.column); });
    if (found == columns.end()) found = columns.insert(columns.end(), Values{c.column, {}, 0, 0});
    found->values.insert(found->values.end(), c.texts.begin(), c.texts.end());
    found->values.insert(found->values.end(), c.numbers.begin(), c.numbers.end());
    ++(c.negated ? found->negated : found->asserted);
  }
  const auto vocabulary = reading::Vocabulary::of(state.locale);
  const std::vector<ComparedValues> compared = compared_values(facts);
  for (const Values& column : columns) {
    const std::set<std::string> values = distinct_lowered(column.values);
    if (column.negated == 0 || values.size() != 2) continue;
    const bool said = std::ranges::any_of(words_of_sentences(state), [&](const Words& words) {
      const auto a = written_at(words, *values.begin());
      const auto b = written_at(words, *values.rbegin());
      return a && b && set_against_each_other(words, *vocabulary, state.locale, *a, *b);
    });
    if (!said) continue;
    // Both values negated: the negation reached past the contrast.
    if (column.asserted == 0) return true;
    // One kept and one negated, as said: right for the rows themselves, not
    // for records that stand for several of them.
    std::optional<ListedRecords> listed;
    try {
      listed = listed_records(state, {subjects, objects}, attributes, compared, column.column, from, facts, false);
    } catch (const std::out_of_range&) {
      return true;
    } catch (const compat::TypeError&) {
      return true;
    }
    if (listed && listed->several_rows_each) return true;
  }
  return false;
}

std::optional<BothValuesKept> with_both_values_kept(const ConversionState& state,
                                                   std::string_view executable_command_type,
                                                   const ElementList& subjects, const ElementList& objects,
                                                   const ElementList& attributes, const std::vector<std::string>& from,
                                                   const std::optional<query::Condition>& where) {
  if (!detail::is_sql_command_type(executable_command_type) || !where || from.empty() ||
      !state.schema_entity_types || !state.schema_entity_attributes)
    return std::nullopt;
  const query::QueryFacts facts = query::facts_of(*where);
  if (!facts.disjunction) return std::nullopt;
  const std::vector<ComparedValues> columns = compared_values(facts);
  auto joined = column_of_both_in_sentences(state, columns);
  // Two values the ask's words do not place, joined by "and": whether each
  // listed record must hold both is not told by the words, and the rows of
  // either would be claimed for the rows of both.
  bool unplaced = false;
  if (!joined && joins_without_alternatives(state))
    if (auto column = column_of_two_unplaced_values(state, columns)) {
      joined = ColumnOfBoth{std::move(*column), Joining::Joint};
      unplaced = true;
    }
  if (!joined) return std::nullopt;
  const ComparedValues& compared = joined->compared;
  // "the plots with clay and sandy soil": the statement reads the compared
  // column's table alone, each row holds one value of it, and the ask says
  // the two of one value; whether it asks for the rows of either or for a
  // value made of both is not told.
  if (joined->joining == Joining::Joint && joined->said_of_one_value && from.size() == 1 &&
      same_name(from.front(), compared.column.table))
    return BothValuesKept{.undecided = true};
  std::optional<ListedRecords> listed;
  try {
    listed = listed_records(state, {subjects, objects}, attributes, columns, compared.column, from, facts,
                            joined->joining == Joining::Both);
  } catch (const std::out_of_range&) {
    return std::nullopt;
  } catch (const compat::TypeError&) {
    return std::nullopt;
  }
  if (!listed) return std::nullopt;
  if (listed->undecided) return BothValuesKept{.undecided = true};
  // "the flights from A and B": a flight leaves from one place, so the ask
  // lists the flights of either; only "both" says otherwise.
  if (joined->joining == Joining::Joint && !listed->several_rows_each) return std::nullopt;
  // "the capacity of Elm Hall and Oak Rooms": the values are names of two
  // records of the table whose column is listed; each has its own capacity,
  // and only "both" asks for one the two share.
  if (joined->joining == Joining::Joint && listed->of_the_compared_rows && compared.texts &&
      names_rows_of_table(state, compared.column))
    return std::nullopt;
  if (unplaced || (joined->joining == Joining::Joint && listed->may_name_each_row))
    return BothValuesKept{.undecided = true};
  hostkit::pn_log(1, {"Both values of", compared.column.table + "." + compared.column.column, "kept per",
                      listed->column.table + "." + listed->column.column});
  query::BothValues both{.key = query::Expression::column_of(listed->column.table, listed->column.column),
                         .from = from,
                         .where = std::make_shared<query::Condition>(*where),
                         .compared = compared.column,
                         .texts = compared.texts};
  std::vector<query::Column> compared_columns;
  for (const ComparedValues& c : columns) compared_columns.push_back(c.column);
  return BothValuesKept{query::chain_of(query::Spelling::AfterWhere, {*where, query::Condition{std::move(both)}}),
                        listed->column.table, listed->by_attribute, std::move(compared_columns),
                        listed->of_the_compared_rows ? std::optional<query::Column>(listed->column) : std::nullopt};
}

}  // namespace zembrota::sro_query_builder
