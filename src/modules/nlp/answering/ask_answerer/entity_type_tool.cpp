/*
 * Builds its text from three schema tables: a row is found in the entity-type table first, and the
 * name in that row then selects the attribute and relation rows. Cells are read through one helper
 * that turns an absent column or a null into an empty string, so missing details shorten the text.
 * Nothing is kept between calls.
 */
#include "modules/nlp/answering/ask_answerer/entity_type_tool.h"

#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::ask_answerer {
namespace {

namespace col = schema_loader::col;

std::string cell(const Frame& frame, std::size_t row, const char* column) {
  if (!frame.has_column(column)) return "";
  const hostkit::Value& v = frame.at(row, column);
  return v.is_null() ? "" : v.to_text();
}

// Tries equality on name or table name row by row, and the first matching row wins. The fuzzy step
// is reached only after a full pass, so names then holds one entry per row, at the row's own
// index.
std::optional<std::size_t> find_entity_type(const Frame& types, const std::string& wanted) {
  const std::string lowered = py_text::lower(py_text::strip(wanted));
  std::vector<std::string> names;
  for (std::size_t r = 0; r < types.rows(); ++r) {
    names.push_back(cell(types, r, col::ENTITY_TYPE_NAME));
    if (py_text::lower(names.back()) == lowered || py_text::lower(cell(types, r, col::ENTITY_TYPE_DB_NAME)) == lowered)
      return r;
  }
  const auto best = sro_query_builder::best_text_match(wanted, names, 80);
  // The matcher gives back a text, not a row, so the names are searched for it; of two rows with
  // the same name the first is taken.
  if (best.match_found && best.best_match_text)
    for (std::size_t r = 0; r < names.size(); ++r)
      if (names[r] == *best.best_match_text) return r;
  return std::nullopt;
}

}  // namespace

std::string describe_entity_type(const Frame& types, const Frame& attributes, const Frame& relations,
                                 const std::string& entity_type_name) {
  const auto row = find_entity_type(types, entity_type_name);
  if (!row) {
    std::string names;
    for (std::size_t r = 0; r < types.rows(); ++r) names += (r ? ", " : "") + cell(types, r, col::ENTITY_TYPE_NAME);
    return "The entity type '" + entity_type_name + "' could not be found. The entity types are: " + names + ".";
  }
  // The schema's own spelling replaces the caller's from here on, because the comparisons below
  // are exact: a request for "customer" that finds "Customer" must select attributes stored under
  // "Customer".
  const std::string name = cell(types, *row, col::ENTITY_TYPE_NAME);
  std::string out = "Entity type: " + name;
  if (const std::string table = cell(types, *row, col::ENTITY_TYPE_DB_NAME); !table.empty()) out += " (table " + table + ")";
  if (const std::string description = cell(types, *row, col::ENTITY_TYPE_DESC); !description.empty())
    out += "\nDescription: " + description;
  out += "\nAttributes:";
  for (std::size_t r = 0; r < attributes.rows(); ++r) {
    if (cell(attributes, r, col::ENTITY_TYPE_NAME) != name) continue;
    out += "\n- " + cell(attributes, r, col::ENTITY_ATTR_NAME);
    if (const std::string type = cell(attributes, r, col::ATTRIBUTE_TYPE_NAME); !type.empty()) out += " (" + type + ")";
    if (const std::string description = cell(attributes, r, col::ENTITY_ATTR_DESC); !description.empty())
      out += ": " + description;
  }
  // Collected apart from out so that the heading appears only when there is a relation to list;
  // the attributes heading is written even with no rows under it.
  std::string related;
  for (std::size_t r = 0; r < relations.rows(); ++r) {
    const std::string subject = cell(relations, r, col::SUBJECT_ENTITY_TYPE_NAME);
    const std::string object = cell(relations, r, col::OBJECT_ENTITY_TYPE_NAME);
    // The entity type may stand on either side; a relation from a type to itself is still one
    // line.
    if (subject != name && object != name) continue;
    related += "\n- " + subject + " " + cell(relations, r, col::ENTITY_RELATION_NAME) + " " + object;
    if (const std::string cardinality = cell(relations, r, col::CARDINALITY); !cardinality.empty())
      related += " (" + cardinality + ")";
  }
  if (!related.empty()) out += "\nRelations:" + related;
  return out;
}

}  // namespace zembrota::ask_answerer
