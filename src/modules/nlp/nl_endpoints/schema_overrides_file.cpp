/*
 * Checks, merges, scaffolds and writes the JSON document that enriches a connector's schema. The
 * shape check, the merge and the scaffold are plain functions over documents: they touch no file
 * and hand back a message or a new document. Writing runs the shape check first, then the loader's
 * own check, and only then finds the path; the test for an existing file, the backup and the write
 * all happen under one file lock. Across these functions an empty section (null, [] or {}) means
 * the same as a missing one.
 */
#include "modules/nlp/nl_endpoints/schema_overrides_file.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "hostkit/files.h"
#include "hostkit/http.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/overrides.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::nl_endpoints {
namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;
namespace col = schema_loader::col;

// Gives a field by reference, or a shared null when it is missing, so callers can chain tests
// without checking first. An `object` that is itself null or no object also gives the null,
// because find() then returns end(). The reference points into `object` and must not outlive it.
const json& member(const json& object, const char* name) {
  static const json none;
  auto it = object.find(name);
  return it == object.end() ? none : *it;
}

// An empty value (null, false, 0, "", [], {}) counts as none of that kind.
json or_empty(const json& value, const json& empty) { return compat::truthy(value) ? value : empty; }

// The caller has already turned an empty section into {}, so "entity_types": [] passes while [1]
// is refused here. Only the two fields named below are looked at; other fields of a record pass
// unseen.
std::optional<std::string> entity_types_problem(const json& entity_types) {
  if (!entity_types.is_object()) return "entity_types must be an object keyed by entity type name";
  for (const auto& [name, record] : entity_types.items()) {
    if (!record.is_object()) return "entity_types." + compat::py_repr_text(name) + " must be an object";
    // A field that is left out is fine, but one that is present must have the right type:
    // {"description": null} is refused, {} is not.
    if (record.contains("description") && !record["description"].is_string())
      return "entity_types." + name + ".description must be a string";
    if (record.contains("main_attribute_names") && !record["main_attribute_names"].is_array())
      return "entity_types." + name + ".main_attribute_names must be a list";
  }
  return std::nullopt;
}

// Same rules as for the entity types, one level deeper: entity type name, then attribute name,
// then record. An entity type with {} for its attributes is accepted.
std::optional<std::string> entity_attributes_problem(const json& entity_attributes) {
  if (!entity_attributes.is_object()) return "entity_attributes must be an object keyed by entity type name";
  for (const auto& [name, attributes] : entity_attributes.items()) {
    if (!attributes.is_object()) return "entity_attributes." + compat::py_repr_text(name) + " must be an object";
    for (const auto& [attr, record] : attributes.items()) {
      const std::string at = "entity_attributes." + name + ".";
      if (!record.is_object()) return at + compat::py_repr_text(attr) + " must be an object";
      if (record.contains("description") && !record["description"].is_string())
        return at + attr + ".description must be a string";
      if (record.contains("valid_values") && !record["valid_values"].is_array())
        return at + attr + ".valid_values must be a list";
    }
  }
  return std::nullopt;
}

// Reports the first bad relation by its position, counted from 0: a second relation without a name
// gives "relations[1].relation_name is required".
std::optional<std::string> relations_problem(const json& relations) {
  if (!relations.is_array()) return "relations must be a list";
  for (std::size_t i = 0; i < relations.size(); ++i) {
    const json& relation = relations[i];
    const std::string at = fmt::format("relations[{}]", i);
    if (!relation.is_object()) return at + " must be an object";
    // These three fields together identify a relation when documents are merged, so none may be
    // missing or empty; null and "" are refused alike.
    for (const char* field : {"subject_entity_type", "relation_name", "object_entity_type"})
      if (!compat::truthy(member(relation, field))) return at + "." + field + " is required";
    for (const char* field : {"subject_columns", "object_columns"})
      if (relation.contains(field) && !relation[field].is_array()) return at + "." + field + " must be a list";
  }
  return std::nullopt;
}

// A new record: the fields of `current` (when it is one), then those of `patch`.
json merged_record(const json& current, const json& patch) {
  // The merge is one level deep: a list in the patch replaces the old list, it does not extend it.
  // {"description": "a", "valid_values": ["x"]} with {"valid_values": ["y"]} gives description "a"
  // and valid_values ["y"]. A null in the patch is stored as null and does not remove the field.
  json out = current.is_object() ? current : json::object();
  for (const auto& [field, value] : patch.items()) out[field] = value;
  return out;
}

// Columns and cardinality are not part of a relation's identity, so a patch can change them on a
// relation that is already there. A field missing on both sides compares equal, as null with null.
bool same_triple(const json& a, const json& b) {
  for (const char* field : {"subject_entity_type", "relation_name", "object_entity_type"})
    if (member(a, field) != member(b, field)) return false;
  return true;
}

// ---------------------------------------------------------------- scaffold

std::string text_cell(const Frame& frame, std::size_t row, const char* column) {
  // A missing column, a null and any other empty value all become "", so the scaffold can be built
  // from tables that lack the optional columns.
  if (!frame.has_column(column)) return "";
  const Value& v = frame.at(row, column);
  if (!compat::truthy(v)) return "";
  return v.is_text() ? v.as_text() : compat::py_str(v);
}

// A list cell's names. The main attribute names may also come as the text of
// names joined with "," (split there, pieces kept as they are).
json names_cell(const Frame& frame, std::size_t row, const char* column) {
  json names = json::array();
  if (!frame.has_column(column)) return names;
  const Value& cell = frame.at(row, column);
  // Text that starts with '[' is a written list and goes to the loader's parser below; other
  // non-empty text is split here. "id, name" gives "id" and " name", with the blank kept.
  if (cell.is_text() && !cell.as_text().empty() && cell.as_text().front() != '[') {
    std::size_t at = 0;
    const std::string& text = cell.as_text();
    // The min() turns "no further comma" into the end of the text, so the last piece is taken too,
    // and `at` then passes the size and ends the loop. For "a,,b" the pieces are "a" (0 to 1), an
    // empty one at 2 that is dropped, and "b" (3 to 4).
    while (at <= text.size()) {
      const std::size_t comma = std::min(text.find(',', at), text.size());
      if (comma > at) names.push_back(text.substr(at, comma - at));
      at = comma + 1;
    }
    return names;
  }
  for (const auto& name : schema_loader::list_cell_items(cell))
    if (!name.empty()) names.push_back(name);
  return names;
}

json valid_values_cell(const Frame& frame, std::size_t row) {
  // The cell holds JSON text: ["a", "b"] is taken over as a list, while a plain a,b does not parse
  // and counts as no values.
  const std::string text = text_cell(frame, row, col::ENTITY_ATTR_VALID_VALUES);
  if (text.empty()) return json::array();
  try {
    return json::parse(text);
  } catch (const json::exception&) {
    // One unreadable cell costs only its own values; the rest of the scaffold is still built.
    return json::array();
  }
}

// ---------------------------------------------------------------- write

std::string utc_stamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  // gmtime_r fills the local `tm`, where gmtime would use a buffer shared between threads.
  gmtime_r(&now, &tm);
  // Fourteen digits and the closing zero take 15 characters. The stamp counts whole seconds, so
  // two calls within one second give the same text; back_up tells such names apart.
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &tm);
  return text;
}

// Copies bytes, permission bits and modification time to a name no earlier
// backup holds.
fs::path back_up(const fs::path& file) {
  const std::string base = file.string() + ".bak." + utc_stamp();
  fs::path backup = base;
  // The first backup of a second has no number, the next ones get "-2", "-3" and so on. The search
  // is a test followed by a copy, so it relies on the caller holding the file's lock.
  for (int n = 2; fs::exists(backup); ++n) backup = base + "-" + std::to_string(n);
  // With copy_options::none an existing target is an error, so an earlier backup is never
  // overwritten, even if the name was taken after the search.
  fs::copy_file(file, backup, fs::copy_options::none);
  fs::permissions(backup, fs::status(file).permissions());
  // Has to follow the copy, which gives the new file the current time. A failure in any of these
  // steps throws filesystem_error, which the writer turns into its answer.
  fs::last_write_time(backup, fs::last_write_time(file));
  return backup;
}

}  // namespace

// Goes from the outside in and stops at the first problem, with one exception: unknown top-level
// keys are gathered and named together. {} is a valid document, and so is one whose sections are
// null.
std::optional<std::string> _validate_schema_overrides_shape(const json& overrides) {
  if (!overrides.is_object()) return "overrides must be a JSON object";
  std::vector<std::string> unknown;
  for (const auto& [key, value] : overrides.items())
    if (key != "entity_types" && key != "entity_attributes" && key != "relations") unknown.push_back(key);
  if (!unknown.empty()) {
    // The document keeps its keys in the order they were written; sorting makes the message
    // independent of that order. Keys "zeta" and "alpha" are reported as "alpha, zeta".
    std::sort(unknown.begin(), unknown.end());
    std::string joined;
    for (const auto& key : unknown) joined += (joined.empty() ? "" : ", ") + key;
    return "Unknown top-level key(s): " + joined;
  }
  if (auto p = entity_types_problem(or_empty(member(overrides, "entity_types"), json::object()))) return p;
  if (auto p = entity_attributes_problem(or_empty(member(overrides, "entity_attributes"), json::object()))) return p;
  return relations_problem(or_empty(member(overrides, "relations"), json::array()));
}

// Starts from the three sections of `base` and lays the patch over them; any other top-level key
// of either input is left out of the result. Nothing can be deleted through a patch: an entry it
// does not name stays as it was.
json _merge_schema_overrides_json(const json& base, const json& patch) {
  json result = json::object();
  result["entity_types"] = or_empty(member(base, "entity_types"), json::object());
  result["entity_attributes"] = or_empty(member(base, "entity_attributes"), json::object());
  result["relations"] = or_empty(member(base, "relations"), json::array());
  // The references into `result` are taken only after all three keys exist. An ordered_json object
  // keeps its members in a vector, so adding a key later could move them and leave the references
  // dangling.
  json& types = result["entity_types"];
  // Held in a named variable because items() only refers to the document: looping over items() of
  // the temporary itself would read a destroyed object.
  const json patch_types = or_empty(member(patch, "entity_types"), json::object());
  for (const auto& [name, record] : patch_types.items())
    types[name] = merged_record(member(types, name.c_str()), record);
  json& attributes = result["entity_attributes"];
  const json patch_attributes = or_empty(member(patch, "entity_attributes"), json::object());
  for (const auto& [name, records] : patch_attributes.items()) {
    // Works on a copy of the entity type's attributes and puts it back whole, so attributes the
    // patch does not name survive. A patch with only "status" for an entity type that has "id" and
    // "status" leaves "id" untouched; an unknown entity type starts from {}.
    json copy = attributes.contains(name) ? attributes[name] : json::object();
    for (const auto& [attr, record] : records.items()) copy[attr] = merged_record(member(copy, attr.c_str()), record);
    attributes[name] = std::move(copy);
  }
  json& relations = result["relations"];
  for (const auto& relation : or_empty(member(patch, "relations"), json::array())) {
    // Relations are matched by their fields, so a bare value has nothing to match on. A patch that
    // passed the shape check does not get here.
    if (!relation.is_object()) throw std::invalid_argument("a relation of the patch is not an object");
    // The first relation with the same triple wins. The search includes what this loop has added,
    // so a triple that appears twice in the patch ends as one relation, the second laid over the
    // first. Base entries that are no objects are passed over and kept.
    auto found = std::find_if(relations.begin(), relations.end(),
                              [&](const json& r) { return r.is_object() && same_triple(r, relation); });
    if (found != relations.end()) *found = merged_record(*found, relation);
    else relations.push_back(relation);
  }
  return result;
}

// The name columns of the first two tables must be there, as they are read directly; the remaining
// cells go through helpers that answer a missing column with an empty value. Entries keep the
// order of the rows.
json _build_schema_overrides_scaffold_from_introspection(const schema_loader::DataSchema& schema) {
  json document = {{"entity_types", json::object()}, {"entity_attributes", json::object()}, {"relations", json::array()}};
  const Frame& types = schema.entity_types;
  for (std::size_t r = 0; r < types.rows(); ++r) {
    // The name is the key, so a repeated name leaves one entry holding the last row's values.
    const std::string name = compat::py_str(types.at(r, col::ENTITY_TYPE_NAME));
    document["entity_types"][name] = {{"description", text_cell(types, r, col::ENTITY_TYPE_DESC)},
                                      {"main_attribute_names", names_cell(types, r, col::ENTITY_TYPE_MAIN_ATTRIBUTE_NAMES)}};
  }
  const Frame& attrs = schema.entity_attributes;
  for (std::size_t r = 0; r < attrs.rows(); ++r) {
    const std::string entity = compat::py_str(attrs.at(r, col::ENTITY_TYPE_NAME));
    const std::string attr = compat::py_str(attrs.at(r, col::ENTITY_ATTR_NAME));
    // Indexing creates the entity type's object on its first attribute, so an entity type with no
    // row in the types table still gets its attributes here. One without attribute rows gets no
    // entry in this section.
    document["entity_attributes"][entity][attr] = {{"description", text_cell(attrs, r, col::ENTITY_ATTR_DESC)},
                                                   {"valid_values", valid_values_cell(attrs, r)}};
  }
  const Frame& relations = schema.relations;
  for (std::size_t r = 0; r < relations.rows(); ++r) {
    const std::string subject = text_cell(relations, r, col::SUBJECT_ENTITY_TYPE_NAME);
    const std::string relation = text_cell(relations, r, col::ENTITY_RELATION_NAME);
    const std::string object = text_cell(relations, r, col::OBJECT_ENTITY_TYPE_NAME);
    // The shape check requires all three names; a row with one empty would make the whole scaffold
    // unfit to be written.
    if (subject.empty() || relation.empty() || object.empty()) continue;
    // Relations are a list, so rows with the same triple but other columns each get their own
    // entry here, although the merge would match only the first of them.
    document["relations"].push_back({{"subject_entity_type", subject},
                                     {"subject_columns", names_cell(relations, r, col::SUBJECT_ENTITY_TYPE_COLUMNS)},
                                     {"relation_name", relation},
                                     {"object_entity_type", object},
                                     {"object_columns", names_cell(relations, r, col::OBJECT_ENTITY_TYPE_COLUMNS)},
                                     {"cardinality", text_cell(relations, r, col::CARDINALITY)},
                                     {"composite", text_cell(relations, r, col::COMPOSITE)}});
  }
  return document;
}

// The database name is used only when the alias is empty, not when the alias is refused: alias
// "a/b" with name "sales" gives none.
std::optional<std::string> connector_file_key(const hostkit::Record& connector) {
  const Value& alias = connector.get("database_alias");
  const Value& name = connector.get("database_name");
  const Value& chosen = compat::truthy(alias) ? alias : name;
  if (!compat::truthy(chosen)) return std::nullopt;
  const std::string key = compat::py_str(chosen);
  // The key serves as a file name, so it must not hold a path separator or be a folder reference.
  // Dots within a name are fine: "sales.v2" passes, ".." does not.
  if (key.find('/') != std::string::npos || key.find('\\') != std::string::npos || key == "." || key == "..")
    return std::nullopt;
  return key;
}

json _write_connector_schema_overrides_file(const std::string& alias, const json& overrides, bool confirm) {
  // Both checks come before the path is looked up and the lock is taken, so a refused document
  // changes nothing on disk.
  if (auto problem = _validate_schema_overrides_shape(overrides)) throw hostkit::http::HttpError(400, *problem);
  // A document the loader would refuse whole would be saved and then ignored.
  if (auto problem = schema_loader::overrides_format_problem(overrides)) throw hostkit::http::HttpError(400, *problem);
  const auto path = schema_loader::connector_schema_overrides_path(alias);
  if (!path) throw hostkit::http::HttpError(500, hostkit::_("connector_schema_overrides_dir is not configured"));
  json result;
  // The test for the file, the backup and the write share one lock. Without it another writer
  // could put a file in place after the test, and it would be replaced with neither a confirmation
  // nor a backup.
  hostkit::with_file_lock(*path, [&] {
    const bool exists = fs::is_regular_file(*path);
    // A first call without `confirm` thus serves as a question: if a file is there, nothing is
    // written and the answer has "created" false and "exists" true, and the caller can repeat the
    // call with `confirm`. A new file needs no confirmation. The return leaves only the lambda;
    // `result` is handed back below.
    if (exists && !confirm) {
      hostkit::pn_log(1, "_write_connector_schema_overrides_file: '" + path->string() +
                             "' already exists, awaiting confirmation before overwriting");
      result = {{"created", false}, {"exists", true}, {"backed_up", false}, {"path", path->string()}, {"backup_path", nullptr}};
      return;
    }
    // Stays null when there was nothing to back up; "backed_up" in the answer is read from this.
    json backup_path = nullptr;
    if (exists) {
      try {
        backup_path = back_up(*path).string();
      } catch (const fs::filesystem_error& e) {
        // The message is translated first and the cause put in afterwards, so a translation has to
        // keep the {error} mark; 7 is its length. Throwing here ends the call before the write, so
        // the file in place stays as it is.
        std::string detail = hostkit::_("Could not back up the existing schema overrides file: {error}");
        detail.replace(detail.find("{error}"), 7, e.code().message());
        throw hostkit::http::HttpError(500, detail);
      }
      hostkit::pn_log(1, "_write_connector_schema_overrides_file: backed up '" + path->string() + "' to '" +
                             backup_path.get<std::string>() + "'");
    }
    // Indented and with non-ASCII characters left readable, since descriptions and values may be
    // in any language and people may edit the file by hand.
    const std::string content = compat::json_dumps(overrides, {.indent = 2, .ensure_ascii = false}) + "\n";
    // Comes after the backup, so by the time the old content is replaced its copy is already on
    // disk.
    hostkit::atomic_write_file(*path, content, true);
    hostkit::pn_log(1, "_write_connector_schema_overrides_file: wrote schema overrides for '" + alias + "' to '" +
                           path->string() + "'");
    // "exists" tells the state before the write. A new file gives created true, exists false,
    // backed_up false and a null backup path; a replaced one gives true for all three and the path
    // of the copy.
    result = {{"created", true}, {"exists", exists}, {"backed_up", !backup_path.is_null()}, {"path", path->string()},
              {"backup_path", backup_path}};
  });
  return result;
}

}  // namespace zembrota::nl_endpoints
