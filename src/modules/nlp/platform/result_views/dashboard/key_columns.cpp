// The statement's tables tied back to host models: the key columns of the
// tables named after FROM and JOIN (with the aliases they are given there),
// and the cw_ resource of the first column. Both scan the text with patterns.
#include <algorithm>
#include <set>

#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {
namespace {

// Tells a real alias from the keyword that follows a table without one: in "FROM customer WHERE"
// the alias pattern would take "WHERE". The word is lowered before the lookup, so entries in the
// set must be lowercase.
bool is_clause_word(const std::string& word) {
  static const std::set<std::string, std::less<>> words = {
      "on",    "using", "where", "join",  "inner", "left",    "right",  "full",   "outer", "cross",
      "natural", "group", "order", "limit", "having", "union", "window", "offset", "fetch", "as"};
  return words.count(ascii_lower(word)) > 0;
}

// The alias written right after a table name ("customer c", "customer AS c").
std::string alias_after(std::string_view text, std::size_t at) {
  // AS is optional, and the pattern can fall back to reading "AS" itself as the name when no
  // identifier follows it; that is why "as" is among the clause words. A comma or bracket right
  // after the table name does not match and gives no alias.
  static const Regex alias(R"(^\s+(?:AS\s+)?["`]?([A-Za-z_][A-Za-z0-9_]*)["`]?)", {.ignore_case = true});
  // Cut at the position so that ^ anchors right behind the table name.
  const std::string rest(text.substr(at));
  const auto m = alias.search(rest);
  if (!m) return {};
  const std::string word(m->group(1));
  return is_clause_word(word) ? std::string() : word;
}

// The output name and the qualifier of one projection item: "o.eid" gives
// ("eid", "o"), "c.eid AS customer" gives ("customer", "c"), "COUNT(*)" gives
// ("count(*)", "").
std::pair<std::string, std::string> item_name_and_qualifier(std::string_view part) {
  // The first group is lazy, but the alias must reach the end of the item, so an inner AS is
  // passed over: "CAST(x AS int) AS n" gives the expression "CAST(x AS int)" and the name "n".
  static const Regex with_alias(R"re((?i)^(.*?)\s+AS\s+"?([\w ]+?)"?\s*$)re", {.dotall = true});
  static const Regex qualified(R"re(^"?(\w+)"?\s*\.\s*"?(\w+)"?$)re");
  std::string text = py_text::strip(part);
  std::string expression = text, name;
  if (const auto m = with_alias.search(text)) {
    expression = py_text::strip(m->group(1));
    name = std::string(m->group(2));
  }
  std::string qualifier;
  // An alias found above stays the name; the column part is used only without one. A call such as
  // "SUM(o.total)" is no plain pair and yields no qualifier.
  if (const auto q = qualified.search(expression)) {
    qualifier = std::string(q->group(1));
    if (name.empty()) name = std::string(q->group(2));
  } else if (name.empty()) {
    name = expression;
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
  }
  return {ascii_lower(py_text::strip(name)), ascii_lower(qualifier)};
}

// Brings a result column to the form of the keys in KeyColumnTables, lowercase and without outer
// quotes: "Eid" in double quotes becomes eid.
std::string key_of(std::string_view column_name) {
  std::string key = py_text::strip(column_name);
  while (!key.empty() && key.front() == '"') key.erase(0, 1);
  while (!key.empty() && key.back() == '"') key.pop_back();
  return ascii_lower(key);
}

}  // namespace

// Goes through the names after FROM and JOIN in the order of the text and files each table under
// every primary key column of its model. If customer and orders both have the key eid, the result
// has one entry, eid, with two tables.
KeyColumnTables _build_pk_col_to_model_from_sql(std::string_view sql_statement) {
  KeyColumnTables tables;
  if (sql_statement.empty()) return tables;
  static const Regex named(R"((?:FROM|JOIN)\s+["'`]?([a-zA-Z][a-zA-Z0-9_]*)["'`]?)", {.ignore_case = true});
  const std::string text(sql_statement);
  for (const auto& m : named.find_all(text)) {
    const std::string written(m.group(1));
    // The model is looked up without the cw_ prefix, but the table keeps its name as written,
    // since a projection item may use that as its qualifier.
    std::string name = written;
    if (ascii_lower(name).rfind("cw_", 0) == 0) name.erase(0, 3);
    const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(name);
    // A name that belongs to no model is passed over, and the scan goes on.
    if (!model) continue;
    const QueryTable table{model, written, alias_after(text, m.end())};
    for (const hostkit::ColumnDef* pk : model->primary_key()) {
      const std::string key = ascii_lower(pk->name);
      auto entry = std::find_if(tables.begin(), tables.end(), [&](const auto& e) { return e.first == key; });
      if (entry == tables.end()) {
        tables.push_back({key, {}});
        // push_back may move the elements, so the iterator is taken anew.
        entry = tables.end() - 1;
      }
      entry->second.push_back(table);
    }
  }
  return tables;
}

// Answers from the key name alone where it can, and reads the projection only when different
// models share the key. Null means the model cannot be told. The position must be a valid index
// into columns, as it is not checked here.
const hostkit::Model* model_for_key_column(const KeyColumnTables& tables, const std::vector<std::string>& columns,
                                           std::size_t position, std::string_view sql_statement) {
  const std::string key = key_of(columns[position]);
  const auto entry = std::find_if(tables.begin(), tables.end(), [&](const auto& e) { return e.first == key; });
  if (entry == tables.end() || entry->second.empty()) return nullptr;
  const auto& candidates = entry->second;
  // Holds for a single table and also for a table joined to itself, where the alias makes no
  // difference to the model.
  const bool one_model = std::all_of(candidates.begin(), candidates.end(),
                                     [&](const QueryTable& t) { return t.model == candidates.front().model; });
  if (one_model) return candidates.front().model;

  // Several tables share the key name: the projection item behind the column
  // says which one it is read from; without a qualifier it cannot be told.
  const auto projection = find_projection(sql_statement);
  if (!projection) return nullptr;
  const auto parts = _split_select_columns(*projection);
  std::string qualifier;
  // With equal counts, item and column correspond by position. A star stands for several columns
  // and usually breaks this, so the item is then sought by its output name.
  if (parts.size() == columns.size()) {
    qualifier = item_name_and_qualifier(parts[position]).second;
  } else {
    int matches = 0;
    for (const auto& part : parts) {
      const auto [name, q] = item_name_and_qualifier(part);
      if (name == key) {
        qualifier = q;
        ++matches;
      }
    }
    // No item or several items of that name leave the source open, so no model is chosen.
    if (matches != 1) return nullptr;
  }
  if (qualifier.empty()) return nullptr;
  // A table with an alias is matched by the alias alone, its own name counting only without one.
  // In "FROM orders o" the qualifier "o" matches and "orders" does not.
  for (const auto& t : candidates)
    if (ascii_lower(t.alias) == qualifier || (t.alias.empty() && ascii_lower(t.name) == qualifier)) return t.model;
  return nullptr;
}

// Prefers the cw_ table whose alias is the first column's name, and otherwise takes the first cw_
// table after a FROM. For "FROM cw_order o JOIN (SELECT eid FROM cw_customer AS customer)", the
// column "customer" gives "customer" and the column "total" gives "order".
std::optional<std::string> _parse_primary_resource_from_sql(std::string_view sql_statement, std::string_view first_column_name) {
  std::string alias = py_text::strip(first_column_name);
  while (!alias.empty() && alias.front() == '"') alias.erase(0, 1);
  while (!alias.empty() && alias.back() == '"') alias.pop_back();
  const std::string text(sql_statement);
  // An empty alias would let the pattern below accept a table with any alias, so it ends here.
  if (text.empty() || alias.empty()) return std::nullopt;
  // Built per call because it contains the column name, which is escaped so that its characters
  // are matched literally. The closing \b keeps "customer" from matching the alias "customer_id".
  const Regex aliased(R"(FROM\s+cw_([a-zA-Z0-9_]+)\s+as\s+)" + Regex::escape(alias) + R"(\b)", {.ignore_case = true});
  if (const auto m = aliased.search(text)) return ascii_lower(m->group(1));
  static const Regex generic(R"(FROM\s+cw_([a-zA-Z0-9_]+))", {.ignore_case = true});
  if (const auto m = generic.search(text)) return ascii_lower(m->group(1));
  return std::nullopt;
}

}  // namespace zembrota::result_views
