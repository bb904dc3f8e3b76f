#include "modules/nlp/base/schema_loader/reflection_keys.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "modules/nlp/base/schema_loader/name_reading.h"

namespace zembrota::schema_loader::detail {

namespace {

bool declared_on(const CatalogTable& table, const std::string& column) {
  return std::any_of(table.foreign_keys.begin(), table.foreign_keys.end(), [&](const CatalogForeignKey& key) {
    return std::find(key.constrained_columns.begin(), key.constrained_columns.end(), column) !=
           key.constrained_columns.end();
  });
}

const CatalogColumn* column_named(const CatalogTable& table, const std::string& name) {
  for (const CatalogColumn& column : table.columns)
    if (column.name == name) return &column;
  return nullptr;
}

// Numbers with numbers, texts with texts: a key of integers is not named by
// a column of names.
enum class TypeKind { Number, Text, Other };

TypeKind kind_of(const std::string& declared) {
  std::string type = declared;
  std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
  for (const char* number : {"INT", "NUMERIC", "DECIMAL", "NUMBER", "SERIAL"})
    if (type.find(number) != std::string::npos) return TypeKind::Number;
  for (const char* text : {"CHAR", "TEXT", "CLOB", "STRING"})
    if (type.find(text) != std::string::npos) return TypeKind::Text;
  return TypeKind::Other;
}

// One noun, singular or plural: "route" and "routes", "company" and
// "companies", "box" and "boxes".
bool same_noun(const std::string& a, const std::string& b) {
  if (a == b) return true;
  const std::string& shorter = a.size() < b.size() ? a : b;
  const std::string& longer = a.size() < b.size() ? b : a;
  if (longer == shorter + "s" || longer == shorter + "es") return true;
  return shorter.size() > 1 && shorter.back() == 'y' && longer == shorter.substr(0, shorter.size() - 1) + "ies";
}

bool same_nouns(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same_noun(a[i], b[i])) return false;
  return true;
}

// The column names the table, by the words of both ("carrier" of
// "carriers"), or names it followed by "id" ("customer_id" of "customers").
bool column_names_table(const std::vector<std::string>& column_words, const std::vector<std::string>& table_words) {
  if (column_words.empty() || table_words.empty()) return false;
  // A plural column counts things ("stops" of a route): it names no one record.
  const std::string& last = column_words.back();
  if (!last.empty() && last.back() == 's' && last.size() >= table_words.back().size()) return false;
  if (same_nouns(column_words, table_words)) return true;
  std::vector<std::string> with_id = table_words;
  with_id.push_back("id");
  return same_nouns(column_words, with_id);
}

// "spc" of "species", "obsr" of "observer": a word written short by
// leaving letters out, its first letter kept, at least three letters of the
// word in their order.
bool written_short_for(const std::string& short_form, const std::string& word) {
  if (short_form.size() < 3 || short_form.size() >= word.size() || short_form.front() != word.front()) return false;
  std::size_t at = 0;
  for (const char letter : word)
    if (at < short_form.size() && letter == short_form[at]) ++at;
  return at == short_form.size();
}

// A table that declares no key but names its first column after itself and
// "id" ("site_id" of a table site, "OBS_ID" of OBSERVER, "SPC_ID" of
// SPECIES: its name written out or short): its records are known by that
// column, as a declared key would say. The first column of a link table
// names another table ("member_id" of a table of loans): it keys nothing.
std::optional<std::string> key_named_after_its_table(const CatalogTable& table) {
  if (table.columns.empty()) return std::nullopt;
  const std::string& first = table.columns.front().name;
  const std::vector<std::string> words = read_name(first).words;
  if (words.size() < 2 || words.back() != "id") return std::nullopt;
  const std::vector<std::string> table_words = read_name(table.name).words;
  if (column_names_table(words, table_words)) return first;
  if (words.size() != 2) return std::nullopt;
  if (!table_word_of_column(first, table.name).empty()) return first;
  if (table_words.size() == 1 && written_short_for(name_words(first).front(), table_words.front())) return first;
  return std::nullopt;
}

// The one column a table is keyed by; none for several or none.
std::optional<std::string> single_key(const CatalogTable& table) {
  if (table.primary_key && table.primary_key->size() == 1) return table.primary_key->front();
  if (table.primary_key && !table.primary_key->empty()) return std::nullopt;
  return key_named_after_its_table(table);
}

bool ends_with(const std::string& word, std::string_view end) {
  return word.size() >= end.size() && word.compare(word.size() - end.size(), end.size(), end) == 0;
}

// Every word that is the same noun as `word` by same_noun: itself, its
// plurals and its singulars.
std::vector<std::string> same_noun_forms(const std::string& word) {
  std::vector<std::string> forms{word, word + "s", word + "es"};
  if (word.size() > 1 && word.back() == 'y') forms.push_back(word.substr(0, word.size() - 1) + "ies");
  if (ends_with(word, "s")) forms.push_back(word.substr(0, word.size() - 1));
  if (ends_with(word, "es")) forms.push_back(word.substr(0, word.size() - 2));
  if (ends_with(word, "ies") && word.size() > 3) forms.push_back(word.substr(0, word.size() - 3) + "y");
  return forms;
}

// The tables of a catalogue read once: each table's words, and the tables by
// their first word, so that a column finds the few tables it may name without
// a look at all of them.
class TableWords {
 public:
  explicit TableWords(const DatabaseCatalog& catalog) {
    words_.reserve(catalog.tables.size());
    for (std::size_t i = 0; i < catalog.tables.size(); ++i) {
      words_.push_back(read_name(catalog.tables[i].name).words);
      if (!words_.back().empty()) by_first_word_[words_.back().front()].push_back(i);
      if (const std::optional<std::string> key = single_key(catalog.tables[i])) by_key_[lowered(*key)].push_back(i);
    }
  }

  // The tables, in catalogue order, keyed by one column spelt as `column`
  // (any letter case).
  const std::vector<std::size_t>& keyed_as(const std::string& column) const {
    static const std::vector<std::size_t> none;
    auto it = by_key_.find(lowered(column));
    return it == by_key_.end() ? none : it->second;
  }

  const std::vector<std::string>& words(std::size_t table) const { return words_[table]; }

  // The tables, in catalogue order, whose first word is the same noun as the
  // column's first word: every table the column could name, and a few more.
  std::vector<std::size_t> candidates(const std::vector<std::string>& column_words) const {
    std::vector<std::size_t> found;
    if (column_words.empty()) return found;
    for (const std::string& form : same_noun_forms(column_words.front()))
      if (auto it = by_first_word_.find(form); it != by_first_word_.end())
        found.insert(found.end(), it->second.begin(), it->second.end());
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
  }

 private:
  static std::string lowered(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
  }

  std::vector<std::vector<std::string>> words_;
  std::unordered_map<std::string, std::vector<std::size_t>> by_first_word_;
  std::unordered_map<std::string, std::vector<std::size_t>> by_key_;
};

// Column names repeat across tables ("id", "name"): each is read once.
class ColumnWords {
 public:
  const std::vector<std::string>& of(const std::string& name) {
    auto it = read_.find(name);
    if (it == read_.end()) it = read_.emplace(name, read_name(name).words).first;
    return it->second;
  }

 private:
  std::unordered_map<std::string, std::vector<std::string>> read_;
};

bool same_name_in_any_case(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// A column of the same kind as the key it would refer to. A column spelt as
// that key ("person_id" beside the "person_id" that keys the persons) holds
// the key's values whatever type it was declared with: a database of loose
// types declares one a text and the other a number.
bool kindred_to_key(const CatalogColumn& column, const CatalogColumn& key) {
  const TypeKind kind = kind_of(column.type);
  if (kind == TypeKind::Other) return false;
  if (kind_of(key.type) == kind) return true;
  return kind_of(key.type) != TypeKind::Other && same_name_in_any_case(column.name, key.name);
}

// The reference of the column to the one key of the one other table its
// words name; none where no table, or two, are named so.
std::optional<CatalogForeignKey> reference_to_the_one_table_named(const DatabaseCatalog& catalog,
                                                                  const TableWords& tables, const CatalogTable& table,
                                                                  const CatalogColumn& column,
                                                                  const std::vector<std::string>& words) {
  std::optional<CatalogForeignKey> found;
  for (std::size_t candidate : tables.candidates(words)) {
    const CatalogTable& other = catalog.tables[candidate];
    if (other.name == table.name || !column_names_table(words, tables.words(candidate))) continue;
    const std::optional<std::string> key = single_key(other);
    const CatalogColumn* key_column = key ? column_named(other, *key) : nullptr;
    if (!key_column || !kindred_to_key(column, *key_column)) continue;
    if (found) return std::nullopt;  // two tables it could name
    found = CatalogForeignKey{"inferred_" + table.name + "_" + column.name, {column.name}, other.name, {*key}};
  }
  return found;
}

std::optional<CatalogForeignKey> inferred_key(const DatabaseCatalog& catalog, const TableWords& tables,
                                              ColumnWords& columns, const CatalogTable& table,
                                              const CatalogColumn& column) {
  // The table's own single key identifies its records, it refers to nothing.
  if (single_key(table) == column.name) return std::nullopt;
  if (kind_of(column.type) == TypeKind::Other) return std::nullopt;
  return reference_to_the_one_table_named(catalog, tables, table, column, columns.of(column.name));
}

// A column spelt as the one key of exactly one other table ("teacher_code"
// beside the teachers keyed by "teacher_code", "ACCT_NO" of the accounts
// keyed by "ACCT_NO") holds that key, whatever words it is made of. A key
// of one word ("id", "code") names no table of its own: many tables are
// keyed by such a word.
std::optional<CatalogForeignKey> key_spelt_alike(const DatabaseCatalog& catalog, const TableWords& tables,
                                                 ColumnWords& columns, const CatalogTable& table,
                                                 const CatalogColumn& column) {
  if (single_key(table) == column.name || columns.of(column.name).size() < 2) return std::nullopt;
  std::optional<CatalogForeignKey> found;
  for (std::size_t candidate : tables.keyed_as(column.name)) {
    const CatalogTable& other = catalog.tables[candidate];
    if (other.name == table.name) continue;
    const std::optional<std::string> key = single_key(other);
    const CatalogColumn* key_column = column_named(other, *key);
    if (!key_column || !kindred_to_key(column, *key_column)) continue;
    if (found) return std::nullopt;  // two tables keyed alike
    found = CatalogForeignKey{"inferred_" + table.name + "_" + column.name, {column.name}, other.name, {*key}};
  }
  return found;
}

// The words of a column after its first one, when they name a table and the
// first says which of the table's records it is: "first_depot_id",
// "rival_club_id", "backup_courier_id". Without "id" at its end the column is a
// reference only beside another that names the same table after another
// word ("from_depot" beside "to_depot", "white_player" beside
// "black_player"): alone, "courier_note" or "pupil_grade" may hold a
// text of its own.
std::optional<std::vector<std::string>> words_after_a_qualifier(ColumnWords& columns, const CatalogTable& table,
                                                                const CatalogColumn& column) {
  const std::vector<std::string>& words = columns.of(column.name);
  if (words.size() < 2) return std::nullopt;
  std::vector<std::string> rest(words.begin() + 1, words.end());
  if (words.back() == "id") return words.size() > 2 ? std::optional(rest) : std::nullopt;
  for (const CatalogColumn& sibling : table.columns) {
    if (sibling.name == column.name) continue;
    const std::vector<std::string>& others = columns.of(sibling.name);
    if (others.size() == words.size() && others.front() != words.front() &&
        std::equal(rest.begin(), rest.end(), others.begin() + 1))
      return rest;
  }
  return std::nullopt;
}

// A column that names another table after a word saying which of its
// records it holds refers to that table's one key, when one table only is
// named so.
std::optional<CatalogForeignKey> qualified_reference(const DatabaseCatalog& catalog, const TableWords& tables,
                                                     ColumnWords& columns, const CatalogTable& table,
                                                     const CatalogColumn& column) {
  if (single_key(table) == column.name || kind_of(column.type) == TypeKind::Other) return std::nullopt;
  const std::optional<std::vector<std::string>> rest = words_after_a_qualifier(columns, table, column);
  if (!rest) return std::nullopt;
  return reference_to_the_one_table_named(catalog, tables, table, column, *rest);
}

std::vector<CatalogForeignKey> inferred_keys_of(const DatabaseCatalog& catalog, const TableWords& tables,
                                                ColumnWords& columns, const CatalogTable& table) {
  std::vector<CatalogForeignKey> keys;
  for (const CatalogColumn& column : table.columns) {
    if (declared_on(table, column.name)) continue;
    if (auto key = inferred_key(catalog, tables, columns, table, column)) keys.push_back(std::move(*key));
    else if (auto alike = key_spelt_alike(catalog, tables, columns, table, column)) keys.push_back(std::move(*alike));
    else if (auto qualified = qualified_reference(catalog, tables, columns, table, column))
      keys.push_back(std::move(*qualified));
  }
  return keys;
}

// A column whose name says it holds names ("name", "person_name"): the
// words a record is called by, never the key of another record.
bool holds_names(const std::string& column) {
  const std::vector<std::string> words = read_name(column).words;
  return !words.empty() && words.back() == "name";
}

// A declared reference that its own names contradict: a column of names
// said to hold the key of another table ("name" referring to an "owner_id").
// Joined on it, no row would meet its partner, or the wrong one would.
bool contradicted_by_names(const CatalogForeignKey& key) {
  if (key.constrained_columns.size() != 1 || key.referred_columns.size() != 1) return false;
  return holds_names(key.constrained_columns.front()) && !holds_names(key.referred_columns.front());
}

}  // namespace

DatabaseCatalog without_contradicted_keys(DatabaseCatalog catalog) {
  for (CatalogTable& table : catalog.tables) std::erase_if(table.foreign_keys, contradicted_by_names);
  return catalog;
}

std::vector<CatalogForeignKey> inferred_foreign_keys(const DatabaseCatalog& catalog, const CatalogTable& table) {
  ColumnWords columns;
  return inferred_keys_of(catalog, TableWords(catalog), columns, table);
}

DatabaseCatalog with_inferred_foreign_keys(DatabaseCatalog catalog) {
  const TableWords tables(catalog);
  ColumnWords columns;
  std::vector<std::vector<CatalogForeignKey>> inferred;
  inferred.reserve(catalog.tables.size());
  for (const CatalogTable& table : catalog.tables) inferred.push_back(inferred_keys_of(catalog, tables, columns, table));
  for (std::size_t i = 0; i < catalog.tables.size(); ++i)
    for (CatalogForeignKey& key : inferred[i]) catalog.tables[i].foreign_keys.push_back(std::move(key));
  return catalog;
}

DatabaseCatalog with_keys_named_after_their_tables(DatabaseCatalog catalog) {
  for (CatalogTable& table : catalog.tables)
    if (!table.primary_key || table.primary_key->empty())
      if (std::optional<std::string> key = key_named_after_its_table(table))
        table.primary_key = std::vector<std::string>{std::move(*key)};
  return catalog;
}

}  // namespace zembrota::schema_loader::detail
