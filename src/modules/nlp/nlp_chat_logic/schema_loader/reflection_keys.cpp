#include "modules/nlp/nlp_chat_logic/schema_loader/reflection_keys.h"

#include <algorithm>
#include <optional>
#include <string>

#include "modules/nlp/nlp_chat_logic/schema_loader/name_reading.h"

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

// The one column a table is keyed by; none for several or none.
std::optional<std::string> single_key(const CatalogTable& table) {
  if (!table.primary_key || table.primary_key->size() != 1) return std::nullopt;
  return table.primary_key->front();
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
bool column_names_table(const std::string& column, const std::string& table) {
  const std::vector<std::string> column_words = read_name(column).words;
  const std::vector<std::string> table_words = read_name(table).words;
  if (column_words.empty() || table_words.empty()) return false;
  // A plural column counts things ("stops" of a route): it names no one record.
  const std::string& last = column_words.back();
  if (!last.empty() && last.back() == 's' && last.size() >= table_words.back().size()) return false;
  if (same_nouns(column_words, table_words)) return true;
  std::vector<std::string> with_id = table_words;
  with_id.push_back("id");
  return same_nouns(column_words, with_id);
}

std::optional<CatalogForeignKey> inferred_key(const DatabaseCatalog& catalog, const CatalogTable& table,
                                              const CatalogColumn& column) {
  // The table's own single key identifies its records, it refers to nothing.
  if (single_key(table) == column.name) return std::nullopt;
  const TypeKind kind = kind_of(column.type);
  if (kind == TypeKind::Other) return std::nullopt;
  std::optional<CatalogForeignKey> found;
  for (const CatalogTable& other : catalog.tables) {
    if (other.name == table.name || !column_names_table(column.name, other.name)) continue;
    const std::optional<std::string> key = single_key(other);
    const CatalogColumn* key_column = key ? column_named(other, *key) : nullptr;
    if (!key_column || kind_of(key_column->type) != kind) continue;
    if (found) return std::nullopt;  // two tables it could name
    found = CatalogForeignKey{"inferred_" + table.name + "_" + column.name, {column.name}, other.name, {*key}};
  }
  return found;
}

}  // namespace

std::vector<CatalogForeignKey> inferred_foreign_keys(const DatabaseCatalog& catalog, const CatalogTable& table) {
  std::vector<CatalogForeignKey> keys;
  for (const CatalogColumn& column : table.columns) {
    if (declared_on(table, column.name)) continue;
    if (auto key = inferred_key(catalog, table, column)) keys.push_back(std::move(*key));
  }
  return keys;
}

DatabaseCatalog with_inferred_foreign_keys(DatabaseCatalog catalog) {
  std::vector<std::vector<CatalogForeignKey>> inferred;
  for (const CatalogTable& table : catalog.tables) inferred.push_back(inferred_foreign_keys(catalog, table));
  for (std::size_t i = 0; i < catalog.tables.size(); ++i)
    for (CatalogForeignKey& key : inferred[i]) catalog.tables[i].foreign_keys.push_back(std::move(key));
  return catalog;
}

}  // namespace zembrota::schema_loader::detail
