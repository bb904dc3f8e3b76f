// The classification page of the console: the two one-column files that say
// which entity types and attribute names the parser may classify a phrase by
// its content, shown beside the application's schema and saved together
// after every name was found in that schema.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "hostkit/files.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/native_road/svo_reader/classification.h"
#include "modules/nlp/nl_endpoints/console.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {
namespace {

namespace fs = std::filesystem;
namespace col = schema_loader::col;

// A null cell becomes empty text, so the schema loops below can compare names and test labels
// without a null check.
std::string text_of(const Value& v) { return v.is_null() ? std::string() : v.to_text(); }

// The names a request gives for one file: texts as they are, other values in
// their text form, trimmed, empty ones and repeats dropped.
std::vector<std::string> requested_names(const Json& body, const std::string& key) {
  // An absent member reads as an empty list here, which is why update_classification calls
  // require_members first; a member that is present but no array, null included, is refused with
  // 400.
  const Json values = body.is_object() && body.contains(key) ? body[key] : Json::array();
  if (!values.is_array()) throw hostkit::http::HttpError(400, "'" + key + "' must be an array");
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const Json& value : values) {
    // Trimming comes before the repeat test, so ["Order", " Order ", ""] gives just "Order"; names
    // keep the order of their first appearance.
    std::string name = py_text::strip(compat::py_str(value));
    if (!name.empty() && seen.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

// The column name is written even for an empty list, because _read_classification_names takes the
// first line that is neither blank nor a comment as the header and would otherwise swallow a name.
std::string file_content(const ClassificationFile& file, const std::vector<std::string>& names) {
  std::string out;
  for (const auto& line : file.header_lines) out += line + "\n";
  out += file.column_name + "\n";
  for (const auto& name : names) out += name + "\n";
  return out;
}

// No value means the file could not be opened, while an empty file gives an empty text;
// replace_together relies on the difference to choose between restoring and removing.
std::optional<std::string> read_existing(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Puts the staged files in place in order. Should one fail, the files already
// replaced get their old content back (or are removed when they were new), so
// the two files on disk always come from one save.
void replace_together(std::vector<hostkit::StagedFile>& staged) {
  // Holds just the targets whose commit succeeded: if the second of two files fails, the first is
  // rolled back, and if the first fails there is nothing to undo.
  std::vector<std::pair<fs::path, std::optional<std::string>>> replaced;
  try {
    for (auto& file : staged) {
      std::error_code ec;
      // The old content has to be read before the commit, which replaces it.
      auto previous = fs::is_regular_file(file.target(), ec) ? read_existing(file.target()) : std::nullopt;
      file.commit();
      replaced.emplace_back(file.target(), std::move(previous));
    }
  } catch (...) {
    for (const auto& [target, previous] : replaced) {
      // With an error code, a failed removal does not throw, so the loop goes on to the remaining
      // files.
      std::error_code ec;
      if (previous)
        hostkit::StagedFile(target, *previous).commit();
      else
        fs::remove(target, ec);
    }
    throw;
  }
}

}  // namespace

// Saves take turns on this one mutex, so the rollback of one cannot put old content over the files
// of another.
std::mutex& _CLASSIFICATION_FILES_LOCK() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string> _read_classification_names(const std::string& file_stem) {
  const std::string host_path = svo_reader::host_classification_file_path(file_stem);
  const fs::path path = data_substrate::pn_resolve_nlp_config_file(
      host_path, fs::path(svo_reader::CLASSIFICATION_DIR_ID) / (file_stem + ".csv"));
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<std::string> names;
  bool header_seen = false;
  std::string line;
  while (std::getline(in, line)) {
    // Cutting the comment first turns "Order # note" into "Order" and a line that is all comment
    // into a blank one, so comments above the column header are not mistaken for it.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    const std::string first_field = py_text::strip(line.substr(0, line.find(',')));
    // The whole line is tested, not its first field: a line such as ",x" can still count as the
    // header, and after the header it is passed over for its empty name.
    if (py_text::strip(line).empty()) continue;
    if (!header_seen) {
      header_seen = true;  // the column header is never a name
      continue;
    }
    if (!first_field.empty()) names.push_back(first_field);
  }
  // A read that broke off midway gives no names rather than a partial list.
  if (in.bad()) return {};
  return names;
}

std::vector<AppSchemaEntityType> _app_schema_entity_types_and_attributes() {
  const auto schema = schema_loader::schema_loader_data_model_in_memory_db_for_locale("en");
  std::vector<AppSchemaEntityType> entity_types;
  // Maps a name to its index in entity_types; an index stays valid when the vector grows, where a
  // pointer to an element would not.
  std::map<std::string, std::size_t> position;
  const Frame& types = schema->entity_types;
  const bool has_label = types.has_column(col::ENTITY_TYPE_NAME_LOCALE);
  for (std::size_t r = 0; r < types.rows(); ++r) {
    const std::string name = text_of(types.at(r, col::ENTITY_TYPE_NAME));
    std::string label = has_label ? text_of(types.at(r, col::ENTITY_TYPE_NAME_LOCALE)) : std::string();
    AppSchemaEntityType entry{name, label.empty() ? name : label, {}};
    // A later row of the same name replaces the earlier one.
    if (auto it = position.find(name); it != position.end())
      entity_types[it->second] = std::move(entry);
    else {
      // The size is taken before the push, so it is the index the new entry is about to get.
      position.emplace(name, entity_types.size());
      entity_types.push_back(std::move(entry));
    }
  }
  // Attributes are attached after every type row was handled, since a replaced entry starts again
  // with an empty list; rows naming an unknown type are passed over.
  const Frame& attributes = schema->entity_attributes;
  for (std::size_t r = 0; r < attributes.rows(); ++r) {
    auto it = position.find(text_of(attributes.at(r, col::ENTITY_TYPE_NAME)));
    if (it != position.end()) entity_types[it->second].attributes.push_back(text_of(attributes.at(r, col::ENTITY_ATTR_NAME)));
  }
  return entity_types;
}

Json get_classification() {
  auto entity_types = _app_schema_entity_types_and_attributes();
  const auto& files = _CLASSIFICATION_FILES();
  Json answer = Json::object();
  for (const auto& file : files) answer[file.kind] = _read_classification_names(file.file_stem);
  std::sort(entity_types.begin(), entity_types.end(),
            [](const AppSchemaEntityType& a, const AppSchemaEntityType& b) { return a.name < b.name; });
  Json schema_entity_types = Json::array();
  for (auto& entry : entity_types) {
    // The set sorts the attributes and drops the repeats that the schema list keeps.
    std::set<std::string> attributes(entry.attributes.begin(), entry.attributes.end());
    schema_entity_types.push_back({{"name", entry.name}, {"label", entry.label}, {"attributes", attributes}});
  }
  answer["schema_entity_types"] = std::move(schema_entity_types);
  answer["enabled"] =
      data_substrate::pn_obtain_config()->getboolean("nlp", "determine_attributes_from_classification", false);
  // This is the folder of the host's copy, even when the names above were read from the packaged
  // template.
  answer["path"] =
      fs::path(svo_reader::host_classification_file_path(files.front().file_stem)).parent_path().string();
  return answer;
}

Json update_classification(const Json& body) {
  const auto& files = _CLASSIFICATION_FILES();
  // Both files are replaced by what is sent: emptying one takes its [].
  std::vector<std::string> kinds;
  for (const auto& file : files) kinds.push_back(file.kind);
  hostkit::http::require_members(body, kinds, "send [] to empty its file");
  std::map<std::string, std::vector<std::string>> names;
  for (const auto& file : files) names[file.kind] = requested_names(body, file.kind);
  const std::vector<std::string>& entity_types = names.at("entity_types");
  const std::vector<std::string>& attribute_types = names.at("attribute_types");

  const auto schema = _app_schema_entity_types_and_attributes();
  // The pointers refer to elements of schema, which is const and outlives this map.
  std::map<std::string, const AppSchemaEntityType*> by_name;
  for (const auto& entry : schema) by_name.emplace(entry.name, &entry);
  Json unknown_entity_types = Json::array(), unknown_attribute_types = Json::array();
  // Collects the attributes of the entity types in this request, not of the whole schema: "city"
  // is refused when just "Customer" has it and "Customer" is not sent, and with no entity types
  // every attribute name is refused.
  std::set<std::string> allowed_attributes;
  for (const auto& name : entity_types) {
    auto it = by_name.find(name);
    if (it == by_name.end())
      unknown_entity_types.push_back(name);
    else
      allowed_attributes.insert(it->second->attributes.begin(), it->second->attributes.end());
  }
  for (const auto& name : attribute_types)
    if (!allowed_attributes.count(name)) unknown_attribute_types.push_back(name);
  // Both lists are completed before refusing, so one answer names all unknown entries.
  if (!unknown_entity_types.empty() || !unknown_attribute_types.empty())
    throw hostkit::http::HttpError::with_json_detail(
        422, Json{{"message", "Some names do not exist in the application's schema; nothing was saved."},
                  {"unknown_entity_types", std::move(unknown_entity_types)},
                  {"unknown_attribute_types", std::move(unknown_attribute_types)}});

  {
    // The checks above touch no file and run unlocked; staging and replacing share one hold of the
    // lock.
    std::lock_guard lock(_CLASSIFICATION_FILES_LOCK());
    // Both files are written before either replaces its target.
    std::vector<hostkit::StagedFile> staged;
    for (const auto& file : files)
      staged.emplace_back(svo_reader::host_classification_file_path(file.file_stem),
                          file_content(file, names.at(file.kind)));
    replace_together(staged);
  }
  // The answer returns the names as saved, trimmed and without repeats, which may differ from what
  // was sent.
  return Json{{"status", "ok"}, {"entity_types", entity_types}, {"attribute_types", attribute_types}};
}

}  // namespace zembrota::nl_endpoints
