/*
 * Turns the entity type, attribute and relation tables of a data schema into maps from lower-cased
 * names to host models, columns and link models. The constructor fills them once, types first,
 * because attribute and relation rows are resolved through entity_model, which reads the type map.
 * The lookups then only read. Models and columns are held by pointer, so they must outlive the
 * index. The free functions after the class are small word and text helpers.
 */
#include "modules/nlp/views/rql_converter/schema_index.h"

#include "modules/nlp/views/rql_converter/rql_converter.h"

#include <algorithm>

#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/query_text.h"

namespace zembrota::rql_converter::detail {
namespace {

namespace col = schema_loader::col;

// A model without a table counts as unknown, so callers need a single null test.
const hostkit::Model* table_model(std::string_view name) {
  const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(name);
  return model && model->has_table() ? model : nullptr;
}

}  // namespace

SchemaIndex::SchemaIndex(const schema_loader::DataSchema& schema) {
  const Frame& types = schema.entity_types;
  if (types.has_column(col::ENTITY_TYPE_NAME)) {
    for (std::size_t r = 0; r < types.rows(); ++r) {
      const std::string name = cell_text(types.at(r, col::ENTITY_TYPE_NAME));
      const hostkit::Model* model = table_model(name);
      if (!model) continue;
      // Three spellings lead to one model. emplace keeps an existing entry, so when two rows claim
      // the same name the earlier row wins.
      models_.emplace(ascii_lower(name), model);
      models_.emplace(ascii_lower(model->table_name), model);
      models_.emplace(ascii_lower(model->class_name), model);
    }
  }
  const Frame& attributes = schema.entity_attributes;
  // A table that lacks a needed column is passed over whole, which leaves its lookups empty
  // instead of failing.
  if (attributes.has_column(col::ENTITY_TYPE_NAME) && attributes.has_column(col::ENTITY_ATTR_NAME)) {
    for (std::size_t r = 0; r < attributes.rows(); ++r) {
      const hostkit::Model* model = entity_model(cell_text(attributes.at(r, col::ENTITY_TYPE_NAME)));
      if (!model) continue;
      const std::string attribute = cell_text(attributes.at(r, col::ENTITY_ATTR_NAME));
      const std::string wanted = ascii_lower(attribute);
      // The schema's spelling is matched to the model's columns without regard to case. An
      // attribute with no such column gets no entry, so attribute_column gives null for it.
      for (const auto& column : model->columns)
        if (ascii_lower(column.name) == wanted) columns_.emplace(std::make_pair(model, wanted), &column);
    }
  }
  const Frame& relations = schema.relations;
  if (relations.has_column(col::ENTITY_RELATION_NAME) && relations.has_column(col::SUBJECT_ENTITY_TYPE_NAME) &&
      relations.has_column(col::OBJECT_ENTITY_TYPE_NAME) && relations.has_column(col::ENTITY_RELATION_DB_NAME)) {
    for (std::size_t r = 0; r < relations.rows(); ++r) {
      const hostkit::Model* subject = entity_model(cell_text(relations.at(r, col::SUBJECT_ENTITY_TYPE_NAME)));
      const hostkit::Model* object = entity_model(cell_text(relations.at(r, col::OBJECT_ENTITY_TYPE_NAME)));
      if (!subject || !object) continue;
      const hostkit::Model* link = table_model(cell_text(relations.at(r, col::ENTITY_RELATION_DB_NAME)));
      // A row whose database name is no link model is kept with a null link, which relation_links
      // skips.
      relations_.push_back({ascii_lower(cell_text(relations.at(r, col::ENTITY_RELATION_NAME))), subject, object,
                            link && is_link_model(*link) ? link : nullptr});
    }
  }
}

const hostkit::Model* SchemaIndex::entity_model(std::string_view type_name) const {
  auto it = models_.find(ascii_lower(type_name));
  return it == models_.end() ? nullptr : it->second;
}

const hostkit::ColumnDef* SchemaIndex::attribute_column(const hostkit::Model& model, std::string_view attribute_name) const {
  // The key holds the model's address, so the caller must pass the very object entity_model
  // returned, not a copy.
  auto it = columns_.find({&model, ascii_lower(attribute_name)});
  return it == columns_.end() ? nullptr : it->second;
}

std::vector<const hostkit::Model*> SchemaIndex::relation_links(std::string_view relation_name,
                                                               const hostkit::Model& subject,
                                                               const hostkit::Model& object) const {
  const std::string wanted = ascii_lower(relation_name);
  std::vector<const hostkit::Model*> links;
  // Direction counts: a relation stored from A to B is not found when asked from B to A. Two
  // schema rows with the same link give it twice, and no match gives an empty list.
  for (const auto& entry : relations_)
    if (entry.relation_name == wanted && entry.subject == &subject && entry.object == &object && entry.link)
      links.push_back(entry.link);
  return links;
}

bool is_reserved_word(std::string_view word) {
  static const std::vector<std::string> reserved = {"LIKE", "ILIKE", "IN", "NOT", "AND", "OR", "NULL", "TRUE", "FALSE",
                                                    "TODAY", "NOW"};
  const std::string upper = ascii_upper(word);
  return std::find(reserved.begin(), reserved.end(), upper) != reserved.end();
}

bool names_a_variable(std::string_view word) {
  // "Today" has the shape of a name but is refused, because the reserved list is compared in upper
  // case.
  return data_substrate::pn_is_a_variable_name(word) && !is_reserved_word(word);
}

bool is_link_model(const hostkit::Model& model) { return model.column("eid_from") && model.column("eid_to"); }

std::string key_column_name(const hostkit::Model& model) {
  const hostkit::ColumnDef* key = _get_primary_key_column(model);
  return key ? key->name : std::string("cw_eid");
}

std::string trim(std::string_view text) {
  const char* blanks = " \t\n\r\f\v";
  const auto begin = text.find_first_not_of(blanks);
  // Empty or all-blank text ends here, so the length below is computed from real positions: "  ab
  // " gives begin 2, last 3 and length 2.
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, text.find_last_not_of(blanks) - begin + 1));
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

std::string capitalize(std::string_view text) {
  std::string out = ascii_lower(text);
  // "CWUser" becomes "Cwuser"; a text that starts with a digit or "_" keeps its first character.
  if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
  return out;
}

// The type is tested before as_text, so null and numeric cells read as empty names.
std::string cell_text(const hostkit::Value& cell) { return cell.is_text() ? cell.as_text() : std::string(); }

}  // namespace zembrota::rql_converter::detail
