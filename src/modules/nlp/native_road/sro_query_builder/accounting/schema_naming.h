// Which tables and columns of a data schema a word of an ask names: by the
// words of their names as a person reads them ("RegionName" -> region,
// name; "crtd_ts" -> created, timestamp), singular or plural, by the words
// of their labels in the ask's language, and by the words the schema's
// vocabulary gives them (the lexicon's synonyms and broader terms of a name:
// "aviators" for a table of pilots, the same words the term matcher finds
// it by); a Spanish word also by its English names ("profesores" ->
// teacher) where the schema is named in English; the name of a table's
// records by the column of their title where it has no name column, and
// its title by its name column where it has no title.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder::accounting {

// A table ("" column) or a column of it, by the names the statement uses.
struct NamedElement {
  std::string table;
  std::string column;
  friend bool operator==(const NamedElement&, const NamedElement&) = default;
};

// A column named for moments ("founded_year", "birth_date", "año"): the
// oldest of its records hold its lowest values.
bool names_moments(const std::string& column_name);

class SchemaNaming {
 public:
  SchemaNaming() = default;
  // From the schema's tables: entity types (for the tables' database names
  // and labels; may be null) and attributes (ENTITY_TYPE_NAME,
  // ENTITY_ATTR_NAME, ENTITY_ATTR_DB_NAME and the labels); and from the
  // vocabulary (may be null): its rows of the keyword types "entity_type"
  // and "attribute" whose term is an element of the schema ("listas de
  // reproducción" for a table Playlist, "client" for customers).
  SchemaNaming(const Frame* entity_types, const Frame& attributes, const Frame* vocabulary, std::string_view locale);

  // The table and the column the statement writes for an entity type and
  // an attribute of the schema (the names themselves when the schema gives
  // no other).
  std::string table_of(const std::string& entity_type) const;
  std::string column_of(const std::string& entity_type, const std::string& attribute) const;
  // Entity type -> table, (entity type, attribute) -> column.
  const std::map<std::string, std::string>& tables() const { return tables_; }
  // The part every table's name starts with ("tbl" of tbl_member and
  // tbl_branch), as written; empty when the names share none. It is no word
  // an ask says.
  std::string table_prefix() const;
  const std::map<std::pair<std::string, std::string>, std::string>& columns() const { return columns_; }

  // Whether the column is its table's primary key (names as the statement
  // writes them, any letter case).
  bool is_key(const std::string& table, const std::string& column) const;
  // Whether the column is its table's key, or, in a table whose schema marks
  // no key, the column named as the id of one of its records.
  bool identifies_records(const std::string& table, const std::string& column) const;

  // Whether a column holds moments: typed as a date or a time, or named for
  // one (names_moments).
  bool holds_moments(const std::string& table, const std::string& column) const;
  // Whether a column is typed as numbers.
  bool holds_numbers(const std::string& table, const std::string& column) const;
  // Whether the column keeps numbers written as text, as the value index
  // found them ("45", "120": schema_loader::NUMBERS_STORED_AS_TEXT_TYPE).
  bool keeps_numbers_as_text(const std::string& table, const std::string& column) const;
  // How an adjective of speed ranks a column: the other way round (true) on
  // one whose name says it keeps a length of time ("lap_time",
  // "duration_seconds": the faster took less), its own way (false) on any
  // other; none where a column so named keeps no numbers of it (a moment, a
  // text "1:45.3"), and which end is the faster is not told soundly.
  std::optional<bool> speed_runs_the_other_way(const std::string& table, const std::string& column) const;
  // The order of the parts of the days a text column writes in another
  // fixed form than ISO ("14/03/2024": schema_loader::text_day_order_of_type
  // of its type); none for any other column.
  std::optional<data_substrate::TextDayOrder> text_day_order(const std::string& table, const std::string& column) const;
  // The columns of a table (by the statement's names, any letter case), in
  // schema order; none for a table the schema does not hold.
  const std::vector<NamedElement>& columns_of_table(const std::string& table) const;
  // The columns whose names hold the word, read as a person reads them,
  // singular and folded ("crew" of number_of_crew), in schema order.
  const std::vector<NamedElement>& columns_named_with(const std::string& folded_word) const;

  // The elements the word names; none for a function word.
  std::vector<NamedElement> named_by(std::string_view word) const;
  // Whether the word, in one of its forms, names a table.
  bool names_a_table(const std::string& word) const;
  // Whether a word of the phrase (words apart by blanks, any case) names a
  // table by what named_by finds for it ("allergies", "market estimation").
  bool a_word_names_a_table(const std::string& phrase) const;
  // The elements a word of the lexicon's phrases for them points to without
  // naming them ("study" of "course of study" for a table of courses, where
  // "course of" is no name of its own): too loose to answer by, too close
  // to leave out of what an ask may mean.
  std::vector<NamedElement> hinted_by(std::string_view word) const;
  // The forms a word is compared in: folded, singular, its lemmas.
  std::vector<std::string> forms_of(std::string_view word) const;

  // The naming in a binary form, and back (schema_naming_form.cpp): what a
  // new process reads instead of building it for a large schema. from_form
  // throws on a form that does not read.
  std::string form() const;
  static std::shared_ptr<const SchemaNaming> from_form(std::string_view bytes);

 private:
  void add_name(const std::string& name, const NamedElement& element, bool label);
  // The name or the title of a table's records, said of the one column of
  // the other word its records are called by.
  void add_record_naming_words();
  void add_names_of_the_holders_of_states();
  // The words a name is read in: a label's as written, a schema name's as a
  // person reads it, singular too, and written as one.
  static std::vector<std::string> words_of_name(const std::string& name, bool label);
  // A word the lexicon gives for the element (a synonym or a broader term of
  // its name): its head names the element where the words before the head
  // are the element's own.
  void add_lexical_name(const std::string& name, const NamedElement& element);
  void add_forms(std::map<std::string, std::vector<NamedElement>>& by_form, const std::string& word,
                 const NamedElement& element) const;
  // Whether the word, in one of its forms, names the element already.
  bool names(const std::string& word, const NamedElement& element) const;
  // Whether the word is made of a name of the element and a few letters
  // more ("acrobatics" of a table of acrobats).
  bool made_of_a_name(const std::string& word, const NamedElement& element) const;
  std::string locale_;
  // Each element of the word's forms once.
  std::vector<NamedElement> elements_of(const std::map<std::string, std::vector<NamedElement>>& by_form,
                                        std::string_view word) const;
  std::map<std::string, std::vector<NamedElement>> by_form_;
  std::map<std::string, std::vector<NamedElement>> hinted_by_form_;  // words of the lexicon's phrases
  // The (map, form, element) triples placed so far: words every table has
  // ("id", "name") would otherwise be searched for once per table, a cost
  // that grows with the square of the schema.
  mutable std::unordered_set<std::string> placed_;
  // While the naming is built: the forms of each word (none for a function
  // word) and the words of each name, found once, since the same names
  // ("id", "name", "amount") come with every table.
  mutable std::unordered_map<std::string, std::vector<std::string>> building_forms_;
  std::unordered_map<std::string, std::vector<std::string>> building_words_;
  // Words asked before, with what they name: the same words come in ask
  // after ask (the naming lives as long as its schema). Bounded.
  mutable std::mutex asked_mutex_;
  mutable std::unordered_map<std::string, std::vector<NamedElement>> asked_;
  std::map<std::string, std::string> tables_;
  std::map<std::pair<std::string, std::string>, std::string> columns_;
  std::set<std::pair<std::string, std::string>> keys_;  // lower case
  std::set<std::pair<std::string, std::string>> moments_;  // lower case
  std::set<std::pair<std::string, std::string>> numbers_;  // lower case
  std::set<std::pair<std::string, std::string>> numbers_as_text_;  // lower case
  std::map<std::pair<std::string, std::string>, data_substrate::TextDayOrder> text_days_;  // lower case
  std::vector<NamedElement> ordered_columns_;
  // Found from the columns above once the naming holds them all: the
  // accounting asks for a table's columns and keys many times an ask, and
  // a scan of every column of the schema each time grows with the schema.
  void index_columns();
  std::unordered_map<std::string, std::vector<NamedElement>> columns_by_table_;  // lower-case table
  std::unordered_set<std::string> keyed_tables_;                                 // lower case
  // Built the first time it is asked for: most asks never do.
  mutable std::once_flag columns_by_name_word_built_;
  mutable std::unordered_map<std::string, std::vector<NamedElement>> columns_by_name_word_;
};

}  // namespace zembrota::sro_query_builder::accounting
