/*
 * Turns table cells and element lists into the plain texts, names and log forms that the relation
 * sources work with. A column is read cell by cell through text_of, so a missing cell keeps its
 * place as an empty text and row positions still match across columns. The functions hold no
 * state.
 */
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"

#include "modules/nlp/platform/compat.h"

namespace zembrota::sro_query_builder::relations_detail {

std::string text_of(const hostkit::Value& cell) {
  // Text is tested first, so a text cell is returned as stored and never reaches the Python
  // formatting.
  if (cell.is_text()) return cell.as_text();
  if (is_missing(cell)) return {};
  return compat::py_str(cell);
}

std::vector<std::string> column_texts(const Frame& table, std::string_view column) {
  const std::vector<Value>& cells = table.column(column);
  std::vector<std::string> out;
  out.reserve(cells.size());
  for (const Value& cell : cells) out.push_back(text_of(cell));
  return out;
}

std::string texts_repr(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + compat::py_repr_text(texts[i]);
  return out + "]";
}

std::string paths_repr(const std::vector<std::vector<std::string>>& paths) {
  std::string out = "[";
  for (std::size_t i = 0; i < paths.size(); ++i) out += (i ? ", " : "") + texts_repr(paths[i]);
  return out + "]";
}

std::vector<std::string> entity_type_names(const ElementList& list) {
  std::vector<std::string> names;
  for (const Element& item : list)
    if (const schema_entity_type_class* record = item.entity_type()) names.push_back(record->schema_entity_type_name);
  return names;
}

EntityTypeRecord make_entity_type_record(std::string_view SO_type, schema_entity_type_class fields) {
  // The comparison is exact: "subject" or an empty SO_type gives the object kind.
  if (SO_type == "Subject") return schema_subject_entity_type_class(std::move(fields));
  return schema_object_entity_type_class(std::move(fields));
}

}  // namespace zembrota::sro_query_builder::relations_detail
