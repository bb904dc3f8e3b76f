// The stored values of a connector's database that asks name ("Kenya",
// "Night Shift Supervisor", "R&D/QA"): the distinct values of its text columns
// that hold few distinct values, read once when the schema is reflected and
// kept per connector until the next reflection. An ask's words find the
// column of a value whole (letter case, accents and punctuation aside), with
// no query at ask time.
//
// The index is bounded (caps in pn_config.ini [nlp], value_index_*): a column
// with more distinct values than the cap is left out, each column is read over
// a bounded number of rows, the whole index holds a bounded number of values,
// and the build stops at its time budget. It reads with one connection, only
// SELECT statements, and never looks at key, binary or secret-like columns.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::schema_loader {

struct ValueIndexCaps {
  long long max_distinct_per_column = 1000;  // more distinct values: the column is left out
  long long scan_rows = 100000;              // rows read per column
  long long max_values = 50000;              // values of the whole index
  long long max_value_length = 120;          // longer values are left out (free text)
  long long max_build_ms = 2000;             // the build stops after this long
  bool enabled = true;
  // [nlp] value_index_max_distinct_per_column, value_index_scan_rows,
  // value_index_max_values, value_index_max_value_length,
  // value_index_max_build_ms, value_index (True/False).
  static ValueIndexCaps from_config();
};

struct IndexedColumn {
  std::string entity_type_name;  // as in the schema tables
  std::string attribute_name;
  friend bool operator==(const IndexedColumn&, const IndexedColumn&) = default;
};

struct ValueHit {
  std::size_t column;  // position in columns()
  std::string value;   // as stored
};

class ValueIndex {
 public:
  struct Stats {
    std::size_t columns_indexed = 0;
    std::size_t columns_skipped = 0;  // too many distinct values, or unreadable
    std::size_t values = 0;
    double build_ms = 0;
    bool capped = false;  // stopped by the value cap or the time budget
  };

  // Adds a column; returns its position.
  std::size_t add_column(IndexedColumn column);
  // Adds a stored value of a column (values without a letter or digit are left out).
  void add_value(std::size_t column, std::string value);

  // The stored values whose folded form equals the folded text ("paris" finds
  // "París" and "Paris"), in the order they were added.
  std::vector<ValueHit> find(std::string_view text) const;
  // True when every value read of the column writes a number ("130",
  // "-2.5"): a column declared as text that stores numbers. False for a
  // column without values, or one that also holds a word ("null", "n/a").
  bool holds_only_numbers(std::size_t column) const;
  // True when every value read of the column writes a number or is a word
  // standing for none ("n/a", "none"), and some write it with marks a plain
  // number lacks (a currency sign or code, a unit after it, thousands
  // separators or a decimal comma: "$1,215.00", "2.5 h", "1.213,50 €") or
  // are such a word. As text such values order by their first characters,
  // not as the numbers they write. False for days ("2019-03-04",
  // "04/03/2019") and for a column of plain numbers.
  bool holds_numbers_written_with_marks(std::size_t column) const;
  // True when two values read of the column are one text but for letter
  // case, outer blanks and, in a text of letters, digits and blanks, written
  // accents ("Hot" and "hot", "Reno" and "Reno ", "Cádiz" and "Cadiz"), or
  // when it keeps a short form in capitals beside the text it shortens ("NV"
  // and "Nevada", "HR" and "Human Resources"), or, in a column of numbers
  // written with marks, one number in two ways ("12 kg" and "12kg"): the
  // column keeps a value in several spellings.
  bool holds_a_value_in_several_spellings(std::size_t column) const;
  // True when the column stores `text` as written (letter case aside
  // without `letter_case`) and also in another spelling: with outer blanks
  // ("Reno " beside "Reno"), as a short form in capitals of it or as the
  // text that it shortens ("NV" beside "Nevada"), or, with `letter_case`, in
  // another letter case ("reno"). A column of numbers written with marks is
  // true where another value writes the number of `text` in other marks
  // ("12kg" or "12" beside "12 kg"), even when `text` itself is not stored.
  // A column that keeps the text in one spelling alone is false.
  bool stores_another_spelling(std::size_t column, std::string_view text, bool letter_case) const;
  // The values read of the column, as stored, in the order they were added.
  std::vector<std::string> values_of(std::size_t column) const;
  // Marks a text column whose values read all write a day, as ISO text
  // ("2024-03-14", or with a time: "2024-03-14 09:30"), on a database where
  // such texts order and compare as the moments they write. A column with
  // more distinct values than the cap is marked too (its values are left out).
  void note_iso_moments(IndexedColumn column, bool with_time);
  // Marks a text column whose values all write a day in one other fixed
  // form ("14/03/2024", "03/14/2024", "20240314"), the order of its parts
  // told by the values themselves (a first part above 12 is a day).
  void note_text_days(IndexedColumn column, data_substrate::TextDayOrder order);
  // The mark's type for the column: DATE_STORED_AS_TEXT_TYPE or
  // MOMENT_STORED_AS_TEXT_TYPE; none for a column not marked.
  std::optional<std::string> moment_type_of(std::string_view entity_type_name, std::string_view attribute_name) const;
  // Marks an integer column whose values read are all 0 or 1 (a yes/no
  // column on a database that declares none: "paid" kept as 0 and 1).
  void note_zero_or_one(IndexedColumn column);
  bool holds_zero_or_one(std::string_view entity_type_name, std::string_view attribute_name) const;
  // Marks a text column that holds an empty text (or one of blanks alone)
  // among its values: a record that lacks the value may keep one there
  // instead of none.
  void note_empty_texts(IndexedColumn column);
  bool holds_empty_texts(std::string_view entity_type_name, std::string_view attribute_name) const;
  // Marks a reference whose rows read name each record they refer to once
  // at most (a professor row per employee): a join through it repeats no
  // record of the table it refers to.
  void note_refers_once(IndexedColumn column);
  bool refers_once(std::string_view entity_type_name, std::string_view attribute_name) const;
  // Marks a reference of numbers kept as text whose rows write one number
  // in several ways ("0042" and "42"): a join through it by = pairs only the
  // rows written as the key they refer to writes it.
  void note_reference_of_several_spellings(IndexedColumn column);
  bool refers_in_several_spellings(std::string_view entity_type_name, std::string_view attribute_name) const;
  // Marks a reference some of whose rows read name a record the table it
  // refers to lacks (a club number no club row has): a record "without" a
  // related one is then one whose reference is empty to some and one that
  // names no existing record to others, and "with" one differs from a join.
  void note_reference_to_absent_records(IndexedColumn column);
  bool refers_to_absent_records(std::string_view entity_type_name, std::string_view attribute_name) const;
  // Marks two references of one table whose rows repeat a pair of records
  // (one designer credited twice for one typeface, two staff of one office
  // under one manager): per record of one, the rows counted and the distinct
  // records of the other counted are two numbers. Either order asks the same.
  void note_repeated_pair(std::string_view entity_type_name, std::string_view first, std::string_view second);
  bool repeats_pair(std::string_view entity_type_name, std::string_view first, std::string_view second) const;
  // The position of the entity type's attribute among columns(); none when
  // the column was not indexed.
  std::optional<std::size_t> column_of(std::string_view entity_type_name, std::string_view attribute_name) const;
  const std::vector<IndexedColumn>& columns() const { return columns_; }
  std::size_t size() const { return values_.size(); }
  Stats stats;

  // A binary form that gives the same index back (for a cache on disk).
  std::string serialize() const;
  // Throws std::invalid_argument on a form that serialize() did not write.
  static ValueIndex deserialize(std::string_view text);
  // A digest of the binary form, which tells one index from another. An index
  // read back gives the digest of the form it was read from instead of
  // writing the form again (a tenth of a million instructions per thousand
  // values); adding to it forgets that digest, and its stats are not to be
  // changed once it is read.
  std::uint64_t form_digest() const;

 private:
  struct Stored {
    std::string value;
    std::size_t column;
  };
  // Keeps a value and its column's counts; its key is added by the caller.
  void count_value(std::size_t column, std::string value);
  std::vector<IndexedColumn> columns_;
  std::vector<Stored> values_;
  // Per column: how many values it holds, and how many of them write a number.
  std::vector<std::size_t> value_counts_, number_counts_;
  // Per column: the positions of its values in values_, in adding order
  // (asked of every column of an ask's tables, so no scan of every value).
  std::vector<std::vector<std::size_t>> positions_of_column_;
  // Columns whose texts write days: ISO days, with a time or without, or
  // days in another fixed form.
  enum class DayForm { IsoDay, IsoMoment, DayMonthYear, MonthDayYear, CompactYearMonthDay };
  std::map<std::pair<std::string, std::string>, DayForm> day_columns_;
  std::set<std::pair<std::string, std::string>> zero_or_one_columns_;
  std::set<std::pair<std::string, std::string>> once_references_;
  std::set<std::pair<std::string, std::string>> references_of_several_spellings_;
  std::set<std::pair<std::string, std::string>> references_to_absent_records_;
  // (entity type, the two attributes in order joined by a unit separator)
  std::set<std::pair<std::string, std::string>> references_of_repeated_pairs_;
  std::set<std::pair<std::string, std::string>> empty_text_columns_;
  std::multimap<std::string, std::size_t> keys_;  // folded value -> position in values_, in adding order
  // (entity type, attribute) -> position in columns_ (the first added, as a
  // column is added once).
  std::map<std::pair<std::string, std::string>, std::size_t> positions_;
  std::optional<std::uint64_t> read_form_digest_;  // of the form deserialize read
  // What the value checks below work out of a column's values, kept once
  // worked out: they are asked on every ask that uses the column, and a
  // column's values change only while the index is built (adding a value
  // drops what was kept). A copy starts with nothing kept.
  struct KeptColumnFacts {
    KeptColumnFacts() = default;
    KeptColumnFacts(const KeptColumnFacts&) {}
    KeptColumnFacts& operator=(const KeptColumnFacts&);
    void forget();
    mutable std::mutex mutex;
    mutable std::map<std::size_t, bool> marked_numbers, several_spellings;
    mutable std::atomic<bool> any{false};  // something is kept
  };
  KeptColumnFacts kept_facts_;
  bool work_out_numbers_written_with_marks(std::size_t column) const;
  bool work_out_a_value_in_several_spellings(std::size_t column) const;
};

// Reads the index of the database an engine reaches for the schema's text
// attributes (reflected tables only: the key-flag columns tell keys apart).
// Driver errors of one column leave that column out; the build never throws
// for the data it reads.
std::shared_ptr<const ValueIndex> build_value_index(const hostkit::db::Engine& engine, const DataSchema& schema,
                                                    const ValueIndexCaps& caps);

// The type written for a text column whose indexed values are all numbers
// ("130", "2009"): a measure stored as text, compared, summarised and
// ordered as a number through a cast. The declared type is kept in the name.
inline constexpr const char* NUMBERS_STORED_AS_TEXT_TYPE = "NUMERIC(TEXT)";
// The types written for a text column whose values all write ISO days, with
// no time or with one: compared with a period's bounds and ordered as
// moments. The declared type is kept in the name.
inline constexpr const char* DATE_STORED_AS_TEXT_TYPE = "DATE(TEXT)";
inline constexpr const char* MOMENT_STORED_AS_TEXT_TYPE = "DATETIME(TEXT)";
// The types written for a text column whose values all write a day in
// another fixed form: still text to every reader, and a period of the ask
// is a condition on the ISO day rebuilt from the parts
// (text_day_order_of_type). The form is kept in the name.
inline constexpr const char* DAY_MONTH_YEAR_TEXT_TYPE = "TEXT(DAY DD/MM/YYYY)";
inline constexpr const char* MONTH_DAY_YEAR_TEXT_TYPE = "TEXT(DAY MM/DD/YYYY)";
inline constexpr const char* COMPACT_DAY_TEXT_TYPE = "TEXT(DAY YYYYMMDD)";
// The order of the parts a type above writes; none for any other type.
std::optional<data_substrate::TextDayOrder> text_day_order_of_type(std::string_view type);
// Marks those columns of the schema's attributes with these types.
void mark_types_stored_as_text(DataSchema& schema, const ValueIndex& index);

// The latest index of each connector (by the schema cache's connector key).
void publish_value_index(const hostkit::Record& DbConnector_entity, std::shared_ptr<const ValueIndex> index);
std::shared_ptr<const ValueIndex> value_index_for(const hostkit::Record& DbConnector_entity);

}  // namespace zembrota::schema_loader
