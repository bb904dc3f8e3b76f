/*
 * Finds the overrides file of a connector by its alias, parses it, checks its shape and merges it
 * into the schema tables. Loading and merging are separate calls: the loader hands over any JSON
 * it could parse, and the merge runs the shape check itself before it touches a row. The merging
 * code relies on that check, since it reads descriptions as texts and walks members as objects
 * without asking again. Entity types go in before attributes, because a new attribute looks up its
 * entity type among the rows, those just added included.
 */
#include "modules/nlp/base/schema_loader/overrides.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/utf8.h>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::schema_loader {
namespace {

using json = nlohmann::ordered_json;

// Text of blanks alone returns early, so neither position in the last line can be npos. For " a b
// " begin is 1 and the last non-blank is 3, which gives a length of 3 and "a b".
std::string trim_blanks(const std::string& text) {
  const char* blanks = " \t\n\r\f\v";
  auto begin = text.find_first_not_of(blanks);
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

// True when `path` lies below `folder` (both absolute and normalised).
bool inside(std::filesystem::path folder, const std::filesystem::path& path) {
  // A folder written "/a/b/" iterates as "/", "a", "b" and an empty last element, which would be
  // compared with the file's name and make every file look outside.
  if (folder.filename().empty()) folder = folder.parent_path();  // a trailing separator
  auto p = path.begin();
  // Whole path elements are compared, not characters, so "/data/over" does not count as a folder
  // of "/data/overrides/x.json".
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    if (p == path.end() || *f != *p) return false;
  // When both run out together the path is the folder itself, which is not below itself.
  return p != path.end();
}

// Failures are thrown, not returned; load_connector_schema_overrides catches them and logs their
// message.
std::string read_utf8_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open the file");
  std::stringstream text;
  text << in.rdbuf();
  std::string content = text.str();
  const auto* s = reinterpret_cast<const uint8_t*>(content.data());
  const auto length = static_cast<int32_t>(content.size());
  // U8_NEXT moves i past the whole character it decodes, hence no increment here, and sets c below
  // zero for an ill-formed sequence. An empty file passes this loop and is left to the JSON
  // parser.
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0) throw std::runtime_error("the file is not UTF-8 text");
  }
  return content;
}

// ---------------------------------------------------------------- shape checks

std::string json_quoted(std::string_view text) { return compat::json_dumps(json(std::string(text))); }

// An absent member is fine, but a null one is reported, since it is present and not a text. The
// merge depends on this: it calls get<std::string>() on descriptions, which throws for any other
// kind.
std::optional<std::string> text_member_problem(const json& entry, const char* member, const std::string& where) {
  if (entry.contains(member) && !entry[member].is_string())
    return fmt::format("{}: \"{}\" must be a text, not {}", where, member, compat::py_repr(entry[member]));
  return std::nullopt;
}

// Only the list itself is checked. Its items may be of any kind, because names_of turns them into
// text later and leaves out nulls.
std::optional<std::string> names_member_problem(const json& entry, const char* member, const std::string& where) {
  if (!entry.contains(member)) return std::nullopt;
  const json& value = entry[member];
  if (!value.is_array())
    return fmt::format("{}: \"{}\" must be a list of names, not {}", where, member, compat::py_repr(value));
  return std::nullopt;
}

// A falsy section such as null or {} declares nothing and passes before the object test; the merge
// skips it by the same test, so the two must stay alike.
std::optional<std::string> entity_types_problem(const json& entity_types) {
  if (!compat::truthy(entity_types)) return std::nullopt;
  if (!entity_types.is_object()) return "\"entity_types\" must be an object keyed by entity type name";
  for (const auto& [name, entry] : entity_types.items()) {
    const std::string where = "\"entity_types\"." + json_quoted(name);
    if (!entry.is_object()) return where + " must be an object";
    if (auto p = text_member_problem(entry, "description", where)) return p;
    if (auto p = names_member_problem(entry, "main_attribute_names", where)) return p;
  }
  return std::nullopt;
}

// The entity type is not looked up here, so an attribute of a type the tables lack is well formed;
// add_attribute has fallbacks for it. The items of "valid_values" are free in kind too, as the
// list is stored as JSON text.
std::optional<std::string> entity_attributes_problem(const json& entity_attributes) {
  if (!compat::truthy(entity_attributes)) return std::nullopt;
  if (!entity_attributes.is_object()) return "\"entity_attributes\" must be an object keyed by entity type name";
  for (const auto& [entity, attributes] : entity_attributes.items()) {
    const std::string where = "\"entity_attributes\"." + json_quoted(entity);
    if (!attributes.is_object()) return where + " must be an object keyed by attribute name";
    for (const auto& [attribute, entry] : attributes.items()) {
      const std::string at = where + "." + json_quoted(attribute);
      if (!entry.is_object()) return at + " must be an object";
      if (auto p = text_member_problem(entry, "description", at)) return p;
      if (entry.contains("valid_values") && !entry["valid_values"].is_array())
        return at + ": \"valid_values\" must be a list";
    }
  }
  return std::nullopt;
}

std::optional<std::string> relations_problem(const json& relations) {
  if (!compat::truthy(relations)) return std::nullopt;
  if (!relations.is_array()) return "\"relations\" must be a list";
  for (std::size_t i = 0; i < relations.size(); ++i) {
    const json& entry = relations[i];
    const std::string where = fmt::format("\"relations\"[{}]", i);
    if (!entry.is_object()) return where + " must be an object";
    // These three names together are the key by which a relation finds its row, so none may be
    // missing. Emptiness is judged by truthy, so 0 and false are turned down as well, while 5
    // passes and is matched as "5".
    for (const char* name : {"subject_entity_type", "relation_name", "object_entity_type"}) {
      if (!entry.contains(name) || !compat::truthy(entry[name]))
        return fmt::format("{}: \"{}\" is missing or empty", where, name);
    }
    for (const char* name : {"subject_columns", "object_columns"})
      if (auto p = names_member_problem(entry, name, where)) return p;
  }
  return std::nullopt;
}

// Returns a reference, either into the document, which must outlive it, or to one static null. The
// contains test has to come first: operator[] on a const JSON object must not be given a key the
// object lacks. The document must already be known to be an object.
const json& member_or_null(const json& document, const char* name) {
  static const json null_value;
  return document.contains(name) ? document[name] : null_value;
}

// ---------------------------------------------------------------- merging

// A name as the schema tables hold it: a text as it is, any other value in
// its text form (5 as "5", true as "True"), as the file's shape allows them.
std::string name_text(const json& value) { return value.is_string() ? value.get<std::string>() : compat::py_str(value); }

// The names of a list; a null names nothing and is left out.
std::vector<std::string> names_of(const json& array) {
  // The list ["id", 5, null] gives "id" and "5".
  std::vector<std::string> names;
  for (const auto& item : array)
    if (!item.is_null()) names.push_back(name_text(item));
  return names;
}

// A relation's scalar field (cardinality, composite) in its text form; none
// when it is absent or null.
std::optional<std::string> scalar_text(const json& entry, const char* member) {
  if (!entry.contains(member) || entry[member].is_null()) return std::nullopt;
  return name_text(entry[member]);
}

// The first row whose cells in `columns` equal `values`, or no value.
std::optional<std::size_t> find_row(const Frame& table, const std::vector<const char*>& columns,
                                    const std::vector<std::string>& values) {
  // Columns and values are read in parallel and must be of equal length. A cell that is null or
  // not a text matches nothing, and of several equal rows only the first is found, so later
  // duplicates keep their old values.
  for (std::size_t r = 0; r < table.rows(); ++r) {
    bool all = true;
    for (std::size_t c = 0; c < columns.size() && all; ++c) {
      const Value& cell = table.at(r, columns[c]);
      all = cell.is_text() && cell.as_text() == values[c];
    }
    if (all) return r;
  }
  return std::nullopt;
}

void set_cell(Frame& table, const char* column, std::size_t row, Value value) {
  // A table without the column is left as it is, so an override for a column the schema does not
  // carry is dropped without an error.
  if (table.has_column(column)) table.column(column)[row] = std::move(value);
}

// Appends a row given by column name; columns the map lacks get null.
void append_named_row(Frame& table, const std::map<std::string, Value>& cells) {
  // The table's own columns drive the loop, which keeps the cells in column order. A name in the
  // map that is no column of the table is therefore ignored.
  std::vector<Value> row;
  for (const auto& name : table.column_names()) {
    auto it = cells.find(name);
    row.push_back(it != cells.end() ? it->second : Value());
  }
  // The second argument is the row count before the append: 7 for the row added to a table of 7.
  table.append_row(std::move(row), Value(static_cast<long long>(table.rows())));
}

// A null member would come out as the text form of null, not as an empty text. The format check
// keeps nulls from getting this far: descriptions have to be texts and the names of a relation
// have to be truthy.
std::string text_or_empty(const json& entry, const char* member) {
  return entry.contains(member) ? name_text(entry[member]) : std::string();
}

// Applies one checked document to tables it refers to but does not own; they must outlive it. The
// three public steps each look for a matching row, overwrite the cells the entry mentions, or
// append a row. Only appended rows get labels from the locale's catalog.
class OverridesMerge {
 public:
  OverridesMerge(DataSchema& tables, const std::optional<std::string>& locale)
      : t_(tables), catalog_(locale_catalog(locale)) {}

  void entity_types(const json& entity_types) {
    if (!compat::truthy(entity_types)) return;
    for (const auto& [name, entry] : entity_types.items()) {
      // The search runs anew for each entry. A member missing from the entry leaves its cell
      // alone, whereas "description": "" is present and empties it.
      if (auto row = find_row(t_.entity_types, {col::ENTITY_TYPE_NAME}, {name})) {
        if (entry.contains("description")) {
          // The one text goes to the plain and the localised column, as the document has no text
          // per language; setting only the first would leave the old description in the other.
          set_cell(t_.entity_types, col::ENTITY_TYPE_DESC, *row, Value(entry["description"].get<std::string>()));
          set_cell(t_.entity_types, col::ENTITY_TYPE_DESC_LOCALE, *row, Value(entry["description"].get<std::string>()));
        }
        if (entry.contains("main_attribute_names"))
          set_cell(t_.entity_types, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES, *row,
                   list_cell(names_of(entry["main_attribute_names"])));
        ++merged_entity_types;
        continue;
      }
      const std::string description = text_or_empty(entry, "description");
      // Added types are numbered downwards by the counter: the first gets -1, the second -2. The
      // counter is therefore raised only after the append, and skipping that would give two types
      // the same number.
      append_named_row(t_.entity_types,
                       {{col::ENTITY_TYPE, Value(-static_cast<long long>(added_entity_types + 1))},
                        {col::ENTITY_TYPE_NAME, Value(name)},
                        {col::ENTITY_TYPE_DB_NAME, Value(name)},
                        {col::ENTITY_TYPE_DESC, Value(description)},
                        {col::ENTITY_TYPE_NAME_LOCALE, Value(label_for_entity(name, *catalog_))},
                        {col::ENTITY_TYPE_DESC_LOCALE, Value(description)},
                        {col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES,
                         list_cell(entry.contains("main_attribute_names") ? names_of(entry["main_attribute_names"])
                                                                          : std::vector<std::string>{})}});
      ++added_entity_types;
    }
  }

  void entity_attributes(const json& entity_attributes) {
    if (!compat::truthy(entity_attributes)) return;
    for (const auto& [entity, attributes] : entity_attributes.items()) {
      for (const auto& [attribute, entry] : attributes.items()) {
        if (auto row = find_row(t_.entity_attributes, {col::ENTITY_TYPE_NAME, col::ENTITY_ATTR_NAME}, {entity, attribute})) {
          if (entry.contains("description")) {
            set_cell(t_.entity_attributes, col::ENTITY_ATTR_DESC, *row, Value(entry["description"].get<std::string>()));
            set_cell(t_.entity_attributes, col::ENTITY_ATTR_DESC_LOCALE, *row,
                     Value(entry["description"].get<std::string>()));
          }
          // The new list replaces the old one whole; nothing is joined. The cell holds the list as
          // JSON text, not as a list cell like the column names of a relation.
          if (entry.contains("valid_values"))
            set_cell(t_.entity_attributes, col::ENTITY_ATTR_VALID_VALUES, *row,
                     Value(compat::json_dumps(entry["valid_values"])));
          ++merged_attributes;
          continue;
        }
        add_attribute(entity, attribute, entry);
        ++added_attributes;
      }
    }
  }

  void relations(const json& relations) {
    if (!compat::truthy(relations)) return;
    for (const auto& entry : relations) {
      // Names are turned into text before the search, so a relation name written as 5 finds the
      // row that holds "5".
      const std::string subject = text_or_empty(entry, "subject_entity_type");
      const std::string relation = text_or_empty(entry, "relation_name");
      const std::string object = text_or_empty(entry, "object_entity_type");
      auto row = find_row(t_.relations,
                          {col::SUBJECT_ENTITY_TYPE_NAME, col::ENTITY_RELATION_NAME, col::OBJECT_ENTITY_TYPE_NAME},
                          {subject, relation, object});
      // Rows appended by earlier entries are searched too. If the list names order, placed_by,
      // customer twice and the tables lack it, the first entry adds the row and the second
      // overrides it.
      if (row) {
        if (entry.contains("subject_columns"))
          set_cell(t_.relations, col::SUBJECT_ENTITY_TYPE_COLUMNS, *row, list_cell(names_of(entry["subject_columns"])));
        if (entry.contains("object_columns"))
          set_cell(t_.relations, col::OBJECT_ENTITY_TYPE_COLUMNS, *row, list_cell(names_of(entry["object_columns"])));
        // This tests whether a value was given, not whether it is empty. A null leaves the row's
        // cardinality or composite marker as it was, but "composite": "" is written and clears the
        // marker.
        if (const auto cardinality = scalar_text(entry, "cardinality"))
          set_cell(t_.relations, col::CARDINALITY, *row, Value(*cardinality));
        if (const auto composite = scalar_text(entry, "composite"))
          set_cell(t_.relations, col::COMPOSITE, *row, Value(*composite));
        ++merged_relations;
        continue;
      }
      // An entry without a cardinality becomes many-to-many, and one without column lists gets
      // empty lists. The relation's own name serves as its label; only the two entity types are
      // labelled through the catalog.
      append_named_row(
          t_.relations,
          {{col::SUBJECT_ENTITY_TYPE_NAME, Value(subject)},
           {col::SUBJECT_ENTITY_TYPE_COLUMNS,
            list_cell(entry.contains("subject_columns") ? names_of(entry["subject_columns"]) : std::vector<std::string>{})},
           {col::ENTITY_RELATION, Value(relation)},
           {col::ENTITY_RELATION_NAME, Value(relation)},
           {col::ENTITY_RELATION_DB_NAME, Value(relation)},
           {col::OBJECT_ENTITY_TYPE, Value(object)},
           {col::OBJECT_ENTITY_TYPE_NAME, Value(object)},
           {col::OBJECT_ENTITY_TYPE_COLUMNS,
            list_cell(entry.contains("object_columns") ? names_of(entry["object_columns"]) : std::vector<std::string>{})},
           {col::CARDINALITY, Value(scalar_text(entry, "cardinality").value_or(CARDINALITY_MANY_TO_MANY))},
           {col::COMPOSITE, Value(scalar_text(entry, "composite").value_or(""))},
           {col::SUBJECT_ENTITY_TYPE_NAME_LOCALE, Value(label_for_entity(subject, *catalog_))},
           {col::ENTITY_RELATION_NAME_LOCALE, Value(relation)},
           {col::OBJECT_ENTITY_TYPE_NAME_LOCALE, Value(label_for_entity(object, *catalog_))}});
      ++added_relations;
    }
  }

  // Read by the caller for the log summary once the steps are done. added_entity_types is more
  // than a tally: the numbers of new entity types come from it, so it must not be reset between
  // entries.
  std::size_t merged_entity_types = 0, added_entity_types = 0, merged_attributes = 0, added_attributes = 0,
              merged_relations = 0, added_relations = 0;

 private:
  void add_attribute(const std::string& entity, const std::string& attribute, const json& entry) {
    // An attribute of a known entity type takes that type's number and table.
    Value entity_number;
    // These are the fallbacks for an entity type the tables lack: a null number, and the type's
    // own name as its table. If the same document adds "invoice" as its first new type, the row is
    // already there by now, and its attributes get the number -1 and the table name "invoice".
    std::string table_name = entity;
    if (auto et = find_row(t_.entity_types, {col::ENTITY_TYPE_NAME}, {entity})) {
      entity_number = t_.entity_types.at(*et, col::ENTITY_TYPE);
      table_name = t_.entity_types.at(*et, col::ENTITY_TYPE_DB_NAME).to_text();
    }
    const std::string description = text_or_empty(entry, "description");
    // An added attribute is marked as neither primary nor foreign key, and its type name is left
    // empty. Without "valid_values" that cell gets an empty text, not the JSON text of an empty
    // list.
    append_named_row(t_.entity_attributes,
                     {{col::ENTITY_TYPE_NAME, Value(entity)},
                      {col::ENTITY_ATTR, Value(attribute)},
                      {col::ENTITY_ATTR_NAME, Value(attribute)},
                      {col::ENTITY_ATTR_DB_NAME, Value(attribute)},
                      {col::ENTITY_ATTR_DESC, Value(description)},
                      {col::ATTR_TYPE_ENTITY_TYPE, entity_number},
                      {col::ATTR_TYPE_ENTITY_TYPE_NAME, Value(table_name)},
                      {col::CARDINALITY, Value(CARDINALITY_ADDED_ATTRIBUTE)},
                      {col::FORMULA, empty_marker_list()},
                      {col::CONST, empty_marker_list()},
                      {col::ENTITY_ATTR_DEFAULT_VALUE, Value()},
                      {col::ATTRIBUTE_TYPE_NAME, Value("")},
                      {col::CONSTRAINT_VALUE, empty_marker_list()},
                      {col::ENTITY_ATTR_DESC_LOCALE, Value(description)},
                      {col::ENTITY_TYPE_NAME_LOCALE, Value(label_for_entity(entity, *catalog_))},
                      {col::ENTITY_ATTR_NAME_LOCALE, Value(label_for_attribute(attribute, *catalog_))},
                      {col::ENTITY_ATTR_IS_PK, Value(false)},
                      {col::ENTITY_ATTR_IS_FK, Value(false)},
                      {col::ENTITY_ATTR_VALID_VALUES,
                       Value(entry.contains("valid_values") ? compat::json_dumps(entry["valid_values"]) : std::string())}});
  }

  DataSchema& t_;
  CatalogPtr catalog_;
};

}  // namespace

std::optional<std::filesystem::path> connector_schema_overrides_path(const std::optional<std::string>& alias) {
  if (!alias || alias->empty()) return std::nullopt;
  const std::string setting = trim_blanks(data_substrate::pn_obtain_config()->get(
      "nlp", "connector_schema_overrides_dir", "config/db_connectors/schema_overrides/"));
  // A setting of blanks alone turns overrides off for every connector.
  if (setting.empty()) return std::nullopt;
  // Links are resolved before the folder test, so a link inside the folder
  // that points elsewhere is not taken for a file of the folder.
  std::error_code error;
  // weakly_canonical resolves the part of the path that exists and only normalises the rest, so a
  // folder or file not yet created still gives a path. Folder and file must both go through it, or
  // the element by element test in inside would compare unlike forms.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(std::filesystem::absolute(setting), error);
  if (error) return std::nullopt;
  const std::filesystem::path file_name = *alias + ".json";
  // Joining a folder with an absolute path drops the folder, so an alias "/tmp/x" is turned away
  // before the join.
  if (file_name.is_absolute()) return std::nullopt;
  const std::filesystem::path path = std::filesystem::weakly_canonical(folder / file_name, error);
  // With the dots already resolved, an alias "../x" names a file beside the folder and is refused,
  // while "sub/x" stays below it and is accepted.
  if (error || !inside(folder, path)) return std::nullopt;
  return path;
}

std::optional<json> load_connector_schema_overrides(const std::optional<std::string>& alias) {
  const auto path = connector_schema_overrides_path(alias);
  if (!path) return std::nullopt;
  std::error_code ec;
  // Having no overrides file is an ordinary case and is not logged. A folder of that name counts
  // as no file too.
  if (!std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
  // A file that cannot be opened, is not UTF-8 or does not parse ends in the handler below. The
  // caller gets the same empty result as for a missing file; only the log tells them apart.
  try {
    json document = compat::json_loads(read_utf8_file(*path));
    hostkit::pn_log(2, fmt::format("load_connector_schema_overrides: loaded overrides for \"{}\" from \"{}\"", *alias,
                                   path->string()));
    return document;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {fmt::format("load_connector_schema_overrides: failed to load/parse \"{}\" for connector \"{}\":",
                                    path->string(), *alias),
                        e.what()});
    return std::nullopt;
  }
}

bool overrides_are_empty(const json& overrides) { return !compat::truthy(overrides); }

std::optional<std::string> overrides_format_problem(const json& overrides) {
  if (overrides_are_empty(overrides)) return std::nullopt;
  // A non-empty list such as [1] stops here, while [] has already passed as empty. The member
  // lookups below need an object, so this test must stay ahead of them.
  if (!overrides.is_object()) return "the top level must be a JSON object";
  if (auto p = entity_types_problem(member_or_null(overrides, "entity_types"))) return p;
  if (auto p = entity_attributes_problem(member_or_null(overrides, "entity_attributes"))) return p;
  return relations_problem(member_or_null(overrides, "relations"));
}

DataSchema merge_connector_schema_overrides(DataSchema tables, const json& overrides, std::string_view alias,
                                            const std::optional<std::string>& locale) {
  if (overrides_are_empty(overrides)) return tables;
  if (auto problem = overrides_format_problem(overrides)) throw OverridesFormatError(*problem);
  // The merge keeps a reference to the parameter `tables` and changes it in place, so the three
  // calls must be done before it is returned.
  OverridesMerge merge(tables, locale);
  merge.entity_types(member_or_null(overrides, "entity_types"));
  merge.entity_attributes(member_or_null(overrides, "entity_attributes"));
  merge.relations(member_or_null(overrides, "relations"));
  hostkit::pn_log(2, fmt::format("merge_connector_schema_overrides: connector \"{}\" -- entity_types: {} merged / {} "
                                 "added; entity_attributes: {} merged / {} added; relations: {} merged / {} added",
                                 alias, merge.merged_entity_types, merge.added_entity_types, merge.merged_attributes,
                                 merge.added_attributes, merge.merged_relations, merge.added_relations));
  return tables;
}

}  // namespace zembrota::schema_loader
