// Whether a statement accounts for everything its ask says. A claimed answer
// must be right; a statement that leaves part of the ask unread answers
// another question. So every part of the ask must show in the statement:
//   - each phrase asking for a construct ("how many", "average", "the
//     oldest", "each", "different", "sorted", "not", "more than", "both",
//     "or") finds that construct (COUNT, AVG, an order or MIN/MAX, GROUP BY,
//     DISTINCT, ORDER BY, a negation, a comparison, an intersection, OR/IN);
//   - each word naming a table or a column of the schema finds that table
//     read or that column used (a join condition alone uses nothing);
//   - each other content word is a value the statement compares, a word of
//     a schema element the statement uses (the phrase it was found for), a
//     verb that relates what the statement joins, or a word that frames the
//     ask; a quoted value is compared;
//   - no value compared is made of words that name the schema or ask for a
//     construct ("LIKE 'number'"), nor is it missing from the column's
//     stored values where those are known;
//   - no table is read that no word names, unless it links two that are.
// What is left is listed, and the driver lowers the reading's match below
// the answering threshold with those parts named.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"

namespace zembrota::sro_query_builder::accounting {

// What the accounting reads of the statements: the facts of their typed
// queries.
using ColumnRef = query::Column;
using Clause = query::Clause;
using ColumnUse = query::ColumnUse;
using Comparison = query::Comparison;
using OrderKey = query::OrderFact;

// Same table and column, any letter case.
bool same_column(const ColumnRef& a, const ColumnRef& b);
using StatementReading = query::QueryFacts;

// An element record of the sentence schemas: the table (and column) it
// stands for and the words of the phrase it was found for.
struct ElementWords {
  NamedElement element;  // column "" for an entity type
  std::vector<std::string> words;  // lower case
  // How well the matcher found the element for the phrase, 0 to 100 (or
  // more, for one it inferred): below 100 the phrase is like a name of the
  // element, not one of its names.
  double match = 100;
};

struct AccountingInput {
  std::string locale = "en";
  std::vector<AskToken> tokens;
  // The words the statement may hold more of than `tokens` ask: the whole
  // sentence when `tokens` are the part of it one statement answers ("count
  // them" of "list the orders, then count them"), with the sentences it
  // continues when the statement was seeded from theirs ("order by the
  // descending salary" after "list the employees, group by ..."). Tables,
  // summaries and orders of the statement are accounted for by these.
  // Empty: `tokens`.
  std::vector<AskToken> sentence_tokens;
  std::vector<std::shared_ptr<const query::TypedQuery>> statements;
  const SchemaNaming* naming = nullptr;
  std::vector<ElementWords> elements;
  // Words (lower case) the conversion read itself: superlatives that became
  // an order, periods that became a date range.
  std::set<std::string> read_words;
  // Columns the conversion read as keeping how many did what a verb says
  // ("the number of pupils enrolled" of a column enrollment): each answers
  // a count of the words it was read from.
  std::vector<ColumnRef> stored_count_columns;
  // Whether `text` is a stored value of the column: true, false, or none
  // when that is not known (the column holds too many values to know).
  // Not asked for values matched as a part ("LIKE '%x%'").
  std::function<std::optional<bool>(const ColumnRef& column, const std::string& text)> stored_value;
  // Whether the column keeps yes or no of its records (0 and 1, "Y" and
  // "N"); null: none is known to.
  std::function<bool(const ColumnRef& column)> keeps_yes_or_no;
  // Whether the column is a text column that keeps numbers written with
  // marks ("$1,215.00", "2.5 h"); null: none is known to.
  std::function<bool(const ColumnRef& column)> keeps_marked_numbers;
  // Whether the column is a text column of numbers that also keeps empty
  // texts, which the number read of it takes for 0; null: none is known to.
  std::function<bool(const ColumnRef& column)> keeps_numbers_beside_blanks;
  // Whether the column is a text column of other values that also keeps
  // empty texts, which come before every text; null: none is known to.
  std::function<bool(const ColumnRef& column)> keeps_texts_beside_blanks;
  // Whether the column is a text column that keeps a value in several
  // spellings ("Hot" and "hot", "Reno" and "Reno "); null: none is known to.
  std::function<bool(const ColumnRef& column)> keeps_several_spellings;
  // Whether the column stores `text` as compared and also in another
  // spelling: with outer blanks ("Reno "), or, with `letter_case`, in
  // another letter case; null: none is known to.
  std::function<bool(const ColumnRef& column, const std::string& text, bool letter_case)> stores_another_spelling;
  // Whether the reference has rows naming a record the table it refers to
  // lacks; null: none is known to.
  std::function<bool(const ColumnRef& reference)> refers_to_absent_records;
  // Whether the rows of two references of one table repeat a pair of
  // records; null: none are known to.
  std::function<bool(const ColumnRef& reference, const ColumnRef& other)> repeat_together;
  // The columns known to store `text` whole (letter case and accents
  // aside); null or none when no column is known to.
  std::function<std::vector<ColumnRef>(const std::string& text)> columns_storing;
  // The nouns an adjective of the ask measures ("longest" -> length,
  // duration, milliseconds); may be empty.
  std::function<std::vector<std::string>(const std::string& word)> measured_nouns;
  // The nouns a verb of the ask names as a measure, by its word and lemma
  // ("earns" -> salary, wage...); may be empty.
  std::function<std::vector<std::string>(const std::string& word, const std::string& lemma)> verb_measured_nouns;
  // Whether a word says how the answer is shown or what is done with it
  // ("chart", "bar", "summary", "export"): a keyword of the actions and views.
  std::function<bool(const std::string& lowered_word)> is_presentation_word;
  // Whether a word names a way of showing the answer ("chart", "table",
  // "summary", an order), not an action ("draw", "show"): a noun that is only
  // an action's word says something else ("games ended in a draw"). Unset,
  // every presentation word counts as a noun of one.
  std::function<bool(const std::string& lowered_word)> is_presentation_noun;
  // Whether a word is a limit word of the vocabulary ("top", "highest",
  // "latest"): said of records with no measure of their own, it keeps the
  // first rows; an adjective that measures ("tallest") needs its measure.
  std::function<bool(const std::string& lowered_word)> is_limit_word;
  // Whether a word is a keyword of the vocabulary (of any type), so no value.
  std::function<bool(const std::string& lowered_word)> is_keyword;
  // Whether token `i` of `tokens` is part of words that read as a date or a
  // period ("in 2024", "last year", "el mes pasado"); asked only of the words
  // nothing else explains. Null: none is.
  std::function<bool(std::size_t i)> is_date_token;
  // The ways two tables are related by the schema (`table` and `other`, as
  // the statement names them): per relation the column of each side that
  // links them. Several when the tables are related in more than one way
  // (a table of flights to one of depots by its source and by its
  // destination): the ask must then say which. Null: none known.
  std::function<std::vector<std::pair<ColumnRef, ColumnRef>>(const std::string& table, const std::string& other)>
      links_between;
  // The tables whose rows refer both to `table` and to `other` (a table of
  // assignments of employees to projects): a way the two are related besides
  // a reference of one to the other. Null: none known.
  std::function<std::vector<std::string>(const std::string& table, const std::string& other)> tables_referring_to_both;
};

// The parts of the ask the statements leave unaccounted for, in the order of
// the ask, each once: words and phrases as written, and for a table read
// that no word names "table NAME".
// `read_by_constructs`, when given, receives the words (as written) read by
// a verb relating two things the statements link ("run" of "the depots
// run by Ana") or as the kind of a column's values ("names"
// of "the director names"): explained, whatever else reads them as words of
// their own.
std::vector<std::string> unaccounted_parts(const AccountingInput& input,
                                           std::vector<std::string>* read_by_constructs = nullptr);

// "the town Ada Moss lives in": the outer query holds the rows of `table` to
// the name they are called by, as written (not a part of it, not its
// opposite), so each related record picked so is the one the ask is about
// and repeats no listed record.
bool holds_records_to_their_name(const StatementReading& statement, const std::string& table);

// "the site of trench T8C": the outermost query holds the table to one value
// of its key, a key of one column, so it keeps one of its records at most.
bool holds_one_record_by_its_key(const StatementReading& statement, const SchemaNaming& naming,
                                 const std::string& table);

// "where is ... from": a column the outer query shows names a place by one
// of its words.
bool shows_a_place(const StatementReading& statement);

// Whether the column is one of `columns`, names compared in any letter case.
bool among_columns(const ColumnRef& column, const std::vector<ColumnRef>& columns);

// "how many different depots": one table read alone, with a key of its own,
// its rows counted whole (every row, or its key): each record counted is a
// different one. (A table with no key of its own may hold a record twice.)
bool counts_one_keyed_table_whole(const StatementReading& statement, const SchemaNaming& naming);

}  // namespace zembrota::sro_query_builder::accounting
